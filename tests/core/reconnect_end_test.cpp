// How a reconnect ends that does not bring the seat back: the server refuses
// the reconnect frame, the last attempt fails, or a frame kept from before
// the lost link fails while the reconnect runs. The client tells the
// player in a box and ends once it is closed; while the box is up, nothing
// of the reconnect goes on, directly or through the proxy: no connection, no
// reconnect frame, no word to the lobby, and no other box beside it.
#include "core/lobby.h"
#include "core/proxy.h"
#include "core/reconnect.h"
#include "session/leaving.h"
#include "support/frame_builder.h"
#include "support/message_boxes.h"
#include "support/program_clock.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace core;
using namespace protocol;
using testing_support::Bytes;
using testing_support::FrameBuilder;
using testing_support::ProgramClock;
using testing_support::TestClient;
using Link = platform::TcpLink;

namespace {

enum class How {
    Refused,     // the server refuses the reconnect frame
    LastAttempt, // the last attempt fails
    FrameFails,  // a frame read before the link was lost takes the failure path
};
struct Ending {
    const char* name;
    bool throughProxy;
    How how;
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

const QString kRefused = QStringLiteral("重连服务器失败，退出后请重新入座！");
const QString kLastAttempt = QStringLiteral("重连失败，请检查您的网络！");
const QString kProxyFailed = QStringLiteral("请求代理失败！");

// What happened while the box that ends the client was up.
struct UnderTheBox {
    QString text;
    bool connected = false;   // the connection stood when the box opened
    int boxesBeside = 0;      // other boxes on the screen then
    int connects = 0;         // connections made
    int reconnectFrames = 0;  // reconnect frames written
    int lobbysLeaves = 0;     // 0x303 posted to the lobby
};

class ReconnectEnds : public ::testing::TestWithParam<Ending> {
protected:
    TestClient t;
    ProgramClock clock{t.client, t.clock};
    bool proxyUp = true;  // the proxy takes connections
    bool serverUp = true; // a direct connection stands

    void SetUp() override
    {
        CoreState& s = t.client.core;
        s.ConnectMode = GetParam().throughProxy ? 5 : 0;
        s.ProxyHost = QStringLiteral("127.0.0.1");
        s.ProxyPort = 1080;
        s.ServerHost = QStringLiteral("10.1.2.3");
        s.ServerPort = 8000;
        s.ProxyUser = "puser";
        s.ProxyPassword = "ppass";
        s.LoginFrame[frame_byte::Kind] = CmdLogin;
        s.LoginFrame[16] = 'a';
        // The proxy's connection stands, or fails, while the client waits
        // for it; a direct one stands when the server is up, and is still
        // being made otherwise.
        t.clock.onEvents = [this] {
            if (GetParam().throughProxy && t.tcp.state == Link::Connecting)
                t.tcp.state = proxyUp ? Link::Connected : Link::Error;
        };
        t.tcp.onConnect = [this] {
            if (!GetParam().throughProxy && serverUp)
                t.tcp.state = Link::Connected;
        };
        t.client.MainForm->show();
    }
    void TearDown() override
    {
        t.client.plat.dialogs.CloseBoxesNotWaitedFor();
        t.client.MainForm->hide();
    }

