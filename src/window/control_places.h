#pragma once

#include "platform/controls.h"
#include "window/main_form.h"

namespace window {

// Tables of control positions on the table window: a row picks its control
// with One<&MainForm::member> or Nth<&MainForm::array, index>.
// Picks a control of the window: a member, or an element of a member
// control array.
using Pick = platform::GraphicControl& (*)(MainForm&);
template <auto member>
platform::GraphicControl& One(MainForm& f)
{
    return f.*member;
}
template <auto array, int index>
platform::GraphicControl& Nth(MainForm& f)
{
    return (f.*array)[index];
}

// A control's place; a negative width or height keeps the control's own.
struct Place {
    Pick control;
    float left, top, width = -1, height = -1;
};

} // namespace window
