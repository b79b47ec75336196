#include "drag_on_screen.h"

#include "support/processes.h"
#include "xdisplay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
void PrintTo(const QRect& r, std::ostream* os) { *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height(); }
QT_END_NAMESPACE

namespace testing_support {

namespace {

// Where the last move of the pointer that the client took went, while this
// watches.
class PointerTaken : public QObject {
public:
    PointerTaken() { QCoreApplication::instance()->installEventFilter(this); }
    ~PointerTaken() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::optional<QPoint> at;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove)
            at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        return false;
    }
};

} // namespace

bool MouseCount::eventFilter(QObject*, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease)
        ++releases;
    if (e->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton)
        ++heldMoves;
    return false;
}

void DragOnScreen::SetUp()
{
    if (!OnXDisplay())
        GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(screen.Open(qEnvironmentVariable("DISPLAY")));
    if (!screen.StartWindowManager(30000))
        GTEST_SKIP() << "no window manager (openbox) could take the screen";
}

std::optional<QRect> DraggedWindow::Placed() { return screen_.MappedWindow(window_.windowTitle()); }

bool DraggedWindow::Place(QPoint by)
{
    if (!WaitFor([&] { return Placed().has_value(); }, kDragWaitMs))
        return false;
    window_.move(Placed()->topLeft() + by);
    return true;
}

bool DraggedWindow::Settled()
{
    return screen_.WindowManagerCaughtUp(kDragWaitMs) && WaitFor(
                                                             [&] {
                                                                 const std::optional<QRect> at = Placed();
                                                                 return at && window_.windowHandle()->geometry() == *at;
                                                             },
                                                             kDragWaitMs);
}

void DraggedWindow::QuickClickLeavesItWhereItWas(QWidget& receiver, QPoint at)
{
    MouseCount count;
    receiver.installEventFilter(&count);
    ASSERT_TRUE(Settled());
    const std::optional<QRect> before = Placed();
    ASSERT_TRUE(before.has_value());
    const QPoint on = before->topLeft() + at;
    screen_.Click(on);
    ASSERT_TRUE(WaitFor([&] { return count.releases > 0; }, kDragWaitMs));
    receiver.removeEventFilter(&count);
    QApplication::processEvents(); // what the client asks of the window system goes out
    ASSERT_TRUE(screen_.WindowManagerCaughtUp(kDragWaitMs));
    EXPECT_FALSE(screen_.PointerGrabbed()) << "the window manager took the mouse after the click";
    StaysAsThePointerMovesOn(on, *before, "the click");
}

void DraggedWindow::SmallMoveLeavesItWhereItWas(QWidget& receiver, QPoint at)
{
    MouseCount count;
    receiver.installEventFilter(&count);
    ASSERT_TRUE(Settled());
    const std::optional<QRect> before = Placed();
    ASSERT_TRUE(before.has_value());
    const QPoint from = before->topLeft() + at;
    screen_.WatchMoveRequests();
    screen_.Press(from);
    screen_.MoveTo(from + QPoint(1, 0));
    ASSERT_TRUE(WaitFor([&] { return count.heldMoves > 0; }, kDragWaitMs));
    QApplication::processEvents(); // what the client asks of the window system goes out
    ASSERT_TRUE(screen_.WindowManagerCaughtUp(kDragWaitMs));
    // A move asked for now would be the window manager's after the release
    // whenever the request reaches it after the release.
    const bool moveAsked = screen_.MoveRequests() > 0;
    EXPECT_FALSE(moveAsked) << "the window manager was asked to move the window after a one-pixel move";
    screen_.Release();
    // The release reaches the client unless the window manager took it.
    if (!moveAsked) {
        EXPECT_TRUE(WaitFor([&] { return count.releases > 0; }, kDragWaitMs));
    }
    receiver.removeEventFilter(&count);
    QApplication::processEvents();
    ASSERT_TRUE(screen_.WindowManagerCaughtUp(kDragWaitMs));
    EXPECT_FALSE(screen_.PointerGrabbed()) << "the window manager took the mouse after the release";
    StaysAsThePointerMovesOn(from, *before, "the release");
}

