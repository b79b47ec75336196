#include "rewards/prop_calls.h"

#include "rewards/context.h"
#include "platform/clock.h"
#include "platform/prop_plugin_loader.h"
#include "rewards/treasure.h"
#include "window/main_form.h"
#include "platform/log_text.h"

namespace rewards {

namespace {

// The second and third texts the plug-in's start expects.
constexpr char kStartKind[] = "DLL";
constexpr char kStartTag[] = "dorvak";
// Treasure boxes: three groups of five.
constexpr int kBoxImages = 15;

} // namespace

int16_t InitPropPlugin(Context& c)
{
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    const int16_t stateBefore = c.rewards.PropPluginState;
    try {
        f.Bank.SetVisible(true);
        f.Bank.ZOrder(0);
        c.rewards.PropRandom.seed(static_cast<uint32_t>(c.plat.clock.timeGetTime()));
        for (QString& label : c.rewards.TreasureSeatLabels)
            label.clear();

        if (!c.rewards.PropPlugin) {
            if (g.InputEnabled == 0 || !c.plat.plugins.Exists(c.core.AppPath)) {
                c.rewards.PropPluginState = -1;
                return 0;
            }
            c.rewards.PropPlugin = c.plat.plugins.Create(c.core.AppPath);
        }
        if (!c.rewards.PropPlugin || g.InputEnabled == 0) {
            c.rewards.PropPluginState = -1;
            return 0;
        }

        c.rewards.PropPluginState = -1;
        const int16_t scale = g.ScaleY != 1.0f ? 2 : 1;
        platform::PropPlugin& plugin = *c.rewards.Object();
        if (!plugin.Initdll(c.core.UserName, c.core.UserKey, QString::fromLatin1(kStartKind),
                            static_cast<quintptr>(f.winId()), QString::fromLatin1(kStartTag), scale,
                            c.core.CmdLineField15)) {
            c.rewards.PropPluginReady = 0;
            c.rewards.PropPluginState = 0;
            c.rewards.PropPlugin.reset();
            return 0;
        }
        c.rewards.PropPluginState = plugin.GetBaoInfo(c.rewards.PropBaoInfo) ? 2 : 1;

        // The design-time box 0 and boxes 1-14, hidden and disabled.
        for (int i = 0; i < kBoxImages; ++i) {
            LoadBox(c, i);
            f.ImgProp[i].SetVisible(false);
            f.ImgProp[i].Enabled = false;
        }
        c.rewards.PropPluginReady = -1;
        return -1;
    } catch (const std::exception& e) {
        // The next user record tries again.
        qWarning("prop plug-in not started: %s", platform::LogText(e.what()).constData());
        c.rewards.PropPluginState = stateBefore;
        return 0;
    }
}

bool PropPluginExists(const Context& c) { return c.rewards.PropPlugin != nullptr; }

void ClearUser(Context& c, int view)
{
    if (platform::PropPlugin* p = c.rewards.Running())
        p->ClearUser(static_cast<int16_t>(view));
}

bool SetUserinfo(Context& c, int view, uint8_t seatBit, bool hasAmount)
{
    GameState& g = c.game;
    platform::PropPlugin* plugin = c.rewards.Object();
    if (!plugin)
        return true;
    const state::UserInfo& u = g.UserInfos[static_cast<std::size_t>(view)];
    return plugin->SetUserinfo(u.Nickname, g.Players[static_cast<std::size_t>(view)].Name, seatBit,
                               static_cast<int16_t>(view), hasAmount, u.Sex, u.Title, u.AvatarId);
}

void rec_state(Context& c, int what, bool on, int view)
{
    if (platform::PropPlugin* plugin = c.rewards.Object())
        plugin->rec_state(static_cast<int16_t>(what), on, static_cast<int16_t>(view));
}

void InitShowEnd(Context& c)
{
    if (platform::PropPlugin* p = c.rewards.Running())
        p->InitShowEnd();
}

void InitShowNext(Context& c, bool show)
{
    if (platform::PropPlugin* p = c.rewards.Running())
        p->InitShowNext(show);
}

} // namespace rewards
