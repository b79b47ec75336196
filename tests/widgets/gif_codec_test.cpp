/*
 * Checks the widgets GIF code at three levels: the LZW stream decoder on hand-made and damaged
 * streams, the one-frame encoder byte by byte, and the animation composer on frames built with
 * GifBuilder. Picture supplies pictures of indices, and giflib acts as a second implementation.
 * GiflibEncode writes frames for our decoder to read, and GiflibFile parses our encoder's output.
 * OurIndices reads a frame back by calling Load, then BuildFrame, then Indices. The last test runs
 * every GIF in the picture store through both decoders and compares geometry, indices, palettes,
 * delays and transparency frame by frame.
 */
#include "widgets/gif_encoder.h"
#include "widgets/gif_frames.h"
#include "widgets/gif_lzw.h"

#include "gif_builder.h"
#include "platform/resources.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

using giftest::Bytes;
using giftest::GifBuilder;
using giftest::GiflibFile;
using widgets::GifAnimation;

namespace {

// Pictures of w x h indices below `colours`, of a few kinds.
enum class Kind { Noise, Gradient, Solid, Stripes };

// Fills a row-major buffer, element y * w + x, with one index per pixel. Noise draws from a
// Mersenne Twister seeded with seed, so the same arguments give the same picture on every run.
// Gradient runs diagonally as (x + y) % colours, and Solid uses the top index colours - 1. colours
// must be above zero for the three kinds that take a remainder by it.
Bytes Picture(Kind kind, int w, int h, int colours, unsigned seed = 7)
{
    Bytes p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = 0;
            switch (kind) {
            case Kind::Noise: v = static_cast<int>(rng() % static_cast<unsigned>(colours)); break;
            case Kind::Gradient: v = (x + y) % colours; break;
            case Kind::Solid: v = colours - 1; break;
            // x / 3 groups columns in threes: columns 0-2 get 0, columns 3-5 get 1, and so on,
            // wrapping at colours.
            case Kind::Stripes: v = (x / 3) % colours; break;
            }
            p[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                static_cast<uint8_t>(v);
        }
    return p;
}

// Returns the smallest bit count, starting from 1, whose power of two holds colours entries. For
// example, 2 gives 1, 4 gives 2, 5 gives 3 and 256 gives 8; 1 also gives 1 because the loop starts
// at one bit.
int BitsFor(int colours)
{
    int bits = 1;
    while ((1 << bits) < colours)
        ++bits;
    return bits;
}

// Output callback for EGifOpen. giflib passes back the UserData given to EGifOpen, here the Bytes
// being filled, and returning length reports that every byte was taken.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// giflib's own encoding of one frame (its minimum code size follows the
// table size), optionally interlaced.
Bytes GiflibEncode(const Bytes& pixels, int w, int h, int colours, bool interlaced)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
    const int bits = BitsFor(colours);
    // The table size is 1 << bits, a power of two even when colours is smaller, since the screen
    // descriptor states table sizes as a bit count.
    std::vector<GifColorType> table(static_cast<std::size_t>(1) << bits);
    // Each entry gets a colour derived from its index, (i, 255 - i, 3i) cut to a byte; the tests
    // compare only indices, so the colours just need to exist.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), static_cast<GifByteType>(i * 3)};
    ColorMapObject* map = GifMakeMapObject(1 << bits, table.data());
    EGifPutScreenDesc(gif, w, h, bits, 0, map);
    // The image descriptor gets nullptr for its map, so the frame uses the global table passed to
    // the screen descriptor.
    EGifPutImageDesc(gif, 0, 0, w, h, interlaced, nullptr);
    if (!interlaced) {
        for (int y = 0; y < h; ++y)
            EGifPutLine(gif, const_cast<GifByteType*>(pixels.data()) + y * w, w);
    } else {
        // GIF interlacing stores rows in four passes, starting at rows 0, 4, 2, 1 and stepping 8,
        // 8, 4, 2. EGifPutLine takes rows in stream order, so the loop feeds them pass by pass.
        // With h = 3 the order is row 0, nothing in pass two, row 2, then row 1.
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < h; y += kStep[pass])
                EGifPutLine(gif, const_cast<GifByteType*>(pixels.data()) + y * w, w);
    }
    // Closing flushes the remaining codes and the trailer into out and frees gif; the map is freed
    // separately afterwards.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Decodes one frame with our GifAnimation and returns its Width x Height indices. Load returns the
