#pragma once

#include <QPoint>

namespace testing_support {

// Moves the pointer to a screen position through the X server's XTEST
// extension, as a mouse would: the server sends the windows under it their
// motion, enter and leave events. False when there is no X display or no
// XTEST.
bool XTestPointerTo(QPoint screen);

} // namespace testing_support
