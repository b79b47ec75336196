// The picture store, the id tables and the loader.
#include "window/table_design.h"
#include "support/test_client.h"
#include "window/pictures.h"

#include "platform/controls.h"
#include "platform/jpeg.h"
#include "platform/resources.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QStringList>
#include <gtest/gtest.h>
#include <set>

namespace {

using testing_support::TestClient;

// A control with a Picture property that counts assignments.
class FakeImage : public platform::HasPicture {
public:
    // Keeps the last picture and counts each call, so a test can tell a load that failed before
    // touching the control (count unchanged) from one that assigned something.
    void SetPicture(const platform::Picture& p) override
    {
        picture = p;
        ++assignments;
    }
    const platform::Picture& GetPicture() const override { return picture; }
    // Set only through SetPicture; starts as a default Picture, which the tests treat as nothing
    // loaded yet.
    platform::Picture picture;
    // Grows by one for each SetPicture call, including calls that assign the same picture again.
    int assignments = 0;
};

// The numbers of the store, as the program's picture list gives them.
std::set<int> StoreIds()
{
    // Comma-separated runs, each either "first-last" inclusive or a single number such as "520";
    // the sets built from them must come to 517 numbers.
    const QString ranges = QStringLiteral(
        "101-120, 123-137, 141-158, 161-176, 191-398, 401-410, 416-425, 430-456, 476-477, 510-515, 520, "
        "522-540, 542-544, 550-554, 560-565, 567-571, 576-582, 600-605, 640-685, 765-777, 780-786, 801-805, "
        "830-831, 850-853, 855-886, 900-923");
    std::set<int> ids;
    for (const QString& part : ranges.split(QLatin1Char(','))) {
        // trimmed() drops the space left after each comma; a single number gives one element, so
        // front() and back() are both 520 and the inner loop inserts it once.
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        const int first = ends.front().toInt();
        const int last = ends.back().toInt();
        // Every number of the run goes into a set, so overlapping runs would be counted once
        // rather than twice.
        for (int id = first; id <= last; ++id)
            ids.insert(id);
    }
    return ids;
}

// Returns a default, invalid QSize when the loader fails, so a comparison with a real size fails
// instead of reading an empty picture.
QSize LoadedSize(int id)
{
    FakeImage image;
    if (!window::LoadGifResource(id, QStringLiteral("GIF"), image))
        return {};
    return image.picture.image.size();
}

// Counts frames from the raw stored bytes through QImageReader, without the program's loader; a
// missing resource gives 0, which fails every bound below.
int FrameCount(int id)
{
    std::optional<QByteArray> bytes = platform::LoadResData(id, QStringLiteral("GIF"));
    if (!bytes)
        return 0;
    // The buffer points into the optional's own array, which lives until the function returns.
    QBuffer buffer(&*bytes);
    QImageReader reader(&buffer);
    return reader.imageCount();
}

// A picture's bytes are the stored file's, whole; a reader that writes to
// them changes its own copy, never what the next reader gets.
TEST(PictureStore, AReaderThatWritesChangesOnlyItsOwnCopy)
{
    // One number of each stored format: 101 is GIF data, 581 JPEG and 801 PNG, by the lists in the
    // test below.
    for (const int id : {101, 581, 801}) {
        // value_or gives an empty array for a missing number, which then fails the comparison with
        // the stored file instead of throwing.
        QByteArray bytes = platform::LoadResData(id, QStringLiteral("GIF")).value_or(QByteArray());
        // The Qt resource path uses the .gif suffix for every picture, whatever its data format.
        QFile file(QStringLiteral(":/gif/%1.gif").arg(id));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << id;
        const QByteArray stored = file.readAll();
        ASSERT_FALSE(stored.isEmpty()) << id;
        EXPECT_EQ(bytes, stored) << id;
        // Writing one byte and appending to this copy must not show through the next LoadResData
        // call, which has to return exactly the stored file again.
        bytes[0] = 'X';
        bytes.append("tail");
        EXPECT_EQ(platform::LoadResData(id, QStringLiteral("GIF")), std::optional<QByteArray>(stored)) << id;
    }
}

TEST(PictureStore, HoldsTheListedNumbersAndLoadsEachOfThem)
{
    const std::set<int> ids = StoreIds();
    ASSERT_EQ(ids.size(), 517u);
    // Scans from one below the first listed number to past the last (923), so every gap between
    // runs must fail to load as well.
    for (int id = 100; id <= 930; ++id) {
        FakeImage image;
        const bool loaded = window::LoadGifResource(id, QStringLiteral("GIF"), image);
        // count() is 1 for a listed number and 0 otherwise, so a load must succeed exactly for the
        // numbers of the list.
        EXPECT_EQ(loaded, ids.count(id) == 1) << "resource " << id;
        if (loaded) {
            // The loaded picture records the number it came from; the failure tests below rely on
            // it staying unchanged.
            EXPECT_EQ(image.picture.resourceId, id);
            EXPECT_FALSE(image.picture.image.isNull());
        }
    }
}

TEST(PictureStore, KeepsGifJpegAndPngDataUnderTheOneTypeName)
{
    // All other listed numbers must start with the GIF89a signature; these ten are the only JPEG
    // and PNG ones.
    const std::set<int> jpeg = {577, 578, 581, 582, 777};
    const std::set<int> png = {801, 802, 803, 804, 805};
    for (int id : StoreIds()) {
        const std::optional<QByteArray> bytes = platform::LoadResData(id, QStringLiteral("GIF"));
        ASSERT_TRUE(bytes) << id;
        // FF D8 FF is the start of every JPEG file and 89 "PNG" the PNG signature.
        if (jpeg.count(id))
            EXPECT_TRUE(bytes->startsWith("\xFF\xD8\xFF")) << id;
        else if (png.count(id))
            EXPECT_TRUE(bytes->startsWith("\x89PNG")) << id;
        else
            EXPECT_TRUE(bytes->startsWith("GIF89a")) << id;
    }
}

TEST(PictureStore, EmoticonsAreAnimationsOfFiveToFortyThreeFrames)
{
    // Start values that any real count replaces, so after the loop fewest and most are the
    // extremes actually seen.
    int fewest = 1000, most = 0;
    for (int id = 668; id <= 685; ++id) {
        const int frames = FrameCount(id);
        EXPECT_GE(frames, 5) << id;
        EXPECT_LE(frames, 43) << id;
        fewest = std::min(fewest, frames);
        most = std::max(most, frames);
    }
    // Checks that both bounds are reached by some emoticon, not merely respected.
    EXPECT_EQ(fewest, 5);
    EXPECT_EQ(most, 43);
    // 476 must be animated while 477, in the same size run, is one frame.
    EXPECT_GT(FrameCount(476), 1) << "the wild-streak animation";
    EXPECT_EQ(FrameCount(477), 1);
}

// Sizes the table window's pictures must have, by run of resource numbers.
struct SizeCase {
    // First and last resource numbers of the run, both included.
    int first;
    int last;
    int w;
    int h;
    const char* what;
};

// Lets gtest print a case as its run and role instead of raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.first << "-" << c.last << " " << c.what; }

class PictureSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(PictureSizes, EachPictureOfTheRunHasItsSize)
{
    // Each case checks its whole run; a run of one has first equal to last.
    const SizeCase c = GetParam();
    for (int id = c.first; id <= c.last; ++id)
        EXPECT_EQ(LoadedSize(id), QSize(c.w, c.h)) << c.what << ", resource " << id;
}

// Tile picture index i of view v is resource 201 + 36 v + i; 0-6 and 9-35
// are faces, 7 the standing back and 8 the face-down back.
constexpr int Tile(int view, int index) { return 201 + 36 * view + index; }

// Tile(v, i) = 201 + 36 v + i, so view 0 starts at 201 and Tile(4, 35) = 201 + 144 + 35 = 380, the
// last tile number.
INSTANTIATE_TEST_SUITE_P(
    TableWindow, PictureSizes,
    testing::Values(SizeCase{101, 102, 48, 30, "send button"}, SizeCase{103, 120, 55, 31, "main buttons"},
                    SizeCase{381, 398, 43, 24, "small main buttons"}, SizeCase{126, 129, 77, 77, "compass"},
                    SizeCase{130, 133, 70, 29, "dialog buttons"}, SizeCase{134, 137, 64, 26, "toggle captions"},
                    SizeCase{141, 142, 50, 69, "chow idle, offered"}, SizeCase{143, 143, 50, 71, "chow highlighted"},
                    SizeCase{144, 145, 50, 69, "pong"}, SizeCase{146, 146, 50, 71, "pong highlighted"},
                    SizeCase{147, 148, 50, 69, "kong"}, SizeCase{149, 149, 50, 71, "kong highlighted"},
                    SizeCase{150, 151, 50, 69, "win"}, SizeCase{152, 152, 50, 71, "win highlighted"},
                    SizeCase{153, 154, 50, 69, "pass"}, SizeCase{155, 155, 50, 71, "pass highlighted"},
                    SizeCase{156, 158, 70, 28, "report button"}, SizeCase{161, 166, 50, 56, "die faces"},
                    SizeCase{191, 200, 85, 90, "avatars"}, SizeCase{401, 410, 85, 90, "avatars"},
                    SizeCase{430, 438, 90, 67, "speech, view 1"}, SizeCase{439, 447, 79, 79, "speech, view 2"},
                    SizeCase{448, 456, 90, 67, "speech, view 3"}, SizeCase{600, 605, 24, 24, "small dice"},
                    SizeCase{476, 477, 150, 150, "wild streak and backdrop"},
                    SizeCase{560, 560, 93, 29, "jade exchange"}, SizeCase{680, 680, 85, 85, "jade task"},
                    SizeCase{660, 660, 21, 22, "emoticon button"}, SizeCase{664, 664, 27, 25, "phrase button"},
                    // Tiles: faces, standing backs and face-down backs of views 0-4.
                    SizeCase{Tile(0, 0), Tile(0, 6), 50, 58, "view 0 faces"},
                    SizeCase{Tile(0, 9), Tile(0, 35), 50, 58, "view 0 faces"},
                    SizeCase{Tile(1, 0), Tile(1, 6), 59, 46, "view 1 faces"},
                    SizeCase{Tile(1, 9), Tile(1, 35), 59, 46, "view 1 faces"},
                    SizeCase{Tile(2, 0), Tile(2, 6), 34, 37, "view 2 faces"},
                    SizeCase{Tile(2, 9), Tile(2, 35), 34, 37, "view 2 faces"},
                    SizeCase{Tile(3, 0), Tile(3, 6), 59, 46, "view 3 faces"},
                    SizeCase{Tile(3, 9), Tile(3, 35), 59, 46, "view 3 faces"},
                    SizeCase{Tile(4, 0), Tile(4, 6), 50, 77, "view 4 faces"},
                    SizeCase{Tile(4, 9), Tile(4, 35), 50, 77, "view 4 faces"},
                    SizeCase{Tile(0, 7), Tile(0, 7), 50, 77, "view 0 standing back"},
                    SizeCase{Tile(1, 7), Tile(1, 7), 33, 66, "view 1 standing back"},
                    SizeCase{Tile(2, 7), Tile(2, 7), 34, 50, "view 2 standing back"},
                    SizeCase{Tile(3, 7), Tile(3, 7), 34, 66, "view 3 standing back"},
                    SizeCase{Tile(4, 7), Tile(4, 7), 50, 77, "view 4 standing back"},
                    SizeCase{Tile(0, 8), Tile(0, 8), 38, 56, "view 0 face-down"},
                    SizeCase{Tile(1, 8), Tile(1, 8), 50, 44, "view 1 face-down"},
                    SizeCase{Tile(2, 8), Tile(2, 8), 33, 37, "view 2 face-down"},
                    SizeCase{Tile(3, 8), Tile(3, 8), 50, 44, "view 3 face-down"},
                    SizeCase{Tile(4, 8), Tile(4, 8), 38, 56, "view 4 face-down"}));

// Only the shorter and the longer side are bounded, since the frames of the tumbling die differ in
// size.
TEST(PictureStore, TumblingDieFramesAreFortyFiveToFiftyEightPixels)
{
    for (int id = 167; id <= 176; ++id) {
        const QSize s = LoadedSize(id);
        EXPECT_GE(std::min(s.width(), s.height()), 45) << id;
        EXPECT_LE(std::max(s.width(), s.height()), 58) << id;
    }
}

// ---- id tables ------------------------------------------------------------

class PicIdTablesTest : public testing::Test {
protected:
    TestClient t;
    // A reference into the client's game state, which InitPicIds fills in place.
    state::PicIdTables& ids = t.client.game.PicIds;
    // The tables depend on the layout scale, so both axes are set before InitPicIds builds them.
    void Fill(float scale)
    {
        t.client.game.ScaleX = scale;
        t.client.game.ScaleY = scale;
        window::InitPicIds(t.client);
    }
};

TEST_F(PicIdTablesTest, FullLayoutUsesTheLargeMainButtons)
{
    Fill(1.0f);
    EXPECT_EQ(ids.AnNiuPicIds[0], "101");
    EXPECT_EQ(ids.AnNiuPicIds[2], "103");
    EXPECT_EQ(ids.AnNiuPicIds[19], "120");
}

TEST_F(PicIdTablesTest, SmallLayoutKeepsTheSendPairAndShrinksTheRest)
{
    // At the smaller scale entries 0 and 1 keep 101 and 102, and entries 2 to 19 move from 103-120
    // to 381-398, each 278 higher.
    Fill(0.78125f);
    EXPECT_EQ(ids.AnNiuPicIds[0], "101");
    EXPECT_EQ(ids.AnNiuPicIds[1], "102");
    EXPECT_EQ(ids.AnNiuPicIds[2], "381");
    EXPECT_EQ(ids.AnNiuPicIds[19], "398");
}

TEST_F(PicIdTablesTest, NamedEntries)
{
    Fill(1.0f);
    // Row 2 holds the view 2 speech pictures 439-447, so its entry 7 is 446.
    EXPECT_EQ(ids.SpeakPicIds[2][7], "446");
    // Avatars 0-9 are 191-200 and entries from 10 on continue at 401, as the next check shows.
    EXPECT_EQ(ids.AvatarPicIds[9], "200");
    EXPECT_EQ(ids.AvatarPicIds[10], "401");
    // 180 tile entries, five views of 36, run from 201 to 380 without gaps.
    EXPECT_EQ(ids.TilePicIds[179], "380");
    EXPECT_EQ(ids.TilePicIds[0], "201");
    EXPECT_EQ(ids.OperationPicIds[17], "158");
    // Entries 0-5 are die faces 161-166 and the tumbling frames follow, ending with entry 15 at
    // 176.
    EXPECT_EQ(ids.DiceRollPicIds[15], "176");
    EXPECT_EQ(ids.DialogPicIds[7], "137");
    EXPECT_EQ(ids.CompassPicIds[3], "129");
    EXPECT_EQ(ids.DicePicIds[5], "605");
}

// Every entry of every table names a picture of the store, at the size its
// role asks for.
TEST_F(PicIdTablesTest, EveryEntryLoadsAtItsRolesSize)
{
    for (float scale : {1.0f, 0.78125f}) {
        Fill(scale);
        for (int i = 0; i < 20; ++i) {
            // Entries 0 and 1 are the send pair at every scale; the rest follow the scale.
            const QSize want = i < 2 ? QSize(48, 30) : scale == 1.0f ? QSize(55, 31) : QSize(43, 24);
            EXPECT_EQ(LoadedSize(ids.AnNiuPicIds[i].toInt()), want) << "AnNiuPicIds " << i << " at " << scale;
        }
    }
    // Operation entries come in threes per action: two of 50x69 and a highlighted one of 50x71,
    // for the five actions from chow to pass.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(LoadedSize(ids.OperationPicIds[3 * k].toInt()), QSize(50, 69)) << k;
        EXPECT_EQ(LoadedSize(ids.OperationPicIds[3 * k + 1].toInt()), QSize(50, 69)) << k;
        EXPECT_EQ(LoadedSize(ids.OperationPicIds[3 * k + 2].toInt()), QSize(50, 71)) << k;
    }
    // Only speech rows 1 to 3 are checked; row 2, the view with square speech pictures, is 79x79.
    for (int v = 1; v <= 3; ++v)
        for (int k = 0; k <= 8; ++k)
            EXPECT_EQ(LoadedSize(ids.SpeakPicIds[v][k].toInt()), v == 2 ? QSize(79, 79) : QSize(90, 67));
    for (const QString& id : ids.AvatarPicIds)
        EXPECT_EQ(LoadedSize(id.toInt()), QSize(85, 90)) << id.toStdString();
    // Entries 0-3 are the dialog buttons and 4-7 the toggle captions.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(LoadedSize(ids.DialogPicIds[i].toInt()), i < 4 ? QSize(70, 29) : QSize(64, 26)) << i;
    for (const QString& id : ids.CompassPicIds)
        EXPECT_EQ(LoadedSize(id.toInt()), QSize(77, 77));
    for (const QString& id : ids.DicePicIds)
        EXPECT_EQ(LoadedSize(id.toInt()), QSize(24, 24));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(LoadedSize(ids.DiceRollPicIds[i].toInt()), QSize(50, 56));
    // Tile sizes differ by view and by face or back, so here only a successful load is required.
    for (const QString& id : ids.TilePicIds)
        EXPECT_TRUE(LoadedSize(id.toInt()).isValid()) << id.toStdString();
}