// frame count, so a file that fails to load or has too few frames yields an empty buffer and fails
// the comparison instead of reading past the frames.
Bytes OurIndices(const Bytes& gif, int frame = 0)
{
    GifAnimation a;
    if (a.Load(gif) <= frame)
        return {};
    a.BuildFrame(frame);
    const widgets::GifFrame& f = a.Frame(frame);
    return Bytes(a.Indices(frame), a.Indices(frame) + static_cast<std::size_t>(f.Width) * f.Height);
}

} // namespace

TEST(LzwDecode, ReadsTheSmallestStream)
{
    // clear (4), index 0, end (5) at 3 bits: 100 000 101
    const Bytes data{2, 2, 0x44, 0x01, 0};
    uint8_t out[2] = {9, 9};
    // LzwDecode returns how many indices it wrote: the stream holds one, although out has room for
    // two.
    EXPECT_EQ(widgets::LzwDecode(data.data(), data.size(), out, 2), 1u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 9); // the data had one pixel only
}

TEST(LzwDecode, DamagedStreamsStopWhereTheDamageIs)
{
    struct Case {
        const char* name;
        Bytes data;
        std::size_t pixels;
    };
    // Each case gives the number of indices written before decoding stops. Minimum code sizes 0
    // and 9 are refused before any output. The last case still decodes without a leading clear
    // code: 0 gives one index and each 6 gives two, so 1 + 2 + 2 = 5.
    const Case cases[] = {
        {"minimum code size 0", {0, 2, 0x44, 0x01, 0}, 0},
        {"minimum code size 9", {9, 2, 0x44, 0x01, 0}, 0},
        {"no data", {2}, 0},
        // clear, 0, and the data ends inside the next code
        {"sub-block longer than the data", {2, 200, 0x44}, 1},
        // clear, 1, then code 7 (not defined yet: 6 is the next)
        {"undefined code", {2, 2, 0xCC, 0x01, 0}, 1},
        // 0, 6 (= 0 0), 6, then end at 4 bits; no clear code first
        {"no clear code first", {2, 2, 0xB0, 0x0B, 0}, 5},
    };
    for (const Case& c : cases) {
        // 0xAA marks bytes the decoder must not touch; the inner loop checks that nothing past the
        // returned count changed.
        std::vector<uint8_t> out(16, 0xAA);
        EXPECT_EQ(widgets::LzwDecode(c.data.data(), c.data.size(), out.data(), out.size()), c.pixels)
            << c.name;
        for (std::size_t i = c.pixels; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xAA) << c.name;
    }
}

TEST(LzwDecode, StopsAtTheEndOfTheFrameEvenInsideAString)
{
    // Solid with 4 colours makes 64 pixels of index 3, so the encoder keeps defining longer runs
    // of 3 and a decoded string can cross any output limit.
    const Bytes pixels = Picture(Kind::Solid, 64, 1, 4);
    Bytes data{8};
    widgets::LzwEncode(pixels.data(), 64, 1, 64, data);
    // The stream begins with the minimum code size byte 8; the pushed 0 is the zero-length block
    // that ends the data.
    data.push_back(0);
    // Sizes 1, 10 and 63 stop in the middle of the run, and 64 is the whole frame. out[size] must
    // keep 0xAA, so the decoder stops at the given capacity even when the current string is
    // longer.
    for (std::size_t size : {1u, 10u, 63u, 64u}) {
        std::vector<uint8_t> out(size + 1, 0xAA);
        EXPECT_EQ(widgets::LzwDecode(data.data(), data.size(), out.data(), size), size);
        EXPECT_EQ(out[size - 1], 3);
        EXPECT_EQ(out[size], 0xAA) << size;
    }
}

// One parameter set for GiflibAgreement. Our encoder is always called without interlacing, so
// interlaced only affects the giflib-encoded direction.
struct ImageCase {
    const char* name;
    Kind kind;
    int w, h, colours;
    bool interlaced;
};

class GiflibAgreement : public ::testing::TestWithParam<ImageCase> {};

