#include "core/proxy.h"

#include "core/lobby.h"
#include "core/login_watch.h"
#include "core/rings.h"
#include "core/scheduler.h"
#include "support/frame_builder.h"
#include "support/message_boxes.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include "core/exit_windows.h"
#include "core/reconnect.h"
#include "support/fake_prop_plugin.h"
#include "session/leaving.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace core;
using namespace session;
using namespace protocol;
using testing_support::TestClient;

namespace {

// A client in proxy mode whose proxy accepts the TCP connection at once.
struct ProxyFixture : ::testing::Test {
    TestClient t;
    void SetUp() override
    {
        CoreState& s = t.client.core;
        s.ConnectMode = 5;
        s.ProxyHost = QStringLiteral("127.0.0.1");
        s.ProxyPort = 1080;
        s.ServerHost = QStringLiteral("10.1.2.3");
        s.ServerPort = 8000;
        s.ProxyUser = "user";
        s.ProxyPassword = "pw";
        s.LoginFrame[3] = 18;
        s.LoginFrame[16] = 'a';
        t.clock.onEvents = [this] {
            if (t.tcp.state == platform::TcpLink::Connecting)
                t.tcp.state = platform::TcpLink::Connected;
        };
    }
    QByteArray TakeSent()
    {
        QByteArray b = t.tcp.sent;
        t.tcp.sent.clear();
        return b;
    }
    // A whole handshake without authentication: the connection stands.
    void ConnectThroughTheProxy()
    {
        ProxyConnect(t.client);
        t.tcp.Arrive(QByteArray("\x05\x00", 2));
        t.tcp.Arrive(QByteArray("\x05\x00\x00\x01\x0A\x01\x02\x03\x1F\x40", 10));
        ASSERT_TRUE(t.client.core.DirectConnection);
    }
    QByteArray Login() const
    {
        return QByteArray(reinterpret_cast<const char*>(t.client.core.LoginFrame.data()), kFrameSize);
    }
};

// The proxy's failure boxes that are open.
std::vector<QMessageBox*> ProxyFailureBoxes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return testing_support::ShownMessageBoxes(QStringLiteral("请求代理失败！"));
}

} // namespace

TEST_F(ProxyFixture, NoAuthenticationGoesStraightToTheConnectRequest)
{
    ProxyConnect(t.client);
    EXPECT_FALSE(t.client.core.DirectConnection);
    EXPECT_TRUE(t.client.core.LoginPending);
    EXPECT_TRUE(t.client.core.SchedWatch.On);
    EXPECT_EQ(TakeSent(), QByteArray("\x05\x02\x00\x02", 4));
    t.tcp.Arrive(QByteArray("\x05\x00", 2));
    EXPECT_EQ(TakeSent(), QByteArray("\x05\x01\x00\x01\x0A\x01\x02\x03\x1F\x40", 10));
}

TEST_F(ProxyFixture, AuthenticatedHandshakeToTheLogin)
{
    ProxyConnect(t.client);
    TakeSent();
    // Replies split anywhere are judged only when whole.
    t.tcp.Arrive(QByteArray("\x05", 1));
    EXPECT_TRUE(TakeSent().isEmpty());
    t.tcp.Arrive(QByteArray("\x02", 1));
    EXPECT_EQ(TakeSent(), QByteArray("\x01\x04user\x02pw", 9));
    t.tcp.Arrive(QByteArray("\x01\x00", 2));
    EXPECT_EQ(TakeSent().size(), 10);

    // The connect reply with a domain-name address, split, and the first
    // bytes of the game stream right behind it.
    const QByteArray reply("\x05\x00\x00\x03\x09localhost\x1F\x40", 4 + 1 + 9 + 2);
    QByteArray game(300, '\x07');
    t.tcp.Arrive(reply.left(6));
    EXPECT_FALSE(t.client.core.DirectConnection);
    EXPECT_TRUE(TakeSent().isEmpty());
    t.tcp.Arrive(reply.mid(6) + game.left(100));
    EXPECT_TRUE(t.client.core.DirectConnection);
    EXPECT_EQ(TakeSent(), Login()); // sent as it is, no token stamped
    EXPECT_EQ(t.lobby.posted, std::vector<uint32_t>{LobbyMsgLeave});
    EXPECT_EQ(t.client.MainForm->Sysmsg[0]->List(0), QStringLiteral("连接代理服务器成功！"));
    EXPECT_TRUE(t.client.MainForm->TimerBong->Enabled());
    EXPECT_EQ(t.client.core.RecvRing.Waiting(), 100);
    t.tcp.Arrive(game.mid(100));
    EXPECT_EQ(t.client.core.RecvRing.Waiting(), 300);
    EXPECT_TRUE(t.client.core.SchedReceive.On);
    EXPECT_TRUE(t.dialogs.texts.isEmpty());
}

struct RefusalCase {
    const char* name;
    std::vector<QByteArray> replies;
    QString message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ProxyRefusalTest : public ProxyFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ProxyRefusalTest, ShowsTheMessageAndClosesTheSocket)
{
    ProxyConnect(t.client);
    for (const QByteArray& r : GetParam().replies)
        t.tcp.Arrive(r);
    EXPECT_EQ(t.dialogs.texts, QStringList{GetParam().message});
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Closed);
    EXPECT_FALSE(t.client.core.DirectConnection);
}

