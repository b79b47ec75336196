// What the prop plug-in hears, in order: a plug-in library of our own,
// loaded by the real loader from the program's folder, writes down every
// call; the client seats four players, plays a drawn hand with a treasure
// box picked by the mouse, starts the next hand, loses and regains the link
// and leaves through the exit window.

#include "support/mouse.h"
#include "core/exit_windows.h"
#include "session/startup.h"
#include "core/scheduler.h"
#include "dispatch/table_fixture.h"
#include "platform/prop_plugin_loader.h"
#include "results/result_forms.h"
#include "rewards/prop_pump.h"
#include "window/layout.h"
#include "window/main_form.h"
#include "session/leaving.h"
#include "support/program_clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using protocol::GameFrame;

namespace {

// A client like the tests' own, but with the program's plug-in loader.
struct LoadedTable {
    FakeClock clock;
    RecordingProcess process;
    RecordingDialogs dialogs;
    FakeTcpLink tcp;
    FakeLobbyLink lobby;
    platform::InstanceLock instance{TestClient::UniqueLockName()};
    RecordingSoundDevice sound;
    FakeWebPanels web;
    RecordingShell shell;
    FakeUdpLink udp;
    platform::LibraryPropPluginLoader plugins;
    FakeHttpGet http;
    Client client{{clock, process, dialogs, tcp, lobby, instance, sound, web, shell, udp, plugins}};
    Client& c = client;
    window::MainForm& f = *client.MainForm;
    QTemporaryDir logFolder;
    QString logPath = QDir(logFolder.path()).filePath(QStringLiteral("calls.log"));

