// The reconnect beside the lobby's own requests, on the program's clock: a
// new connection the lobby asks for while the player is logged in ends in
// the reconnect and stays up, and every way back to the lobby ends the
// reconnect, so the next table starts with a login.
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "core/login_watch.h"
#include "core/reconnect.h"
#include "session/leaving.h"
#include "session/startup.h"
#include "support/frame_builder.h"
#include "support/mouse.h"
#include "support/program_clock.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace core;
using namespace protocol;
using testing_support::Bytes;
using testing_support::FrameBuilder;
using testing_support::ProgramClock;
using testing_support::TestClient;
using Link = platform::TcpLink;

namespace {

const QString kNoAnswer = QStringLiteral("服务器没有响应！");

struct LoggedIn : ::testing::Test {
    TestClient t;
    ProgramClock clock{t.client, t.clock};

    void SetUp() override
    {
        ASSERT_TRUE(session::Form_Load(
            t.client, QStringLiteral("alice$secret$game.example$7000$上海$0$$0$$$0$Lobby$Table$0$0$"), QSize(1280, 1024)));
        t.lobby.title = QStringLiteral("Olvenhall"); // the main lobby's title after start-up
        t.tcp.state = Link::Connected;
        ASSERT_EQ(LoginSent(), CmdLogin);
        t.tcp.Arrive(Bytes(FrameBuilder(MsgLoginReply).Byte(15, LoginAccepted)));
        ASSERT_TRUE(SystemLineComes(QStringLiteral("连接服务器成功！")));
        ASSERT_TRUE(t.client.core.ReconnectArmed);
    }

