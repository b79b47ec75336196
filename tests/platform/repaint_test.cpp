// What the graphic controls repaint: a setter that changes nothing posts no
// update, a change repaints the control's own rectangle, a paint event
// paints only what it reaches, and a label lays its text out only when
// something that shapes the text changed.
#include "platform/controls.h"
#include "support/cpu_clock.h"
#include "support/paint_log.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using testing_support::PaintLog;
using testing_support::SettlePainting;

namespace {

// Any two calls that keep the default id of 500 get the same id with possibly different pixels,
// which the OtherPixelsUnderTheSameId case relies on.
Picture SolidPicture(int w, int h, QColor color, int id = 500)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(color);
    return {id, img};
}

// A shown surface with a tile, a label, a hidden image, a hidden label and
// a picture box; paint events are recorded from the moment it settled.
struct Table {
    GraphicSurface surface;
    Image tile{QStringLiteral("MJ_Image"), 0};
    Label number{QStringLiteral("Number")};
    Image hidden{QStringLiteral("Speak"), 0};
    Label hiddenText{QStringLiteral("LbProp")};
    // The box is a separate widget with its own paint log, so ChangingSetter can check that a
    // change on the surface never repaints it.
    PictureBox* box;
    PaintLog log;

    // Every control is placed, filled and hidden before show and SettlePainting, and the log
    // starts watching only after that. As a result, only paints caused by a test's own step are
    // recorded.
    Table()
    {
        surface.resize(400, 300);
        for (GraphicControl* c : std::initializer_list<GraphicControl*>{&tile, &number, &hidden, &hiddenText})
            surface.Add(c);
        tile.Move(20, 20);
        // Move(20, 20) gives no size, so the tile takes its picture's 36 x 50, which is the
        // rectangle the ChangingSetter cases expect.
        tile.SetPicture(SolidPicture(36, 50, Qt::white));
        number.Move(200, 20, 30, 20);
        number.SetCaption(QStringLiteral("8"));
        hidden.SetVisible(false);
        hidden.Move(100, 150);
        hidden.SetPicture(SolidPicture(40, 40, Qt::red, 600));
        hiddenText.SetVisible(false);
        hiddenText.Move(100, 220, 200, 30);
        // Per the EqualSetter cases, ZOrder(0) brings a control to the front and ZOrder(1) sends
        // it to the back. Here the number goes in front and the tile stays at the back.
        number.ZOrder(0);
        box = new PictureBox(&surface, QStringLiteral("Pic_matchDetail"));
        box->setGeometry(300, 200, 80, 80);
        box->SetPicture(SolidPicture(80, 80, Qt::blue, 700));
        surface.show();
        // Settling before watching keeps the paints of the first show out of the log.
        SettlePainting();
        log.Watch(&surface);
        log.Watch(box);
    }
};

struct Step {
    const char* name;
    std::function<void(Table&)> act;
};
// Gives gtest the case name to print instead of the raw bytes of the struct and its std::function.
void PrintTo(const Step& s, std::ostream* os) { *os << s.name; }

} // namespace

class EqualSetter : public ::testing::TestWithParam<Step> {};

TEST_P(EqualSetter, PostsNoUpdate)
{
    Table t;
    GetParam().act(t);
    SettlePainting();
    // The log counts paints on both the surface and the box. The message prints the corner of what
    // the surface repainted, to show which control posted the update.
    EXPECT_EQ(t.log.paints.size(), 0u) << "painted " << t.log.PaintedOn(&t.surface).boundingRect().x() << ","
                                       << t.log.PaintedOn(&t.surface).boundingRect().y();
}