    LoadedTable()
    {
        qputenv("MJ_PROP_PLUGIN_LOG", logPath.toLocal8Bit());
        qputenv("MJ_PROP_PLUGIN_STEPS", "50,2");
        c.core.LobbyTitle = lobby.title;
        c.plat.http = &http;
        window::InitPicIds(c);
        window::LayoutTableControls(c);
        c.core.AppPath = QStringLiteral(MJ_LOGGING_PLUGIN_FOLDER);
        c.core.CmdLineField14 = 1;
        c.core.UserName = "alice";
        c.game.Players[0].Name = "alice";
        c.game.InputEnabled = -1;
        c.window.Sound.SoundOn = 0;
        tcp.state = platform::TcpLink::Connected;
        f.move(40, 30);
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    ~LoadedTable()
    {
        f.hide();
        qunsetenv("MJ_PROP_PLUGIN_LOG");
        qunsetenv("MJ_PROP_PLUGIN_STEPS");
    }

    void Deliver(const GameFrame& frame)
    {
        c.core.RecvRing.Append(frame.data(), protocol::kFrameSize);
        core::ReadMsg(c);
        dispatch::DispatchServerMsg(c, c.core.CurMsg);
    }
    // The four seats' names, then their user records, each record allowing
    // the plug-in; the first record starts it.
    void Seat(const std::array<User, 4>& users)
    {
        for (int i = 0; i < 4; ++i)
            Deliver(SeatNameFrame(1 << i, users[static_cast<std::size_t>(i)].account));
        for (const User& u : users) {
            GameFrame frame = UserFrame(u);
            frame[protocol::user_info_byte::NoPlugin] = 0;
            Deliver(frame);
        }
    }
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            core::TimerBong_Timer(c);
    }
    QStringList Calls() const
    {
        QFile file(logPath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The calls since the last look.
    QStringList NewCalls()
    {
        const QStringList all = Calls();
        const QStringList fresh = all.mid(seen_);
        seen_ = static_cast<int>(all.size());
        return fresh;
    }

private:
    int seen_ = 0;
};

// Views 0-3 hold seat bits 1, 8, 4, 2 after seating with the own seat 0.
constexpr std::array<int, 4> kBitOfView = {1, 8, 4, 2};

// Which seats' avatars are shown, by view.
std::array<bool, 4> AvatarsShown(const window::MainForm& f)
{
    return {f.Tou[0].Visible, f.Tou[1].Visible, f.Tou[2].Visible, f.Tou[3].Visible};
}

TEST(PluginCalls, AWholeHandAReconnectAndTheExit)
{
    LoadedTable t;

    // Seating: the first user record starts the plug-in; every seat with
    // money is handed to it, the seat without money is not.
    std::array<User, 4> users = dispatch_test::FourUsers(0);
    users[3].coins = 0;
    t.Seat(users);
    ASSERT_EQ(t.c.rewards.PropPluginState, 2);
    EXPECT_EQ(t.NewCalls(), (QStringList{
                                QStringLiteral("Initdll(alice, DLL, dorvak, 1, 0)"),
                                QStringLiteral("GetBaoInfo()"),
                                QStringLiteral("SetUserinfo(爱丽丝, 1, 0)"),
                                QStringLiteral("rec_state(2, true, 0)"),
                                QStringLiteral("SetUserinfo(鲍勃, 2, 3)"),
                                QStringLiteral("rec_state(2, true, 3)"),
                                QStringLiteral("SetUserinfo(卡罗尔, 4, 2)"),
                                QStringLiteral("rec_state(2, true, 2)"),
                            }));
    // The plug-in draws the seats it was handed, whose avatars are hidden
    // while it is in use at this table: all but dave's (view 1, no money).
    const std::array<bool, 4> onlyDavesShown = {false, true, false, false};
    EXPECT_EQ(AvatarsShown(t.f), onlyDavesShown) << "seated";

    // A frame of the plug-in's, and the line it hands back on the next tick.
    t.Deliver(ServerFrame(protocol::MsgPropPlugin));
    t.Tick();
    EXPECT_EQ(t.f.Sysmsg[0]->List(0), QStringLiteral("有玩家使用了道具"));
    // Its score frame, then a drawn hand: the four seat results and the
    // sixteen settlement frames (the base stake 10 in coins).
    t.Deliver(ServerFrame(protocol::MsgPropPluginScore));
    for (int v = 0; v < 4; ++v)
        t.Deliver(SeatResultFrame(kBitOfView[static_cast<std::size_t>(v)], 0, 1, 0));
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 4; ++k)
            t.Deliver(SettlementFrame(kBitOfView[static_cast<std::size_t>(v)], k,
                                      k == 2 ? std::array<int, 4>{0, 0, 0, 10}
                                             : (k == 3 ? std::array<int, 4>{0, 1, 1, 0} : std::array<int, 4>{})));
    t.Tick();
    EXPECT_EQ(t.NewCalls(), (QStringList{QStringLiteral("Rec_MSG(44)"), QStringLiteral("GetSendBuff()"),
                                         QStringLiteral("Rec_MSG(46)"), QStringLiteral("InitShowEnd()"),
                                         QStringLiteral("GetScoreInfo()")}));

    // The local player's five boxes: one is picked with the mouse.
    ASSERT_TRUE(t.f.ImgProp.Exists(1));
    platform::Image& box = t.f.ImgProp[1];
    ASSERT_TRUE(box.Visible && box.Enabled);
    const QPoint at = testing_support::CentreOf(box);
    QTest::mouseClick(t.f.pic1, Qt::LeftButton, {}, at, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.c.rewards.TreasurePicks[0], 1);
    ASSERT_EQ(t.c.rewards.PropTimerOn, -1);
    for (int step = 0; step < 2; ++step)
        rewards::TimerProp_Timer(t.c);
    EXPECT_EQ(t.NewCalls(), (QStringList{QStringLiteral("ShowGif(1, true)"), QStringLiteral("ShowGif(1, false)"),
                                         QStringLiteral("InitShowNext(false)")}));
    // The drawn hand's sheet with the prop result at the foot of the local
    // seat's column.
    const platform::ListBox& sheet = *t.c.Score->State[0];
    const int lines = sheet.ListCount();
    ASSERT_GE(lines, 5);
    EXPECT_EQ(sheet.List(0), QStringLiteral("      黄  庄"));
    EXPECT_EQ(sheet.List(lines - 3), QStringLiteral("使用道具"));
    EXPECT_EQ(sheet.List(lines - 2), QStringLiteral("+30金币"));
    EXPECT_EQ(t.f.Cash[0].Caption, QStringLiteral("10030金币"));
    EXPECT_TRUE(t.c.core.SchedReady.On);
    EXPECT_EQ(AvatarsShown(t.f), onlyDavesShown) << "the hand's end";

    // The next hand's first deal frame.
    t.Deliver(Frame(protocol::MsgDeal, 1, {0, 0, 0, 0}));
    EXPECT_EQ(t.NewCalls(), QStringList{QStringLiteral("InitShowNext(true)")});
    EXPECT_EQ(AvatarsShown(t.f), onlyDavesShown) << "the next deal";

    // The link is lost; the login goes out again; the server takes the
    // reconnect.
    t.tcp.state = platform::TcpLink::Closed;
    t.c.core.SchedWatch.Start();
    t.Tick();
    t.tcp.state = platform::TcpLink::Connected;
    t.c.core.SchedLogin.Start();
    t.Tick(4);
    t.Deliver(Frame(protocol::MsgReconnectReply, 0, {0, 0, 0, 1}));
    EXPECT_EQ(t.NewCalls(), (QStringList{QStringLiteral("rec_state(3, false, 0)"),
                                         QStringLiteral("rec_state(3, true, 0)"),
                                         QStringLiteral("rec_state(3, true, 0)")}));
    EXPECT_EQ(AvatarsShown(t.f), onlyDavesShown) << "the reconnect";

    // Leaving through the exit window.
    session::frmExit_pbCloseMe_Click(t.c);
    EXPECT_EQ(t.NewCalls(), (QStringList{QStringLiteral("UpdataMyProp(false)"), QStringLiteral("InitExit(0)")}));
    EXPECT_EQ(t.c.rewards.PropPluginState, 0);
    EXPECT_FALSE(t.process.ended);
}

// ---- the seat record's calls with a scripted plug-in -----------------------------

TEST(PluginCalls, ASeatIsToldToThePluginThatTurnedItDown)
{
    dispatch_test::Table t;
    auto plugin = std::make_shared<FakePropPlugin>();
    plugin->setUserinfoResults = {false};
    t.client.rewards.SetPlugin(plugin);
    t.client.rewards.PropPluginState = 1;
    t.client.rewards.PropPluginReady = -1;
    std::array<User, 4> users = dispatch_test::FourUsers(0);
    for (int i = 0; i < 4; ++i)
        t.Deliver(SeatNameFrame(1 << i, users[static_cast<std::size_t>(i)].account));
    t.client.core.CmdLineField14 = 1;
    GameFrame own = UserFrame(users[0]);
    own[protocol::user_info_byte::NoPlugin] = 0;
    t.Deliver(own);
    EXPECT_EQ(t.client.rewards.PropPluginState, -1);
    // The object stays, and still hears that the seat is taken.
    EXPECT_EQ(plugin->calls.filter(QStringLiteral("rec_state")), QStringList{QStringLiteral("rec_state(2, true, 0)")});
    EXPECT_EQ(plugin->Count(QStringLiteral("InitExit")), 1);
}

} // namespace

namespace {

TEST(PluginCalls, TheTableWindowsUnloadStopsAndReleasesThePlugin)
{
    for (int16_t state : {int16_t{2}, int16_t{-1}}) {
        dispatch_test::Table t;
        auto plugin = std::make_shared<FakePropPlugin>();
        t.client.rewards.SetPlugin(plugin);
        t.client.rewards.PropPluginState = state;
        session::Form_Unload(t.client);
        EXPECT_EQ(plugin->Count(QStringLiteral("InitExit")), state > 0 ? 1 : 0) << state;
        if (state > 0) {
            EXPECT_TRUE(plugin->calls.contains(QStringLiteral("InitExit(1)")));
        }
        EXPECT_TRUE(t.client.rewards.Holds(nullptr)) << state;
        EXPECT_EQ(plugin.use_count(), 1) << state;
    }
}

} // namespace

// ---- a plug-in that fails inside the 50 ms tick ------------------------------------

namespace {

struct TickCall {
    const char* name;
    const char* call; // as the plug-in writes it down
};
void PrintTo(const TickCall& c, std::ostream* os) { *os << c.name; }

class PluginFailsInTheTick : public ::testing::TestWithParam<TickCall> {
protected:
    void SetUp() override { qputenv("MJ_PROP_PLUGIN_FAILS", GetParam().call); }
    void TearDown() override { qunsetenv("MJ_PROP_PLUGIN_FAILS"); }
};

// The plug-in, loaded by the program's loader, fails at one of the calls the
// tick makes on it: F1 at the end of a decision countdown that reached the
// time-outs' limit, the lost link, the reconnect frame going out. The table
// goes on: the reconnect completes, its reply is read, keep-alives go out.
TEST_P(PluginFailsInTheTick, TheClientGoesOn)
{
    LoadedTable t;
    testing_support::ProgramClock clock(t.c, t.clock);
    t.Seat(dispatch_test::FourUsers(0));
    ASSERT_GT(t.c.rewards.PropPluginState, 0);
    core::CoreState& s = t.c.core;
    s.ConnectMode = 0;
    s.ServerHost = QStringLiteral("127.0.0.1");
    s.ServerPort = 7000;
    s.ReconnectArmed = true;
    s.SchedWatch.Start();
    t.f.TimerBong->SetEnabled(true);
    t.f.TimerKeepAlive->SetEnabled(true);

    // The player's own decision runs out, and it is the first time-out the
    // server allows: the client presses F1 for the player.
    GameState& g = t.c.game;
    g.TimeoutLimit = 1;
    g.CountdownKindFlag = -1;
    g.TurnPhase = 0;
    g.Countdown = 0;
    s.SchedDecision.Start();
    ASSERT_TRUE(clock.RunUntil([&s] { return !s.SchedDecision.On; }, 3000));
    EXPECT_EQ(g.TurnPhase, 3);

    // The link is lost; the reconnect connects again and the server takes it.
    t.tcp.PeerCloses();
    ASSERT_TRUE(clock.RunUntil([&t] { return t.tcp.connects == 1; }, 6000));
    t.tcp.state = platform::TcpLink::Connected;
    t.tcp.sent.clear();
    ASSERT_TRUE(clock.RunUntil([&t] { return t.tcp.FramesSent(protocol::CmdReconnect) == 1; }, 1000));
    t.tcp.Arrive(testing_support::Bytes(testing_support::FrameBuilder(protocol::MsgReconnectReply).Byte(15, 1)));
    ASSERT_TRUE(clock.RunUntil(
        [&t] { return t.f.Sysmsg[0]->ListCount() > 0 && t.f.Sysmsg[0]->List(0) == QStringLiteral("正在重连服务器，请等待...！"); },
        1000));

    t.tcp.sent.clear();
    clock.Run(10000);
    EXPECT_GE(t.tcp.FramesSent(protocol::CmdKeepAlive), 2);
    EXPECT_TRUE(t.Calls().contains(QString::fromLatin1(GetParam().call)));
    EXPECT_FALSE(t.c.frmReconnect->Loaded);
    EXPECT_FALSE(t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(PluginCalls, PluginFailsInTheTick,
                         ::testing::Values(TickCall{"F1_for_the_player", "SetKeyDown(112)"},
                                           TickCall{"link_lost", "rec_state(3, false, 0)"},
                                           TickCall{"reconnect_frame_sent", "rec_state(3, true, 0)"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
