// A connection that fails before the server has answered the login, directly
// or (once the proxy has made it) through the SOCKS5 proxy: the table's
// system line says what failed, the lobby hears 0x16 every 200 ms as while a
// connection is made, a 0x16 from the lobby tries again, and no reconnect
// follows. A reconnect frame the server leaves unanswered is a failed
// attempt of the reconnect, which goes on.
#include "core/login_watch.h"

#include "core/lobby.h"
#include "core/reconnect.h"
#include "core/scheduler.h"
#include "session/startup.h"
#include "support/frame_builder.h"
#include "support/program_clock.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include <functional>
#include <gtest/gtest.h>

using namespace core;
using namespace session;
using namespace protocol;
using testing_support::Bytes;
using testing_support::FrameBuilder;
using testing_support::TestClient;
using Link = platform::TcpLink;

namespace {

const QString kConnecting = QStringLiteral("正在连接服务器...");
// The time the server has to answer: the cases state it as it is, not
// from kLoginReplyWaitMs, so that a changed limit shows.
constexpr int kThirtySeconds = 30 * 1000;

enum class Via { Direct, Proxy };
void PrintTo(Via via, std::ostream* os) { *os << (via == Via::Proxy ? "ThroughTheProxy" : "Directly"); }

// A client started by the lobby with a connection to game.example:7000,
// directly or through the SOCKS5 proxy at 127.0.0.1:1080, which takes the
// TCP connection at once.
struct DirectFixture : ::testing::Test {
    TestClient t;

    virtual Via Connection() const { return Via::Direct; }
    bool ViaProxy() const { return Connection() == Via::Proxy; }