INSTANTIATE_TEST_SUITE_P(
    Proxy, ProxyRefusalTest,
    ::testing::Values(
        RefusalCase{"no_method", {QByteArray("\x05\xFF", 2)}, QStringLiteral("请求代理失败！")},
        RefusalCase{"not_socks5", {QByteArray("\x04\x00", 2)}, QStringLiteral("请求代理失败！")},
        RefusalCase{"bad_password", {QByteArray("\x05\x02", 2), QByteArray("\x01\x01", 2)},
                    QStringLiteral("代理服务器用户验证失败！")},
        RefusalCase{"connect_refused", {QByteArray("\x05\x00", 2), QByteArray("\x05\x05\x00\x01", 4)},
                    QStringLiteral("通过代理连接主站失败！")},
        RefusalCase{"unknown_address_type",
                    {QByteArray("\x05\x00", 2), QByteArray("\x05\x00\x00\x07\x00\x00", 6)},
                    QStringLiteral("通过代理连接主站失败！")}),
    [](const auto& info) { return std::string(info.param.name); });

// The proxy goes away, or falls silent, somewhere in the handshake; after
// that only the 50 ms timer's ticks run.
enum class ProxyStops { AtAccept, Closes, FallsSilent };
struct BrokenHandshakeCase {
    const char* name;
    std::vector<QByteArray> replies; // what the proxy sends before it stops
    ProxyStops how;
};
void PrintTo(const BrokenHandshakeCase& c, std::ostream* os) { *os << c.name; }

class ProxyBrokenHandshakeTest : public ProxyFixture, public ::testing::WithParamInterface<BrokenHandshakeCase> {
protected:
    // Ticks as the timer would, while it is on, until a message is shown or
    // the time given is over.
    void TickFor(uint32_t spanMs)
    {
        const uint32_t end = t.clock.ms + spanMs;
        while (t.client.MainForm->TimerBong->Enabled() && t.dialogs.texts.isEmpty() && t.clock.ms < end) {
            t.clock.Advance(50);
            TimerBong_Timer(t.client);
        }
    }
};

TEST_P(ProxyBrokenHandshakeTest, ShowsTheProxyFailureOnceWithinTheWait)
{
    const BrokenHandshakeCase& k = GetParam();
    if (k.how == ProxyStops::AtAccept) {
        t.clock.onEvents = [this] {
            if (t.tcp.state == platform::TcpLink::Connecting) {
                t.tcp.state = platform::TcpLink::Connected;
                t.tcp.PeerCloses();
            }
        };
    }
    ProxyConnect(t.client);
    for (const QByteArray& r : k.replies)
        t.tcp.Arrive(r);
    const uint32_t start = t.clock.ms;
    if (k.how == ProxyStops::Closes)
        t.tcp.PeerCloses();

    if (k.how == ProxyStops::FallsSilent) {
        // A silent proxy is given the whole wait.
        TickFor(kProxyConnectWaitMs - 100);
        EXPECT_TRUE(t.dialogs.texts.isEmpty());
    }
    TickFor(kProxyConnectWaitMs + 1000);
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("请求代理失败！")});
    EXPECT_LE(t.clock.ms - start, static_cast<uint32_t>(k.how == ProxyStops::FallsSilent ? kProxyConnectWaitMs + 100 : 100));
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Closed);
    EXPECT_FALSE(t.client.core.DirectConnection);

    // Shown once: the watch goes on looking at the closed socket, as after a
    // refusal; the table's system line says what failed, and the lobby hears
    // what it hears while a direct connection is not made: 0x16 every 200 ms,
    // no word that the connection stands.
    t.tcp.sent.clear();
    t.lobby.posted.clear();
    for (int i = 0; i < 40; ++i) {
        t.clock.Advance(50);
        TimerBong_Timer(t.client);
    }
    EXPECT_EQ(t.dialogs.texts.size(), 1);
    EXPECT_TRUE(t.tcp.sent.isEmpty());
    EXPECT_EQ(t.lobby.posted, std::vector<uint32_t>(10, LobbyMsgConnect));
    EXPECT_EQ(t.client.MainForm->Sysmsg[0]->ListCount(), 1);
    EXPECT_EQ(t.client.MainForm->Sysmsg[0]->List(0), QStringLiteral("请求代理失败！"));
    EXPECT_FALSE(t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Proxy, ProxyBrokenHandshakeTest,
    ::testing::Values(
        BrokenHandshakeCase{"closed_at_accept", {}, ProxyStops::AtAccept},
        BrokenHandshakeCase{"closed_after_the_greeting", {}, ProxyStops::Closes},
        BrokenHandshakeCase{"closed_after_half_a_method_reply", {QByteArray("\x05", 1)}, ProxyStops::Closes},
        BrokenHandshakeCase{"closed_after_the_authentication", {QByteArray("\x05\x02", 2)}, ProxyStops::Closes},
        BrokenHandshakeCase{"closed_after_the_connect_request", {QByteArray("\x05\x00", 2)}, ProxyStops::Closes},
        BrokenHandshakeCase{"closed_after_half_a_connect_reply",
                            {QByteArray("\x05\x02", 2), QByteArray("\x01\x00", 2),
                             QByteArray("\x05\x00\x00\x01\x0A", 5)},
                            ProxyStops::Closes},
        BrokenHandshakeCase{"silent_after_accept", {}, ProxyStops::FallsSilent},
        BrokenHandshakeCase{"silent_after_the_connect_request", {QByteArray("\x05\x00", 2)},
                            ProxyStops::FallsSilent}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyFixture, RefusalIsNotReportedAgainByTheWatch)
{
    ProxyConnect(t.client);
    t.tcp.Arrive(QByteArray("\x05\x02", 2));
    t.tcp.Arrive(QByteArray("\x01\x01", 2));
    for (int i = 0; i < 2 * kProxyConnectWaitMs / 50; ++i) {
        t.clock.Advance(50);
        TimerBong_Timer(t.client);
    }
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("代理服务器用户验证失败！")});
}

