#pragma once

#include "window/dialog_window.h"

#include <array>
#include <cstdint>

namespace window {

struct Context;

// The settings window's own pictures, drawn by tools/resgen.
constexpr int kSettingsBackground = 1110;   // 220 x 330
constexpr int kSettingsCaptionFirst = 1111; // four option captions, 91 x 35

// Entries of DialogPicIds the switches show: the action a click performs.
constexpr int kPicTurnOff = 4;
constexpr int kPicTurnOn = 5;
constexpr int kPicDialect = 7;

// The settings window "音效设置": switches for the background tune, the
// effects, all sound and the dialect voices, with OK and cancel.
class SettingsForm : public DialogWindow {
    Q_OBJECT
public:
    explicit SettingsForm(QWidget* owner);
    platform::ControlArray<platform::Image> Image1;   // the option captions 0-3
    platform::ControlArray<platform::Image> Command2; // the switches; 1-3 loaded by Form_Load
    platform::ControlArray<platform::Image> Command1; // 0 OK, 1 cancel
    // Switches clicked an odd number of times since the last OK or cancel.
    std::array<int16_t, 4> Pending{};
};

// The window's loading: button pictures and places, the three further
// switches, pending flags cleared.
void VosSet_Form_Load(Context& c);
// Switch k (0 tune, 1 system sound, 2 function sound, 3 dialect).
void VosSet_Command2_Click(Context& c, int k);
// OK (0) or cancel (1): hides the window; cancel undoes the pending switches.
void VosSet_Command1_Click(Context& c, int i);
// Puts each switch's picture to the action a click on it performs now.
void VosSet_RefreshSwitches(Context& c);

// The settings and rules windows as the buttons and keys reach them; the
// settings window's switch pictures are drawn from the sound state each time
// it is asked for once it was loaded. The first two make the window when it
// was never opened; the Made ones give null then (nothing to hide).
platform::Form* SettingsWindow(Context& c);
platform::Form* RuleWindow(Context& c);
platform::Form* MadeSettingsWindow(Context& c);
platform::Form* MadeRuleWindow(Context& c);

// Opens the settings window: loads it on first use, draws its switches from
// the sound state as it is now, places it at the lower right of the table
// and shows it, owned by the table window. Hiding it again when it is open
// is the caller's choice.
void ShowSettings(Context& c);

// Connects the settings window's controls to their handlers.
void WireSettingsForm(Context& c);

} // namespace window
