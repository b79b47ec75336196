#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

namespace platform {

// Moves a window with the mouse, as a title bar would, from a press on a
// part of it that drags it. The move starts only once the pointer has moved
// the platform's drag distance from the press with the pressed button held:
// with the left button the window system then moves the window where it
// can (it has the mouse until the release); otherwise, and with any other
// button, the window follows the pointer itself until that button's
// release. A click alone, or one whose pointer barely moved, leaves the
// window where it is: a window system asked before the release may take the
// mouse after a quick click's release, and the window would then follow the
// pointer with no button held.
class WindowDrag {
public:
    explicit WindowDrag(QWidget& window) : window_(window) {}

    // A button pressed at a global screen position, somewhere on the window:
    // the press a drag starts from. It ends a drag under way.
    void Press(QPoint globalPos, Qt::MouseButton button);
    // The last press drags the window.
    void DragFromPress();
    // The button was released: the drag, if any, is over.
    void Release() { state_ = State::None; }

    // What a move of the pointer did.
    enum class Moved {
        NoDrag,     // no drag under way: the move is the window's own
        Pending,    // the pointer is still within the drag distance of the press: nothing moves yet
        SystemTook, // the window system moves the window from here, and has the mouse
        Followed,   // the window followed the pointer
    };
    // The pointer moved to a global screen position with `buttons` held. A
    // move without the pressed button means its release went elsewhere: the
    // drag is over.
    Moved MoveTo(QPoint globalPos, Qt::MouseButtons buttons);

    // The button of the last press.
    Qt::MouseButton Button() const { return button_; }
    // The global screen position of the last press.
    QPoint PressPos() const { return press_; }

private:
    // No drag; a press that moves the window once the pointer moves with
    // its button held; the window following the pointer itself.
    enum class State { None, Pressed, Following };

    QWidget& window_;
    State state_ = State::None;
    QPoint press_;
    Qt::MouseButton button_ = Qt::NoButton;
    QPoint offset_; // the press point minus the window's position
};

} // namespace platform
