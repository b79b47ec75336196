/*
 * Tests of controls drawn on a GraphicSurface. They cover which control a mouse event reaches,
 * when a click counts, when a control hears the pointer leave, how ControlArray loads copies, how
 * images size to pictures and make them from deferred sources, and how the z-order list stays
 * consistent. Each test adds controls to a surface and drives it with Qt mouse, enter and leave
 * events sent synchronously through the helpers. It then checks the handler callbacks, ControlAt,
 * PointerControl or ZOrderList. Controls added later lie above earlier ones unless ZOrder moves
 * them.
 */
#include "platform/controls.h"
#include "support/case_name.h"
#include "support/paint_log.h"

#include <QApplication>
#include <QImage>
#include <QSize>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace platform;

namespace {

// Builds the event at the surface-local point with its global counterpart. On a release no button
// is left held, while a press or move holds `button`. The Shift modifier is always set, so every
// logged shift reads 1. sendEvent delivers it before returning, so checks can follow at once.
void SendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  Qt::ShiftModifier);
    QApplication::sendEvent(w, &e);
}

// A one-colour picture paired with id 500, which the tests read back through PictureId.
Picture Solid(int w, int h, QColor color)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(color);
    return {500, img};
}

} // namespace

TEST(Controls, MouseGoesToTheTopmostVisibleEnabledControl)
{
    GraphicSurface surface;
    surface.resize(200, 200);
    // Three images at x = 0, 10 and 20, each 50 wide. The point (25, 20) therefore lies inside all
    // three, and only stacking decides which one gets the event.
    ControlArray<Image> tiles(&surface, QStringLiteral("MJ_Image"), 3);
    for (int i = 0; i < 3; ++i)
        tiles[i].Move(10.0f * i, 10, 50, 50);

    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        tiles[i].MouseDown = [&, i](int16_t button, int16_t shift, float x, float y) {
            log.push_back("MJ_Image_MouseDown(" + std::to_string(i) + "," + std::to_string(button) + "," +
                          std::to_string(shift) + "," + std::to_string(int(x)) + "," + std::to_string(int(y)) + ")");
        };
        tiles[i].Click = [&, i] { log.push_back("MJ_Image_Click(" + std::to_string(i) + ")"); };
    }

    SendMouse(&surface, QEvent::MouseButtonPress, {25, 20});
    SendMouse(&surface, QEvent::MouseButtonRelease, {25, 20});
    // Image 2 lies on top (added last) and starts at x = 20.
    ASSERT_EQ(log.size(), 2u);
    // Index 2, button 1 for the left button and shift 1 from the helper. Coordinates are relative
    // to image 2's corner: 25 − 20 = 5 and 20 − 10 = 10.
    EXPECT_EQ(log[0], "MJ_Image_MouseDown(2,1,1,5,10)");
    EXPECT_EQ(log[1], "MJ_Image_Click(2)");

    // Brought to the front, image 0 takes the event; hidden or disabled
    // controls are passed over.
    log.clear();
    // ZOrder(0) brings the control to the front of the stacking.
    tiles[0].ZOrder(0);
    SendMouse(&surface, QEvent::MouseButtonPress, {25, 20});
    // The first 20 characters are the handler name and the one-digit index.
    EXPECT_EQ(log.front().substr(0, 20), "MJ_Image_MouseDown(0");
    log.clear();
    tiles[0].SetVisible(false);
    tiles[2].Enabled = false;
    // With image 0 hidden and image 2 disabled, only image 1 remains under the point.
    SendMouse(&surface, QEvent::MouseButtonPress, {25, 20});
    EXPECT_EQ(log.front().substr(0, 20), "MJ_Image_MouseDown(1");

    // Sent to the back, a control loses to the others.
    EXPECT_EQ(surface.ControlAt(25, 20), &tiles[1]);
    // ZOrder(1) sends image 1 to the back. Once image 2 is enabled again, it is the topmost
    // eligible control.
    tiles[1].ZOrder(1);
    tiles[2].Enabled = true;
    EXPECT_EQ(surface.ControlAt(25, 20), &tiles[2]);
    // A point covered by no control gives null.
    EXPECT_EQ(surface.ControlAt(150, 150), nullptr);
}

