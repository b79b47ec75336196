#pragma once

#include <QImage>

namespace resgen {

// Design picture `kind` (the order of window::DesignPicture), premultiplied
// ARGB at its designed size.
QImage DesignPicture(int kind);

} // namespace resgen
