// The score window moved with the mouse on a real X server under a window
// manager (openbox), which moves a window when its program asks: a quick
// click (the press and the release with no time between, as a touchpad's
// tap gives them) leaves the window where it is, and the pointer moving on
// afterwards does not take it along; a press, a move and a release move it
// with the pointer, and it stays there.
#include "xdisplay.h"

#include "e2e/x_screen.h"
#include "results/result_forms.h"
#include "support/processes.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace testing_support;

namespace {

// Counts the mouse events a widget gets: releases, and moves with a button
// held.
class MouseCount : public QObject {
public:
    int releases = 0;
    int heldMoves = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            ++releases;
        if (e->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton)
            ++heldMoves;
        return false;
    }
};

// Where the player presses, on the score window: the widget that gets the
// press, and the point in the window.
struct PressCase {
    const char* name;
    std::function<QWidget&(results::ScoreForm&)> widget;
    QPoint at;
};

constexpr int kWaitMs = 10000;

} // namespace

QT_BEGIN_NAMESPACE
// A window's place on the screen, as a failure shows it.
void PrintTo(const QRect& r, std::ostream* os) { *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height(); }
QT_END_NAMESPACE

TEST(ScoreDrag, AQuickClickLeavesTheWindowWhereItIsAndADragMovesIt)
{
    if (!OnXDisplay())
        GTEST_SKIP() << "Xvfb could not start";
    XScreen screen;
    ASSERT_TRUE(screen.Open(qEnvironmentVariable("DISPLAY")));
    if (!screen.StartWindowManager(30000))
        GTEST_SKIP() << "no window manager (openbox) could take the screen";

    TestClient t;
    window::MainForm& f = *t.client.MainForm;
    f.setGeometry(0, 0, 1024, 768);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, kWaitMs));
    results::ScoreForm& score = *t.client.Score;
    for (int row = 0; row < 3; ++row)
        score.State[1]->AddItem(QStringLiteral("row %1").arg(row));
    score.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&score, kWaitMs));
    const QString title = score.windowTitle();
    const auto placed = [&] { return screen.MappedWindow(title); };
    ASSERT_TRUE(WaitFor([&] { return placed().has_value(); }, kWaitMs));
    // Qt may hold a window that the window manager has just framed at 0,0
    // until the window is next moved, and the window manager's move starts
    // from where Qt holds the pointer to be: the window is moved once, as a
    // player may have moved it before, and Qt learns its place.
    score.move(placed()->topLeft() + QPoint(8, 8));
    // The window manager has done all it was asked, and the client knows
    // where its window is.
    const auto settled = [&] {
        return screen.WindowManagerCaughtUp(kWaitMs) && WaitFor(
                                                            [&] {
                                                                const std::optional<QRect> at = placed();
                                                                return at && score.windowHandle()->geometry() == *at;
                                                            },
                                                            kWaitMs);
    };

    const PressCase cases[] = {
        {"caption", [](results::ScoreForm& s) -> QWidget& { return s; }, QPoint(320, 20)},
        {"name", [](results::ScoreForm& s) -> QWidget& { return s; }, QPoint(60, 45)},
        {"sheet list", [](results::ScoreForm& s) -> QWidget& { return *s.State[1]->viewport(); },
         score.State[1]->mapTo(&score, score.State[1]->visualItemRect(score.State[1]->item(1)).center())},
    };
    // Each row moves the window on by this much, and back with the next.
    QPoint by(90, 60);
    for (const PressCase& k : cases) {
        SCOPED_TRACE(k.name);
        MouseCount count;
        k.widget(score).installEventFilter(&count);
        ASSERT_TRUE(settled());
        const std::optional<QRect> before = placed();
        ASSERT_TRUE(before.has_value());
        const QPoint at = before->topLeft() + k.at;

        // The quick click: once the client has taken it and the window
        // manager has done what it was asked meanwhile, nobody holds the
        // pointer, and the window stays where it was as the pointer moves on.
        screen.Click(at);
        ASSERT_TRUE(WaitFor([&] { return count.releases > 0; }, kWaitMs));
        QApplication::processEvents(); // what the client asks of the window system goes out
        ASSERT_TRUE(screen.WindowManagerCaughtUp(kWaitMs));
        EXPECT_FALSE(screen.PointerGrabbed()) << "the window manager took the mouse after the click";
        const QPoint away = at + QPoint(140, 110);
        screen.MoveTo(away);
        ASSERT_TRUE(screen.WindowManagerCaughtUp(kWaitMs));
        EXPECT_EQ(placed(), before) << "the window followed the pointer after the click";
        if (screen.PointerGrabbed()) {
            // A move the window manager took after the click ends at the
            // next click, as the player ends it.
            screen.Click(away);
        }

        // The drag: the press, a first move that the client takes with the
        // button held, the rest of the way, and the release.
        ASSERT_TRUE(settled());
        const std::optional<QRect> start = placed();
        ASSERT_TRUE(start.has_value());
        const QPoint from = start->topLeft() + k.at;
        const QPoint first(6, 4);
        screen.Press(from);
        screen.MoveTo(from + first);
        ASSERT_TRUE(WaitFor([&] { return count.heldMoves > 0; }, kWaitMs));
        QApplication::processEvents();
        ASSERT_TRUE(screen.WindowManagerCaughtUp(kWaitMs));
        EXPECT_TRUE(screen.PointerGrabbed()) << "the window manager was not asked to move the window";
        screen.MoveTo(from + by);
        ASSERT_TRUE(screen.WindowManagerCaughtUp(kWaitMs));
        screen.Release();
        ASSERT_TRUE(screen.WindowManagerCaughtUp(kWaitMs));
        // The window manager moved it with the pointer from the first move on.
        const QRect moved = start->translated(by - first);
        EXPECT_EQ(placed(), moved) << "the drag did not take the window with the pointer";
        EXPECT_FALSE(screen.PointerGrabbed()) << "the move went on after the release";
        screen.MoveTo(from + by + QPoint(-50, 30));
        ASSERT_TRUE(screen.WindowManagerCaughtUp(kWaitMs));
        EXPECT_EQ(placed(), moved) << "the window followed the pointer after the drag";
        k.widget(score).removeEventFilter(&count);
        by = -by;
    }
    // The pressed row of the list was selected, as by any click.
    EXPECT_EQ(score.State[1]->ListIndex(), 1);
    // The last release went to the window manager: a click of the client's
    // own lets the program's later tests start with no button held.
    ASSERT_TRUE(settled());
    MouseCount count;
    score.installEventFilter(&count);
    screen.Click(placed()->topLeft() + QPoint(320, 20));
    EXPECT_TRUE(WaitFor([&] { return count.releases > 0; }, kWaitMs));
    score.removeEventFilter(&count);
    score.hide();
    f.hide();
}