TEST_F(ProxyFixture, UnreachableProxyEndsTheWait)
{
    t.clock.onEvents = nullptr; // the connection never stands
    ProxyConnect(t.client);
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("请求代理失败！")});
    EXPECT_GE(t.clock.ms, static_cast<uint32_t>(kProxyConnectWaitMs));
    EXPECT_TRUE(t.tcp.sent.isEmpty());

    TestClient refused;
    refused.client.core.ProxyHost = QStringLiteral("127.0.0.1");
    refused.clock.onEvents = [&] { refused.tcp.state = platform::TcpLink::Error; };
    ProxyConnect(refused.client);
    EXPECT_EQ(refused.dialogs.texts, QStringList{QStringLiteral("请求代理失败！")});
    EXPECT_LT(refused.clock.ms, 1000u);
}

TEST(ProxyRequests, Bytes)
{
    EXPECT_EQ(ProxyAuthRequest({}, {}), QByteArray("\x01\x00\x00", 3));
    EXPECT_EQ(ProxyAuthRequest(QByteArray("\xD5\xC5", 2), "p"), QByteArray("\x01\x02\xD5\xC5\x01p", 6));
    EXPECT_EQ(ProxyConnectRequest(QStringLiteral("game.example"), 65535),
              QByteArray("\x05\x01\x00\x03\x0Cgame.example\xFF\xFF", 4 + 1 + 12 + 2));
    EXPECT_EQ(ProxyConnectRequest(QStringLiteral("1.2.3"), 1), QByteArray("\x05\x01\x00\x03\x05" "1.2.3\x00\x01", 12));
    EXPECT_TRUE(ProxyConnectRequest(QString(256, QLatin1Char('h')), 1).isEmpty());
    const uint8_t v4[] = {5, 0, 0, 1, 1};
    const uint8_t v6[] = {5, 0, 0, 4, 1};
    const uint8_t name[] = {5, 0, 0, 3, 20};
    EXPECT_EQ(ConnectReplyLength(v4, 5), 10);
    EXPECT_EQ(ConnectReplyLength(v6, 5), 22);
    EXPECT_EQ(ConnectReplyLength(name, 5), 27);
    EXPECT_EQ(ConnectReplyLength(name, 4), 0);
}

namespace {

// How the proxy fails: before the TCP connection stands, or in the handshake.
struct FailureCase {
    const char* name;
    std::function<void(TestClient&)> proxy; // what it does once the client asked for the connection
    QString message;
    bool unreachable = false; // it refuses the TCP connection itself
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The proxy refuses the TCP connection itself.
void Unreachable(TestClient& t)
{
    t.clock.onEvents = [&t] { t.tcp.state = platform::TcpLink::Error; };
    ProxyConnect(t.client);
}

// The client asks for the connection (`ask`), and the proxy fails as `k` has it.
void AskAndFail(TestClient& t, const FailureCase& k, const std::function<void()>& ask)
{
    if (k.unreachable)
        t.clock.onEvents = [&t] { t.tcp.state = platform::TcpLink::Error; };
    ask();
    if (k.proxy)
        k.proxy(t);
}

// Ticks as the 50 ms timer would, while it is on, until `done` or the time.
void TickUntil(TestClient& t, const std::function<bool()>& done, uint32_t spanMs)
{
    const uint32_t end = t.clock.ms + spanMs;
    while (t.client.MainForm->TimerBong->Enabled() && !done() && t.clock.ms < end) {
        t.clock.Advance(50);
        TimerBong_Timer(t.client);
    }
}

} // namespace

class ProxyFailureTest : public ProxyFixture, public ::testing::WithParamInterface<FailureCase> {};

// Whatever way the proxy fails, once its message is closed the connection
// watch takes the closed socket as a lost connection: the plug-in hears the
// link is down, and after a login the reconnect starts.
TEST_P(ProxyFailureTest, TheWatchTakesTheClosedSocketAsALostConnection)
{
    auto plugin = std::make_shared<testing_support::FakePropPlugin>();
    t.client.rewards.PropPluginState = 1;
    t.client.rewards.SetPlugin(plugin);
    t.client.core.ReconnectArmed = true;
    AskAndFail(t, GetParam(), [this] { ProxyConnect(t.client); });
    TickUntil(t, [this] { return t.client.frmReconnect->Loaded; }, kProxyConnectWaitMs + 2000);
    EXPECT_EQ(t.dialogs.texts, QStringList{GetParam().message});
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Closed);
    EXPECT_TRUE(t.client.frmReconnect->Loaded);
    EXPECT_EQ(t.client.game.InputEnabled, 0);
    EXPECT_TRUE(plugin->calls.contains(QStringLiteral("rec_state(3, false, 0)"))) << plugin->calls.join(' ').toStdString();
}

