#include "platform/window_drag.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace platform {

void WindowDrag::Press(QPoint globalPos, Qt::MouseButton button)
{
    state_ = State::None;
    press_ = globalPos;
    button_ = button;
}

void WindowDrag::DragFromPress() { state_ = State::Pressed; }

WindowDrag::Moved WindowDrag::MoveTo(QPoint globalPos, Qt::MouseButtons buttons)
{
    if (!(buttons & button_))
        state_ = State::None;
    switch (state_) {
    case State::None: return Moved::NoDrag;
    case State::Following: window_.move(globalPos - offset_); return Moved::Followed;
    case State::Pressed: break;
    }
    if ((globalPos - press_).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return Moved::Pending;
    // A move that the window system takes ends at a left button's release
    // (Qt asks it for a move by the left button): one with another button
    // would go on after that button's release. Those follow the pointer here.
    QWindow* w = button_ == Qt::LeftButton ? window_.windowHandle() : nullptr;
    if (w && w->startSystemMove()) {
        state_ = State::None; // the window system has the mouse until the release
        return Moved::SystemTook;
    }
    state_ = State::Following;
    offset_ = press_ - window_.pos();
    window_.move(globalPos - offset_);
    return Moved::Followed;
}

} // namespace platform