void DraggedWindow::StaysAsThePointerMovesOn(QPoint from, const QRect& before, const char* after)
{
    const QPoint away = from + QPoint(140, 110);
    PointerTaken taken;
    screen_.MoveTo(away);
    ASSERT_TRUE(screen_.WindowManagerCaughtUp(kDragWaitMs));
    EXPECT_EQ(Placed(), before) << "the window followed the pointer after " << after;
    if (screen_.PointerGrabbed()) {
        screen_.Click(away);
        ASSERT_TRUE(screen_.WindowManagerCaughtUp(kDragWaitMs));
    } else if (before.contains(away)) {
        // The next press, at `from` again, must be a press of its own. Qt
        // drops a move that it finds followed by another in its queue, as
        // on a busy machine; one that never saw the pointer leave takes a
        // press at the same point within the double-click time for the
        // second click of a double click, which a list of the score window
        // does not take as a press.
        EXPECT_TRUE(WaitFor([&] { return taken.at == away; }, kDragWaitMs))
            << "the client did not take the pointer's move after " << after;
    }
}

void DraggedWindow::DragMovesIt(QWidget& receiver, QPoint at, QPoint by)
{
    MouseCount count;
    receiver.installEventFilter(&count);
    ASSERT_TRUE(Settled());
    const std::optional<QRect> start = Placed();
    ASSERT_TRUE(start.has_value());
    const QPoint from = start->topLeft() + at;
    // The drag distance across and four pixels down: far enough to start
    // the move.
    const QPoint first(QGuiApplication::styleHints()->startDragDistance(), 4);
    screen_.WatchMoveRequests();
    screen_.Press(from);
    screen_.MoveTo(from + first);
    ASSERT_TRUE(WaitFor([&] { return count.heldMoves > 0; }, kDragWaitMs));
    receiver.removeEventFilter(&count);
    QApplication::processEvents();
    ASSERT_TRUE(screen_.WindowManagerCaughtUp(kDragWaitMs));
    EXPECT_EQ(screen_.MoveRequests(), 1) << "the window manager was not asked to move the window";
    EXPECT_TRUE(screen_.PointerGrabbed()) << "the window manager did not take the mouse";
    screen_.MoveTo(from + by);
    ASSERT_TRUE(screen_.WindowManagerCaughtUp(kDragWaitMs));
    screen_.Release();
    ASSERT_TRUE(screen_.WindowManagerCaughtUp(kDragWaitMs));
    const QRect moved = start->translated(by - first);
    EXPECT_EQ(Placed(), moved) << "the drag did not take the window with the pointer";
    EXPECT_FALSE(screen_.PointerGrabbed()) << "the move went on after the release";
    screen_.MoveTo(from + by + QPoint(-50, 30));
    ASSERT_TRUE(screen_.WindowManagerCaughtUp(kDragWaitMs));
    EXPECT_EQ(Placed(), moved) << "the window followed the pointer after the drag";
}

void DraggedWindow::DragWithAnotherButtonMovesIt(QWidget& receiver, QPoint at, QPoint by, unsigned button)
{
    ASSERT_TRUE(Settled());
    const std::optional<QRect> start = Placed();
    ASSERT_TRUE(start.has_value());
    const QPoint from = start->topLeft() + at;
    MouseCount count;
    receiver.installEventFilter(&count);
    const QPoint first(QGuiApplication::styleHints()->startDragDistance(), 4);
    screen_.WatchMoveRequests();
    screen_.Press(from, button);
    screen_.MoveTo(from + first);
    EXPECT_TRUE(WaitFor([&] { return Placed() == start->translated(first); }, kDragWaitMs))
        << "the window did not follow the pointer's first move";
    EXPECT_EQ(screen_.MoveRequests(), 0) << "the window manager was asked to move the window";
    screen_.MoveTo(from + by);
    const QRect moved = start->translated(by);
    EXPECT_TRUE(WaitFor([&] { return Placed() == moved; }, kDragWaitMs)) << "the window did not follow the pointer";
    screen_.Release(button);
    // The release reaches the client unless the window manager took it.
    EXPECT_TRUE(WaitFor([&] { return count.releases > 0; }, kDragWaitMs)) << "the client did not get the release";
    receiver.removeEventFilter(&count);
    QApplication::processEvents();
    ASSERT_TRUE(screen_.WindowManagerCaughtUp(kDragWaitMs));
    EXPECT_FALSE(screen_.PointerGrabbed()) << "the move went on after the release";
    StaysAsThePointerMovesOn(from + by, moved, "the release");
}

void DraggedWindow::ClickTakenBy(QWidget& receiver, QPoint at)
{
    ASSERT_TRUE(Settled());
    MouseCount count;
    receiver.installEventFilter(&count);
    screen_.Click(Placed()->topLeft() + at);
    EXPECT_TRUE(WaitFor([&] { return count.releases > 0; }, kDragWaitMs));
    receiver.removeEventFilter(&count);
}

} // namespace testing_support
