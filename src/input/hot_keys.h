#pragma once

#include "window/key_codes.h"

#include <cstdint>

namespace input {

struct Context;

// The key handlers of the table window. F1 is the boss key: the side
// windows go, and the table and lobby windows are minimised. F1-F6 reach
// the prop plug-in. Esc on the table closes open panels, or opens and
// closes the exit dialog; Alt then C on the table opens the chat window.
// Every other key on the table puts the focus into the chat box.
//
// Form_KeyDown is the window's own handler, which sees every key first
// while key preview is on; the others belong to the control with the focus:
// the chat box, the system-message lists, the table itself (any other
// control of the window counts as the table).
namespace keys {
void Form_KeyDown(Context& c, int16_t keyCode, int16_t shift);
void Chat_KeyDown(Context& c, int16_t keyCode, int16_t shift);
void pic1_KeyDown(Context& c, int16_t keyCode, int16_t shift);
void Sysmsg_KeyDown(Context& c, int16_t index, int16_t keyCode, int16_t shift);
// A click on the bare table hides the side windows.
void pic1_Click(Context& c);

// Routes the real key presses of the table window and its controls to the
// handlers above, and the table's clicks to pic1_Click.
void WireHotKeys(Context& c);
} // namespace keys

} // namespace input