    QString SystemLine() const
    {
        const platform::ListBox& box = *t.client.MainForm->Sysmsg[0];
        return box.ListCount() > 0 ? box.List(0) : QString();
    }
    // Lets time pass until the newest system line is `line`, at most
    // `limitMs`; says whether it came.
    bool SystemLineComes(const QString& line, int limitMs = 1000)
    {
        return clock.RunUntil([&] { return SystemLine() == line; }, limitMs);
    }
    // The server refuses the connection the lobby's 0x16 started (the
    // connections before it: `connectsBefore`): the failure is told, and no
    // reconnect follows (no attempt of the client's own, no reconnect
    // frame); when the server is back the lobby's next 0x16 logs in.
    void RefusedWithoutAReconnectThenLogsIn(int connectsBefore)
    {
        t.tcp.Fails(Link::ConnectFailed);
        ASSERT_TRUE(SystemLineComes(QStringLiteral("连接服务器失败！")));

        t.tcp.sent.clear();
        clock.Run(10000);
        EXPECT_EQ(t.tcp.connects, connectsBefore + 1) << "no attempt of the client's own after the lobby's";
        EXPECT_FALSE(t.client.frmReconnect.IfMade() && t.client.frmReconnect->Loaded);
        EXPECT_EQ(t.tcp.FramesSent(CmdReconnect), 0);

        t.lobby.Send(LobbyMsgConnect);
        t.tcp.state = Link::Connected;
        EXPECT_EQ(LoginSent(), CmdLogin);
        EXPECT_FALSE(t.process.ended);
    }
    // The link is lost, and the reconnect's next attempt connects and sends
    // its reconnect frame.
    void ReconnectAttemptSent()
    {
        const int connects = t.tcp.connects;
        t.tcp.PeerCloses();
        ASSERT_TRUE(clock.RunUntil([&] { return t.tcp.connects > connects; }, 6000)) << "no reconnect attempt";
        t.tcp.state = Link::Connected;
        ASSERT_EQ(LoginSent(), CmdReconnect);
    }
    // The lobby's 0x16: the new connection stands and the login goes out.
    void LobbysConnectLoginSent()
    {
        t.lobby.Send(LobbyMsgConnect);
        ASSERT_TRUE(t.client.core.LoginPending);
        t.tcp.state = Link::Connected;
        ASSERT_EQ(LoginSent(), CmdLogin);
    }
    // Clears what was sent, lets time pass until a login or reconnect frame
    // goes out and gives its kind (0 when none went out within two seconds).
    int LoginSent()
    {
        t.tcp.sent.clear();
        int kind = 0;
        clock.RunUntil(
            [this, &kind] {
                kind = t.tcp.FramesSent(CmdLogin) > 0 ? CmdLogin : t.tcp.FramesSent(CmdReconnect) > 0 ? CmdReconnect : 0;
                return kind != 0;
            },
            2000);
        return kind;
    }
};

// The link as the lobby's 0x16 finds it: standing (the table's reconnect
// only armed by the login), or lost this long before, while the reconnect
// counts down to its first attempt or makes its attempts.
struct LinkBefore {
    const char* name;
    int lostMsBefore; // 0: it stands
};
void PrintTo(const LinkBefore& l, std::ostream* os) { *os << l.name; }

class LobbysConnect : public LoggedIn, public ::testing::WithParamInterface<LinkBefore> {
protected:
    // The link as the row has it, then the lobby's 0x16; says how many
    // connections were made before it.
    int ConnectFromTheRowsLink()
    {
        if (const int lost = GetParam().lostMsBefore; lost > 0) {
            t.tcp.PeerCloses();
            clock.Run(lost);
            EXPECT_TRUE(t.client.frmReconnect->Loaded) << "the lost link's reconnect did not start";
        }
        const int connects = t.tcp.connects;
        t.lobby.Send(LobbyMsgConnect);
        EXPECT_EQ(t.tcp.state, Link::Connecting);
        EXPECT_EQ(t.tcp.connects, connects + 1);
        return connects;
    }
};

// The lobby asks for a new connection while the player is logged in, and
// the server takes five seconds to accept it: the client is at a new table,
// as after a fresh start. The old table's reconnect does not take over; the
// login goes out once the connection stands, and the connection stands
// from then on, with its keep-alives.
TEST_P(LobbysConnect, ANewConnectionThatTakesLongLogsInAtTheNewTable)
{
    const int connects = ConnectFromTheRowsLink();
    ASSERT_FALSE(HasFailure());
    clock.Run(5000);
    EXPECT_FALSE(t.client.frmReconnect.IfMade() && t.client.frmReconnect->Loaded);
    EXPECT_EQ(t.tcp.connects, connects + 1) << "only the lobby's";

    t.tcp.state = Link::Connected;
    ASSERT_EQ(LoginSent(), CmdLogin);
    t.tcp.Arrive(Bytes(FrameBuilder(MsgLoginReply).Byte(15, LoginAccepted)));
    ASSERT_TRUE(SystemLineComes(QStringLiteral("连接服务器成功！")));

    t.tcp.sent.clear();
    clock.Run(2 * static_cast<int>(kLoginReplyWaitMs));
    EXPECT_EQ(t.tcp.state, Link::Connected);
    EXPECT_NE(SystemLine(), kNoAnswer);
    EXPECT_GE(t.tcp.FramesSent(CmdKeepAlive), 2 * static_cast<int>(kLoginReplyWaitMs) / 5000 - 1);
    EXPECT_EQ(t.tcp.FramesSent(CmdReconnect), 0);
    EXPECT_EQ(t.tcp.connects, connects + 1);
    EXPECT_FALSE(t.process.ended);
}

// The server refuses the connection the lobby asked for: the failure is
// told, the old table's reconnect does not take over, and the lobby's next
// 0x16 logs in.
TEST_P(LobbysConnect, ARefusedNewConnectionIsNotReconnected)
{
    const int connects = ConnectFromTheRowsLink();
    ASSERT_FALSE(HasFailure());
    RefusedWithoutAReconnectThenLogsIn(connects);
}

INSTANTIATE_TEST_SUITE_P(
    LoggedIn, LobbysConnect,
    ::testing::Values(LinkBefore{"LinkStanding", 0}, LinkBefore{"WhileTheReconnectCountsDown", 500},
                      LinkBefore{"WhileTheReconnectAttempts", 4500}),
    [](const auto& info) { return std::string(info.param.name); });

// The link is lost and the reconnect makes its attempts; the player leaves
// through the exit window, whose steps let events run (the plug-in's last
// word, the leave frame's way out) while the reconnect's timers are due:
// no attempt is made once the window's leave is chosen.
TEST_F(LoggedIn, TheExitWindowEndsTheReconnectBeforeItLetsEventsRun)
{
    t.tcp.PeerCloses();
    clock.Run(4500);
    ASSERT_TRUE(t.client.frmReconnect->Loaded);
    t.tcp.Fails(Link::ConnectFailed);
    ASSERT_TRUE(t.client.frmReconnect->TimerCount->Enabled());

    // Every round of events inside the leave runs the reconnect's timers
    // that are on.
    int rounds = 0;
    t.clock.onEvents = [this, &rounds] {
        ++rounds;
        core::ReconnectForm* r = t.client.frmReconnect.IfMade();
        if (r && r->TimerReconnect->Enabled())
            core::TimerReconnect_Timer(t.client);
        if (r && r->TimerCount->Enabled())
            core::TimerCount_Timer(t.client);
    };
    const int connects = t.tcp.connects;
    session::OpenExitWindow(t.client);
    t.client.frmExit->pbCloseMe.Click();
    t.clock.onEvents = nullptr;
    EXPECT_GT(rounds, 0) << "the leave let no events run";
    EXPECT_EQ(t.tcp.connects, connects) << "the reconnect made an attempt inside the leave";
    EXPECT_FALSE(t.client.frmReconnect->Loaded);
    EXPECT_FALSE(t.client.core.ReconnectArmed);
}

// Every way back to the lobby ends the table's reconnect: one armed by the
// table's login, or one already running for a lost link. The lobby then
// sends the client to a table whose server refuses it: the failure is told,
// no reconnect follows (no attempt of the client's own, no reconnect frame),
// and when the server is back the lobby's next 0x16 logs in.
struct WayBack {
    const char* name;
    // The link is lost this long before the way back (0: it stands).
    int linkLostMsBefore;
    std::function<void(LoggedIn&)> go;
};
void PrintTo(const WayBack& w, std::ostream* os) { *os << w.name; }

class WaysBack : public LoggedIn, public ::testing::WithParamInterface<WayBack> {};

TEST_P(WaysBack, EndTheReconnectSoThatTheNextTableLogsIn)
{
    const WayBack& way = GetParam();
    if (way.linkLostMsBefore > 0) {
        t.tcp.PeerCloses();
        clock.Run(way.linkLostMsBefore);
        ASSERT_TRUE(t.client.frmReconnect->Loaded);
        t.tcp.Fails(Link::ConnectFailed);
    }
    way.go(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(t.client.core.ReconnectArmed);
    EXPECT_FALSE(t.client.frmReconnect->Loaded);
    const int connectsBefore = t.tcp.connects;

    t.lobby.Send(LobbyMsgConnect);
    RefusedWithoutAReconnectThenLogsIn(connectsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    LoggedIn, WaysBack,
    ::testing::Values(
        // The lobby's leave now (0x400) while the reconnect makes its
        // attempts, and within its first second, while it counts down to
        // the first.
        WayBack{"LobbysIdleWhileTheReconnectAttempts", 4500, [](LoggedIn& l) { l.t.lobby.Send(LobbyMsgIdle); }},
        WayBack{"LobbysIdleInTheReconnectsFirstSecond", 500, [](LoggedIn& l) { l.t.lobby.Send(LobbyMsgIdle); }},
        // The lobby's leave if possible (0x303): outside a hand, with no
        // login pending, the client leaves.
        WayBack{"LobbysLeaveWhileTheReconnectAttempts", 4500,
                [](LoggedIn& l) {
                    ASSERT_FALSE(l.t.client.game.InGame);
                    ASSERT_FALSE(l.t.client.core.LoginPending);
                    l.t.lobby.Send(LobbyMsgLeave);
                    EXPECT_EQ(l.t.lobby.posted.back(), LobbyMsgIdle);
                }},
        WayBack{"ExitWindowWhileTheReconnectAttempts", 4500,
                [](LoggedIn& l) {
                    session::OpenExitWindow(l.t.client);
                    l.t.client.frmExit->pbCloseMe.Click();
                }},
        // After another player's leaving the game cannot go on: the start
        // button leads back to the lobby, with the connection standing.
        WayBack{"StartButtonAfterAnotherPlayerLeft", 0,
                [](LoggedIn& l) {
                    l.t.client.core.LeaveAfterHand = true;
                    window::MainForm& f = *l.t.client.MainForm;
                    QTest::mouseClick(f.pic1, Qt::LeftButton, {}, testing_support::CentreOf(f.AnNiu[2]));
                    ASSERT_TRUE(f.isMinimized());
                }},
        // A server notice, then its OK.
        WayBack{"NoticesOk", 0,
                [](LoggedIn& l) {
                    l.t.tcp.Arrive(Bytes(FrameBuilder(MsgServerNotice)));
                    ASSERT_TRUE(l.clock.RunUntil(
                        [&l] { return l.t.client.frmOtherExit.IfMade() && l.t.client.frmOtherExit->Visible(); },
                        5000));
                    l.t.client.frmOtherExit->imgOK.Click();
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A connection attempt that ends without the answer to its login frame, or
// a lost link that the reconnect brought back: no login is under way any
// more, and the lobby's 0x303 outside a hand is answered as at a table the
// client reached without a loss: the client leaves (its leave frame on a
// connection that stands) and answers 0x400.
struct AttemptEnd {
    const char* name;
    std::function<void(LoggedIn&)> go;
};
void PrintTo(const AttemptEnd& a, std::ostream* os) { *os << a.name; }

class AttemptEnds : public LoggedIn, public ::testing::WithParamInterface<AttemptEnd> {};

TEST_P(AttemptEnds, TheLobbysLeaveIsAnsweredAsWithNoLoginUnderWay)
{
    GetParam().go(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(t.client.core.LoginPending);
    ASSERT_FALSE(t.client.game.InGame);
    const bool connected = t.tcp.state == Link::Connected;
    t.tcp.sent.clear();
    t.lobby.posted.clear();
    t.lobby.Send(LobbyMsgLeave);
    EXPECT_EQ(t.lobby.posted, std::vector<uint32_t>{LobbyMsgIdle});
    EXPECT_EQ(t.tcp.FramesSent(CmdLeaveTable), connected ? 1 : 0);
    EXPECT_EQ(t.tcp.state, Link::Closed);
    EXPECT_TRUE(t.client.MainForm->isMinimized()) << "the session was not reset";
}

INSTANTIATE_TEST_SUITE_P(
    LoggedIn, AttemptEnds,
    ::testing::Values(
        AttemptEnd{"ReconnectAccepted",
                   [](LoggedIn& l) {
                       l.ReconnectAttemptSent();
                       ASSERT_TRUE(l.t.client.core.LoginPending);
                       l.t.tcp.Arrive(Bytes(FrameBuilder(MsgReconnectReply).Byte(15, 1)));
                       ASSERT_TRUE(l.SystemLineComes(QStringLiteral("正在重连服务器，请等待...！")));
                   }},
        // The reconnect's attempt is lost before its answer; the next one
        // waits for the reconnect's timer.
        AttemptEnd{"ReconnectAttemptLostBeforeItsReply",
                   [](LoggedIn& l) {
                       l.ReconnectAttemptSent();
                       l.t.tcp.PeerCloses();
                       l.clock.Run(500);
                   }},
        AttemptEnd{"LobbysConnectRefused",
                   [](LoggedIn& l) {
                       l.t.lobby.Send(LobbyMsgConnect);
                       l.t.tcp.Fails(Link::ConnectFailed);
                       ASSERT_TRUE(l.SystemLineComes(QStringLiteral("连接服务器失败！")));
                   }},
        AttemptEnd{"LobbysConnectHungUpBeforeTheLoginReply",
                   [](LoggedIn& l) {
                       l.LobbysConnectLoginSent();
                       l.t.tcp.PeerCloses();
                       ASSERT_TRUE(l.SystemLineComes(QStringLiteral("连接服务器失败！")));
                   }},
        AttemptEnd{"LobbysConnectUnanswered",
                   [](LoggedIn& l) {
                       l.LobbysConnectLoginSent();
                       ASSERT_TRUE(l.SystemLineComes(kNoAnswer, static_cast<int>(kLoginReplyWaitMs) + 1000));
                   }},
        // A refused login ends the client; until then the lobby's word is
        // taken as at no table.
        AttemptEnd{"LobbysConnectLoginRefused",
                   [](LoggedIn& l) {
                       l.LobbysConnectLoginSent();
                       l.t.tcp.Arrive(Bytes(FrameBuilder(MsgLoginReply).Byte(15, LoginAccountRefused)));
                       ASSERT_TRUE(l.clock.RunUntil([&l] { return l.t.process.ended; }, 1000));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
