/*
 * Turns a parsed GIF stream into pictures. Load parses the bytes and keeps them. BuildFrame
 * LZW-decodes one frame's colour indices on demand. Compose replays frames onto a GifCanvas ARGB
 * image, clearing, disposing or restoring each frame's rectangle according to its disposal before
 * the next frame is drawn. Frames must be built before FreeBytes drops the bytes, or they decode
 * as zeros. composed_ remembers the last frame drawn so moving forward composes only the frames in
 * between.
 */
#include "widgets/gif_frames.h"

#include "widgets/gif_lzw.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace widgets {

void BlitIndexedFrame(QImage& canvas, const uint8_t* indices, std::ptrdiff_t stride, const GifFrame& frame,
                      const GifPalette& palette)
{
    // The frame rectangle is clipped at the canvas's right and bottom edges; a negative offset
    // skips the frame entirely. For example, canvas width 100 with Left 90 and Width 20 draws 10
    // columns, while source rows still advance by stride.
    const int width = std::min(frame.Width, canvas.width() - frame.Left);
    const int height = std::min(frame.Height, canvas.height() - frame.Top);
    if (width <= 0 || height <= 0 || frame.Left < 0 || frame.Top < 0)
        return;
    std::array<uint32_t, 256> lut;
    // Each index maps to an opaque colour. Indices at or beyond the palette count draw opaque
    // black.
    for (std::size_t i = 0; i < lut.size(); ++i)
        lut[i] = 0xFF000000u | (static_cast<int>(i) < palette.count ? palette.colors[i] : 0u);
    const std::ptrdiff_t line = canvas.bytesPerLine();
    uchar* bits = canvas.bits();
    for (int y = 0; y < height; ++y) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(bits + (frame.Top + y) * line) + frame.Left;
        const uint8_t* src = indices + y * stride;
        if (frame.IsTransparent) {
            const uint8_t clear = frame.TransparentIndex;
            for (int x = 0; x < width; ++x)
                if (src[x] != clear)
                    dst[x] = lut[src[x]];
        } else {
            for (int x = 0; x < width; ++x)
                dst[x] = lut[src[x]];
        }
    }
}

int GifAnimation::Load(const QByteArray& bytes)
{
    // Clearing first means a failed parse leaves the animation empty and returns 0.
    Clear();
    if (ParseGifStream(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                static_cast<std::size_t>(bytes.size())),
                       stream_) == 0)
        return 0;
    bytes_ = bytes;
    // One index buffer slot per frame, left unallocated until BuildFrame fills it.
    indices_.resize(stream_.frames.size());
    built_.assign(stream_.frames.size(), false);
    return FrameCount();
}

