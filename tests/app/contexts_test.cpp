// Each subsystem's context, as a built client makes it: every reference it
// holds is the client's member of the same name (two members of one type
// swapped fail), and every hook a subsystem asks of those above it is
// filled. The members checked for a context must add up to its whole size,
// so a member added to a context without a check here fails too.

#include "support/test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testing_support::TestClient;

namespace {

// A reference member takes the room of a pointer on this platform; the sizes
// below count on it.
struct OneReference {
    int& r;
};
static_assert(sizeof(OneReference) == sizeof(void*));

// The members of one context checked one by one, with the bytes they take.
class Members {
public:
    explicit Members(std::string context) : context_(std::move(context)) {}

    // A reference of the context and the object it must be bound to.
    template <typename T>
    void Bound(const char* name, const T& inContext, const T& inClient)
    {
        covered_ += sizeof(void*);
        EXPECT_EQ(&inContext, &inClient) << context_ << "." << name << " is bound to another object";
    }
    // A window of the context and the client's window it must be: the table
    // window itself, or the handle of a window made when first reached.
    template <typename T>
    void Window(const char* name, T* inContext, const std::unique_ptr<T>& inClient)
    {
        covered_ += sizeof(T*);
        EXPECT_NE(inClient, nullptr) << context_ << "." << name;
        EXPECT_EQ(inContext, inClient.get()) << context_ << "." << name << " is another window";
    }
    template <typename T>
    void Window(const char* name, const platform::LazyWindow<T>& inContext, const platform::LazyWindow<T>& inClient)
    {
        covered_ += sizeof(void*);
        EXPECT_EQ(&inContext, &inClient) << context_ << "." << name << " is another window";
    }
    template <typename Signature>
    void Hook(const char* name, const std::function<Signature>& hook)
    {
        covered_ += sizeof(hook);
        EXPECT_TRUE(static_cast<bool>(hook)) << context_ << "." << name << " is empty";
    }
    template <typename Signature>
    void Hooks(const char* name, const std::vector<std::function<Signature>>& hooks)
    {
        covered_ += sizeof(hooks);
        EXPECT_FALSE(hooks.empty()) << context_ << "." << name << " holds no step";
        for (std::size_t i = 0; i < hooks.size(); ++i)
            EXPECT_TRUE(static_cast<bool>(hooks[i])) << context_ << "." << name << "[" << i << "] is empty";
    }
    // The members checked are all the context holds.
    void Cover(std::size_t size) const
    {
        EXPECT_EQ(covered_, size) << context_ << " has members that no check here names";
    }

private:
    std::string context_;
    std::size_t covered_ = 0;
};

// The context's member and the client's member of the same name; the name
// is written once, so the check itself cannot swap two of them.
#define SAME(member) m.Bound(#member, cx.member, c.member)
#define WINDOW(member) m.Window(#member, cx.member, c.member)
#define BELOW(member, Context) m.Bound(#member, cx.member, static_cast<Context&>(c))
#define HOOK(member) m.Hook(#member, cx.member)

struct Contexts : ::testing::Test {
    TestClient t;
    Client& c = t.client;
};

} // namespace

TEST_F(Contexts, Window)
{
    const window::Context& cx = c;
    Members m("window::Context");
    SAME(plat);
    SAME(game);
    SAME(window);
    m.Bound("prop", cx.prop, static_cast<state::PropLink&>(c.rewards));
    WINDOW(MainForm);
    WINDOW(frmZhahu);
    WINDOW(VosSet);
    WINDOW(FrmRule);
    SAME(core.AppPath);
    SAME(chat.SeatVoiceFolders);
    SAME(match.ReservedMoney);
    SAME(match.MatchPanelMode);
    HOOK(InitUdpChannel);
    m.Cover(sizeof(cx));
}

TEST_F(Contexts, Core)
{
    const core::Context& cx = c;
    Members m("core::Context");
    SAME(plat);
    SAME(game);
    m.Bound("Table", cx.Table, c.Table());
    m.Bound("prop", cx.prop, static_cast<state::PropLink&>(c.rewards));
    SAME(core);
    SAME(window);
    WINDOW(MainForm);
    WINDOW(frmZhahu);
    WINDOW(frmReconnect);
    WINDOW(frmExit);
    WINDOW(frmOtherExit);
    BELOW(windowCx, window::Context);
    m.Cover(sizeof(cx));
}

TEST_F(Contexts, Services)
{
    const services::Context& cx = c;
    Members m("services::Context");
    SAME(plat);
    SAME(game);
    SAME(core);
    SAME(services);
    BELOW(windowCx, window::Context);
    BELOW(coreCx, core::Context);
    m.Cover(sizeof(cx));
}