INSTANTIATE_TEST_SUITE_P(
    Controls, EqualSetter,
    ::testing::Values(
        Step{"MoveToWhereItIs", [](Table& t) { t.tile.Move(t.tile.Left, t.tile.Top, t.tile.Width, t.tile.Height); }},
        Step{"MoveKeepingTheSize", [](Table& t) { t.tile.Move(t.tile.Left, t.tile.Top); }},
        Step{"ShowAShownImage", [](Table& t) { t.tile.SetVisible(true); }},
        Step{"HideAHiddenImage", [](Table& t) { t.hidden.SetVisible(false); }},
        Step{"TheCaptionItShows", [](Table& t) { t.number.SetCaption(QStringLiteral("8")); }},
        Step{"ItsOwnPicture", [](Table& t) { t.tile.SetPicture(t.tile.GetPicture()); }},
        Step{"ACopyOfItsPicture",
             [](Table& t) {
                 // A deep copy with the same id: a distinct image holding equal pixels must still
                 // count as no change.
                 const Picture copy{t.tile.PictureId(), t.tile.GetPicture().image.copy()};
                 t.tile.SetPicture(copy);
             }},
        Step{"TheFrontOneToTheFront", [](Table& t) { t.number.ZOrder(0); }},
        Step{"TheBackOneToTheBack", [](Table& t) { t.tile.ZOrder(1); }},
        Step{"AHiddenImageMovesAndChangesPicture",
             [](Table& t) {
                 // All three setters act on a hidden control, so none of them may post an update,
                 // even though each one changes a value.
                 t.hidden.Move(10, 200, 50, 50);
                 t.hidden.SetPicture(SolidPicture(20, 20, Qt::green, 601));
                 t.hidden.ZOrder(0);
             }},
        Step{"AHiddenLabelChangesCaption", [](Table& t) { t.hiddenText.SetCaption(QStringLiteral("请等待")); }},
        Step{"ThePictureBoxPictureAgain", [](Table& t) { t.box->SetPicture(t.box->GetPicture()); }}),
    [](const ::testing::TestParamInfo<Step>& i) { return std::string(i.param.name); });

struct Change {
    const char* name;
    std::function<void(Table&)> act;
    // The test accepts up to 2 pixels beyond this rectangle on each side.
    QRect expected; // what must be repainted, and no more than a pixel around it
};
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class ChangingSetter : public ::testing::TestWithParam<Change> {};

TEST_P(ChangingSetter, RepaintsOnlyTheControlsRectangle)
{
    Table t;
    GetParam().act(t);
    SettlePainting();
    const QRegion painted = t.log.PaintedOn(&t.surface);
    EXPECT_TRUE(painted.contains(GetParam().expected)) << "the change itself is repainted";
    // Both checks together pin the repaint down: the expected rectangle must be covered, and the
    // painted bounding box must fit inside it grown by 2.
    EXPECT_TRUE(QRegion(GetParam().expected.adjusted(-2, -2, 2, 2)).contains(painted.boundingRect()))
        << "painted " << painted.boundingRect().x() << "," << painted.boundingRect().y() << " "
        << painted.boundingRect().width() << "x" << painted.boundingRect().height();
    EXPECT_EQ(t.log.CountOn(t.box), 0);
}

