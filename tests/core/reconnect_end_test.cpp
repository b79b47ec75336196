// How a reconnect ends that does not bring the seat back: the server refuses
// the reconnect frame, the last attempt fails, or a frame kept from before
// the lost link fails while the reconnect runs. The client tells the
// player in a box and ends once it is closed; while the box is up, nothing
// of the reconnect goes on, directly or through the proxy: no connection, no
// reconnect frame, no word to the lobby, and no other box beside it; and no
// login is pending any more, so the lobby's 0x303 is answered as at the
// table.
#include "core/lobby.h"
#include "core/proxy.h"
#include "core/reconnect.h"
#include "core/rings.h"
#include "session/leaving.h"
#include "support/frame_builder.h"
#include "support/message_boxes.h"
#include "support/program_clock.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include <QCoreApplication>
#include <array>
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
    // Through the proxy, while an attempt's handshake waits for the proxy's
    // first answer: a refusal read from the receive ring, or a frame that
    // fails there. The proxy's answers come under the box.
    RefusedInHandshake,
    FrameFailsInHandshake,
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
    qsizetype written = 0;    // bytes written on the link (a proxy's request too)
    int lobbysLeaves = 0;     // 0x303 posted to the lobby
    int lobbysConnects = 0;   // 0x16 posted to the lobby
};

class ReconnectEnds : public ::testing::TestWithParam<Ending> {
protected:
    TestClient t;
    ProgramClock clock{t.client, t.clock};
    bool proxyUp = true;      // the proxy takes connections
    bool proxyAnswers = true; // the proxy answers the handshake
    bool serverUp = true;     // a direct connection stands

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

