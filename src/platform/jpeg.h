#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// Decodes JPEG data of three colour components (YCbCr) with the JPEG library
// itself, to the same RGB32 pixels the platform's image reader gives,
// without loading the reader's plug-ins. Other JPEG data (grey, CMYK, a
// stored orientation) goes to the image reader. A null image when the data
// cannot be read.
QImage DecodeJpeg(const QByteArray& bytes);

} // namespace platform
