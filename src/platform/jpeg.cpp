#include "platform/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace platform {

namespace {

// Past this many pixels a side the data is taken as no picture of ours.
constexpr JDIMENSION kLargestSide = 8192;

// The library reports a fatal error by calling error_exit, which must not
// return: it jumps back to the decoder.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf back;
};

void ErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->back, 1);
}

void NoMessage(j_common_ptr) {}

// True when the data holds an APP1 marker with Exif data, which may store an
// orientation the image reader applies.
bool HasExif(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
            return true;
    return false;
}

enum class Outcome { Decoded, NotOurs, Failed };

// Runs `step`, which calls the library; false when the library gave up
// inside it. `step` holds nothing with a destructor while it calls the
// library, so the jump back skips nothing.
template <typename Step>
bool Guarded(ErrorManager& errors, const Step& step)
{
    if (setjmp(errors.back))
        return false;
    step();
    return true;
}

Outcome DecodeWithLibrary(const QByteArray& bytes, QImage& image)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.output_message = NoMessage;
    jpeg_create_decompress(&info);
    bool ours = false;
    const bool read = Guarded(errors, [&] {
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
        jpeg_read_header(&info, TRUE);
        ours = info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr && !HasExif(info) &&
               info.image_width > 0 && info.image_height > 0 && info.image_width <= kLargestSide &&
               info.image_height <= kLargestSide;
        if (!ours)
            return;
        // Four bytes a pixel in the order of RGB32 in memory, alpha 0xFF.
        info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        jpeg_start_decompress(&info);
        image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                       QImage::Format_RGB32);
        if (image.isNull())
            return;
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    });
    jpeg_destroy_decompress(&info);
    if (!read)
        return Outcome::Failed;
    if (!ours)
        return Outcome::NotOurs;
    return image.isNull() ? Outcome::Failed : Outcome::Decoded;
}

} // namespace

QImage DecodeJpeg(const QByteArray& bytes)
{
    QImage image;
    switch (DecodeWithLibrary(bytes, image)) {
    case Outcome::Decoded: return image;
    case Outcome::NotOurs: return QImage::fromData(bytes, "JPEG");
    case Outcome::Failed: break;
    }
    return QImage();
}

} // namespace platform