// ---- the loader -----------------------------------------------------------

class LoaderFailure : public testing::TestWithParam<int> {};

TEST_P(LoaderFailure, MissingNumberFailsAndLeavesThePictureAlone)
{
    FakeImage image;
    // The first load must succeed so that the failed one below has a picture to leave alone.
    ASSERT_TRUE(window::LoadGifResource(141, QStringLiteral("GIF"), image));
    // cacheKey identifies the image data, so an equal key later shows the same picture is still
    // attached.
    const qint64 key = image.picture.image.cacheKey();
    EXPECT_FALSE(window::LoadGifResource(GetParam(), QStringLiteral("GIF"), image));
    // Still 1: the failing load never called SetPicture.
    EXPECT_EQ(image.assignments, 1);
    EXPECT_EQ(image.picture.resourceId, 141);
    EXPECT_EQ(image.picture.image.cacheKey(), key);
    // The returning route gives a null Picture for the same missing numbers.
    EXPECT_TRUE(window::LoadGifPicture(GetParam(), QStringLiteral("GIF")).isNull());
}

// Gaps inside the store (121, 854), the ends just outside it (100, 924), zero, a negative number
// and one far past the store.
INSTANTIATE_TEST_SUITE_P(NoSuchResource, LoaderFailure, testing::Values(121, 854, 0, -1, 100, 924, 40000));