TEST(Controls, ClickNeedsTheReleaseOverTheControl)
{
    GraphicSurface surface;
    // Added directly rather than through a ControlArray; the click needs press and release both
    // over its 20 by 20 area.
    Image button(QStringLiteral("AnNiu"), 0);
    surface.Add(&button);
    button.Move(0, 0, 20, 20);
    int clicks = 0;
    button.Click = [&] { ++clicks; };
    SendMouse(&surface, QEvent::MouseButtonPress, {5, 5});
    // The release lands outside the control, so the press yields no click.
    SendMouse(&surface, QEvent::MouseButtonRelease, {50, 50});
    EXPECT_EQ(clicks, 0);
    SendMouse(&surface, QEvent::MouseButtonPress, {5, 5});
    SendMouse(&surface, QEvent::MouseButtonRelease, {6, 6});
    EXPECT_EQ(clicks, 1);
}

// The surface follows the control the pointer is over and tells it when the
// pointer leaves it, whatever the pointer goes to.
struct LeaveCase {
    // Used by PrintTo, so a failing case prints this text.
    const char* name;
    // Moves the pointer away from control A (at 5, 5); B lies at 35, 5, a
    // windowed child at 65, 5.
    std::function<void(GraphicSurface&, QWidget& child)> away;
    // Whether A must get exactly one MouseLeave.
    bool leaves;
    const char* nowOn; // the control the surface says the pointer is over
};
void PrintTo(const LeaveCase& k, std::ostream* os) { *os << k.name; }

class ControlLeave : public testing::TestWithParam<LeaveCase> {};

