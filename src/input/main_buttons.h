#pragma once

#include <QString>
#include <cstdint>

namespace input {

struct Context;

// The nine main buttons AnNiu(0-8): send the chat line, chat window,
// start/continue, settings, minimise, score sheet, history, rules, exit.
enum AnNiuButton : int16_t {
    AnNiuSend = 0,
    AnNiuChat = 1,
    AnNiuStart = 2,
    AnNiuSettings = 3,
    AnNiuMinimise = 4,
    AnNiuScore = 5,
    AnNiuHistory = 6,
    AnNiuRules = 7,
    AnNiuExit = 8,
};

// The entries of AnNiuPicIds a button shows: its normal and its hover
// picture. The start button has the start look until a hand has begun
// since the login, then the continue look.
int AnNiuNormalEntry(const Context& c, int index);
int AnNiuHoverEntry(const Context& c, int index);
// The tooltip of a main button.
QString AnNiuToolTip(int index);

void AnNiu_Click(Context& c, int16_t index);
// The pointer over a main button: its hover picture and tooltip.
void AnNiu_MouseMove(Context& c, int16_t index);
// The pointer left a main button, for whatever it went to: its normal
// picture again.
void AnNiu_MouseLeave(Context& c, int16_t index);
// The pointer over the bare table: every picture button back to its normal
// picture, a raised hand tile the pointer left lowered, the player card
// hidden, the prop video closed. x and y are pixels of pic1.
void pic1_MouseMove(Context& c, float x, float y);

// The multiplier indicators' tooltips.
void DiceMultiplier_MouseMove(Context& c);
void WealthMultiplier_MouseMove(Context& c);

// Puts the chat window over the lower part of the table (screen pixels).
void PlaceTalkWindow(Context& c);

// Connects the buttons, the indicators and the table picture's pointer; a
// picture button of the table that the pointer leaves for anything (another
// button, a panel, the chat box, another window) shows its normal picture at
// once, as over the bare table.
void WireMainButtons(Context& c);

} // namespace input