TEST(Loader, OtherTypeNamesFindNothing)
{
    FakeImage image;
    // Only the type name "GIF" finds pictures; "JPEG" and an empty name fail without assigning.
    EXPECT_FALSE(window::LoadGifResource(141, QStringLiteral("JPEG"), image));
    EXPECT_FALSE(window::LoadGifResource(141, QString(), image));
    EXPECT_EQ(image.assignments, 0);
    // The type name is matched without regard to case.
    EXPECT_TRUE(window::LoadGifResource(141, QStringLiteral("gif"), image));
}

TEST(Loader, TakesTheIdTablesDecimalText)
{
    FakeImage image;
    EXPECT_TRUE(window::LoadGifResource(QStringLiteral("446"), QStringLiteral("GIF"), image));
    EXPECT_EQ(image.picture.resourceId, 446);
    // Leading and trailing spaces are trimmed before the decimal text is read.
    EXPECT_TRUE(window::LoadGifResource(QStringLiteral(" 380 "), QStringLiteral("GIF"), image));
    EXPECT_EQ(image.picture.resourceId, 380);
    // Empty text, letters, trailing junk and a number outside the store all fail.
    for (const char* bad : {"", "abc", "14x", "99999"})
        EXPECT_FALSE(window::LoadGifResource(QString::fromLatin1(bad), QStringLiteral("GIF"), image)) << bad;
    // Only the two successful loads above assigned a picture.
    EXPECT_EQ(image.assignments, 2);
}