// giflib encodes, we decode: the same indices.
TEST_P(GiflibAgreement, OurDecoderReadsWhatGiflibWrites)
{
    const ImageCase& c = GetParam();
    const Bytes pixels = Picture(c.kind, c.w, c.h, c.colours);
    EXPECT_EQ(OurIndices(GiflibEncode(pixels, c.w, c.h, c.colours, c.interlaced)), pixels) << c.name;
}

// We encode, giflib decodes: the same indices.
TEST_P(GiflibAgreement, GiflibReadsWhatOurEncoderWrites)
{
    const ImageCase& c = GetParam();
    const Bytes pixels = Picture(c.kind, c.w, c.h, c.colours);
    widgets::GifPalette palette;
    // Only count is set, and the colours are left as GifPalette constructs them; only indices are
    // compared.
    palette.count = c.colours;
    // After the size come the row stride (w, since rows are packed), the palette, no transparency
    // and transparent index 0.
    const Bytes gif = widgets::EncodeFrameGif(pixels.data(), c.w, c.h, c.w, palette, false, 0);
    GiflibFile file(gif.data(), gif.size());
    ASSERT_NE(file.gif, nullptr) << c.name;
    ASSERT_EQ(file.gif->ImageCount, 1);
    const SavedImage& image = file.gif->SavedImages[0];
    EXPECT_EQ(Bytes(image.RasterBits, image.RasterBits + pixels.size()), pixels) << c.name;
    // The same bytes also go through our decoder, so both readers must agree with the source
    // picture.
    EXPECT_EQ(OurIndices(gif), pixels) << c.name;
}

// The cases span BitsFor results from 1 to 8 bits, plus interlaced frames shorter than the 8-row
// pass step. With 3 rows pass two is empty; with 1 row only pass one has a row.
INSTANTIATE_TEST_SUITE_P(
    Images, GiflibAgreement,
    ::testing::Values(ImageCase{"one pixel", Kind::Solid, 1, 1, 2, false},
                      ImageCase{"two colours", Kind::Noise, 37, 11, 2, false},
                      ImageCase{"four colour stripes", Kind::Stripes, 50, 20, 4, false},
                      // long runs of one value make the string that is being defined
                      ImageCase{"a long run", Kind::Solid, 300, 200, 16, false},
                      ImageCase{"gradient", Kind::Gradient, 255, 64, 256, false},
                      // noise fills the code table many times over
                      ImageCase{"noise", Kind::Noise, 640, 480, 256, false},
                      ImageCase{"interlaced noise", Kind::Noise, 33, 21, 32, true},
                      ImageCase{"interlaced, fewer rows than passes", Kind::Gradient, 9, 3, 8, true},
                      ImageCase{"interlaced single row", Kind::Gradient, 9, 1, 8, true}));

TEST(EncodeFrameGif, AOnePixelFrameIsClearPixelEndInFourBytes)
{
    widgets::GifPalette palette;
    palette.count = 4;
    palette.colors[1] = 0x102030;
    const uint8_t pixel = 5;
    const Bytes gif = widgets::EncodeFrameGif(&pixel, 1, 1, 1, palette, false, 0);
    // 781 bytes cover the header, the screen descriptor and a 256-entry global table (6 + 7 +
    // 768). Then come a 10-byte image descriptor and the minimum code size byte. Next is a
    // sub-block of one length byte and four data bytes, followed by the block terminator and the
    // trailer.
    ASSERT_EQ(gif.size(), 781u + 10 + 1 + 5 + 2);
    // 0x87 sets the global table flag with size field 7, giving 2^(7 + 1) = 256 entries, so the
    // table is full size even though palette.count is 4.
    EXPECT_EQ(Bytes(gif.begin(), gif.begin() + 13), (Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0}));
    // Entry 1 starts at byte 13 + 3 = 16 and holds 0x102030 as red, green, blue.
    EXPECT_EQ(Bytes(gif.begin() + 16, gif.begin() + 19), (Bytes{0x10, 0x20, 0x30}));
    // entries past the palette's four colours are black
    EXPECT_EQ(Bytes(gif.begin() + 13 + 12, gif.begin() + 781), Bytes(768 - 12, 0));
    // Pixel 5 lies past the four-colour palette but is still encoded as 5. With minimum code size
    // 8, codes are 9 bits and LSB first. Clear 256 gives 0x00 plus one bit of byte 1, and index 5
    // at bit 9 completes 0x0B. End 257 at bit 18 gives 0x04, 0x04.
    EXPECT_EQ(Bytes(gif.begin() + 781, gif.end()),
              (Bytes{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 8, 4, 0x00, 0x0B, 0x04, 0x04, 0, 0x3B}));
}