// The connection the lobby's 0x16 asked for fails: no login is under way
// any more, and the lobby's 0x303 is answered as at no table: the client
// leaves (no connection stands, so nothing is sent) and answers 0x400.
TEST_P(ProxyFailureTest, TheLobbysLeaveIsThenAnsweredAsWithNoLoginUnderWay)
{
    AskAndFail(t, GetParam(), [this] { MainWndProc(t.client, LobbyMsgConnect, 0, 0); });
    TickUntil(t, [this] { return !t.dialogs.texts.isEmpty(); }, kProxyConnectWaitMs + 2000);
    ASSERT_EQ(t.dialogs.texts, QStringList{GetParam().message});
    EXPECT_FALSE(t.client.core.LoginPending);
    t.lobby.posted.clear();
    t.tcp.sent.clear();
    MainWndProc(t.client, LobbyMsgLeave, 0, 0);
    EXPECT_EQ(t.lobby.posted, std::vector<uint32_t>{LobbyMsgIdle});
    EXPECT_TRUE(t.tcp.sent.isEmpty());
    EXPECT_TRUE(t.client.MainForm->isMinimized()) << "the session was not reset";
}

INSTANTIATE_TEST_SUITE_P(
    Proxy, ProxyFailureTest,
    ::testing::Values(
        FailureCase{"unreachable", nullptr, QStringLiteral("请求代理失败！"), true},
        FailureCase{"no_method", [](TestClient& t) { t.tcp.Arrive(QByteArray("\x05\xFF", 2)); },
                    QStringLiteral("请求代理失败！")},
        FailureCase{"bad_password",
                    [](TestClient& t) {
                        t.tcp.Arrive(QByteArray("\x05\x02", 2));
                        t.tcp.Arrive(QByteArray("\x01\x01", 2));
                    },
                    QStringLiteral("代理服务器用户验证失败！")},
        FailureCase{"connect_refused",
                    [](TestClient& t) {
                        t.tcp.Arrive(QByteArray("\x05\x00", 2));
                        t.tcp.Arrive(QByteArray("\x05\x05\x00\x01", 4));
                    },
                    QStringLiteral("通过代理连接主站失败！")},
        FailureCase{"unknown_address_type",
                    [](TestClient& t) {
                        t.tcp.Arrive(QByteArray("\x05\x00", 2));
                        t.tcp.Arrive(QByteArray("\x05\x00\x00\x07\x00\x00", 6));
                    },
                    QStringLiteral("通过代理连接主站失败！")},
        // A server name longer than a connect request can carry.
        FailureCase{"server_name_too_long",
                    [](TestClient& t) {
                        t.client.core.ServerHost = QString(256, QLatin1Char('h'));
                        t.tcp.Arrive(QByteArray("\x05\x00", 2));
                    },
                    QStringLiteral("通过代理连接主站失败！")},
        FailureCase{"hung_up", [](TestClient& t) { t.tcp.PeerCloses(); }, QStringLiteral("请求代理失败！")},
        FailureCase{"silent", nullptr, QStringLiteral("请求代理失败！")}),
    [](const auto& info) { return std::string(info.param.name); });

// Before any login the watch has no reconnect to start: the table shows what
// failed in place of "正在连接服务器...", the lobby hears 0x16 (no connection
// stands) and may ask for another, whose failure is shown again; when the
// lobby's window goes, the client ends.
TEST_F(ProxyFixture, AnUnreachableProxyAtStartUpWaitsForTheLobby)
{
    t.client.MainForm->Sysmsg[0]->AddItem(QStringLiteral("正在连接服务器..."));
    Unreachable(t);
    ASSERT_EQ(t.dialogs.texts, QStringList{QStringLiteral("请求代理失败！")});
    EXPECT_EQ(t.dialogs.notWaitedFor, 0); // the table is not up yet
    TickUntil(t, [] { return false; }, 2000);
    EXPECT_FALSE(t.process.ended);
    EXPECT_FALSE(t.client.frmReconnect->Loaded);
    EXPECT_EQ(t.client.MainForm->Sysmsg[0]->ListCount(), 1);
    EXPECT_EQ(t.client.MainForm->Sysmsg[0]->List(0), QStringLiteral("请求代理失败！"));
    EXPECT_GE(t.lobby.posted.size(), 9u);
    EXPECT_TRUE(std::all_of(t.lobby.posted.begin(), t.lobby.posted.end(),
                            [](uint32_t m) { return m == LobbyMsgConnect; }));

    // The lobby asks again; the table is up now, so the box holds nothing.
    t.client.MainForm->show();
    MainWndProc(t.client, LobbyMsgConnect, 0, 0);
    EXPECT_EQ(t.tcp.connects, 2);
    EXPECT_EQ(t.dialogs.texts.size(), 2);
    EXPECT_EQ(t.dialogs.notWaitedFor, 1);
    TickUntil(t, [] { return false; }, 1000);
    EXPECT_EQ(t.dialogs.texts.size(), 2);

    t.lobby.exists = false;
    TickUntil(t, [this] { return t.process.ended; }, 2000);
    EXPECT_TRUE(t.process.ended);
}

// The lobby sends the client to a new table again and again through a
// proxy that cannot be reached: each table tells its failure in a box that
// does not hold the table window, and the table before's box goes with its
// table, so that one box is up, not one more for each table.
TEST_F(ProxyFixture, EachNewTableClosesTheFailureBoxOfTheTableBefore)
{
    t.client.MainForm->show();
    for (int table = 1; table <= 3; ++table) {
        t.clock.onEvents = [this] { t.tcp.state = platform::TcpLink::Error; };
        MainWndProc(t.client, LobbyMsgConnect, 0, 0);
        EXPECT_EQ(t.dialogs.notWaitedFor, table);
        EXPECT_EQ(ProxyFailureBoxes().size(), 1u) << "at table " << table;
    }
    t.client.MainForm->hide();
}