TEST_P(ControlLeave, TheControlHearsThePointerGo)
{
    const LeaveCase& k = GetParam();
    GraphicSurface surface;
    surface.resize(100, 40);
    Image a(QStringLiteral("A")), b(QStringLiteral("B"));
    surface.Add(&a);
    surface.Add(&b);
    a.Move(0, 0, 20, 20);
    b.Move(30, 0, 20, 20);
    // A real child widget, not a control. The pointer entering it leaves every control.
    QWidget child(&surface);
    child.setGeometry(60, 0, 20, 20);
    int leftA = 0, leftB = 0;
    std::vector<std::string> order;
    a.MouseLeave = [&] {
        ++leftA;
        order.emplace_back("leave A");
    };
    b.MouseLeave = [&] { ++leftB; };
    b.MouseMove = [&](int16_t, int16_t, float, float) { order.emplace_back("move B"); };
    // A move with no button held over A makes A the pointer control before each case acts.
    SendMouse(&surface, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    ASSERT_EQ(surface.PointerControl(), &a);

    k.away(surface, child);
    EXPECT_EQ(leftA, k.leaves ? 1 : 0);
    EXPECT_EQ(leftB, 0);
    const std::string on = surface.PointerControl() == &a   ? "A"
                           : surface.PointerControl() == &b ? "B"
                                                            : "";
    EXPECT_EQ(on, k.nowOn);
    // The control left hears it before the one entered hears its move.
    if (!order.empty() && order.back() == "move B") {
        EXPECT_EQ(order.front(), "leave A");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlLeave,
    testing::Values(
        LeaveCase{"further moves over the control",
                  [](GraphicSurface& s, QWidget&) { SendMouse(&s, QEvent::MouseMove, {8, 9}, Qt::NoButton); }, false,
                  "A"},
        LeaveCase{"straight onto another control",
                  [](GraphicSurface& s, QWidget&) { SendMouse(&s, QEvent::MouseMove, {35, 5}, Qt::NoButton); }, true,
                  "B"},
        LeaveCase{"onto the bare surface",
                  [](GraphicSurface& s, QWidget&) { SendMouse(&s, QEvent::MouseMove, {25, 30}, Qt::NoButton); }, true,
                  ""},
        LeaveCase{"a press on another control, without a move",
                  [](GraphicSurface& s, QWidget&) { SendMouse(&s, QEvent::MouseButtonPress, {35, 5}); }, true, "B"},
        LeaveCase{"onto a windowed child",
                  [](GraphicSurface&, QWidget& child) {
                      // The child's local point is 5, 5, which is 65, 5 on the surface.
                      QEnterEvent enter(QPointF(5, 5), QPointF(65, 5), QPointF(65, 5));
                      QApplication::sendEvent(&child, &enter);
                  },
                  true, ""},
        LeaveCase{"out of the surface",
                  [](GraphicSurface& s, QWidget&) {
                      QEvent leave(QEvent::Leave);
                      QApplication::sendEvent(&s, &leave);
                  },
                  true, ""},
        LeaveCase{"the surface hidden under it",
                  [](GraphicSurface& s, QWidget&) {
                      // Hiding the surface under the pointer counts as the pointer leaving.
                      s.show();
                      s.hide();
                  },
                  true, ""},
        LeaveCase{"a button held: the pressed control keeps the pointer",
                  [](GraphicSurface& s, QWidget&) {
                      // The press over A captures the pointer. The move onto B with the button
                      // held neither leaves A nor changes the pointer control.
                      SendMouse(&s, QEvent::MouseButtonPress, {5, 5});
                      SendMouse(&s, QEvent::MouseMove, {35, 5});
                  },
                  false, "A"}),
    testing_support::CaseName{});

TEST(Controls, AControlTakenOffTheSurfaceUnderThePointerHearsNoLeave)
{
    GraphicSurface surface;
    surface.resize(100, 40);
    auto a = std::make_unique<Image>(QStringLiteral("A"));
    surface.Add(a.get());
    a->Move(0, 0, 20, 20);
    int left = 0;
    a->MouseLeave = [&] { ++left; };
    SendMouse(&surface, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    ASSERT_EQ(surface.PointerControl(), a.get());
    // Destroying A removes it from the surface, so the surface forgets it as pointer control. The
    // later move then sends no leave to it.
    a.reset();
    EXPECT_EQ(surface.PointerControl(), nullptr);
    SendMouse(&surface, QEvent::MouseMove, {25, 30}, Qt::NoButton);
    EXPECT_EQ(left, 0);
}

TEST(Controls, LoadCopiesElementZeroHidden)
{
    GraphicSurface surface;
    ControlArray<Label> labels(&surface, QStringLiteral("lbfont"), 1);
    labels[0].Move(3, 4, 30, 12);
    labels[0].Caption = QStringLiteral("x2");
    labels[0].FontSize = 16;
    labels[0].Tag = QStringLiteral("t");
    // Load(3) creates only element 3 as a hidden copy of element 0, so Exists(2) stays false.
    // UBound reports the highest index, and the copy is stacked on top.
    labels.Load(3);
    EXPECT_EQ(labels.UBound(), 3);
    EXPECT_TRUE(labels.Exists(3));
    EXPECT_FALSE(labels.Exists(2));
    EXPECT_FALSE(labels[3].Visible);
    EXPECT_EQ(labels[3].Index, 3);
    EXPECT_EQ(labels[3].Caption, QStringLiteral("x2"));
    EXPECT_EQ(labels[3].FontSize, 16);
    EXPECT_EQ(labels[3].Width, 30);
    EXPECT_EQ(surface.ZOrderList().back(), &labels[3]);
}

TEST(Controls, ImageSizesToItsPictureUnlessStretched)
{
    Image plain;
    plain.Move(0, 0, 10, 10);
    // Without Stretch, setting a picture resizes the image to 50 by 58, overriding the 10 by 10
    // from Move.
    plain.SetPicture(Solid(50, 58, Qt::white));
    EXPECT_EQ(plain.Width, 50);
    EXPECT_EQ(plain.Height, 58);
    EXPECT_EQ(plain.PictureId(), 500);

    Image stretched;
    stretched.Stretch = true;
    stretched.Move(0, 0, 36, 50);
    stretched.SetPicture(Solid(50, 58, Qt::white));
    EXPECT_EQ(stretched.Width, 36);
    EXPECT_EQ(stretched.Height, 50);
}

TEST(Controls, APictureSourceIsMadeOnceWhenFirstNeededAndSizesTheImageAtOnce)
{
    GraphicSurface surface;
    surface.resize(80, 80);
    Image image;
    surface.Add(&image);
    int made = 0;
    // The size is applied at once and the factory runs only when the picture is first needed.
    image.SetPictureSource(QSize(30, 20), [&made] {
        ++made;
        return Solid(30, 20, Qt::green);
    });
    // Sized as the picture will be, nothing drawn yet, not even when hidden and painted.
    EXPECT_EQ(image.Width, 30);
    EXPECT_EQ(image.Height, 20);
    image.SetVisible(false);
    // A hidden image is not painted, so grabbing the surface still leaves the factory unrun.
    surface.grab();
    EXPECT_EQ(made, 0);
    // Shown: painted with the picture, made once.
    image.SetVisible(true);
    QImage shot = surface.grab().toImage();
    // (29, 19) is the bottom-right pixel of the 30 by 20 picture at the origin.
    EXPECT_EQ(shot.pixelColor(29, 19), QColor(Qt::green));
    // A second paint reuses the made picture, so the factory stays at one call.
    surface.grab();
    EXPECT_EQ(image.PictureId(), 500);
    EXPECT_EQ(made, 1);
}

// A surface made ready before its first show has made what it draws while
// still hidden: its back picture and the pictures of its shown controls,
// drawn once off screen; a hidden control's picture waits. Made ready or
// shown once, it draws nothing more for it.
TEST(Controls, ASurfaceMadeReadyBeforeItsFirstShowHasMadeWhatItDraws)
{
    // Runs once with a surface never shown and once with one shown and hidden before the
    // preparation.
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "shown before" : "never shown");
        GraphicSurface surface;
        surface.resize(40, 40);
        int back = 0, shown = 0, hidden = 0;
        Image drawn, waiting;
        surface.Add(&drawn);
        surface.Add(&waiting);
        drawn.SetPictureSource(QSize(10, 10), [&shown] {
            ++shown;
            return Solid(10, 10, Qt::green);
        });
        waiting.SetPictureSource(QSize(10, 10), [&hidden] {
            ++hidden;
            return Solid(10, 10, Qt::red);
        });
        waiting.SetVisible(false);
        if (shownBefore) {
            surface.show();
            surface.hide();
        }
        // The back picture source is set only after any earlier show, so the shown pass proves
        // preparation skips it entirely.
        surface.BackPictureSource = [&back] {
            ++back;
            return Solid(40, 40, Qt::gray);
        };
        testing_support::PaintLog paints;
        paints.Watch(&surface);
        // Called twice; the second call must draw nothing further.
        surface.PrepareFirstShow();
        surface.PrepareFirstShow();
        EXPECT_TRUE(surface.isHidden());
        EXPECT_EQ(paints.CountOn(&surface), shownBefore ? 0 : 1);
        EXPECT_EQ(back, shownBefore ? 0 : 1);
        EXPECT_EQ(shown, shownBefore ? 0 : 1);
        EXPECT_EQ(hidden, 0);
    }
}

TEST(Controls, APictureSourceStillToBeMadeGivesWayOrIsCopied)
{
    int made = 0;
    auto source = [&made] {
        ++made;
        return Solid(12, 14, Qt::yellow);
    };
    // A picture set before the source was used replaces it for good.
    Image replaced;
    replaced.SetPictureSource(QSize(12, 14), source);
    // SetPicture before the source ran drops the source for good, so it never runs.
    replaced.SetPicture(Solid(5, 6, Qt::red));
    EXPECT_EQ(replaced.GetPicture().image.size(), QSize(5, 6));
    EXPECT_EQ(replaced.Width, 5);
    EXPECT_EQ(made, 0);
    // A stretched image keeps its own size; a copy gets the made picture.
    Image stretched;
    stretched.Stretch = true;
    stretched.Move(0, 0, 40, 40);
    stretched.SetPictureSource(QSize(12, 14), source);
    EXPECT_EQ(stretched.Width, 40);
    Image copy;
    // Copying needs the picture, so the source runs here. The original then holds that same 12 by
    // 14 picture without running the source again.
    copy.CopyFrom(stretched);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(copy.GetPicture().image.pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(stretched.GetPicture().image.size(), QSize(12, 14));
    EXPECT_EQ(made, 1);
}

TEST(Controls, SurfacePaintsInZOrder)
{
    GraphicSurface surface;
    surface.resize(40, 40);
    Image red, blue;
    // Both are stretched, so each 4 by 4 picture fills its 20 by 20 box. The boxes overlap from 10
    // to 20, where (15, 15) lies.
    red.Stretch = blue.Stretch = true;
    surface.Add(&red);
    surface.Add(&blue);
    red.Move(0, 0, 20, 20);
    blue.Move(10, 10, 20, 20);
    red.SetPicture(Solid(4, 4, Qt::red));
    blue.SetPicture(Solid(4, 4, Qt::blue));
    QImage shot = surface.grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::blue));
    red.ZOrder(0);
    shot = surface.grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::red));
    red.SetVisible(false);
    shot = surface.grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::blue));
    // In BGR order the lowest byte is red, so 0x0000FF is pure red.
    EXPECT_EQ(ColorFromBgr(0x0000FF), QColor(Qt::red));
}