TEST(EncodeFrameGif, OnlyATransparentFrameCarriesAGraphicControlExtension)
{
    widgets::GifPalette palette;
    palette.count = 2;
    const Bytes pixels = Picture(Kind::Noise, 5, 4, 2);
    const Bytes opaque = widgets::EncodeFrameGif(pixels.data(), 5, 4, 5, palette, false, 0);
    const Bytes clear = widgets::EncodeFrameGif(pixels.data(), 5, 4, 5, palette, true, 1);
    // Byte 781 is the first byte after the global table, and the opaque frame starts there
    // directly with the image separator 0x2C.
    EXPECT_EQ(opaque[781], 0x2C);
    // The extension is 0x21 0xF9, block size 4, packed byte 1 (the transparency flag), a zero
    // delay, transparent index 1 and a terminator. These eight bytes explain the size difference.
    EXPECT_EQ(Bytes(clear.begin() + 781, clear.begin() + 789), (Bytes{0x21, 0xF9, 4, 1, 0, 0, 1, 0}));
    EXPECT_EQ(clear.size(), opaque.size() + 8);
    GiflibFile file(clear.data(), clear.size());
    ASSERT_NE(file.gif, nullptr);
    GraphicsControlBlock gcb;
    // giflib must find the extension attached to image 0 and read the same transparent index from
    // it.
    ASSERT_EQ(DGifSavedExtensionToGCB(file.gif, 0, &gcb), GIF_OK);
    EXPECT_EQ(gcb.TransparentColor, 1);
}

TEST(EncodeFrameGif, AFrameInsideAWiderStripEncodesItsOwnRows)
{
    // A 3 x 2 frame inside rows 8 bytes apart.
    const Bytes strip{1, 2, 3, 9, 9, 9, 9, 9, 4, 5, 6, 9, 9, 9, 9, 9};
    widgets::GifPalette palette;
    palette.count = 16;
    // Stride 8 makes the encoder skip the five 9s after each three-pixel row.
    const Bytes gif = widgets::EncodeFrameGif(strip.data(), 3, 2, 8, palette, false, 0);
    EXPECT_EQ(OurIndices(gif), (Bytes{1, 2, 3, 4, 5, 6}));
}

// Four frames on a 2 x 1 canvas, palette index i = colour (i, 2i, 3i):
// 0 fills both pixels with index 0; 1 paints the left pixel with index 1
// and is disposed of as the case says; 2 covers both pixels with index 2
// (opaque, or all transparent) and restores what lay under it; 3 is one
// transparent pixel, so it shows the canvas as frame 2 left it.
TEST(GifCompose, DisposalAndTransparencyAsTheFramesSay)
{
    // These are colours as Compose returns them, ARGB with alpha 0xFF, where table index i is (i,
    // 2i, 3i); none is a fully transparent pixel.
    constexpr uint32_t c0 = 0xFF000000, c1 = 0xFF010203, c2 = 0xFF020406, none = 0;
    struct Case {
        const char* name;
        int disposal1;
        int transparent2; // -1 opaque
        uint32_t two[2];
        uint32_t three[2];
    };
    // two and three are the expected pixels of frames 2 and 3. Restoring to background leaves
    // transparent pixels, not the background colour. With disposal 3 on frame 1, frame 2 sees
    // frame 0's canvas again.
    const Case cases[] = {
        {"leave, opaque over it", 1, -1, {c2, c2}, {c1, c0}},
        {"leave, transparent over it", 1, 2, {c1, c0}, {c1, c0}},
        {"restore to background", 2, 2, {none, c0}, {none, c0}},
        {"restore to background, opaque over it", 2, -1, {c2, c2}, {none, c0}},
        {"restore to previous", 3, 2, {c0, c0}, {c0, c0}},
    };
    for (const Case& c : cases) {
        // The packed byte 0x82 announces a global table of 2^(2 + 1) = 8 entries, matching
        // Table(8).
        GifBuilder g("GIF89a", 2, 1, 0x82);
        g.Table(8).Control(0, 1).Solid(0, 0, 2, 1, 0);
        g.Control(c.disposal1, 1).Solid(0, 0, 1, 1, 1);
        // When transparent2 is 2, every pixel of frame 2 is transparent, since the frame is filled
        // with index 2.
        g.Control(3, 1, c.transparent2).Solid(0, 0, 2, 1, 2);
        g.Control(0, 1, 3).Solid(1, 0, 1, 1, 3).Trailer();
        GifAnimation a;
        // Load returns the frame count, four here.
        ASSERT_EQ(a.Load(g.b), 4) << c.name;
        EXPECT_EQ(a.Compose(0).pixel(1, 0), c0) << c.name;
        EXPECT_EQ(a.Compose(1).pixel(0, 0), c1) << c.name;
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(a.Compose(2).pixel(x, 0), c.two[x]) << c.name << " x " << x;
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(a.Compose(3).pixel(x, 0), c.three[x]) << c.name << " x " << x;
        // showing a frame again gives the same picture
        EXPECT_EQ(a.Compose(3).pixel(0, 0), c.three[0]) << c.name;
        // and going round starts again on a clear canvas
        EXPECT_EQ(a.Compose(0).pixel(0, 0), c0) << c.name;
    }
}