TEST(Loader, PictureRouteReturnsThePicture)
{
    const platform::Picture picture = window::LoadGifPicture(QStringLiteral("777"), QStringLiteral("GIF"));
    EXPECT_EQ(picture.resourceId, 777);
    // 777 holds JPEG data and 801 PNG data, yet both load under the GIF type name.
    EXPECT_EQ(picture.image.size(), QSize(1024, 768)) << "a JPEG resource";
    EXPECT_EQ(window::LoadGifPicture(801, QStringLiteral("GIF")).image.size(), QSize(38, 530)) << "a PNG sheet";
}

// The JPEG pictures are decoded without the image reader's plug-in, to the
// same pixels the reader gives.
TEST(Loader, DecodesTheJpegPicturesAsTheImageReaderDoes)
{
    for (const int id : {577, 578, 581, 582, 777}) {
        const std::optional<QByteArray> bytes = platform::LoadResData(id, QStringLiteral("GIF"));
        ASSERT_TRUE(bytes) << id;
        // DecodeJpeg must match QImage::fromData both in pixel format and in every pixel.
        const QImage ours = platform::DecodeJpeg(*bytes);
        const QImage reader = QImage::fromData(*bytes, "JPEG");
        ASSERT_FALSE(reader.isNull()) << id;
        EXPECT_EQ(ours.format(), reader.format()) << id;
        EXPECT_EQ(ours, reader) << id;
        // The loader's picture for each JPEG number is the same image the reader gives.
        EXPECT_EQ(window::LoadGifPicture(id, QStringLiteral("GIF")).image, reader) << id;
    }
}

