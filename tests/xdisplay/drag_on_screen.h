#pragma once

// A window of the client moved with the mouse on a real X server under a
// window manager (openbox), which moves a window when its program asks:
// the player's quick click (the press and the release with no time between,
// as a touchpad's tap gives them), a click whose pointer moves one pixel
// between the press and the release, and drag (a press, a move and a
// release) through XTEST, and where the window manager then shows the
// window.
#include "e2e/x_screen.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

class QWidget;

QT_BEGIN_NAMESPACE
// A window's place on the screen, as a failure shows it.
void PrintTo(const QRect& r, std::ostream* os);
QT_END_NAMESPACE

namespace testing_support {

// How long a step waits for the client or the window manager.
constexpr int kDragWaitMs = 10000;

// Counts the mouse events a widget gets: releases, and moves with a button
// held.
class MouseCount : public QObject {
public:
    int releases = 0;
    int heldMoves = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// A test of the client's windows on the X server's screen under its window
// manager; skipped where Xvfb or the window manager cannot start.
class DragOnScreen : public ::testing::Test {
protected:
    void SetUp() override;

    XScreen screen;
};

class DraggedWindow {
public:
    // `window`, shown, on the screen whose window manager runs.
    DraggedWindow(XScreen& screen, QWidget& window) : screen_(screen), window_(window) {}

    // Where the window manager shows the window (found by its title); none
    // while it is not mapped.
    std::optional<QRect> Placed();
    // Waits for the window to be mapped and moves it once by `by`, as a
    // player may have moved it before: Qt may hold a window that the window
    // manager has just framed at 0,0 until it is next moved, and the window
    // manager's move starts from where Qt holds the pointer to be. False
    // when it is not mapped within the time.
    bool Place(QPoint by);
    // Waits until the window manager has done all it was asked and the
    // client knows where its window is.
    bool Settled();

    // A quick click at `at`, a point of the window, whose press `receiver`
    // takes: once the client has taken it and the window manager has done
    // what it was asked meanwhile, nobody holds the pointer, and the window
    // stays where it was as the pointer moves on. Ends a move the window
    // manager took after the click, as the player ends it, with a click.
    void QuickClickLeavesItWhereItWas(QWidget& receiver, QPoint at);
    // A press at `at`, a move of one pixel that the client takes with the
    // button held, and the release at once: the window manager is asked for
    // no move (it does not hold the pointer while the button is held), and
    // the window stays where it was as the pointer moves on.
    void SmallMoveLeavesItWhereItWas(QWidget& receiver, QPoint at);
    // A press at `at`, a first move of the platform's drag distance that the
    // client takes with the button held, the rest of the way by `by` and the
    // release: the window manager moves the window with the pointer from the
    // first move on, and no longer after the release. The release goes to
    // the window manager.
    void DragMovesIt(QWidget& receiver, QPoint at, QPoint by);
    // The same with another button (`button` is X's number for it, 2 the
    // middle, 3 the right): the window manager is asked for no move (its
    // move would end only at a left button's release), the window follows
    // the pointer from the first move on, and no longer once the button is
    // let go.
    void DragWithAnotherButtonMovesIt(QWidget& receiver, QPoint at, QPoint by, unsigned button);
    // A click at `at` that `receiver` takes, its release included: the
    // program's later tests start with no button held.
    void ClickTakenBy(QWidget& receiver, QPoint at);

private:
    // The pointer moves on from `from`, no button held: the window stays
    // `before`, where it was before `after`. A move the window manager took
    // is ended as the player ends it, with a click. Over the window the
    // client has taken the move before this returns.
    void StaysAsThePointerMovesOn(QPoint from, const QRect& before, const char* after);

    XScreen& screen_;
    QWidget& window_;
};

} // namespace testing_support