// Frame i is the same picture whether the frames before it were shown or
// passed over (a control hidden meanwhile, or repaints merged).
TEST(GifCompose, AFramePassedOverIsComposedOnTheWay)
{
    // Each frame keeps what came before (disposal 1) and adds one pixel.
    GifBuilder g("GIF89a", 3, 1, 0x82);
    g.Table(8).Control(1, 1).Solid(0, 0, 1, 1, 1);
    g.Control(1, 1).Solid(1, 0, 1, 1, 2);
    g.Control(1, 1).Solid(2, 0, 1, 1, 3).Trailer();
    GifAnimation inOrder;
    ASSERT_EQ(inOrder.Load(g.b), 3);
    // Composing the frames one after another gives the reference picture for the paths below.
    inOrder.Compose(0);
    inOrder.Compose(1);
    const QImage last = inOrder.Compose(2);
    const struct {
        const char* name;
        std::vector<int> asked; // frames asked for before the last one
    } paths[] = {{"straight to the last", {}}, {"first, then the last", {0}}, {"round again", {0, 1, 2, 0}}};
    // Each path uses a fresh GifAnimation so earlier composing cannot carry over; the last path
    // has already shown frame 2 and wrapped to 0.
    for (const auto& p : paths) {
        GifAnimation a;
        ASSERT_EQ(a.Load(g.b), 3);
        for (int i : p.asked)
            a.Compose(i);
        EXPECT_EQ(a.Compose(2), last) << p.name;
    }
    // Back to a middle frame: the pass starts again and frame 1 shows what
    // frames 0 and 1 draw, without frame 2's pixel.
    const QImage middle = inOrder.Compose(1);
    EXPECT_NE(middle.pixel(0, 0), 0u);
    EXPECT_NE(middle.pixel(1, 0), 0u);
    // Only frame 2 draws pixel 2, so it must still be transparent, 0.
    EXPECT_EQ(middle.pixel(2, 0), 0u);
}

TEST(GifCompose, AnOpaqueFrameShowsTheColourThatWasTransparentBefore)
{
    GifBuilder g("GIF89a", 1, 1, 0x81);
    // Table(4) matches 0x81, 2^(1 + 1) = 4 entries. Both frames fill the pixel with index 2; the
    // first marks index 2 transparent and the second marks none. Disposal 1 keeps the canvas
    // between them.
    g.Table(4).Control(1, 1, 2).Solid(0, 0, 1, 1, 2).Control(1, 1).Solid(0, 0, 1, 1, 2).Trailer();
    GifAnimation a;
    ASSERT_EQ(a.Load(g.b), 2);
    EXPECT_EQ(a.Compose(0).pixel(0, 0), 0u); // transparent
    // Index 2 maps to colour (2, 4, 6), opaque.
    EXPECT_EQ(a.Compose(1).pixel(0, 0), 0xFF020406u);
}

