#include "dispatch/arm_helpers.h"

#include "dispatch/context.h"
#include "core/client_end.h"
#include "core/user_info.h"
#include "session/table_reset.h"
#include "table/claims.h"
#include "window/main_form.h"
#include "window/pictures.h"

#include <cmath>

namespace dispatch {

QString TimeOfDay(Context& c)
{
    const auto seconds = static_cast<int64_t>(std::floor(c.plat.clock.secondsSinceMidnight()));
    const int64_t h = seconds / 3600 % 24;
    const int64_t m = seconds / 60 % 60;
    const int64_t s = seconds % 60;
    return QStringLiteral("%1:%2:%3").arg(h).arg(m).arg(s);
}

void ClearTableWhenAllReady(Context& c)
{
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    if (g.HandStartedFlag <= 0 || !f.OK[1].Visible || !f.OK[2].Visible || !f.OK[3].Visible)
        return;
    session::EndStartButtonWait(c);
    session::ClearTable(c);
}

QString WealthText(int32_t wealth)
{
    if (wealth < 10)
        return QStringLiteral("0.5");
    const int32_t whole = wealth / 10;
    const int32_t tenth = wealth % 10;
    return tenth == 0 ? QString::number(whole) : QStringLiteral("%1.%2").arg(whole).arg(tenth);
}

float WealthFontSize(const QString& caption) { return caption.trimmed().size() <= 4 ? 16.0f : 13.0f; }

void SetOperationPicture(Context& c, int button, int entry)
{
    window::LoadGifResource(c.game.PicIds.OperationPicIds[static_cast<std::size_t>(entry)], QStringLiteral("GIF"),
                            c.MainForm->Operation[button]);
}

void TurnReset(Context& c)
{
    window::MainForm& f = *c.MainForm;
    c.Table.state.DiscardDue = 0;
    c.core.SchedDecision.On = false;
    c.game.Countdown = c.game.CountdownStart;
    f.Time_Img.SetVisible(false);
    f.Number.SetVisible(false);
    for (int k = 0; k < 5; ++k) {
        f.Operation[k].Enabled = false;
        f.Operation[k].SetVisible(false);
        SetOperationPicture(c, k, 3 * k);
    }
    // A claim on offer ends with the frame that ends the decision, whoever
    // answered it: its choice pictures go with the buttons.
    table::PutAwayChoices(f);
}

void EndHandsDecision(Context& c)
{
    // An open decision runs its countdown (also while its choice pictures
    // are up, or a discard is due after a pass); it stands still, not off,
    // while input is disabled.
    if (c.core.SchedDecision.On || c.Table.state.DiscardDue)
        TurnReset(c);
}

void EmptySeat(Context& c, int view, bool rankLabelToo)
{
    window::MainForm& f = *c.MainForm;
    f.OK[view].SetVisible(false);
    core::ClearSeat(c, view);
    f.lbl_score[view].SetCaption(QString());
    if (rankLabelToo)
        f.lbl_sort[view].SetCaption(QString());
}

void EndWatching(Context& c) { core::EndAfterBox(c, core::BoxEnds::Watch, QStringLiteral("有用户退出，旁观结束！")); }

} // namespace dispatch