// What the library does not take itself goes to the image reader; what
// neither reads is no picture.
TEST(Loader, OtherJpegDataGoesToTheImageReader)
{
    // A greyscale JPEG of the test's own, for input that DecodeJpeg passes on to the image reader.
    QImage grey(40, 30, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = static_cast<uchar>(x * 6 + y);
    QByteArray greyJpeg;
    QBuffer buffer(&greyJpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    // Quality 90 through Qt's JPEG writer; the buffer collects the encoded bytes.
    ASSERT_TRUE(grey.save(&buffer, "JPEG", 90));
    const QImage reader = QImage::fromData(greyJpeg, "JPEG");
    ASSERT_FALSE(reader.isNull());
    EXPECT_EQ(platform::DecodeJpeg(greyJpeg), reader);

    const QByteArray colour = *platform::LoadResData(581, QStringLiteral("GIF"));
    // A cut-off header, a cut-off file and a JPEG start followed by text must all decode to a null
    // image.
    for (const QByteArray& bad : {colour.left(3), colour.left(40), QByteArray("\xFF\xD8\xFF\xE0 not a picture")})
        EXPECT_TRUE(platform::DecodeJpeg(bad).isNull()) << bad.size();
}

// A picture put on when first drawn: the image has the picture's size at
// once, the pixels when drawn or read; a picture decoded before is put on
// at once, and a number that is no picture fails and leaves the image alone.
TEST(Loader, APictureLoadedWhenDrawnTakesItsSizeAtOnce)
{
    platform::Image image(QStringLiteral("img"));
    // 656 must take its size at once, before any drawing.
    ASSERT_TRUE(window::LoadGifResourceWhenDrawn(656, image));
    const platform::Picture now = window::LoadGifPicture(656, QStringLiteral("GIF"));
    // Width and Height are floating point, so the picture's integer size is compared as QSizeF.
    EXPECT_EQ(QSizeF(image.Width, image.Height), QSizeF(now.image.size()));
    EXPECT_EQ(image.PictureId(), 656);
    EXPECT_EQ(image.GetPicture().image, now.image);

    // JPEG data is not deferred; the picture is put on at once and the call still succeeds.
    ASSERT_TRUE(window::LoadGifResourceWhenDrawn(581, image)) << "a JPEG, decoded at once";
    EXPECT_EQ(image.PictureId(), 581);
    // 854 lies in a gap of the store, so the call fails and the JPEG put on above stays.
    EXPECT_FALSE(window::LoadGifResourceWhenDrawn(854, image));
    EXPECT_EQ(image.PictureId(), 581);
}

} // namespace

class DesignPictures : public ::testing::TestWithParam<window::DesignPicture> {};

// Each comes from the store at the size the layout knows beforehand, drawn
// (not empty: some pixel is not transparent).
TEST_P(DesignPictures, AreLoadedAtTheSizeKnownBeforeLoading)
{
    // Loaded by its role rather than by resource number.
    const platform::Picture loaded = window::LoadDesignPicture(GetParam());
    ASSERT_FALSE(loaded.isNull());
    // DesignPictureSize gives the size without loading, so layout can use it before the picture
    // exists.
    EXPECT_EQ(loaded.image.size(), window::DesignPictureSize(GetParam()));
    bool drawn = false;
    // Both loops stop at the first pixel with non-zero alpha, so an entirely transparent picture
    // fails.
    for (int y = 0; y < loaded.image.height() && !drawn; ++y)
        for (int x = 0; x < loaded.image.width() && !drawn; ++x)
            drawn = qAlpha(loaded.image.pixel(x, y)) != 0;
    EXPECT_TRUE(drawn);
}

// Every DesignPicture value, each run as its own case.
INSTANTIATE_TEST_SUITE_P(
    Every, DesignPictures,
    testing::Values(window::DesignPicture::WildPanel, window::DesignPicture::StreakPanel,
                    window::DesignPicture::BankerMark, window::DesignPicture::Clock, window::DesignPicture::ReadyMark,
                    window::DesignPicture::ItemBag, window::DesignPicture::Report, window::DesignPicture::Mascot,
                    window::DesignPicture::ChatBar, window::DesignPicture::Multiplier, window::DesignPicture::Wealth,
                    window::DesignPicture::SeatChange));