TEST(GifCompose, IndicesPastThePaletteAreBlack)
{
    GifBuilder g("GIF89a", 1, 1, 0x80);
    // A two-entry table with index 200 in the image data; GifFirstFrame returns the first composed
    // frame.
    g.Table(2).Image(0, 0, 1, 1).Pixels({200}, 1, 1).Trailer();
    EXPECT_EQ(widgets::GifFirstFrame(giftest::ToQt(g.b)).pixel(0, 0), 0xFF000000u);
}

TEST(GifFirstFrame, RefusedBytesGiveANullImage)
{
    // Empty input, a GIF whose screen descriptor is followed straight by the trailer with no
    // image, and a PNG signature must each give a null QImage.
    EXPECT_TRUE(widgets::GifFirstFrame(QByteArray()).isNull());
    EXPECT_TRUE(widgets::GifFirstFrame(QByteArray("GIF89a\1\0\1\0\0\0\0;")).isNull());
    EXPECT_TRUE(widgets::GifFirstFrame(QByteArray("\x89PNG\r\n\x1a\n")).isNull());
}

// Every GIF of the picture store decodes to the indices and colours giflib
// reads from it, frame by frame.
TEST(GifStore, EveryPictureDecodesAsGiflibDecodesIt)
{
    int gifs = 0;
    // Resource ids 101 to 923 are tried with type GIF; ids that return nothing, or bytes not
    // starting with GIF, are skipped.
    for (int id = 101; id <= 923; ++id) {
        const std::optional<QByteArray> bytes = platform::LoadResData(id, QStringLiteral("GIF"));
        if (!bytes || !bytes->startsWith("GIF"))
            continue;
        ++gifs;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes->constData());
        GiflibFile ref(data, static_cast<std::size_t>(bytes->size()));
        ASSERT_NE(ref.gif, nullptr) << id;
        GifAnimation ours;
        // Load must find exactly the frames giflib counts before any frame is compared.
        ASSERT_EQ(ours.Load(std::span<const uint8_t>(data, static_cast<std::size_t>(bytes->size()))),
                  ref.gif->ImageCount)
            << id;
        for (int i = 0; i < ref.gif->ImageCount; ++i) {
            const SavedImage& image = ref.gif->SavedImages[i];
            const widgets::GifFrame& f = ours.Frame(i);
            ASSERT_EQ(f.Left, image.ImageDesc.Left) << id;
            ASSERT_EQ(f.Top, image.ImageDesc.Top) << id;
            ASSERT_EQ(f.Width, image.ImageDesc.Width) << id;
            ASSERT_EQ(f.Height, image.ImageDesc.Height) << id;
            ours.BuildFrame(i);
            const std::size_t n = static_cast<std::size_t>(f.Width) * static_cast<std::size_t>(f.Height);
            ASSERT_EQ(Bytes(ours.Indices(i), ours.Indices(i) + n), Bytes(image.RasterBits, image.RasterBits + n))
                << id << " frame " << i;
            // A frame uses its local colour map when it has one, else the global one, and
            // PaletteOf must match it in count and entries.
            const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : ref.gif->SColorMap;
            const widgets::GifPalette& palette = ours.PaletteOf(i);
            ASSERT_EQ(palette.count, map->ColorCount) << id;
            for (int k = 0; k < map->ColorCount; ++k) {
                const GifColorType& c = map->Colors[k];
                // Our palette keeps colours as 0xRRGGBB without alpha, so giflib's bytes are
                // packed the same way before comparing.
                ASSERT_EQ(palette.colors[static_cast<std::size_t>(k)],
                          static_cast<uint32_t>(c.Red << 16 | c.Green << 8 | c.Blue))
                    << id;
            }
            GraphicsControlBlock gcb;
            // Only frames with a graphic control extension are checked for timing and
            // transparency. GIF delays are hundredths of a second and DelayMs is milliseconds,
            // hence the factor 10.
            if (DGifSavedExtensionToGCB(ref.gif, i, &gcb) == GIF_OK) {
                EXPECT_EQ(f.DelayMs, gcb.DelayTime * 10) << id;
                EXPECT_EQ(f.IsTransparent != 0, gcb.TransparentColor != NO_TRANSPARENT_COLOR) << id;
            }
        }
    }
    // A floor on the number of GIFs found keeps the test from passing when the store does not load
    // and every id is skipped.
    EXPECT_GT(gifs, 400);
}