// A move repaints the old and new rectangles together. For example, moving the tile from x 20 to x
// 30 covers x 20 to 66, which is QRect(20, 20, 46, 50).
INSTANTIATE_TEST_SUITE_P(
    Controls, ChangingSetter,
    ::testing::Values(
        Change{"HideTheTile", [](Table& t) { t.tile.SetVisible(false); }, QRect(20, 20, 36, 50)},
        Change{"MoveTheTileAStep", [](Table& t) { t.tile.Move(30, 20); }, QRect(20, 20, 46, 50)},
        Change{"ANewCaption", [](Table& t) { t.number.SetCaption(QStringLiteral("7")); }, QRect(200, 20, 30, 20)},
        Change{"ThePicturesNextFrame",
               [](Table& t) { t.tile.SetPicture(SolidPicture(36, 50, Qt::white, 501)); }, QRect(20, 20, 36, 50)},
        Change{"OtherPixelsUnderTheSameId",
               [](Table& t) { t.tile.SetPicture(SolidPicture(36, 50, Qt::black)); }, QRect(20, 20, 36, 50)},
        Change{"ThePictureAfterItsStretchEnded",
               [](Table& t) {
                   // Stretched to another size, then the same picture
                   // again unstretched: the image takes its picture's size.
                   t.tile.Stretch = true;
                   // Stretched, the tile takes the 30 x 40 it is moved to, so it no longer has its
                   // picture's 36 x 50.
                   t.tile.Move(20, 20, 30, 40);
                   t.tile.Stretch = false;
                   SettlePainting();
                   // Only the repaint caused by the following SetPicture is judged; the stretch
                   // and move paints are dropped.
                   t.log.Clear();
                   // The same picture again still counts as a change here, because the size goes
                   // back from 30 x 40 to 36 x 50. The expected 36 x 50 rectangle covers both.
                   t.tile.SetPicture(t.tile.GetPicture());
                   EXPECT_EQ(t.tile.Width, 36);
                   EXPECT_EQ(t.tile.Height, 50);
               },
               QRect(20, 20, 36, 50)},
        Change{"ShowTheHiddenImage", [](Table& t) { t.hidden.SetVisible(true); }, QRect(100, 150, 40, 40)},
        // A property set directly shows at the next setter, even one that
        // sets the value the control has.
        Change{"AColourSetDirectlyThenTheSameCaption",
               [](Table& t) {
                   // Assigning the field posts nothing by itself. The following SetCaption,
                   // although its text equals the current caption, must repaint the label.
                   t.number.ForeColor = 0xFF;
                   t.number.SetCaption(QStringLiteral("8"));
               },
               QRect(200, 20, 30, 20)},
        Change{"HiddenDirectlyThenHiddenAgain",
               [](Table& t) {
                   // The field already says hidden, yet SetVisible(false) must still clear the
                   // tile from the screen.
                   t.tile.Visible = false;
                   t.tile.SetVisible(false);
               },
               QRect(20, 20, 36, 50)},
        Change{"MovedDirectlyThenToTheSamePlace",
               [](Table& t) {
                   // Left already holds 30. The expected rectangle shows that the repaint covers
                   // where the tile was last drawn (x 20) as well as x 30.
                   t.tile.Left = 30;
                   t.tile.Move(30, 20);
               },
               QRect(20, 20, 46, 50)}),
    [](const ::testing::TestParamInfo<Change>& i) { return std::string(i.param.name); });

namespace {

// A control that counts its paints.
class Counting : public GraphicControl {
public:
    using GraphicControl::GraphicControl;
    void Paint(QPainter& p) const override
    {
        // Paint is const, so the counter is mutable.
        ++paints;
        p.fillRect(PaintRect(), Qt::darkGreen);
    }
    mutable int paints = 0;
};

} // namespace

// The hidden control sits exactly on top of the left one, so it shows whether a repaint of that
// area also paints hidden controls.
TEST(SurfacePaint, APaintEventPaintsOnlyTheControlsItReaches)
{
    GraphicSurface surface;
    surface.resize(300, 200);
    Counting left, right, hidden;
    for (Counting* c : {&left, &right, &hidden})
        surface.Add(c);
    left.Move(10, 10, 40, 40);
    right.Move(200, 10, 40, 40);
    hidden.Move(10, 10, 40, 40);
    hidden.SetVisible(false);
    surface.show();
    SettlePainting();
    // The first show may paint a control more than once, so only at least one paint is required
    // here.
    ASSERT_GE(left.paints, 1);
    ASSERT_GE(right.paints, 1);
    EXPECT_EQ(hidden.paints, 0);

    // The counts are reset so that only the paints caused by Refresh are counted.
    left.paints = right.paints = 0;
    left.Refresh();
    SettlePainting();
    // Refreshing the left control paints it once. It does not paint the right one 150 pixels away,
    // nor the hidden one in the same rectangle.
    EXPECT_EQ(left.paints, 1);
    EXPECT_EQ(right.paints, 0);
    EXPECT_EQ(hidden.paints, 0);
}

