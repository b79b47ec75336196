#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace rewards {

struct Context;

// The rules text of the betting strip, five lines.
QString ChipRulesText();

// Makes the betting strip and its panels on the table window (once, when the
// client is built) and gives them their handlers; InitChipPanel lays them out.
void WireBets(Context& c);

// Lays out and resets the strip, the purchase, rules and winner-list panels
// and the lottery display; clears the bet ceiling and the winner lists.
void InitChipPanel(Context& c);

// Mouse and key handlers of the strip and its panels (x, y in pixels of the
// strip).
void Pic_prize_MouseMove(Context& c, float x, float y);
void Pic_buy_MouseMove(Context& c);
void Label1_MouseMove(Context& c);
void Lb_prize_MouseMove(Context& c);
void Img_yan_Click(Context& c);
void Img_yan_MouseMove(Context& c);
void Img_add_bt_MouseMove(Context& c);
void Img_reduce_bt_MouseMove(Context& c);
void Img_chip_bt_MouseMove(Context& c);
void Img_buy_bt_MouseMove(Context& c);
void Img_buy_buy_bt_MouseMove(Context& c);
void Img_buy_add_bt_MouseMove(Context& c);
void Img_buy_reduce_bt_MouseMove(Context& c);
// Esc on a panel hides it.
void Panel_KeyDown(Context& c, QWidget* panel, int keyCode);
// The key handlers of the betting panels and their text boxes: true when the
// control took the key, which then does not reach the table's own handler.
bool ControlKeyDown(Context& c, QWidget* control, int16_t keyCode);
void Timer_ani_Timer(Context& c);

// The table's own mouse move and click, as they touch these panels: the
// winner-list button and the bag button get their normal pictures back, a
// click hides the winner lists.
void Table_MouseMove(Context& c);
void Table_Click(Context& c);

} // namespace rewards