TEST_F(Contexts, Chat)
{
    const chat::Context& cx = c;
    Members m("chat::Context");
    SAME(plat);
    SAME(game);
    m.Bound("prop", cx.prop, static_cast<state::PropLink&>(c.rewards));
    SAME(core);
    SAME(window);
    SAME(chat);
    WINDOW(MainForm);
    WINDOW(Talk);
    WINDOW(huifu);
    WINDOW(frmBiaoqing);
    BELOW(windowCx, window::Context);
    BELOW(coreCx, core::Context);
    m.Cover(sizeof(cx));
}

TEST_F(Contexts, Results)
{
    const results::Context& cx = c;
    Members m("results::Context");
    SAME(plat);
    SAME(game);
    m.Bound("Table", cx.Table, c.Table());
    m.Bound("prop", cx.prop, static_cast<state::PropLink&>(c.rewards));
    SAME(core);
    SAME(window);
    SAME(results);
    WINDOW(MainForm);
    WINDOW(frmZhahu);
    WINDOW(Score);
    WINDOW(Hero);
    WINDOW(Information);
    HOOK(ExitPropPlugin);
    HOOK(HideJadeTask);
    BELOW(windowCx, window::Context);
    BELOW(coreCx, core::Context);
    BELOW(chatCx, chat::Context);
    m.Cover(sizeof(cx));
}

TEST_F(Contexts, Autoplay)
{
    const autoplay::Context& cx = c;
    Members m("autoplay::Context");
    SAME(plat);
    SAME(game);
    m.Bound("Table", cx.Table, c.Table());
    SAME(window);
    WINDOW(MainForm);
    WINDOW(Score);
    BELOW(windowCx, window::Context);
    BELOW(coreCx, core::Context);
    m.Cover(sizeof(cx));
}

TEST_F(Contexts, Match)
{
    const match::Context& cx = c;
    Members m("match::Context");
    SAME(plat);
    SAME(game);
    SAME(core);
    SAME(services);
    SAME(match);
    WINDOW(MainForm);
    // The betting strip is the rewards' own, kept with the bets.
    m.Bound("rewards.Pic_prize", cx.rewards.Pic_prize, c.rewards.Bets.Pic_prize);
    BELOW(windowCx, window::Context);
    BELOW(coreCx, core::Context);
    BELOW(chatCx, chat::Context);
    m.Cover(sizeof(cx));
}

TEST_F(Contexts, Rewards)
{
    const rewards::Context& cx = c;
    Members m("rewards::Context");
    SAME(plat);
    SAME(game);
    SAME(core);
    SAME(window);
    SAME(services);
    SAME(results);
    SAME(match);
    SAME(rewards);
    WINDOW(MainForm);
    WINDOW(Score);
    WINDOW(Hero);
    WINDOW(Talk);
    WINDOW(frmBiaoqing);
    HOOK(KeyDown);
    BELOW(windowCx, window::Context);
    BELOW(coreCx, core::Context);
    BELOW(servicesCx, services::Context);
    BELOW(chatCx, chat::Context);
    BELOW(resultsCx, results::Context);
    BELOW(matchCx, match::Context);
    m.Cover(sizeof(cx));
}

TEST_F(Contexts, Session)
{
    const session::Context& cx = c;
    Members m("session::Context");
    SAME(plat);
    SAME(game);
    m.Bound("Table", cx.Table, c.Table());
    m.Bound("prop", cx.prop, static_cast<state::PropLink&>(c.rewards));
    SAME(core);
    SAME(window);
    SAME(services);
    SAME(chat);
    SAME(match);
    SAME(rewards);
    WINDOW(MainForm);
    WINDOW(frmZhahu);
    WINDOW(frmReconnect);
    WINDOW(frmExit);
    WINDOW(frmOtherExit);
    WINDOW(Talk);
    WINDOW(huifu);
    WINDOW(frmBiaoqing);
    WINDOW(Score);
    WINDOW(Hero);
    WINDOW(Information);
    BELOW(windowCx, window::Context);
    BELOW(coreCx, core::Context);
    BELOW(servicesCx, services::Context);
    BELOW(chatCx, chat::Context);
    BELOW(resultsCx, results::Context);
    BELOW(autoplayCx, autoplay::Context);
    BELOW(matchCx, match::Context);
    BELOW(rewardsCx, rewards::Context);
    m.Cover(sizeof(cx));
}

