/*
 * Turns Qt key codes into the codes the key handlers take. F1 to F24 map to consecutive codes from
 * kKeyF1. Digits and letters keep Qt's value, which matches their uppercase ASCII. A fixed set of
 * editing and navigation keys get small numbers, and any other key gives 0.
 */
#include "window/key_codes.h"

#include <Qt>

namespace window {

int16_t VbKeyCode(int qtKey)
{
    // Qt::Key_F3 gives kKeyF1 + 2 = 114.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<int16_t>(kKeyF1 + (qtKey - Qt::Key_F1));
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<int16_t>(qtKey);
    switch (qtKey) {
    case Qt::Key_Escape:
        return kKeyEsc;
    case Qt::Key_Alt:
        return kKeyAlt;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

} // namespace window
