#pragma once

#include "protocol/frame.h"
#include "services/service_window.h"

namespace services {

struct Context;

// The report of a cheater: the kind of the command and its window's
// background.
constexpr int16_t kCmdImpeach = 66;
constexpr int kImpeachBackground = 1147;
constexpr int kImpeachWidth = 300;
// High enough that the question, centred above the buttons, starts below
// the title strip of the background (its lowest row is kImpeachTitleBottom
// - 1) whichever of the two questions it asks.
constexpr int kImpeachHeight = 190;
constexpr int kImpeachTitleBottom = 22;

// Frmimpeach: states the fee of a report and asks whether to report.
class ImpeachForm : public ServiceWindow {
    Q_OBJECT
public:
    ImpeachForm(QWidget* owner, const platform::Picture& background);
    platform::Label Lbl_imp{QStringLiteral("Lbl_imp")};
    platform::Image pbCloseMe{QStringLiteral("pbCloseMe")};
    platform::Image pbCancel{QStringLiteral("pbCancel")};
};

// The report command: kind 66 with the own seat bit, everything else 0.
protocol::GameCmd ImpeachCmd(uint8_t ownSeatBit);

// The question the window asks for the fee, by whether this seat may
// report in this hand.
QString ImpeachQuestion(bool allowed, double fee);

// The table's report button: fills the window and shows it, or hides it
// when it is shown.
void cmdImpeach_Click(Context& c);
// Confirm: the report leaves when this seat may report and the client is
// not a spectator's; the window closes.
void Frmimpeach_pbCloseMe_Click(Context& c);
void Frmimpeach_pbCancel_Click(Context& c);

ImpeachForm& ImpeachWindow(Context& c);

} // namespace services