TEST(Controls, ControlsLeaveTheirSurfaceWhenDestroyed)
{
    GraphicSurface surface;
    {
        // Leaving this scope destroys the image, which must take it off the surface's list.
        Image temporary;
        surface.Add(&temporary);
        EXPECT_EQ(surface.ZOrderList().size(), 1u);
    }
    EXPECT_TRUE(surface.ZOrderList().empty());
}

// Long runs of z-order changes, removals and additions, checked against a
// plain list after every step: the list as read through a reference taken
// at the start, and the control a click at a spot every control covers
// reaches.
TEST(Controls, ZOrderChangesKeepTheOrderOfAPlainList)
{
    GraphicSurface surface;
    // The reference is taken once and must reflect every later change.
    const ZOrderView& order = surface.ZOrderList();
    std::vector<std::unique_ptr<Image>> images;
    for (int i = 0; i < 12; ++i) {
        images.push_back(std::make_unique<Image>(QStringLiteral("MJ_Image"), i));
        images.back()->Move(0, 0, 10, 10);
    }
    std::vector<GraphicControl*> expected;
    for (auto& image : images) {
        surface.Add(image.get());
        expected.push_back(image.get());
    }
    // A fixed-seed generator makes the run repeat exactly, so a failing step number can be
    // reproduced.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 4000; ++step) {
        Image* image = images[next(12)].get();
        const bool on = image->Surface() == &surface;
        const auto at = std::find(expected.begin(), expected.end(), image);
        // Case 0 (one in eight) toggles membership, cases 1 to 3 bring to front, and the other
        // half send to back.
        switch (next(8)) {
        case 0: // leaves the surface, or comes back on top
            if (on) {
                surface.Remove(image);
                expected.erase(at);
            } else {
                surface.Add(image);
                expected.push_back(image);
            }
            break;
        case 1: case 2: case 3:
            // On an image off the surface, ZOrder must leave the list unchanged, so the expected
            // list is touched only when it is on.
            image->ZOrder(0);
            if (on) {
                expected.erase(at);
                expected.push_back(image);
            }
            break;
        default:
            image->ZOrder(1);
            if (on) {
                expected.erase(at);
                expected.insert(expected.begin(), image);
            }
            break;
        }
        ASSERT_EQ(std::vector<GraphicControl*>(order.begin(), order.end()), expected) << "step " << step;
        // Every image covers (5, 5), so the last, topmost entry gets the click, and an empty list
        // gives null.
        ASSERT_EQ(surface.ControlAt(5, 5), expected.empty() ? nullptr : expected.back()) << "step " << step;
    }
}
