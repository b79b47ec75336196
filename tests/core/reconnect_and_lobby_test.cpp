// The reconnect beside the lobby's own requests, on the program's clock: a
// new connection the lobby asks for while the player is logged in ends in
// the reconnect and stays up, and the lobby's leave on a lost link ends the
// reconnect, so the next table starts with a login.
#include "core/lobby.h"
#include "core/login_watch.h"
#include "core/reconnect.h"
#include "session/startup.h"
#include "support/frame_builder.h"
#include "support/program_clock.h"
#include "support/test_client.h"
#include "window/main_form.h"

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
        ASSERT_TRUE(clock.RunUntil([this] { return SystemLine() == QStringLiteral("连接服务器成功！"); }, 1000));
        ASSERT_TRUE(t.client.core.ReconnectArmed);
    }

    QString SystemLine() const
    {
        const platform::ListBox& box = *t.client.MainForm->Sysmsg[0];
        return box.ListCount() > 0 ? box.List(0) : QString();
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

// The lobby asks for a new connection while the player is logged in, and
// the server takes five seconds to accept it: the reconnect that the lost
// link starts sends its frame, the server accepts it, and the connection
// stands from then on, with its keep-alives.
TEST_F(LoggedIn, ANewConnectionThatTakesLongEndsInAReconnectThatStays)
{
    t.lobby.Send(LobbyMsgConnect);
    ASSERT_EQ(t.tcp.state, Link::Connecting);
    clock.Run(5000);
    EXPECT_TRUE(t.client.frmReconnect->Loaded);
    EXPECT_EQ(SystemLine(), QStringLiteral("正在重新连接服务器..."));
    EXPECT_EQ(t.tcp.connects, 3) << "the start's, the lobby's and the reconnect's first attempt";

    t.tcp.state = Link::Connected;
    ASSERT_EQ(LoginSent(), CmdReconnect);
    t.tcp.Arrive(Bytes(FrameBuilder(MsgReconnectReply).Byte(15, 1)));
    ASSERT_TRUE(clock.RunUntil([this] { return SystemLine() == QStringLiteral("正在重连服务器，请等待...！"); }, 1000));

    t.tcp.sent.clear();
    clock.Run(2 * static_cast<int>(kLoginReplyWaitMs));
    EXPECT_EQ(t.tcp.state, Link::Connected);
    EXPECT_NE(SystemLine(), kNoAnswer);
    EXPECT_GE(t.tcp.FramesSent(CmdKeepAlive), 2 * static_cast<int>(kLoginReplyWaitMs) / 5000 - 1);
    EXPECT_FALSE(t.client.frmReconnect->Loaded);
    EXPECT_EQ(t.tcp.connects, 3);
    EXPECT_FALSE(t.process.ended);
}

// The link is lost and the reconnect runs; the lobby takes the client off
// the table (0x400) and sends it to a table whose server refuses it. The
// failure is told, the reconnect is over, and when the server is back the
// lobby's next 0x16 logs in.
TEST_F(LoggedIn, TheLobbysLeaveOnALostLinkEndsTheReconnect)
{
    t.tcp.PeerCloses();
    clock.Run(4500);
    ASSERT_TRUE(t.client.frmReconnect->Loaded);
    ASSERT_EQ(t.tcp.connects, 2) << "one attempt of the reconnect";
    t.tcp.Fails(Link::ConnectFailed);

    t.lobby.Send(LobbyMsgIdle);
    EXPECT_FALSE(t.client.core.ReconnectArmed);
    t.lobby.Send(LobbyMsgConnect);
    t.tcp.Fails(Link::ConnectFailed);
    ASSERT_TRUE(clock.RunUntil([this] { return SystemLine() == QStringLiteral("连接服务器失败！"); }, 1000));

    t.tcp.sent.clear();
    clock.Run(10000);
    EXPECT_EQ(t.tcp.connects, 3) << "no attempt of the client's own after the lobby's";
    EXPECT_FALSE(t.client.frmReconnect->Loaded);
    EXPECT_EQ(t.tcp.FramesSent(CmdReconnect), 0);

    t.lobby.Send(LobbyMsgConnect);
    t.tcp.state = Link::Connected;
    EXPECT_EQ(LoginSent(), CmdLogin);
    EXPECT_FALSE(t.process.ended);
}

} // namespace
