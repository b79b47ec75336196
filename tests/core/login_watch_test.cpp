// A direct connection that fails before the server has answered the login:
// the table's system line says what failed in place of "正在连接服务器...",
// the lobby hears 0x16 every 200 ms as while a connection is made, a 0x16
// from the lobby tries again, and no reconnect follows.
#include "core/login_watch.h"

#include "core/lobby.h"
#include "core/reconnect.h"
#include "core/scheduler.h"
#include "session/startup.h"
#include "support/frame_builder.h"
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

// A client started by the lobby with a direct connection to game.example:7000.
struct DirectFixture : ::testing::Test {
    TestClient t;

    void SetUp() override
    {
        ASSERT_TRUE(Form_Load(t.client, QStringLiteral("alice$secret$game.example$7000$上海$0$$0$$$0$Lobby$Table$0$0$"),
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
    // The server takes the connection and the login goes out.
    void LoginGoesOut()
    {
        t.tcp.state = Link::Connected;
        t.tcp.sent.clear();
        Tick(4 * kTickMs);
        ASSERT_EQ(t.tcp.sent.size(), kFrameSize);
        ASSERT_EQ(t.tcp.sent[frame_byte::Kind], CmdLogin);
    }
    void ServerAcceptsTheLogin() { t.tcp.Arrive(Bytes(FrameBuilder(MsgLoginReply).Byte(15, LoginAccepted))); }
};

struct DirectFailureCase {
    const char* name;
    std::function<void(DirectFixture&)> fail; // makes the attempt fail
    int msToTheLine;                          // from then until the line shows
    QString line;
};
void PrintTo(const DirectFailureCase& c, std::ostream* os) { *os << c.name; }

class DirectFailureTest : public DirectFixture, public ::testing::WithParamInterface<DirectFailureCase> {};

TEST_P(DirectFailureTest, TheLineSaysWhatFailedTheLobbyHears0x16AndItsWordTriesAgain)
{
    const DirectFailureCase& p = GetParam();
    p.fail(*this);
    int waited = 0;
    while (SystemLines() == QStringList{kConnecting} && waited <= 2 * static_cast<int>(kLoginReplyWaitMs)) {
        Tick(kTickMs);
        waited += kTickMs;
    }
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
    EXPECT_EQ(t.tcp.host, QStringLiteral("game.example"));
    EXPECT_EQ(t.tcp.port, 7000);
    LoginGoesOut();
    ServerAcceptsTheLogin();
    Tick(2 * kTickMs);
    EXPECT_EQ(SystemLines(), QStringList{QStringLiteral("连接服务器成功！")});
    Tick(2 * kLoginReplyWaitMs);
    EXPECT_EQ(SystemLines(), QStringList{QStringLiteral("连接服务器成功！")});
    EXPECT_EQ(t.tcp.state, Link::Connected);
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
                    kThirtySeconds, QStringLiteral("服务器没有响应！")}),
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

} // namespace