struct BackCase {
    const char* name;
    // A picture smaller than the surface, such as 160 x 120, is drawn stretched over the surface.
    QSize picture; // the back picture's size on a 200 x 150 surface
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class PartialPaint : public ::testing::TestWithParam<BackCase> {};

// A paint of part of the surface draws there exactly what a paint of the
// whole draws, and nothing elsewhere.
TEST_P(PartialPaint, DrawsThePartAsTheWholeWouldBe)
{
    GraphicSurface surface;
    surface.resize(200, 150);
    QImage back(GetParam().picture, QImage::Format_ARGB32);
    // Every pixel gets its own colour, so a partial paint that samples the back picture at the
    // wrong offset or scale produces wrong pixels.
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x)
            back.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    surface.BackPicture = {100, back};
    Image tile;
    Label text;
    surface.Add(&tile);
    surface.Add(&text);
    tile.Move(30, 30);
    tile.SetPicture(SolidPicture(36, 50, Qt::white));
    text.Move(60, 40, 90, 60);
    text.SetCaption(QStringLiteral("请选择一个宝箱打开 12"));

    QImage whole(200, 150, QImage::Format_ARGB32_Premultiplied);
    // Magenta marks pixels that nothing painted over.
    whole.fill(Qt::magenta);
    surface.render(&whole);
    // The first rectangle cuts across the tile's corner at (30, 30). The second covers part of the
    // label and empty back. The third sits in the bottom-left corner, reaching the surface's edge
    // at y 150.
    const QRegion part = QRegion(25, 25, 40, 30) + QRegion(100, 90, 60, 50) + QRegion(0, 140, 10, 10);
    QImage partial(200, 150, QImage::Format_ARGB32_Premultiplied);
    partial.fill(Qt::magenta);
    // Using the region's top-left corner as the target offset keeps every pixel at its own
    // coordinates, so the two images can be compared pixel for pixel.
    surface.render(&partial, part.boundingRect().topLeft(), part);

    int wrong = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            // Inside the region, the pixel must match the whole paint; outside it, the magenta
            // must be untouched.
            const QRgb want = part.contains(QPoint(x, y)) ? whole.pixel(x, y) : QColor(Qt::magenta).rgba();
            wrong += partial.pixel(x, y) != want ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Surface, PartialPaint,
                         ::testing::Values(BackCase{"BackPictureOfTheSurfacesSize", {200, 150}},
                                           BackCase{"BackPictureStretched", {160, 120}}),
                         [](const ::testing::TestParamInfo<BackCase>& i) { return std::string(i.param.name); });

// ---- the label's text layout ----

namespace {

// Paints a label onto an image as its surface would, from a painter whose
// font is the application's.
QImage PaintLabel(const Label& l, QSize size = {220, 120})
{
    // The default 220 x 120 image holds every label these tests place, including one at (10, 10)
    // that is 150 wide.
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    l.Paint(p);
    return img;
}

struct Mutation {
    const char* name;
    std::function<void(Label&)> act;
    // Whether the step must raise the layout count from 1 to 2.
    bool laysOut;
};
void PrintTo(const Mutation& m, std::ostream* os) { *os << m.name; }

} // namespace

class LabelLayout : public ::testing::TestWithParam<Mutation> {};

TEST_P(LabelLayout, LaysTheTextOutOnlyWhenWhatShapesItChanged)
{
    Label l(QStringLiteral("LbProp"));
    l.Move(10, 10, 150, 60);
    l.SetCaption(QStringLiteral("请等待玩家打开宝箱\n3"));
    // Two paints before the step and two after: a layout redone at every paint would push the
    // count past 1 or 2.
    PaintLabel(l);
    PaintLabel(l);
    ASSERT_EQ(l.LayoutCount(), 1) << "painting again reuses the layout";
    GetParam().act(l);
    PaintLabel(l);
    PaintLabel(l);
    EXPECT_EQ(l.LayoutCount(), GetParam().laysOut ? 2 : 1);
}