namespace {

// How the proxy stays gone for the attempts of a reconnect.
enum class GoneHow {
    Refuses,      // refuses the connection
    HangsUp,      // takes the connection and hangs up
    StaysSilent,  // takes the connection and never answers the greeting
};
struct GoneProxyCase {
    const char* name;
    GoneHow how;
};
void PrintTo(const GoneProxyCase& c, std::ostream* os) { *os << c.name; }

} // namespace

class GoneProxyTest : public ProxyFixture, public ::testing::WithParamInterface<GoneProxyCase> {};

// A reconnect through a proxy that stays gone: the loss is told once, in a
// box that does not hold the client up; every further attempt fails quietly
// under "正在重新连接服务器..." while the lobby hears 0x16, and the
// reconnect's own timer makes the next attempt (a hang-up or a handshake's
// time running out, which the watch finds, does not start the reconnect
// over; while a handshake waits, the timer makes no other attempt), until
// the last attempt ends the client.
TEST_P(GoneProxyTest, TheReconnectRunsToItsEndWithOneMessage)
{
    const GoneHow how = GetParam().how;
    t.client.MainForm->show();
    ConnectThroughTheProxy();
    t.client.core.ReconnectArmed = true;
    t.tcp.PeerCloses(); // the connection through the proxy is lost
    TickUntil(t, [this] { return t.client.frmReconnect->Loaded; }, 2000);
    ASSERT_TRUE(t.client.frmReconnect->Loaded);
    t.clock.onEvents = [this, how] {
        if (t.tcp.state == platform::TcpLink::Connecting)
            t.tcp.state = how == GoneHow::Refuses ? platform::TcpLink::Error : platform::TcpLink::Connected;
    };
    TimerReconnect_Timer(t.client);
    t.lobby.posted.clear();
    for (int attempt = 0; attempt <= kReconnectAttempts && !t.process.ended; ++attempt) {
        TimerCount_Timer(t.client);
        if (how == GoneHow::HangsUp)
            t.tcp.PeerCloses();
        if (how == GoneHow::StaysSilent) {
            // The reconnect's timer comes while the handshake waits.
            const int connects = t.tcp.connects;
            TimerCount_Timer(t.client);
            ASSERT_EQ(t.tcp.connects, connects) << attempt;
            ASSERT_TRUE(t.client.frmReconnect->Loaded) << attempt;
            t.clock.Advance(kProxyConnectWaitMs);
        }
        // The first attempts are given their 3 s; the rest are hurried.
        TickUntil(t, [] { return false; }, attempt < 3 ? 3000 : 100);
        ASSERT_FALSE(t.client.core.SchedWatch.On) << attempt;
        ASSERT_EQ(t.dialogs.texts, QStringList{QStringLiteral("请求代理失败！")}) << attempt;
        ASSERT_EQ(t.client.MainForm->Sysmsg[0]->List(0), QStringLiteral("正在重新连接服务器...")) << attempt;
    }
    EXPECT_EQ(t.dialogs.notWaitedFor, 1);
    EXPECT_FALSE(t.process.ended);
    EXPECT_EQ(t.tcp.connects, 1 + kReconnectAttempts + 1);
    EXPECT_EQ(t.client.core.ReconnectTries, kReconnectAttempts + 1);
    EXPECT_GE(std::count(t.lobby.posted.begin(), t.lobby.posted.end(), LobbyMsgConnect), 3 * 14);
    EXPECT_EQ(std::count(t.lobby.posted.begin(), t.lobby.posted.end(), LobbyMsgLeave), 0);
    TimerCount_Timer(t.client);
    EXPECT_TRUE(t.process.ended);
    EXPECT_EQ(t.dialogs.texts.size(), 2);
    EXPECT_EQ(t.dialogs.texts.back(), QStringLiteral("重连失败，请检查您的网络！"));
    EXPECT_EQ(t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScRestore});
}

