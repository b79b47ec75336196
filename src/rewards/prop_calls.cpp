/*
 * Starts the prop plug-in and wraps its component's methods. InitPropPlugin shows the bank and
 * seeds PropRandom from the clock. It creates the plug-in object from the program's path when none
 * exists, then calls Initdll and GetBaoInfo, and loads the fifteen box images hidden and disabled.
 * Each wrapper after it makes one call through RewardsState::Call, passing the caller's failure
 * choice on. PropPluginInUse reads true only after a start has set PropPluginReady to -1.
 */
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
    RewardsState& r = c.rewards;
    // Kept so that a thrown failure restores the state the table had before this attempt, instead
    // of leaving the -1 set below.
    const int16_t stateBefore = r.PropPluginState;
    try {
        f.Bank.SetVisible(true);
        f.Bank.ZOrder(0);
        r.PropRandom.seed(static_cast<uint32_t>(c.plat.clock.timeGetTime()));
        for (QString& label : r.TreasureSeatLabels)
            label.clear();

        if (!r.HasPlugin()) {
            // With input still disabled or no plug-in file, no object is created and the state
            // marks the plug-in as absent.
            if (g.InputEnabled == 0 || !c.plat.plugins.Exists(c.core.AppPath)) {
                r.PropPluginState = -1;
                return 0;
            }
            r.SetPlugin(c.plat.plugins.Create(c.core.AppPath));
        }
        // Create may hand back no object, so the check runs again before anything is called on it.
        if (!r.HasPlugin() || g.InputEnabled == 0) {
            r.PropPluginState = -1;
            return 0;
        }

        r.PropPluginState = -1;
        // Any vertical scale other than exactly 1 counts as scaled: 1.5 and 0.8 both give 2.
        const int16_t scale = g.ScaleY != 1.0f ? 2 : 1;
        bool started = false;
        r.Call(
            [&](platform::PropPlugin& plugin) {
                started = plugin.Initdll(c.core.UserName, c.core.UserKey, QString::fromLatin1(kStartKind),
                                         static_cast<quintptr>(f.winId()), QString::fromLatin1(kStartTag), scale,
                                         c.core.CmdLineField15);
            },
            state::PluginFailure::Raise, state::PluginNeeds::Object);
        // A refused start sets state and readiness to 0 and drops the object, so the next attempt
        // builds a new one.
        if (!started) {
            r.PropPluginReady = 0;
            r.PropPluginState = 0;
            r.ReleasePlugin();
            return 0;
        }
        bool boxes = false;
        r.Call([&](platform::PropPlugin& plugin) { boxes = plugin.GetBaoInfo(r.PropBaoInfo); },
               state::PluginFailure::Raise, state::PluginNeeds::Object);
        // The pump plays the treasure boxes only in state 2, which needs GetBaoInfo to report
        // true.
        r.PropPluginState = boxes ? 2 : 1;

        // The design-time box 0 and boxes 1-14, hidden and disabled.
        for (int i = 0; i < kBoxImages; ++i) {
            LoadBox(c, i);
            f.ImgProp[i].SetVisible(false);
            f.ImgProp[i].Enabled = false;
        }
        // Set last, so a throw anywhere above leaves the plug-in not in use.
        r.PropPluginReady = -1;
        return -1;
    } catch (const std::exception& e) {
        // The next user record tries again. An object that failed at its
        // start is let go, as after a refused start, so that the next try
        // makes a new one rather than call the failed one again.
        qWarning("prop plug-in not started: %s", platform::LogText(e.what()).constData());
        // Only an object the guard marked as failed is released; an exception from the client's
        // own steps keeps it for the next try.
        if (r.Failed())
            r.ReleasePlugin();
        r.PropPluginState = stateBefore;
        return 0;
    }
}

bool PropPluginExists(const Context& c) { return c.rewards.HasPlugin(); }

bool PropPluginInUse(const Context& c) { return c.rewards.PropPluginReady != 0; }

void ClearUser(Context& c, int view, state::PluginFailure onFailure)
{
    // Unlike SetUserinfo and rec_state, this passes no PluginNeeds argument and takes Call's
    // default.
    c.rewards.Call([view](platform::PropPlugin& p) { p.ClearUser(static_cast<int16_t>(view)); }, onFailure);
}

bool SetUserinfo(Context& c, int view, uint8_t seatBit, bool hasAmount, state::PluginFailure onFailure)
{
    GameState& g = c.game;
    const state::UserInfo& u = g.UserInfos[static_cast<std::size_t>(view)];
    const QByteArray& seatName = g.Players[static_cast<std::size_t>(view)].Name;
    // Stays true when the call does not run.
    bool taken = true;
    c.rewards.Call(
        [&](platform::PropPlugin& p) {
            taken = p.SetUserinfo(u.Nickname, seatName, seatBit, static_cast<int16_t>(view), hasAmount, u.Sex, u.Title,
                                  u.AvatarId);
        },
        onFailure, state::PluginNeeds::Object);
    return taken;
}

void rec_state(Context& c, int what, bool on, int view, state::PluginFailure onFailure)
{
    c.rewards.Call(
        [=](platform::PropPlugin& p) {
            p.rec_state(static_cast<int16_t>(what), on, static_cast<int16_t>(view));
        },
        onFailure, state::PluginNeeds::Object);
}

void InitShowEnd(Context& c, state::PluginFailure onFailure)
{
    c.rewards.Call([](platform::PropPlugin& p) { p.InitShowEnd(); }, onFailure);
}

void InitShowNext(Context& c, bool show, state::PluginFailure onFailure)
{
    c.rewards.Call([show](platform::PropPlugin& p) { p.InitShowNext(show); }, onFailure);
}

void Ainit(Context& c, state::PluginFailure onFailure)
{
    // The plug-in's own file for the seats as they are now.
    c.rewards.Call([](platform::PropPlugin& p) { p.Ainit(QStringLiteral("newzqp") + QStringLiteral(".xml")); },
                   onFailure);
}

} // namespace rewards