// Moving the label without resizing it, changing its colour or filling its back does not shape the
// text. A new width, height, font, alignment or caption does, including a caption assigned
// directly to the field.
INSTANTIATE_TEST_SUITE_P(
    Label, LabelLayout,
    ::testing::Values(
        Mutation{"TheSameCaption", [](Label& l) { l.SetCaption(QStringLiteral("请等待玩家打开宝箱\n3")); }, false},
        Mutation{"AnotherCaption", [](Label& l) { l.SetCaption(QStringLiteral("请等待玩家打开宝箱\n2")); }, true},
        Mutation{"ACaptionSetDirectly", [](Label& l) { l.Caption = QStringLiteral("x"); }, true},
        Mutation{"AMoveOnly", [](Label& l) { l.Move(40, 70); }, false},
        Mutation{"AnotherWidth", [](Label& l) { l.Move(10, 10, 90); }, true},
        Mutation{"AnotherHeight", [](Label& l) { l.Move(10, 10, 150, 20); }, true},
        Mutation{"AnotherFontSize", [](Label& l) { l.FontSize = 16; }, true},
        Mutation{"BoldFont", [](Label& l) { l.FontBold = true; }, true},
        Mutation{"AnotherAlignment", [](Label& l) { l.Alignment = Label::Center; }, true},
        Mutation{"AnotherColour", [](Label& l) { l.ForeColor = 0xFF; }, false},
        Mutation{"AFilledBack", [](Label& l) { l.BackTransparent = false; }, false}),
    [](const ::testing::TestParamInfo<Mutation>& i) { return std::string(i.param.name); });

TEST(LabelText, AMegabyteCaptionIsLaidOutOnceForManyPaints)
{
    Label l(QStringLiteral("LbProp"));
    l.Move(0, 0, 200, 100);
    // The eight-character piece is repeated 131072 times, which gives 1,048,576 characters.
    l.SetCaption(QStringLiteral("宝箱 word ").repeated((1 << 20) / 8));
    // Processor time, which a busy machine does not stretch.
    double start = testing_support::ThreadCpuMs();
    PaintLabel(l);
    const double first = testing_support::ThreadCpuMs() - start;
    start = testing_support::ThreadCpuMs();
    for (int i = 0; i < 20; ++i)
        PaintLabel(l);
    const double twenty = testing_support::ThreadCpuMs() - start;
    EXPECT_EQ(l.LayoutCount(), 1);
    // The first paint includes the layout. Twenty paints that reuse the layout must cost less in
    // total than that first paint.
    EXPECT_LT(twenty, first) << "twenty paints of the laid-out text cost less than laying it out once";
}