    void SetUp() override
    {
        t.tcp.connectsAtOnce = ViaProxy();
        ASSERT_TRUE(Form_Load(t.client,
                              ViaProxy() ? QStringLiteral("alice$secret$game.example$7000$上海$5$127.0.0.1$1080$user$pw$0$"
                                                          "Lobby$Table$0$0$")
                                         : QStringLiteral("alice$secret$game.example$7000$上海$0$$0$$$0$Lobby$Table$0$0$"),
                              QSize(1280, 1024)));
        ASSERT_EQ(t.tcp.connects, 1);
        ASSERT_EQ(t.clock.ms, 0u) << "the start-up let time pass";
        ASSERT_EQ(SystemLines(), QStringList{kConnecting});
        t.lobby.title = QStringLiteral("Olvenhall"); // the main lobby's title after start-up
        t.lobby.posted.clear();
    }
    void Tick(int ms)
    {
        for (int i = 0; i < ms / kTickMs; ++i) {
            t.clock.Advance(kTickMs);
            TimerBong_Timer(t.client);
        }
    }
    QStringList SystemLines() const
    {
        QStringList lines;
        const platform::ListBox& box = *t.client.MainForm->Sysmsg[0];
        for (int i = 0; i < box.ListCount(); ++i)
            lines << box.List(i);
        return lines;
    }
    // Where the client connects: the game server, or the proxy.
    QString Host() const { return ViaProxy() ? QStringLiteral("127.0.0.1") : QStringLiteral("game.example"); }
    int Port() const { return ViaProxy() ? 1080 : 7000; }
    // The server takes the connection (through the proxy: the proxy's
    // handshake makes it) and the login or reconnect frame goes out; its
    // kind.
    int LoginFrameGoesOut()
    {
        t.tcp.sent.clear();
        if (ViaProxy()) {
            t.tcp.Arrive(QByteArray("\x05\x00", 2));
            t.tcp.Arrive(QByteArray("\x05\x00\x00\x01\x0A\x01\x02\x03\x1F\x40", 10));
        } else {
            t.tcp.state = Link::Connected;
            Tick(4 * kTickMs);
        }
        const QByteArray frame = t.tcp.sent.right(kFrameSize);
        return frame.size() == kFrameSize ? static_cast<uint8_t>(frame[frame_byte::Kind]) : -1;
    }
    void LoginGoesOut() { ASSERT_EQ(LoginFrameGoesOut(), CmdLogin); }
    void ServerAcceptsTheLogin() { t.tcp.Arrive(Bytes(FrameBuilder(MsgLoginReply).Byte(15, LoginAccepted))); }
};

struct DirectFailureCase {
    const char* name;
    std::function<void(DirectFixture&)> fail; // makes the attempt fail
    int msToTheLine;                          // from then until the line shows
    QString line;
    Via via = Via::Direct;
};
void PrintTo(const DirectFailureCase& c, std::ostream* os) { *os << c.name; }

class DirectFailureTest : public DirectFixture, public ::testing::WithParamInterface<DirectFailureCase> {
protected:
    Via Connection() const override { return GetParam().via; }
    // Makes the row's attempt fail and lets time pass until the system line
    // changes; the time that took.
    int FailAndWaitForTheLine()
    {
        GetParam().fail(*this);
        const QStringList before = SystemLines();
        int waited = 0;
        while (SystemLines() == before && waited <= 2 * static_cast<int>(kLoginReplyWaitMs)) {
            Tick(kTickMs);
            waited += kTickMs;
        }
        return waited;
    }
};

TEST_P(DirectFailureTest, TheLineSaysWhatFailedTheLobbyHears0x16AndItsWordTriesAgain)
{
    const DirectFailureCase& p = GetParam();
    const int waited = FailAndWaitForTheLine();
    EXPECT_EQ(SystemLines(), QStringList{p.line});
    EXPECT_EQ(waited, p.msToTheLine);
    EXPECT_EQ(t.tcp.state, Link::Closed);
    EXPECT_TRUE(t.dialogs.texts.isEmpty()) << t.dialogs.texts.join('\n').toStdString();

    // No connection stands: the lobby hears so every 200 ms, and nothing
    // else; the client makes no attempt of its own and opens no reconnect.
    t.lobby.posted.clear();
    Tick(2000);
    EXPECT_EQ(t.lobby.posted, std::vector<uint32_t>(10, LobbyMsgConnect));
    EXPECT_EQ(t.tcp.connects, 1);
    EXPECT_FALSE(t.client.frmReconnect->Loaded);
    EXPECT_FALSE(t.process.ended);
    Tick(kLoginReplyWaitMs);
    EXPECT_EQ(SystemLines(), QStringList{p.line});

    // The lobby's 0x16 tries again; this time the server is there and
    // answers, and its answer ends the watch.
    t.lobby.Send(LobbyMsgConnect);
    EXPECT_EQ(t.tcp.connects, 2);
    EXPECT_EQ(t.tcp.host, Host());
    EXPECT_EQ(t.tcp.port, Port());
    LoginGoesOut();
    ServerAcceptsTheLogin();
    Tick(2 * kTickMs);
    EXPECT_EQ(SystemLines(), QStringList{QStringLiteral("连接服务器成功！")});
    Tick(2 * kLoginReplyWaitMs);
    EXPECT_EQ(SystemLines(), QStringList{QStringLiteral("连接服务器成功！")});
    EXPECT_EQ(t.tcp.state, Link::Connected);
}

// No login is under way once the attempt failed: the lobby's 0x303 is
// answered as at no table (the client leaves and answers 0x400), never as
// while a login is pending (0x466).
TEST_P(DirectFailureTest, TheLobbysLeaveIsThenAnsweredAsAtNoTable)
{
    FailAndWaitForTheLine();
    ASSERT_EQ(SystemLines(), QStringList{GetParam().line});
    EXPECT_FALSE(t.client.core.LoginPending);
    t.lobby.posted.clear();
    t.lobby.Send(LobbyMsgLeave);
    EXPECT_EQ(t.lobby.posted, std::vector<uint32_t>{LobbyMsgIdle});
    EXPECT_TRUE(t.client.MainForm->isMinimized()) << "the client did not leave";
}

INSTANTIATE_TEST_SUITE_P(
    LoginWatch, DirectFailureTest,
    ::testing::Values(
        DirectFailureCase{"unresolved", [](DirectFixture& f) { f.t.tcp.Fails(Link::HostNotFound); }, kTickMs,
                    QStringLiteral("找不到服务器！")},
        DirectFailureCase{"refused", [](DirectFixture& f) { f.t.tcp.Fails(Link::ConnectFailed); }, kTickMs,
                    QStringLiteral("连接服务器失败！")},
        DirectFailureCase{"hangs_up_before_the_reply",
                    [](DirectFixture& f) {
                        f.LoginGoesOut();
                        f.t.tcp.PeerCloses();
                    },
                    kTickMs, QStringLiteral("连接服务器失败！")},
        // The connection stays in the making: 30 s from the start.
        DirectFailureCase{"never_connects", [](DirectFixture&) {}, kThirtySeconds, QStringLiteral("服务器没有响应！")},
        // 30 s from the login frame.
        DirectFailureCase{"never_answers", [](DirectFixture& f) { f.LoginGoesOut(); }, kThirtySeconds,
                    QStringLiteral("服务器没有响应！")},
        // Half a frame, then nothing: what came of the frame is dropped, so
        // the login task tells the lobby again.
        DirectFailureCase{"sends_half_a_frame",
                    [](DirectFixture& f) {
                        f.LoginGoesOut();
                        f.t.tcp.Arrive(QByteArray(100, '\x01'));
                    },
                    kThirtySeconds, QStringLiteral("服务器没有响应！")},
        // Through the proxy, once its handshake has made the connection and
        // the login has gone out, the game server is watched as directly.
        DirectFailureCase{"proxy_then_the_server_hangs_up_before_the_reply",
                    [](DirectFixture& f) {
                        f.LoginGoesOut();
                        f.t.tcp.PeerCloses();
                    },
                    kTickMs, QStringLiteral("连接服务器失败！"), Via::Proxy},
        DirectFailureCase{"proxy_then_the_server_never_answers", [](DirectFixture& f) { f.LoginGoesOut(); },
                    kThirtySeconds, QStringLiteral("服务器没有响应！"), Via::Proxy},
        DirectFailureCase{"proxy_then_the_server_sends_half_a_frame",
                    [](DirectFixture& f) {
                        f.LoginGoesOut();
                        f.t.tcp.Arrive(QByteArray(100, '\x01'));
                    },
                    kThirtySeconds, QStringLiteral("服务器没有响应！"), Via::Proxy}),
    [](const auto& info) { return std::string(info.param.name); });

// The reply that arrived as the time ran out waits in the ring: it is read,
// and the login stands.
TEST_F(DirectFixture, AReplyWaitingWhenTheTimeRunsOutIsStillRead)
{
    LoginGoesOut();
    Tick(kLoginReplyWaitMs - kTickMs);
    ServerAcceptsTheLogin();
    Tick(kTickMs);
    EXPECT_EQ(SystemLines(), QStringList{kConnecting});
    Tick(2 * kTickMs);
    EXPECT_EQ(SystemLines(), QStringList{QStringLiteral("连接服务器成功！")});
    EXPECT_EQ(t.tcp.state, Link::Connected);
}

// The lobby takes the client from its table while the connection is made:
// nothing is reported after that, and the lobby hears nothing more.
TEST_F(DirectFixture, LeavingTheTableEndsTheWatch)
{
    t.lobby.Send(LobbyMsgIdle);
    t.lobby.posted.clear();
    t.tcp.Fails(Link::ConnectFailed);
    Tick(2 * kLoginReplyWaitMs);
    EXPECT_TRUE(SystemLines().isEmpty());
    EXPECT_TRUE(t.lobby.posted.empty());
}

// The server answers the login with a reconnect reply: that answers no
// frame the client sent, so the watch runs on, and the server's silence is
// told when the time is up.
TEST_F(DirectFixture, AReconnectReplyToALoginEndsNoWatch)
{
    LoginGoesOut();
    t.tcp.Arrive(Bytes(FrameBuilder(MsgReconnectReply).Byte(15, 1)));
    Tick(2 * kTickMs);
    ASSERT_EQ(SystemLines(), QStringList{QStringLiteral("正在重连服务器，请等待...！")});
    Tick(kThirtySeconds);
    EXPECT_EQ(SystemLines(), QStringList{QStringLiteral("服务器没有响应！")});
    EXPECT_NE(t.tcp.state, Link::Connected);
    EXPECT_FALSE(t.process.ended);
}

// After a login a lost connection is the reconnect's, as before: the
// reconnect window drives the attempts, under its own line.
TEST_F(DirectFixture, AfterTheLoginALostConnectionIsReconnected)
{
    LoginGoesOut();
    ServerAcceptsTheLogin();
    Tick(2 * kTickMs);
    ASSERT_EQ(SystemLines(), QStringList{QStringLiteral("连接服务器成功！")});
    t.tcp.PeerCloses();
    Tick(kTickMs);
    EXPECT_TRUE(t.client.frmReconnect->Loaded);
    EXPECT_EQ(SystemLines(), QStringList{QStringLiteral("连接服务器成功！")});
}

// Logged in, directly or through the proxy, the client loses its link, and
// the reconnect's first attempt sends its reconnect frame; the reconnect's
// timers run as the program runs them.
class ReconnectFrameWatch : public DirectFixture, public ::testing::WithParamInterface<Via> {
protected:
    Via Connection() const override { return GetParam(); }
    void SetUp() override
    {
        DirectFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoginGoesOut();
        ServerAcceptsTheLogin();
        ASSERT_TRUE(clock.RunUntil([this] { return t.client.core.ReconnectArmed; }, 1000));
        t.tcp.PeerCloses();
        AttemptsFrameGoesOut(2);
        ASSERT_EQ(t.client.core.ReconnectTries, 1);
    }
    // The reconnect's attempt makes connection `n`, which the server (or the
    // proxy's handshake) makes a second later, and sends its reconnect frame
    // there.
    void AttemptsFrameGoesOut(int n)
    {
        ASSERT_TRUE(clock.RunUntil([&] { return t.tcp.connects == n; }, 5000)) << "no attempt";
        clock.Run(1000);
        ASSERT_EQ(LoginFrameGoesOut(), CmdReconnect);
        ASSERT_TRUE(t.client.core.LoginPending);
    }

