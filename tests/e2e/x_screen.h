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
    // Starts a window manager (openbox) on the screen, as a player's desktop
    // has one: it frames, stacks and focuses the windows. False when it is
    // not installed or has not taken the screen within the time.
    bool StartWindowManager(int timeoutMs);
    // The display name for a client's DISPLAY, such as ":3".
    QString Name() const { return name_; }
    // The environment with a client on this screen instead of offscreen.
    QProcessEnvironment OnThisScreen(QProcessEnvironment env) const;
    // Server output, for a failure message.
    std::string Lines() const;

    // A left click at a screen position.
    void Click(QPoint at);
    // The pointer moved to a screen position, no button held.
    void MoveTo(QPoint at);
    // A key pressed and released; `keysym` is an X keysym (XK_Escape ...).
    void Key(unsigned long keysym);
    // Where a top-level window with this title is mapped on the screen, in
    // screen pixels (inside a window manager's frame: the window itself);
    // empty when none is.
    std::optional<QRect> MappedWindow(const QString& title);

    // What the screen shows: every mapped window as the server holds it,
    // without the pointer; a null image when the server did not answer.
    QImage Picture();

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

private:
    void Sync();

    std::unique_ptr<Program> server_;
    std::unique_ptr<Program> windowManager_;
    QString name_;
    void* display_ = nullptr;
};

} // namespace testing_support