INSTANTIATE_TEST_SUITE_P(Proxy, GoneProxyTest,
                         ::testing::Values(GoneProxyCase{"refuses", GoneHow::Refuses},
                                           GoneProxyCase{"hangs_up", GoneHow::HangsUp},
                                           GoneProxyCase{"stays_silent", GoneHow::StaysSilent}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once a connection through the proxy stands again, a later loss is told
// again.
TEST_F(ProxyFixture, ALaterLossIsToldAgain)
{
    t.client.core.ReconnectArmed = true;
    Unreachable(t);
    ASSERT_EQ(t.dialogs.texts.size(), 1);
    t.clock.onEvents = [this] {
        if (t.tcp.state == platform::TcpLink::Connecting)
            t.tcp.state = platform::TcpLink::Connected;
    };
    ConnectThroughTheProxy();
    EXPECT_FALSE(t.client.core.SchedLogin.On);
    t.tcp.PeerCloses();
    t.clock.onEvents = [this] { t.tcp.state = platform::TcpLink::Error; };
    ProxyConnect(t.client);
    EXPECT_EQ(t.dialogs.texts.size(), 2);
}

namespace {

// The proxy's replies of a whole handshake with authentication, in order.
const std::vector<QByteArray> kProxyReplies = {QByteArray("\x05\x02", 2), QByteArray("\x01\x00", 2),
                                               QByteArray("\x05\x00\x00\x01\x0A\x01\x02\x03\x1F\x40", 10)};

// The proxy answers the whole handshake with authentication.
void ProxyAnswers(TestClient& t)
{
    for (const QByteArray& r : kProxyReplies)
        t.tcp.Arrive(r);
}

void ArriveFrame(TestClient& t, const testing_support::FrameBuilder& b) { t.tcp.Arrive(testing_support::Bytes(b.Frame())); }

// The kind of the last whole frame written after the handshake's bytes (0:
// none).
int LastFrameKind(const TestClient& t)
{
    const qsizetype n = t.tcp.sent.size();
    return n >= kFrameSize ? static_cast<uint8_t>(t.tcp.sent[n - kFrameSize + frame_byte::Kind]) : 0;
}

// The lobby's 0x16, the whole handshake and the server's login reply: the
// client is logged in through the proxy, and a lost link reconnects.
void LogInThroughTheProxy(TestClient& t)
{
    MainWndProc(t.client, LobbyMsgConnect, 0, 0);
    ProxyAnswers(t);
    ArriveFrame(t, testing_support::FrameBuilder(MsgLoginReply).Byte(15, LoginAccepted));
    TickUntil(t, [&t] { return t.client.core.ReconnectArmed; }, 1000);
    ASSERT_TRUE(t.client.core.ReconnectArmed);
    ASSERT_FALSE(t.client.core.LoginPending);
}

// The link is lost, and the reconnect's countdown has run: its timer makes
// the next attempt (TimerCount_Timer).
void LoseTheLink(TestClient& t)
{
    t.tcp.PeerCloses();
    TickUntil(t, [&t] { return t.client.frmReconnect->Loaded; }, 2000);
    ASSERT_TRUE(t.client.frmReconnect->Loaded);
    TimerReconnect_Timer(t.client);
}

// The reconnect's next attempt; the proxy refuses its connection, or takes
// it and answers the whole handshake, and the reconnect frame goes out.
void AttemptThroughTheProxy(TestClient& t, bool proxyRefuses)
{
    t.clock.onEvents = [&t, proxyRefuses] {
        if (t.tcp.state == platform::TcpLink::Connecting)
            t.tcp.state = proxyRefuses ? platform::TcpLink::Error : platform::TcpLink::Connected;
    };
    t.tcp.sent.clear();
    TimerCount_Timer(t.client);
    if (proxyRefuses)
        return;
    ProxyAnswers(t);
    ASSERT_EQ(LastFrameKind(t), CmdReconnect);
}

} // namespace

// The login went out through the proxy on the lobby's 0x16, and the server
// hangs up before its reply: no login is under way any more, and the
// lobby's 0x303 is answered as at no table.
TEST_F(ProxyFixture, ALoginLostBeforeItsReplyIsNoLongerUnderWay)
{
    MainWndProc(t.client, LobbyMsgConnect, 0, 0);
    ProxyAnswers(t);
    ASSERT_EQ(LastFrameKind(t), CmdLogin);
    ASSERT_TRUE(t.client.core.LoginPending);
    t.tcp.PeerCloses();
    TickUntil(t, [this] { return !t.client.core.LoginPending; }, 1000);
    t.lobby.posted.clear();
    MainWndProc(t.client, LobbyMsgLeave, 0, 0);
    EXPECT_EQ(t.lobby.posted, std::vector<uint32_t>{LobbyMsgIdle});
}

// Logged in through the proxy, the link is lost and the reconnect comes
// back through the proxy: once the server has taken the reconnect, the
// lobby's 0x303 between hands is answered as before the loss: the client
// sends its leave frame and answers 0x400.
TEST_F(ProxyFixture, AReconnectTakenEndsTheLoginUnderWay)
{
    ASSERT_NO_FATAL_FAILURE(LogInThroughTheProxy(t));
    ASSERT_NO_FATAL_FAILURE(LoseTheLink(t));
    ASSERT_NO_FATAL_FAILURE(AttemptThroughTheProxy(t, false));
    ASSERT_TRUE(t.client.core.LoginPending);
    ArriveFrame(t, testing_support::FrameBuilder(MsgReconnectReply).Byte(15, 1));
    TickUntil(t, [this] { return t.client.core.QuickLeave; }, 1000);
    ASSERT_TRUE(t.client.core.QuickLeave) << "the reconnect reply was not taken";
    EXPECT_FALSE(t.client.core.LoginPending);

    ASSERT_FALSE(t.client.game.InGame);
    t.lobby.posted.clear();
    t.tcp.sent.clear();
    MainWndProc(t.client, LobbyMsgLeave, 0, 0);
    EXPECT_EQ(t.lobby.posted, std::vector<uint32_t>{LobbyMsgIdle});
    EXPECT_EQ(t.tcp.FramesSent(CmdLeaveTable), 1);
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Closed);
}

// Logged in through the proxy at the table, the link is lost twice, and
// each time the reconnect's first attempt fails at the proxy and the next
// one comes back: the failure's box stands in front of the table window and
// holds nothing (no window is modal), it stays while the reconnect frame
// waits for its answer, and once the server takes the reconnect it goes:
// the next outage's box is the only one.
TEST_F(ProxyFixture, TheFailureBoxOfAnOutageHoldsNothingAndGoesWhenTheReconnectIsTaken)
{
    t.client.MainForm->show();
    ASSERT_NO_FATAL_FAILURE(LogInThroughTheProxy(t));
    for (int outage = 1; outage <= 2; ++outage) {
        SCOPED_TRACE(outage);
        ASSERT_NO_FATAL_FAILURE(LoseTheLink(t));
        AttemptThroughTheProxy(t, true);
        ASSERT_EQ(t.dialogs.notWaitedFor, outage);
        const std::vector<QMessageBox*> boxes = ProxyFailureBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->parentWidget(), t.client.MainForm.get()) << "the box is not the table window's";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box holds the table's input";

        ASSERT_NO_FATAL_FAILURE(AttemptThroughTheProxy(t, false));
        EXPECT_EQ(ProxyFailureBoxes().size(), 1u) << "the box went before the server took the reconnect";
        ArriveFrame(t, testing_support::FrameBuilder(MsgReconnectReply).Byte(15, 1));
        TickUntil(t, [this] { return !t.client.frmReconnect->Loaded; }, 1000);
        ASSERT_FALSE(t.client.frmReconnect->Loaded) << "the reconnect reply was not taken";
        EXPECT_TRUE(ProxyFailureBoxes().empty()) << "the box of the outage stays up at the table";
    }
    t.client.MainForm->hide();
}