    // Lets `ms` pass; the proxy answers the handshake of each connection it
    // takes. What the client writes is kept whole frames: its requests of
    // the handshake are left out.
    void Run(int ms)
    {
        for (int passed = 0; passed < ms; passed += ProgramClock::kStepMs) {
            clock.Run(ProgramClock::kStepMs);
            if (t.client.core.ProxyState == ProxyAwaitMethod && t.tcp.state == Link::Connected)
                for (const QByteArray& reply : {QByteArray("\x05\x02", 2), QByteArray("\x01\x00", 2),
                                                QByteArray("\x05\x00\x00\x01\x0A\x01\x02\x03\x1F\x40", 10)}) {
                    t.tcp.sent.truncate(t.tcp.sentBeforeConnect);
                    t.tcp.Arrive(reply);
                }
        }
    }
    bool RunUntil(const std::function<bool()>& done, int limitMs)
    {
        for (int passed = 0; !done(); passed += ProgramClock::kStepMs) {
            if (passed >= limitMs)
                return false;
            Run(ProgramClock::kStepMs);
        }
        return true;
    }
    int LobbysLeaves() const
    {
        return static_cast<int>(std::count(t.lobby.posted.begin(), t.lobby.posted.end(), LobbyMsgLeave));
    }
    // The lobby's 0x16, and the server takes the login.
    void LogIn()
    {
        session::MainWndProc(t.client, LobbyMsgConnect, 0, 0);
        ASSERT_TRUE(RunUntil([this] { return t.tcp.FramesSent(CmdLogin) == 1; }, 2000)) << "no login";
        t.tcp.Arrive(Bytes(FrameBuilder(MsgLoginReply).Byte(15, LoginAccepted)));
        ASSERT_TRUE(RunUntil([this] { return t.client.core.ReconnectArmed; }, 2000));
    }
};

} // namespace

// The link is lost after the login. Through the proxy, the reconnect's first
// attempt fails at the proxy, which tells the player in a box that holds
// nothing; then the proxy is back. The reconnect ends: the server refuses
// its frame (and closes its end, as the table server does), its last
// attempt fails, or a frame read before the loss fails while an attempt
// waits for the server's answer. The box that ends the client opens only once the
// reconnect has stopped, its connection closed and the proxy's box gone;
// the ten seconds it stays up bring no connection (the next attempts would
// come every three seconds), no reconnect frame and no 0x303 to the lobby,
// also when a connection still being made stands meanwhile.
TEST_P(ReconnectEnds, TheBoxThatEndsTheClientStandsAlone)
{
    const Ending& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    if (row.throughProxy)
        proxyUp = false;
    if (row.how == How::LastAttempt)
        serverUp = false;
    t.tcp.PeerCloses();
    ASSERT_TRUE(RunUntil([this] { return t.tcp.connects >= 2; }, 6000)) << "no reconnect attempt";
    if (row.throughProxy) {
        ASSERT_EQ(testing_support::ShownMessageBoxes(kProxyFailed).size(), 1u);
        proxyUp = true;
    }

    UnderTheBox box;
    t.dialogs.onBox = [&](const QString& text) {
        box.text = text;
        box.connected = t.tcp.state == Link::Connected;
        box.boxesBeside = static_cast<int>(testing_support::ShownMessageBoxes().size());
        // The server has closed its end after its refusal; a connection
        // still being made stands now.
        if (t.tcp.state == Link::Connected)
            t.tcp.PeerCloses();
        if (t.tcp.state == Link::Connecting)
            t.tcp.state = Link::Connected;
        const int connects = t.tcp.connects;
        const int frames = t.tcp.FramesSent(CmdReconnect);
        const int leaves = LobbysLeaves();
        Run(10000);
        box.connects = t.tcp.connects - connects;
        box.reconnectFrames = t.tcp.FramesSent(CmdReconnect) - frames;
        box.lobbysLeaves = LobbysLeaves() - leaves;
    };
    if (row.how == How::Refused) {
        ASSERT_TRUE(RunUntil([this] { return t.tcp.FramesSent(CmdReconnect) >= 1; }, 6000)) << "no reconnect frame";
        t.tcp.Arrive(Bytes(FrameBuilder(MsgReconnectReply).Byte(15, 0)));
    } else if (row.how == How::FrameFails) {
        // An attempt's connection stands and waits for the server's answer;
        // a deal of fourteen tiles a seat, still in the receive ring from
        // before the loss, is taken meanwhile.
        ASSERT_TRUE(RunUntil([this] { return t.tcp.FramesSent(CmdReconnect) >= 1; }, 6000)) << "no reconnect frame";
        const GameFrame bad = testing_support::DealFrame(14, {0x11, 0x12, 0x13, 0x14}).Frame();
        t.client.core.RecvRing.Append(bad.data(), kFrameSize);
    } else {
        // The attempt now under way is the last.
        t.client.core.ReconnectTries = kReconnectAttempts + 1;
    }
    ASSERT_TRUE(RunUntil([this] { return t.process.ended; }, 6000)) << "the client did not end";

    switch (row.how) {
    case How::Refused: EXPECT_EQ(box.text, kRefused); break;
    case How::LastAttempt: EXPECT_EQ(box.text, kLastAttempt); break;
    case How::FrameFails: EXPECT_TRUE(box.text.startsWith(QStringLiteral("fail control1"))) << box.text.toStdString(); break;
    }
    EXPECT_FALSE(box.connected) << "the connection stood under the box";
    EXPECT_EQ(box.boxesBeside, 0) << "another box stood beside the one that ends the client";
    EXPECT_EQ(box.connects, 0);
    EXPECT_EQ(box.reconnectFrames, 0);
    EXPECT_EQ(box.lobbysLeaves, 0);
    EXPECT_FALSE(t.client.core.ReconnectArmed);
    EXPECT_FALSE(t.client.frmReconnect->Loaded);
}

INSTANTIATE_TEST_SUITE_P(Reconnect, ReconnectEnds,
                         ::testing::Values(Ending{"RefusedDirectly", false, How::Refused},
                                           Ending{"RefusedThroughTheProxy", true, How::Refused},
                                           Ending{"LastAttemptDirectly", false, How::LastAttempt},
                                           Ending{"LastAttemptThroughTheProxy", true, How::LastAttempt},
                                           Ending{"AFrameFailsDirectly", false, How::FrameFails},
                                           Ending{"AFrameFailsThroughTheProxy", true, How::FrameFails}),
                         [](const auto& info) { return std::string(info.param.name); });
