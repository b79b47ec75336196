#include "rewards/prop_round.h"

#include "rewards/context.h"
#include "rewards/jade.h"
#include "rewards/prop_calls.h"
#include "rewards/treasure.h"
#include "window/main_form.h"

namespace rewards {

void ResetPropRound(Context& c, state::PluginFailure onFailure)
{
    GameState& g = c.game;
    RewardsState& r = c.rewards;
    window::MainForm& f = *c.MainForm;
    // The last hand's sheet that still waits on its round comes now, also
    // when a plug-in stopped by a failure left that round to go on.
    ShowDueHandResult(c, RoundEnd::NextDeal);
    if (r.PropPluginState <= 0 || g.PropRoundReset != 0)
        return;
    g.PropRoundReset = -1;
    // The last hand's round ends here: its countdown and result steps stop,
    // and a box flight still under way leaves its box alone.
    StopTreasureRoundSteps(c);
    for (int i = 0; i < f.ImgProp.Count(); ++i) {
        if (!f.ImgProp.Exists(i))
            continue;
        platform::Image& box = f.ImgProp[i];
        if (box.Visible || box.Enabled) {
            box.SetVisible(false);
            box.Enabled = false;
        }
    }
    if (f.LbProp.Visible) {
        f.LbProp.SetCaption(QString());
        f.LbProp.SetVisible(false);
    }
    InitShowNext(c, true, onFailure);
    for (QString& name : r.PropSeatNames)
        name.clear();
    r.PropCoinDelta.fill(0);
}

void Proponeself_MouseMove(Context& c, float x, float y)
{
    RewardsState& r = c.rewards;
    const platform::Label& label = c.MainForm->Proponeself;
    if (!(x > 0 && x < label.Width && y > 0 && y < label.Height))
        return;
    if (r.PropPluginState <= 0 || r.PropOneSelfShown != 0)
        return;
    r.PropOneSelfShown = -1;
    bool shown = false;
    r.Call([&shown](platform::PropPlugin& plugin) { shown = plugin.ShowZqVideo(0, true, 0); },
           state::PluginFailure::Contain);
    if (shown)
        r.PropOneSelfHover = 1;
}

void CloseOwnSeatVideo(Context& c)
{
    RewardsState& r = c.rewards;
    if (r.PropOneSelfHover >= 1 && r.PropOneSelfHover <= 4) {
        const auto view = static_cast<int16_t>(r.PropOneSelfHover - 1);
        r.Call([view](platform::PropPlugin& plugin) { plugin.ShowZqVideo(view, false, 0); },
               state::PluginFailure::Contain);
        r.PropOneSelfHover = 0;
    }
    r.PropOneSelfShown = 0;
}

} // namespace rewards