struct TextCase {
    const char* name;
    QString caption;
    QSizeF size;
    int alignment;
    float fontSize;
    bool bold;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class LabelPixels : public ::testing::TestWithParam<TextCase> {};

// The label draws the pixels QPainter::drawText draws for a word-wrapped,
// top-aligned caption in the label's rectangle.
TEST_P(LabelPixels, SameAsDrawText)
{
    const TextCase& c = GetParam();
    Label l(QStringLiteral("lbl"));
    // The fractional position checks that the label places text on sub-pixel coordinates exactly
    // as drawText does with the same QRectF.
    l.Move(7.5f, 9.25f, static_cast<float>(c.size.width()), static_cast<float>(c.size.height()));
    l.Caption = c.caption;
    l.Alignment = c.alignment;
    l.FontSize = c.fontSize;
    l.FontBold = c.bold;
    // The reference below draws with Qt::red, so the test expects 0x0000FF to come out as red: the
    // low byte is taken as the red component.
    l.ForeColor = 0x0000FF;
    const QImage drawn = PaintLabel(l);

    QImage want(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    want.fill(Qt::white);
    {
        QPainter p(&want);
        QFont f = p.font();
        f.setPointSizeF(c.fontSize);
        f.setBold(c.bold);
        p.setFont(f);
        p.setPen(Qt::red);
        // Any alignment other than right or centre is drawn left-aligned.
        const int horizontal = c.alignment == Label::RightJustify ? Qt::AlignRight
                               : c.alignment == Label::Center    ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
        p.drawText(QRectF(7.5, 9.25, c.size.width(), c.size.height()), Qt::AlignTop | Qt::TextWordWrap | horizontal,
                   c.caption);
    }
    EXPECT_EQ(drawn, want);
    // This guard makes sure each case draws something, so that the equality above proves
    // something.
    EXPECT_NE(want, [&] {
        QImage blank(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::white);
        return blank;
    }()) << "the case draws something";
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelPixels,
    ::testing::Values(
        TextCase{"ANumber", QStringLiteral("8"), {26, 26}, Label::Center, 16, true},
        TextCase{"ChineseWrapped", QStringLiteral("请选择一个宝箱打开，时间到了将自动打开"), {80, 100}, Label::LeftJustify, 9,
                 false},
        TextCase{"WordsWrappedRight", QStringLiteral("the quick brown fox jumps over the lazy dog"), {90, 100},
                 Label::RightJustify, 10, false},
        TextCase{"WordsWrappedCentred", QStringLiteral("the quick brown fox jumps over the lazy dog"), {90, 100},
                 Label::Center, 10, true},
        TextCase{"LineBreaks", QStringLiteral("请等待玩家打开宝箱\r\n12\n\nend"), {150, 100}, Label::Center, 12, false},
        TextCase{"TabsAndSpaces", QStringLiteral("a\tb  c   "), {150, 40}, Label::RightJustify, 9, false},
        TextCase{"AWordWiderThanTheLabel", QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"), {60, 60},
                 Label::LeftJustify, 11, false},
        TextCase{"MoreLinesThanFit", QStringLiteral("one two three four five six seven eight nine ten"), {50, 30},
                 Label::Center, 9, false},
        TextCase{"ALargeFont", QStringLiteral("0.5"), {60, 30}, Label::RightJustify, 16, true}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

// A surface with a picture source makes its back picture the first time it
// shows or paints, once, and not before.
namespace {
struct FirstUseCase {
    const char* name;
    std::function<void(GraphicSurface&)> use;
};
void PrintTo(const FirstUseCase& c, std::ostream* os) { *os << c.name; }

class BackPictureSourceTest : public ::testing::TestWithParam<FirstUseCase> {};
} // namespace

TEST_P(BackPictureSourceTest, MakesThePictureOnceAtFirstUse)
{
    GraphicSurface surface;
    surface.resize(40, 30);
    int made = 0;
    // The lambda counts its calls through a reference to a local variable, which outlives the
    // surface's use of the source in this test.
    surface.BackPictureSource = [&made] {
        ++made;
        return SolidPicture(40, 30, Qt::red);
    };
    EXPECT_EQ(made, 0);
    // Before the first show or paint, nothing has been made yet.
    EXPECT_TRUE(surface.BackPicture.isNull());
    GetParam().use(surface);
    // A second use must not call the source again, so the count stays at 1.
    GetParam().use(surface);
    EXPECT_EQ(made, 1);
    QImage shown(40, 30, QImage::Format_ARGB32_Premultiplied);
    surface.render(&shown);
    EXPECT_EQ(shown.pixelColor(20, 15), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(Surface, BackPictureSourceTest,
                         ::testing::Values(FirstUseCase{"Show", [](GraphicSurface& s) { s.show(); }},
                                           FirstUseCase{"Paint",
                                                        [](GraphicSurface& s) {
                                                            QImage target(40, 30, QImage::Format_ARGB32);
                                                            s.render(&target);
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture assigned before the first use takes precedence: after show the blue picture remains,
// and the source has been emptied.
TEST(BackPictureSource, APictureSetBeforeFirstUseWins)
{
    GraphicSurface surface;
    surface.resize(40, 30);
    surface.BackPictureSource = [] { return SolidPicture(40, 30, Qt::red); };
    surface.BackPicture = SolidPicture(40, 30, Qt::blue);
    surface.show();
    EXPECT_EQ(surface.BackPicture.image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(surface.BackPictureSource);
}
