#pragma once

// Real mouse events for widget tests: what a player's pointer does, sent
// to the widget that would get it.
#include "platform/controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <functional>

namespace testing_support {

// The centre of a graphic control, in its surface's coordinates.
inline QPoint CentreOf(const platform::GraphicControl& control)
{
    return QPoint(static_cast<int>(control.Left + control.Width / 2),
                  static_cast<int>(control.Top + control.Height / 2));
}

// A left click (press and release) at `at` of `surface`.
inline void ClickAt(QWidget* surface, QPoint at)
{
    QTest::mousePress(surface, Qt::LeftButton, {}, at, 20);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at, 20);
}

// The pointer moved to `at` of `surface`, no button held.
inline void MoveOver(QWidget* surface, QPoint at)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(surface->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(surface, &e);
}

// A drag in a real mouse's small steps: `button` pressed at `at` of
// `surface`, then `steps` moves of one pixel, alternately across and down,
// with the button held, and its release after the last. After each move
// `afterMove` is called with how far the pointer then is from the press.
// The events carry the screen positions the window system gives them, from
// the press's on, wherever the window has moved meanwhile.
inline void DragInPixelSteps(QWidget& surface, QPoint at, Qt::MouseButton button, int steps,
                             const std::function<void(QPoint moved)>& afterMove)
{
    const QPoint press = surface.mapToGlobal(at);
    const auto send = [&surface](QEvent::Type type, QPoint global, Qt::MouseButton changed, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(surface.mapFromGlobal(global)), QPointF(global), changed, held, Qt::NoModifier);
        QApplication::sendEvent(&surface, &e);
    };
    send(QEvent::MouseButtonPress, press, button, button);
    QPoint moved;
    for (int k = 1; k <= steps; ++k) {
        moved += k % 2 ? QPoint(1, 0) : QPoint(0, 1);
        send(QEvent::MouseMove, press + moved, Qt::NoButton, button);
        afterMove(moved);
    }
    send(QEvent::MouseButtonRelease, press + moved, button, Qt::NoButton);
}

// A spot of the table `surface` where no control lies, neither a graphic
// control nor a windowed child; (-1, -1) when there is none.
inline QPoint ClothOf(const platform::GraphicSurface& surface)
{
    for (int y = 200; y < 600; y += 10)
        for (int x = 300; x < 800; x += 10)
            if (!surface.ControlAt(static_cast<float>(x), static_cast<float>(y)) && !surface.childAt(QPoint(x, y)))
                return QPoint(x, y);
    return QPoint(-1, -1);
}

} // namespace testing_support