TEST_F(Contexts, Input)
{
    const input::Context& cx = c;
    Members m("input::Context");
    SAME(plat);
    SAME(game);
    m.Bound("Table", cx.Table, c.Table());
    SAME(core);
    SAME(window);
    SAME(services);
    SAME(rewards);
    WINDOW(MainForm);
    WINDOW(frmZhahu);
    WINDOW(frmExit);
    WINDOW(Talk);
    WINDOW(huifu);
    WINDOW(frmBiaoqing);
    WINDOW(Score);
    WINDOW(Hero);
    WINDOW(Information);
    BELOW(windowCx, window::Context);
    BELOW(coreCx, core::Context);
    BELOW(chatCx, chat::Context);
    BELOW(rewardsCx, rewards::Context);
    BELOW(sessionCx, session::Context);
    m.Cover(sizeof(cx));
}

TEST_F(Contexts, Dispatch)
{
    const dispatch::Context& cx = c;
    Members m("dispatch::Context");
    SAME(plat);
    SAME(game);
    m.Bound("Table", cx.Table, c.Table());
    SAME(core);
    SAME(window);
    SAME(services);
    SAME(chat);
    SAME(results);
    SAME(match);
    SAME(rewards);
    SAME(dispatch);
    WINDOW(MainForm);
    WINDOW(frmZhahu);
    WINDOW(frmExit);
    WINDOW(frmOtherExit);
    WINDOW(Score);
    WINDOW(Hero);
    BELOW(windowCx, window::Context);
    BELOW(coreCx, core::Context);
    BELOW(resultsCx, results::Context);
    BELOW(autoplayCx, autoplay::Context);
    BELOW(matchCx, match::Context);
    BELOW(rewardsCx, rewards::Context);
    BELOW(sessionCx, session::Context);
    m.Cover(sizeof(cx));
}

// Table play's view: the table state, the board, the seats, the scale and
// the decision are the client's, each by its own name in the shared state.
TEST_F(Contexts, TableModel)
{
    const table::TableModel& cx = c.Table();
    Members m("table::TableModel");
    m.Bound("state", cx.state, c.table);
    m.Bound("board", cx.board, static_cast<table::TableBoard&>(*c.MainForm));
    m.Bound("players", cx.players, c.game.Players);
    m.Bound("laid", cx.laid, c.game.LaidTileImages);
    m.Bound("scaleX", cx.scaleX, c.game.ScaleX);
    m.Bound("scaleY", cx.scaleY, c.game.ScaleY);
    m.Bound("decision.OpSent", cx.decision.OpSent, c.game.OpSent);
    m.Bound("decision.AllowedOps", cx.decision.AllowedOps, c.game.AllowedOps);
    m.Bound("decision.Countdown", cx.decision.Countdown, c.game.Countdown);
    m.Bound("decision.CountdownStart", cx.decision.CountdownStart, c.game.CountdownStart);
    m.Bound("decision.TurnPhase", cx.decision.TurnPhase, c.game.TurnPhase);
    m.Bound("clock", cx.clock, c.plat.clock);
    HOOK(hooks.LoadTilePicture);
    HOOK(hooks.LoadDiePicture);
    HOOK(hooks.LoadCompassPicture);
    HOOK(hooks.PlayEffect);
    HOOK(hooks.SpeakTile);
    HOOK(hooks.SendOperation);
    HOOK(hooks.RunDecisionCountdown);
    HOOK(hooks.DealStarted);
    HOOK(hooks.EndClient);
    m.Cover(sizeof(cx));
}

// What core asks of the subsystems above it: every step of the tick, the
// dispatcher, the chat frame's read and the countdowns' ends.
TEST_F(Contexts, CoreHooks)
{
    const core::UpperHooks& cx = c.core.Hooks;
    Members m("core::UpperHooks");
    m.Hooks("TickStart", cx.TickStart);
    m.Hooks("TickEnd", cx.TickEnd);
    HOOK(Dispatch);
    HOOK(ChatFrameRead);
    HOOK(CountdownEnded);
    m.Cover(sizeof(cx));
}

// The hooks kept in the subsystems' own state.
TEST_F(Contexts, StateHooks)
{
    {
        const services::ServiceHooks& cx = c.services.Hooks;
        Members m("services::ServiceHooks");
        HOOK(GoodsInfoIndex);
        HOOK(GoodsLook);
        m.Cover(sizeof(cx));
    }
    {
        const results::ResultsState& cx = c.results;
        Members m("results::ResultsState");
        HOOK(LoadHandSheet);
    }
}