    // The proxy's answers to the greeting, the password and the request.
    static const std::array<QByteArray, 3>& ProxyAnswers()
    {
        static const std::array<QByteArray, 3> answers{
            QByteArray("\x05\x02", 2), QByteArray("\x01\x00", 2),
            QByteArray("\x05\x00\x00\x01\x0A\x01\x02\x03\x1F\x40", 10)};
        return answers;
    }
    // Lets `ms` pass; the proxy answers the handshake of each connection it
    // takes, unless it holds its answers. What the client writes is kept
    // whole frames: its requests of the handshake are left out.
    void Run(int ms)
    {
        for (int passed = 0; passed < ms; passed += ProgramClock::kStepMs) {
            clock.Run(ProgramClock::kStepMs);
            if (proxyAnswers && t.client.core.ProxyState == ProxyAwaitMethod && t.tcp.state == Link::Connected)
                for (const QByteArray& reply : ProxyAnswers()) {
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
    int Posted(uint32_t message) const
    {
        return static_cast<int>(std::count(t.lobby.posted.begin(), t.lobby.posted.end(), message));
    }
    // The lobby's 0x16, and the server takes the login.
    void LogIn()
    {
        session::MainWndProc(t.client, LobbyMsgConnect, 0, 0);
        ASSERT_TRUE(RunUntil([this] { return t.tcp.FramesSent(CmdLogin) == 1; }, 2000)) << "no login";
        t.tcp.Arrive(Bytes(FrameBuilder(MsgLoginReply).Byte(15, LoginAccepted)));
        ASSERT_TRUE(RunUntil([this] { return t.client.core.ReconnectArmed; }, 2000));
    }

    // The link is lost after the login. Through the proxy, the reconnect's
    // first attempt fails at the proxy, which tells the player in a box that
    // holds nothing; then the proxy is back. The reconnect ends as the row
    // says, and `underTheBox` runs while the box that ends the client is up,
    // which the server has closed its end of (after its refusal, as the
    // table server does) and where a connection still being made stands.
    // Returns the box's text; the client has ended.
    QString EndTheReconnect(const std::function<void()>& underTheBox)
    {
        const Ending& row = GetParam();
        const bool inHandshake = row.how == How::RefusedInHandshake || row.how == How::FrameFailsInHandshake;
        LogIn();
        if (::testing::Test::HasFatalFailure())
            return {};
        if (row.throughProxy)
            proxyUp = false;
        if (row.how == How::LastAttempt)
            serverUp = false;
        t.tcp.PeerCloses();
        EXPECT_TRUE(RunUntil([this] { return t.tcp.connects >= 2; }, 6000)) << "no reconnect attempt";
        if (row.throughProxy) {
            EXPECT_EQ(testing_support::ShownMessageBoxes(kProxyFailed).size(), 1u);
            proxyUp = true;
        }

        QString text;
        t.dialogs.onBox = [&](const QString& shown) {
            text = shown;
            if (t.tcp.state == Link::Connected)
                t.tcp.PeerCloses();
            if (t.tcp.state == Link::Connecting)
                t.tcp.state = Link::Connected;
            underTheBox();
        };
        if (row.how == How::Refused) {
            EXPECT_TRUE(RunUntil([this] { return t.tcp.FramesSent(CmdReconnect) >= 1; }, 6000)) << "no reconnect frame";
            t.tcp.Arrive(Bytes(FrameBuilder(MsgReconnectReply).Byte(15, 0)));
        } else if (row.how == How::FrameFails) {
            // An attempt's connection stands and waits for the server's answer;
            // a deal of fourteen tiles a seat, still in the receive ring from
            // before the loss, is taken meanwhile.
            EXPECT_TRUE(RunUntil([this] { return t.tcp.FramesSent(CmdReconnect) >= 1; }, 6000)) << "no reconnect frame";
            const GameFrame bad = testing_support::DealFrame(14, {0x11, 0x12, 0x13, 0x14}).Frame();
            t.client.core.RecvRing.Append(bad.data(), kFrameSize);
        } else if (inHandshake) {
            // The next attempt's connection to the proxy stands, and the
            // proxy has not answered its greeting yet.
            proxyAnswers = false;
            EXPECT_TRUE(RunUntil(
                [this] { return t.client.core.ProxyState == ProxyAwaitMethod && t.tcp.state == Link::Connected; },
                6000))
                << "no handshake";
            const GameFrame frame = row.how == How::RefusedInHandshake
                                        ? FrameBuilder(MsgReconnectReply).Byte(15, 0).Frame()
                                        : testing_support::DealFrame(14, {0x11, 0x12, 0x13, 0x14}).Frame();
            RecvRingAppend(t.client, frame.data(), kFrameSize);
        } else {
            // The attempt now under way is the last.
            t.client.core.ReconnectTries = kReconnectAttempts + 1;
        }
        EXPECT_TRUE(RunUntil([this] { return t.process.ended; }, 6000)) << "the client did not end";
        t.dialogs.onBox = nullptr;
        return text;
    }
};

} // namespace

// The box that ends the client opens only once the reconnect has stopped,
// its connection closed and the proxy's box gone; the ten seconds it stays
// up bring no connection (the next attempts would come every three
// seconds), no reconnect frame, nothing written (the proxy's answers that
// still come are not judged) and no word to the lobby (neither 0x303 nor
// the 0x16 of a connection being made), also when a connection still being
// made stands meanwhile.
TEST_P(ReconnectEnds, TheBoxThatEndsTheClientStandsAlone)
{
    const Ending& row = GetParam();
    UnderTheBox box;
    const QString text = EndTheReconnect([&] {
        box.connected = t.tcp.state == Link::Connected;
        box.boxesBeside = static_cast<int>(testing_support::ShownMessageBoxes().size());
        const int connects = t.tcp.connects;
        const int frames = t.tcp.FramesSent(CmdReconnect);
        const qsizetype written = t.tcp.sent.size();
        const int leaves = Posted(LobbyMsgLeave);
        const int lobbysConnects = Posted(LobbyMsgConnect);
        if (row.how == How::RefusedInHandshake || row.how == How::FrameFailsInHandshake)
            for (const QByteArray& answer : ProxyAnswers())
                t.tcp.Arrive(answer);
        Run(10000);
        box.connects = t.tcp.connects - connects;
        box.reconnectFrames = t.tcp.FramesSent(CmdReconnect) - frames;
        box.written = t.tcp.sent.size() - written;
        box.lobbysLeaves = Posted(LobbyMsgLeave) - leaves;
        box.lobbysConnects = Posted(LobbyMsgConnect) - lobbysConnects;
    });
    if (HasFatalFailure())
        return;

    switch (row.how) {
    case How::Refused:
    case How::RefusedInHandshake: EXPECT_EQ(text, kRefused); break;
    case How::LastAttempt: EXPECT_EQ(text, kLastAttempt); break;
    case How::FrameFails:
    case How::FrameFailsInHandshake:
        EXPECT_TRUE(text.startsWith(QStringLiteral("fail control1"))) << text.toStdString();
        break;
    }
    EXPECT_FALSE(box.connected) << "the connection stood under the box";
    EXPECT_EQ(box.boxesBeside, 0) << "another box stood beside the one that ends the client";
    EXPECT_EQ(box.connects, 0);
    EXPECT_EQ(box.reconnectFrames, 0);
    EXPECT_EQ(box.written, 0);
    EXPECT_EQ(box.lobbysLeaves, 0);
    EXPECT_EQ(box.lobbysConnects, 0);
    EXPECT_FALSE(t.client.core.ReconnectArmed);
    EXPECT_FALSE(t.client.frmReconnect->Loaded);
}

// The lobby asks the client to leave while the box is up, a hand having
// been played when the link was lost: no login is pending any more, so the
// answer is the table's (a hand is played), not that a login is under way.
TEST_P(ReconnectEnds, TheLobbysLeaveUnderTheBoxIsAnsweredAsAtTheTable)
{
    std::vector<uint32_t> answers;
    EndTheReconnect([&] {
        t.client.game.InGame = -1;
        const std::size_t before = t.lobby.posted.size();
        session::MainWndProc(t.client, LobbyMsgLeave, 0, 0);
        answers.assign(t.lobby.posted.begin() + static_cast<std::ptrdiff_t>(before), t.lobby.posted.end());
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(answers, std::vector<uint32_t>{LobbyMsgInGame});
}

INSTANTIATE_TEST_SUITE_P(Reconnect, ReconnectEnds,
                         ::testing::Values(Ending{"RefusedDirectly", false, How::Refused},
                                           Ending{"RefusedThroughTheProxy", true, How::Refused},
                                           Ending{"LastAttemptDirectly", false, How::LastAttempt},
                                           Ending{"LastAttemptThroughTheProxy", true, How::LastAttempt},
                                           Ending{"AFrameFailsDirectly", false, How::FrameFails},
                                           Ending{"AFrameFailsThroughTheProxy", true, How::FrameFails},
                                           Ending{"RefusedDuringTheProxysHandshake", true, How::RefusedInHandshake},
                                           Ending{"AFrameFailsDuringTheProxysHandshake", true,
                                                  How::FrameFailsInHandshake}),
                         [](const auto& info) { return std::string(info.param.name); });