    ProgramClock clock{t.client, t.clock};
};

// The server leaves the reconnect frame unanswered: while it waits the
// reconnect makes no other attempt; after 30 s the attempt has failed (the
// connection closed, no login under way, the reconnect's line, no message),
// and the reconnect goes on with its next attempt, counted after the first,
// until the server takes one. That ends the reconnect, and its watch.
TEST_P(ReconnectFrameWatch, AnUnansweredFrameIsAFailedAttemptAndTheAttemptsGoOn)
{
    const QString reconnecting = QStringLiteral("正在重新连接服务器...");
    clock.Run(kThirtySeconds - 2 * kTickMs);
    EXPECT_EQ(t.tcp.state, Link::Connected);
    EXPECT_EQ(t.tcp.connects, 2) << "another attempt while the frame waits for its answer";
    EXPECT_TRUE(t.client.core.LoginPending);
    EXPECT_TRUE(t.client.frmReconnect->Loaded);

    ASSERT_TRUE(clock.RunUntil([this] { return t.tcp.state != Link::Connected; }, 4 * kTickMs))
        << "the unanswered frame's connection stays";
    EXPECT_FALSE(t.client.core.LoginPending);
    EXPECT_EQ(SystemLines(), QStringList{reconnecting});
    EXPECT_TRUE(t.dialogs.texts.isEmpty()) << t.dialogs.texts.join('\n').toStdString();
    EXPECT_TRUE(t.client.frmReconnect->Loaded);
    EXPECT_EQ(t.client.core.ReconnectTries, 1);

    AttemptsFrameGoesOut(3);
    EXPECT_EQ(t.client.core.ReconnectTries, 2) << "the count started over";
    t.tcp.Arrive(Bytes(FrameBuilder(MsgReconnectReply).Byte(15, 1)));
    ASSERT_TRUE(clock.RunUntil([this] { return SystemLines() == QStringList{QStringLiteral("正在重连服务器，请等待...！")}; },
                               1000));
    EXPECT_FALSE(t.client.frmReconnect->Loaded);
    EXPECT_FALSE(t.client.core.LoginPending);
    clock.Run(2 * kThirtySeconds);
    EXPECT_EQ(t.tcp.state, Link::Connected);
    EXPECT_EQ(t.tcp.connects, 3);
    EXPECT_EQ(SystemLines(), QStringList{QStringLiteral("正在重连服务器，请等待...！")});
    EXPECT_TRUE(t.dialogs.texts.isEmpty()) << t.dialogs.texts.join('\n').toStdString();
    EXPECT_FALSE(t.process.ended);
}

// Once the unanswered attempt has failed, the lobby's 0x303 between hands
// is answered as at no pending login: the client leaves and answers 0x400.
TEST_P(ReconnectFrameWatch, TheLobbysLeaveAfterTheFailedAttemptIsAnsweredAsAtNoTable)
{
    t.lobby.posted.clear();
    t.lobby.Send(LobbyMsgLeave);
    ASSERT_EQ(t.lobby.posted, std::vector<uint32_t>{LobbyMsgBusy}) << "while the frame waits";
    ASSERT_TRUE(clock.RunUntil([this] { return t.tcp.state != Link::Connected; }, kThirtySeconds + kTickMs));
    ASSERT_FALSE(t.client.game.InGame);
    t.lobby.posted.clear();
    t.lobby.Send(LobbyMsgLeave);
    EXPECT_EQ(t.lobby.posted, std::vector<uint32_t>{LobbyMsgIdle});
    EXPECT_FALSE(t.client.frmReconnect->Loaded);
    EXPECT_TRUE(t.client.MainForm->isMinimized()) << "the client did not leave";
}

INSTANTIATE_TEST_SUITE_P(LoginWatch, ReconnectFrameWatch, ::testing::Values(Via::Direct, Via::Proxy),
                         [](const auto& info) {
                             return std::string(info.param == Via::Proxy ? "ThroughTheProxy" : "Directly");
                         });

} // namespace