// Within one outage a connection through the proxy stood again, but the
// link was lost before the server took the reconnect, and the proxy then
// fails again: the failure is told again, in the place of the box before.
TEST_F(ProxyFixture, AFailureToldAgainTakesThePlaceOfTheBoxBefore)
{
    t.client.MainForm->show();
    ASSERT_NO_FATAL_FAILURE(LogInThroughTheProxy(t));
    ASSERT_NO_FATAL_FAILURE(LoseTheLink(t));
    AttemptThroughTheProxy(t, true);
    ASSERT_NO_FATAL_FAILURE(AttemptThroughTheProxy(t, false));
    t.tcp.PeerCloses();
    TickUntil(t, [this] { return t.tcp.state != platform::TcpLink::Closing; }, 1000);
    AttemptThroughTheProxy(t, true);
    EXPECT_EQ(t.dialogs.notWaitedFor, 2);
    EXPECT_EQ(ProxyFailureBoxes().size(), 1u);
    t.client.MainForm->hide();
}

namespace {

// A connection the proxy's handshake has made: for a login on the lobby's
// 0x16, or for an attempt of the reconnect after the link was lost.
struct MadeConnectionCase {
    const char* name;
    bool reconnect;
    QString upperLine; // the upper system box's one line
};
void PrintTo(const MadeConnectionCase& c, std::ostream* os) { *os << c.name; }

// A system box's lines, one after the other.
std::string Lines(const platform::ListBox& box)
{
    QStringList lines;
    for (int i = 0; i < box.ListCount(); ++i)
        lines << box.List(i);
    return lines.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

class ProxyMadeConnectionTest : public ProxyFixture, public ::testing::WithParamInterface<MadeConnectionCase> {};

// Once the proxy has made the connection, the login's system line says so;
// an attempt of the reconnect keeps the reconnect's line, with the lower
// box empty, for the whole wait for the server's answer to its frame.
TEST_P(ProxyMadeConnectionTest, TheSystemLinesWhileTheFrameWaitsForItsAnswer)
{
    const MadeConnectionCase& k = GetParam();
    window::MainForm& f = *t.client.MainForm;
    MainWndProc(t.client, LobbyMsgConnect, 0, 0);
    ProxyAnswers(t);
    if (k.reconnect) {
        ArriveFrame(t, testing_support::FrameBuilder(MsgLoginReply).Byte(15, LoginAccepted));
        TickUntil(t, [this] { return t.client.core.ReconnectArmed; }, 1000);
        ASSERT_TRUE(t.client.core.ReconnectArmed);
        t.tcp.PeerCloses();
        TickUntil(t, [this] { return t.client.frmReconnect->Loaded; }, 2000);
        ASSERT_TRUE(t.client.frmReconnect->Loaded);
        TimerReconnect_Timer(t.client);
        TimerCount_Timer(t.client);
        ProxyAnswers(t);
    }
    ASSERT_EQ(LastFrameKind(t), k.reconnect ? CmdReconnect : CmdLogin);
    const std::string lower = Lines(*f.Sysmsg[1]);
    if (k.reconnect) {
        EXPECT_EQ(lower, "");
    }
    // Every tick of the wait, up to the last before the watch gives up.
    const uint32_t end = t.clock.ms + kLoginReplyWaitMs - 100;
    while (t.clock.ms < end) {
        ASSERT_EQ(Lines(*f.Sysmsg[0]), k.upperLine.toStdString()) << t.clock.ms;
        ASSERT_EQ(Lines(*f.Sysmsg[1]), lower) << t.clock.ms;
        t.clock.Advance(50);
        TimerBong_Timer(t.client);
    }
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Connected) << "the attempt ended before its answer was due";
}

INSTANTIATE_TEST_SUITE_P(
    Proxy, ProxyMadeConnectionTest,
    ::testing::Values(MadeConnectionCase{"login", false, QStringLiteral("连接代理服务器成功！")},
                      MadeConnectionCase{"reconnect_attempt", true, QStringLiteral("正在重新连接服务器...")}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A leave during the handshake of the lobby's 0x16: the moment it comes and
// the way the client leaves.
struct HandshakeLeaveCase {
    const char* name;
    int repliesBefore; // the proxy's replies taken before the leave; -1: it comes while the TCP connection is made
    std::function<void(TestClient&)> leave;
};
void PrintTo(const HandshakeLeaveCase& c, std::ostream* os) { *os << c.name; }

void LobbysLeaveNow(TestClient& t) { MainWndProc(t.client, LobbyMsgIdle, 0, 0); }
void ExitWindowsLeave(TestClient& t)
{
    session::OpenExitWindow(t.client);
    t.client.frmExit->pbCloseMe.Click();
}

} // namespace

class HandshakeLeaveTest : public ProxyFixture, public ::testing::WithParamInterface<HandshakeLeaveCase> {};

// The player or the lobby leaves while the handshake runs, and the proxy's
// replies still to come arrive while the leave lets events run: nothing is
// written on that connection after the leave began (no further request, no
// login, so no seat is taken at the new table), no failure is shown, and
// the connection is closed. The lobby's next 0x16 logs in through the proxy.
TEST_P(HandshakeLeaveTest, NothingMoreIsWrittenAndTheNextConnectLogsIn)
{
    const HandshakeLeaveCase& k = GetParam();
    std::size_t given = 0;
    bool left = false;
    qsizetype sentAtLeave = -1;
    const auto leave = [&] {
        left = true;
        sentAtLeave = t.tcp.sent.size();
        k.leave(t);
    };
    t.clock.onEvents = [&] {
        if (t.tcp.state == platform::TcpLink::Connecting) {
            if (k.repliesBefore < 0 && !left)
                leave(); // inside the wait for the TCP connection
            else
                t.tcp.state = platform::TcpLink::Connected;
        } else if (left && t.tcp.state == platform::TcpLink::Connected) {
            while (given < kProxyReplies.size()) // inside the leave's wait
                t.tcp.Arrive(kProxyReplies[given++]);
        }
    };
    MainWndProc(t.client, LobbyMsgConnect, 0, 0);
    while (static_cast<int>(given) < k.repliesBefore)
        t.tcp.Arrive(kProxyReplies[given++]);
    if (!left)
        leave();
    ASSERT_GE(sentAtLeave, 0);

    EXPECT_EQ(t.tcp.sent.mid(sentAtLeave), QByteArray()) << "written after the leave";
    if (k.repliesBefore >= 0) {
        EXPECT_EQ(given, kProxyReplies.size()) << "the proxy's replies did not all come inside the leave";
    }
    EXPECT_TRUE(t.dialogs.texts.isEmpty()) << t.dialogs.texts.join(' ').toStdString();
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Closed);
    EXPECT_FALSE(t.client.core.LoginPending);
    TickUntil(t, [] { return false; }, 1000);
    EXPECT_TRUE(t.dialogs.texts.isEmpty()) << t.dialogs.texts.join(' ').toStdString();

    t.clock.onEvents = [this] {
        if (t.tcp.state == platform::TcpLink::Connecting)
            t.tcp.state = platform::TcpLink::Connected;
    };
    t.tcp.sent.clear();
    MainWndProc(t.client, LobbyMsgConnect, 0, 0);
    ProxyAnswers(t);
    EXPECT_EQ(t.tcp.sent, ProxyGreeting() + ProxyAuthRequest("user", "pw") +
                              ProxyConnectRequest(QStringLiteral("10.1.2.3"), 8000) + Login());
}

INSTANTIATE_TEST_SUITE_P(
    Proxy, HandshakeLeaveTest,
    ::testing::Values(HandshakeLeaveCase{"lobby_while_the_connection_is_made", -1, LobbysLeaveNow},
                      HandshakeLeaveCase{"lobby_after_the_greeting", 0, LobbysLeaveNow},
                      HandshakeLeaveCase{"lobby_after_the_authentication_request", 1, LobbysLeaveNow},
                      HandshakeLeaveCase{"lobby_after_the_connect_request", 2, LobbysLeaveNow},
                      HandshakeLeaveCase{"exit_window_while_the_connection_is_made", -1, ExitWindowsLeave},
                      HandshakeLeaveCase{"exit_window_after_the_greeting", 0, ExitWindowsLeave},
                      HandshakeLeaveCase{"exit_window_after_the_connect_request", 2, ExitWindowsLeave}),
    [](const auto& info) { return std::string(info.param.name); });

// The lobby's 0x400 and then its 0x16 come while the proxy's TCP connection
// is being made: the leave ends that attempt, and the 0x16, kept while the
// wait ran, makes a new connection once the wait is over, which logs in.
TEST_F(ProxyFixture, AConnectKeptAfterALeaveInsideTheWaitIsActedOn)
{
    bool sent = false;
    t.clock.onEvents = [&] {
        if (t.tcp.state != platform::TcpLink::Connecting)
            return;
        if (!sent) {
            sent = true;
            MainWndProc(t.client, LobbyMsgIdle, 0, 0);
            MainWndProc(t.client, LobbyMsgConnect, 0, 0);
            return;
        }
        t.tcp.state = platform::TcpLink::Connected;
    };
    MainWndProc(t.client, LobbyMsgConnect, 0, 0);
    ASSERT_TRUE(sent);
    EXPECT_EQ(t.tcp.connects, 1);
    EXPECT_TRUE(t.client.core.ConnectKept);
    TickUntil(t, [this] { return t.tcp.connects == 2; }, 1000);
    ASSERT_EQ(t.tcp.connects, 2) << "the kept 0x16 was not acted on";
    ProxyAnswers(t);
    EXPECT_EQ(LastFrameKind(t), CmdLogin);
    EXPECT_TRUE(t.dialogs.texts.isEmpty()) << t.dialogs.texts.join(' ').toStdString();
}