int GifAnimation::Load(std::span<const uint8_t> bytes)
{
    return Load(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

void GifAnimation::Clear()
{
    bytes_ = QByteArray();
    stream_ = GifStream{};
    indices_.clear();
    built_.clear();
    linear_.reset();
    linearSize_ = 0;
    canvas_ = GifCanvas();
    canvasMade_ = false;
    composed_ = -1;
}

const GifPalette& GifAnimation::PaletteOf(int i) const
{
    return stream_.palettes[static_cast<std::size_t>(Frame(i).PaletteRow)];
}

void GifAnimation::BuildFrame(int i)
{
    const std::size_t n = static_cast<std::size_t>(i);
    if (built_[n])
        return;
    // The frame is flagged before decoding, so a second call returns at once. Without bytes, a
    // frame decodes to all index 0.
    built_[n] = true;
    const GifFrame& f = stream_.frames[n];
    const std::size_t w = static_cast<std::size_t>(f.Width);
    const std::size_t h = static_cast<std::size_t>(f.Height);
    const std::size_t count = w * h;
    indices_[n].reset(new uint8_t[count]); // every byte is written below
    uint8_t* out = indices_[n].get();
    if (bytes_.isEmpty()) {
        std::memset(out, 0, count);
        return;
    }
    const GifSpan& span = stream_.spans[n];
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes_.constData()) + span.lzwPos;
    const std::size_t size = span.dataPos + span.dataLength - span.lzwPos;
    if (!f.Interlaced) {
        const std::size_t written = LzwDecode(data, size, out, count);
        std::memset(out + written, 0, count - written); // where damaged data gave out
        return;
    }
    // Interlaced rows come as every 8th row from 0, every 8th from 4, every
    // 4th from 2, then every 2nd from 1.
    if (linearSize_ < count) {
        linear_.reset(new uint8_t[count]);
        linearSize_ = count;
    }
    // Interlaced data decodes into the reusable linear_ buffer, which only ever grows, and its
    // rows are then scattered into place. With h = 10, linear rows 0–9 land on rows 0, 8, 4, 2, 6,
    // 1, 3, 5, 7, 9.
    const std::size_t written = LzwDecode(data, size, linear_.get(), count);
    std::memset(linear_.get() + written, 0, count - written);
    static constexpr std::size_t kStart[4] = {0, 4, 2, 1};
    static constexpr std::size_t kStep[4] = {8, 8, 4, 2};
    std::size_t row = 0;
    for (int pass = 0; pass < 4; ++pass)
        for (std::size_t y = kStart[pass]; y < h; y += kStep[pass])
            std::memcpy(out + y * w, linear_.get() + (row++) * w, w);
}

void GifAnimation::BuildAll()
{
    for (int i = 0; i < FrameCount(); ++i)
        BuildFrame(i);
}

void GifAnimation::FreeBytes()
{
    bytes_ = QByteArray();
    linear_.reset();
    linearSize_ = 0;
}

const QImage& GifAnimation::Compose(int i)
{
    // The canvas is made once. If it cannot be made, every later call returns the same null image.
    if (!canvasMade_) {
        canvasMade_ = true;
        if (!canvas_.Reset(stream_.canvasWidth, stream_.canvasHeight))
            return canvas_.Image();
    }
    if (canvas_.Image().isNull() || i == composed_)
        return canvas_.Image();
    // A frame builds on the frames before it: frames passed over since the
    // last one shown (never painted, or a jump) are composed first, from
    // the start of the pass when the animation went back.
    for (int k = composed_ >= 0 && composed_ < i ? composed_ + 1 : 0; k < i; ++k) {
        BuildFrame(k);
        canvas_.Show(k == 0, Frame(k), Indices(k), PaletteOf(k));
    }
    BuildFrame(i);
    composed_ = i;
    return canvas_.Show(i == 0, Frame(i), Indices(i), PaletteOf(i));
}

bool GifCanvas::Reset(int width, int height)
{
    // A zero or unallocatable size gives a null image, and Reset then returns false.
    canvas_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    saved_ = QImage();
    hasShown_ = false;
    if (canvas_.isNull())
        return false;
    canvas_.fill(0);
    return true;
}

void GifCanvas::DisposeShown()
{
    if (!hasShown_)
        return;
    const GifFrame& f = shown_;
    const int width = std::min(f.Width, canvas_.width() - f.Left);
    const int height = std::min(f.Height, canvas_.height() - f.Top);
    // Disposal 2 clears the last frame's clipped rectangle to transparent, and disposal 3 restores
    // the saved pixels. Disposal 0 or 1 leaves the frame in place.
    if (width <= 0 || height <= 0 || f.Disposal < 2)
        return;
    const std::ptrdiff_t line = canvas_.bytesPerLine();
    uchar* bits = canvas_.bits();
    for (int y = 0; y < height; ++y) {
        uchar* dst = bits + (f.Top + y) * line + f.Left * 4;
        if (f.Disposal == 2)
            std::memset(dst, 0, static_cast<std::size_t>(width) * 4);
        else if (!saved_.isNull())
            std::memcpy(dst, saved_.constScanLine(y), static_cast<std::size_t>(width) * 4);
    }
}

const QImage& GifCanvas::Show(bool first, const GifFrame& frame, const uint8_t* indices, const GifPalette& palette)
{
    if (canvas_.isNull())
        return canvas_;
    // Frame 0 starts from a fully transparent canvas rather than disposing the previous frame.
    if (first)
        canvas_.fill(0);
    else
        DisposeShown();
    // The area is saved before drawing, so disposal 3 later restores what lay under this frame.
    if (frame.Disposal == 3)
        saved_ = canvas_.copy(frame.Left, frame.Top, frame.Width, frame.Height);
    BlitIndexedFrame(canvas_, indices, frame.Width, frame, palette);
    // The frame is remembered so the next Show disposes it.
    shown_ = frame;
    hasShown_ = true;
    return canvas_;
}

QImage GifFirstFrame(std::span<const uint8_t> bytes)
{
    GifAnimation gif;
    // A null image is returned when the bytes hold no frame.
    if (gif.Load(bytes) == 0)
        return QImage();
    return gif.Compose(0); // shares the pixels, which outlive the animation
}

QImage GifFirstFrame(const QByteArray& bytes)
{
    GifAnimation gif;
    if (gif.Load(bytes) == 0)
        return QImage();
    return gif.Compose(0); // shares the pixels, which outlive the animation
}

} // namespace widgets
