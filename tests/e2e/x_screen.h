#pragma once

// A virtual X server of a test's own (Xvfb), and a player's mouse and
// keyboard on it: the input goes through the server's XTEST extension, so
// the program under test receives it as device input from the window
// system, focus handling and all.
#include "support/processes.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace testing_support {

class XScreen {
public:
    XScreen() = default;
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    // Starts the server with one screen of `size` and connects to it; false
    // when either failed within the time.
    bool Start(QSize size, int timeoutMs);
    // Connects to a server already running (such as the display a test
    // program started for itself), named as in DISPLAY; false when it
    // cannot, or the server has no XTEST.
    bool Open(const QString& name);
    // Starts a window manager (openbox) on the screen, as a player's desktop
    // has one: it frames, stacks and focuses the windows. False when it is
    // not installed or has not taken the screen and its requests within the
    // time.
    bool StartWindowManager(int timeoutMs);
    // The display name for a client's DISPLAY, such as ":3".
    QString Name() const { return name_; }
    // The environment with a client on this screen instead of offscreen.
    QProcessEnvironment OnThisScreen(QProcessEnvironment env) const;
    // Server output, for a failure message.
    std::string Lines() const;

    // A left click at a screen position: the press and the release with no
    // time between, as a touchpad's tap gives them.
    void Click(QPoint at);
    // A button pressed at a screen position, and let go where the pointer
    // is; `button` is X's number for it: 1 the left, 2 the middle, 3 the
    // right.
    void Press(QPoint at, unsigned button = 1);
    void Release(unsigned button = 1);
    // The pointer moved to a screen position, no button held.
    void MoveTo(QPoint at);
    // A key pressed and released; `keysym` is an X keysym (XK_Escape ...).
    void Key(unsigned long keysym);
    // Where a top-level window with this title is mapped on the screen, in
    // screen pixels (inside a window manager's frame: the window itself);
    // empty when none is.
    std::optional<QRect> MappedWindow(const QString& title);
    // How many top-level windows with this title are mapped.
    int MappedWindows(const QString& title);

    // What the screen shows: every mapped window as the server holds it,
    // without the pointer; a null image when the server did not answer.
    QImage Picture();
    // Has the server keep every top-level window's contents whole, off the
    // screen (the Composite extension's automatic redirection), so that
    // WindowPicture() reads a window's own pixels wherever other windows
    // cover it; the screen shows what it showed before. Called before the
    // windows are mapped; false when the server has no Composite.
    bool KeepWindowContents();
    // What the top-level window with this title draws, all of it, as
    // KeepWindowContents() keeps it; empty when no such window is mapped.
    std::optional<QImage> WindowPicture(const QString& title);

    // The topmost shown top-level window that holds a screen position, 0
    // for none: what a click there reaches (a window manager's frame when
    // one runs).
    unsigned long TopWindowAt(QPoint at);
    // The title of the window a click at a screen position reaches (the
    // program's window inside the topmost frame); empty when none.
    QString TopWindowTitleAt(QPoint at);
    // The two titles a window gives the window system, which taskbars and
    // window switchers show: its _NET_WM_NAME and its WM_NAME.
    std::pair<QString, QString> Titles(unsigned long window);

    // Waits until the window manager has handled every request and event
    // that reached the server before this call (it answers a request for
    // a new window's frame sizes in its turn); false when it has not
    // within the time.
    bool WindowManagerCaughtUp(int timeoutMs);
    // Whether another client holds the pointer grabbed, as a window manager
    // does while it moves a window.
    bool PointerGrabbed();

    // Counts from this call on the requests the programs on the screen send
    // the window manager to move a window with the pointer
    // (_NET_WM_MOVERESIZE); MoveRequests() says how many have reached the
    // server so far.
    void WatchMoveRequests();
    int MoveRequests();

private:
    void Sync();

    std::unique_ptr<Program> server_;
    std::unique_ptr<Program> windowManager_;
    QString name_;
    void* display_ = nullptr;
    int moveRequests_ = 0;
};

// `picture` with the rectangles `over` filled in one flat colour: the parts
// of a window's picture that a comparison leaves out.
QImage PaintedOver(const QImage& picture, const std::vector<QRect>& over);

// Saves `picture` as FOLDER/NAME.png, for a failure to name, and gives its
// path.
QString SavePicture(const QString& folder, const QString& name, const QImage& picture);

} // namespace testing_support
