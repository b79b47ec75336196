/*
 * Drives MainWndProc, the lobby window helpers, SendLeaveTable and ResetSession against a
 * TestClient whose fake socket, clock and lobby record what the client does. Each test presets
 * state on the client, makes one call and checks what was posted to the lobby, what went out on
 * the socket and which fields changed. The clock's onEvents hook runs inside any wait the code
 * under test makes, so tests use it to connect or close the socket, or to deliver a second
 * message, mid-wait. The last test pins down which state ResetSession clears and which it leaves
 * for the next connection.
 */
#include "core/lobby.h"
#include "core/reconnect.h"
#include "core/scheduler.h"
#include "protocol/kinds.h"

#include "session/session.h"
#include "results/result_forms.h"
#include "support/test_client.h"
#include "window/main_form.h"
#include "session/leaving.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;
using namespace session;
using testing_support::TestClient;

// One row of the MainWndProc table: the message and the state it meets (login pending, in a hand,
// socket connected, lobby window present), then the expected outcome (messages posted back,
// whether a leave frame went out, whether the session was reset).
struct WndProcCase {
    const char* name;
    uint32_t message;
    bool loginPending;
    bool inGame;
    bool connected;
    bool lobbyExists;
    std::vector<uint32_t> posted;
    bool leaveFrameSent;
    bool sessionReset;
};
// gtest calls this overload to print a row, so failures name the row instead of dumping its bytes.
void PrintTo(const WndProcCase& c, std::ostream* os) { *os << c.name; }

class WndProcTest : public ::testing::TestWithParam<WndProcCase> {};

TEST_P(WndProcTest, Answers)
{
    const WndProcCase& w = GetParam();
    TestClient t;
    Client& c = t.client;
    c.core.LoginPending = w.loginPending;
    // InGame holds -1 for a hand in progress and 0 otherwise.
    c.game.InGame = w.inGame ? -1 : 0;
    // These presets let the checks below see a reset: it zeroes RoundNo and empties the Nid
    // caption. SeatBit 4 should reappear in byte 6 of a leave frame.
    c.game.Players[0].SeatBit = 4;
    c.game.RoundNo = 3;
    c.MainForm->Nid[1].Caption = QStringLiteral("seated");
    c.MainForm->MJ_Image[7].Visible = true;
    t.tcp.state = w.connected ? platform::TcpLink::Connected : platform::TcpLink::Closed;
    if (w.connected)
        c.core.LoginFrameSent = protocol::CmdLogin; // logged in on this connection
    t.lobby.exists = w.lobbyExists;

    // Every message in the table is one the lobby handler claims, so it returns true whatever it
    // then does.
    EXPECT_TRUE(MainWndProc(c, w.message, 0, 0));
    EXPECT_EQ(t.lobby.posted, w.posted);
    if (w.leaveFrameSent) {
        // A sent leave frame is one 272-byte frame with exactly two non-zero bytes. Byte 6 carries
        // the seat bit 4 preset above.
        ASSERT_EQ(t.tcp.sent.size(), 272);
        EXPECT_EQ(t.tcp.sent[3], 16);
        EXPECT_EQ(t.tcp.sent[6], 4);
        EXPECT_EQ(t.tcp.sent.count('\0'), 270);
    } else {
        EXPECT_TRUE(t.tcp.sent.isEmpty());
    }
    EXPECT_EQ(c.game.RoundNo, w.sessionReset ? 0 : 3);
    EXPECT_EQ(c.MainForm->Nid[1].Caption.isEmpty(), w.sessionReset);
    // Only the lobby's leave request lays the table out again.
    EXPECT_EQ(c.MainForm->MJ_Image[7].Visible, !(w.sessionReset && w.message == LobbyMsgLeave));
}

// The last lambda names each generated test after its row, e.g.
// Lobby/WndProcTest.Answers/leave_closed.
INSTANTIATE_TEST_SUITE_P(
    Lobby, WndProcTest,
    ::testing::Values(
        WndProcCase{"ingame_query_in_hand", 0x465, false, true, true, true, {0x465}, false, false},
        WndProcCase{"ingame_query_idle", 0x465, false, false, true, true, {0x400}, false, false},
        WndProcCase{"ingame_query_no_lobby", 0x465, false, true, true, false, {}, false, false},
        WndProcCase{"leave_while_logging_in", 0x303, true, false, true, true, {0x466}, false, false},
        WndProcCase{"leave_in_hand", 0x303, false, true, true, true, {0x465}, false, false},
        WndProcCase{"leave_connected", 0x303, false, false, true, true, {0x400}, true, true},
        WndProcCase{"leave_closed", 0x303, false, false, false, true, {0x400}, false, true},
        WndProcCase{"leave_no_lobby", 0x303, false, false, true, false, {}, false, false},
        WndProcCase{"idle_connected", 0x400, false, true, true, true, {}, true, true},
        WndProcCase{"idle_closed", 0x400, true, false, false, true, {}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ConnectMode 0 connects straight to ServerHost:ServerPort, with no proxy.
TEST(Lobby, ConnectMessageReconnectsDirectlyWithALoginFrame)
{
    TestClient t;
    Client& c = t.client;
    c.core.ConnectMode = 0;
    c.core.ServerHost = QStringLiteral("127.0.0.1");
    c.core.ServerPort = 9000;
    c.core.LoginFrame[3] = 28; // a reconnect had turned it into a reconnect frame
    c.core.RecvRing.Write = 544;
    c.game.AnNiuPressed[2] = -1;
    c.MainForm->Number.Visible = true;
    t.tcp.state = platform::TcpLink::Connected;

    MainWndProc(c, LobbyMsgConnect, 0, 0);
    EXPECT_EQ(t.tcp.connects, 1);
    EXPECT_EQ(t.tcp.port, 9000);
    // The connect puts byte 3 back from the reconnect value 28 to 18, and empties the receive ring
    // by setting Write to 0.
    EXPECT_EQ(c.core.LoginFrame[3], 18);
    EXPECT_EQ(c.core.RecvRing.Write, 0);
    EXPECT_TRUE(c.core.DirectConnection);
    EXPECT_TRUE(c.core.LoginPending);
    EXPECT_TRUE(c.core.SchedLogin.On);
    EXPECT_TRUE(c.MainForm->TimerBong->Enabled());
    // The pressed state of button 2 is cleared, and its picture is reset to match.
    EXPECT_EQ(c.game.AnNiuPressed[2], 0);
    EXPECT_EQ(c.MainForm->AnNiu[2].PictureId(), 105);
    EXPECT_FALSE(c.MainForm->Number.Visible);
}

// Through the proxy as directly, the lobby's connect message is a new
// table: the frame the handshake sends is a login, with nothing of the
// reconnect a lost link made before (its kind, echo token and id).
TEST(Lobby, ConnectMessageThroughTheProxyLogsInAtANewTable)
{
    TestClient t;
    Client& c = t.client;
    c.core.ConnectMode = 5;
    c.core.ProxyHost = QStringLiteral("127.0.0.1");
    c.core.ProxyPort = 1080;
    c.core.EchoToken = {0x3f, 0x1a};
    c.core.ReconnectId = 424699745;
    // ReconnectServer first turns LoginFrame into a reconnect frame, so the checks below prove the
    // connect message undoes it. Clearing sent afterwards keeps only the proxy traffic of the
    // connect.
    ReconnectServer(c, c.core.LoginFrame);
    ASSERT_EQ(c.core.LoginFrame[protocol::frame_byte::Kind], protocol::CmdReconnect);
    t.tcp.sent.clear();
    // The proxy's TCP connection stands at the first round of events the connect's wait lets run.
    t.clock.onEvents = [&] { t.tcp.state = platform::TcpLink::Connected; };
    MainWndProc(c, LobbyMsgConnect, 0, 0);
    protocol::GameFrame login{};
    login[protocol::login_byte::Marker] = 1;
    login[protocol::frame_byte::Kind] = protocol::CmdLogin;
    EXPECT_EQ(c.core.LoginFrame, login);
    EXPECT_EQ(c.core.ReconnectId, 0);
    EXPECT_FALSE(c.core.DirectConnection);
    EXPECT_EQ(t.tcp.sent, QByteArray("\x05\x02\x00\x02", 4));
}

// A connect message that comes while the connection through the proxy is
// being waited for is kept, not acted on inside that wait (which would
// begin a second connection under the first and greet the proxy twice):
// the tick's end acts on it with a connection of its own.
TEST(Lobby, AConnectDuringTheProxysConnectionWaitIsKeptForTheTicksEnd)
{
    TestClient t;
    Client& c = t.client;
    c.core.ConnectMode = 5;
    c.core.ProxyHost = QStringLiteral("127.0.0.1");
    c.core.ProxyPort = 1080;
    int rounds = 0;
    // The first round of the outer connect's wait re-enters MainWndProc with a second connect,
    // which must only set ConnectKept. Every round then lets the socket connect.
    t.clock.onEvents = [&] {
        if (++rounds == 1) {
            MainWndProc(c, LobbyMsgConnect, 0, 0);
            EXPECT_TRUE(c.core.ConnectKept);
        }
        t.tcp.state = platform::TcpLink::Connected;
    };
    MainWndProc(c, LobbyMsgConnect, 0, 0);
    EXPECT_EQ(t.tcp.connects, 1);
    EXPECT_EQ(t.tcp.sent, QByteArray("\x05\x02\x00\x02", 4)) << "the proxy was greeted more than once";
    ASSERT_TRUE(c.core.ConnectKept);

    t.tcp.sent.clear();
    // The end of the timer tick clears ConnectKept and makes the second connection, which greets
    // the proxy once more.
    TimerBong_Timer(c);
    EXPECT_FALSE(c.core.ConnectKept);
    EXPECT_EQ(t.tcp.connects, 2);
    EXPECT_EQ(t.tcp.sent, QByteArray("\x05\x02\x00\x02", 4));
}

TEST(Lobby, OtherMessagesAreNotTheLobbys)
{
    TestClient t;
    // A message outside the lobby's set is left to the caller, and MainWndProc returns false.
    EXPECT_FALSE(MainWndProc(t.client, 0x10, 0, 0));
}

TEST(Lobby, RestoreAndMinimiseFindTheWindowByTitle)
{
    TestClient t;
    RestoreLobbyWindow(t.client);
    MinimizeLobbyWindow(t.client);
    // Each call sends one command to the lobby window, in call order.
    EXPECT_EQ(t.lobby.commands, (std::vector<uint32_t>{0xF120, 0xF020}));
    EXPECT_FALSE(t.process.ended);

    // A title of only spaces does not end the process when restored.
    t.client.core.LobbyTitle = QStringLiteral("  ");
    RestoreLobbyWindow(t.client);
    EXPECT_FALSE(t.process.ended);

    t.client.core.LobbyTitle = QStringLiteral("Gone");
    // With a title the fake lobby window does not carry, posting reaches nothing and leaves the
    // process running. Restoring the window then ends the process.
    PostLobbyMessage(t.client, LobbyMsgIdle);
    EXPECT_TRUE(t.lobby.posted.empty());
    EXPECT_FALSE(t.process.ended);
    RestoreLobbyWindow(t.client);
    EXPECT_TRUE(t.process.ended);
}

TEST(Session, LeaveWaitsAndSkipsTheFrameWhenClosed)
{
    // Both leave speeds run on a fresh client whose socket was never connected, so no leave frame
    // can be sent. Only the time waited differs: 0.4 to 0.6 s, or 0.8 to 1.0 s with QuickLeave.
    for (bool quick : {false, true}) {
        TestClient t;
        Client& c = t.client;
        c.core.QuickLeave = quick;
        c.window.ShuffleShowOn = -1;
        c.MainForm->LblShuffle.Visible = true;
        c.core.ReconnectArmed = true;
        c.core.SchedSend.Start();
        SendLeaveTable(c);
        EXPECT_TRUE(t.tcp.sent.isEmpty());
        EXPECT_GE(t.clock.seconds, quick ? 0.8 : 0.4);
        EXPECT_LT(t.clock.seconds, quick ? 1.0 : 0.6);
        EXPECT_EQ(c.window.ShuffleShowOn, 0);
        EXPECT_FALSE(c.MainForm->LblShuffle.Visible);
        EXPECT_FALSE(c.core.ReconnectArmed);
        EXPECT_FALSE(c.core.SchedSend.On);
    }
}

TEST(Session, KeepAliveGoesOnInMatchRoomsUntilTheReset)
{
    TestClient t;
    Client& c = t.client;
    // In match mode 2, leaving the table does not stop the keep-alive timer. Only ResetSession
    // turns it off.
    c.match.RoomMatchMode = 2;
    c.MainForm->TimerKeepAlive->SetEnabled(true);
    SendLeaveTable(c);
    EXPECT_TRUE(c.MainForm->TimerKeepAlive->Enabled());
    ResetSession(c);
    EXPECT_FALSE(c.MainForm->TimerKeepAlive->Enabled());
}

struct CloseWaitCase {
    const char* name;
    int closesAfterMs; // -1: the socket never closes
    // Milliseconds from the reset's start to the last round of events that still found the socket
    // connected.
    uint32_t waitedMs;
};
void PrintTo(const CloseWaitCase& c, std::ostream* os) { *os << c.name; }

class ResetCloseWait : public ::testing::TestWithParam<CloseWaitCase> {};

// The reset lets events run until the socket has closed, for two seconds of
// the clock at most, however long each round of events takes.
TEST_P(ResetCloseWait, EndsWhenTheSocketClosesOrAfterTwoSeconds)
{
    TestClient t;
    const CloseWaitCase& k = GetParam();
    t.tcp.state = platform::TcpLink::Connected;
    // closeHangs keeps the fake socket connected after the client closes it, so only the onEvents
    // lambda below decides when it reads as closed.
    t.tcp.closeHangs = true;
    const uint32_t start = t.clock.ms;
    uint32_t connectedUntil = start;
    t.clock.onEvents = [&] {
        t.clock.Advance(90); // slow handlers in every round
        if (t.tcp.state == platform::TcpLink::Connected) {
            // Elapsed time is unsigned ms since the reset began, compared with the row's close
            // time.
            if (k.closesAfterMs >= 0 && t.clock.ms - start >= static_cast<uint32_t>(k.closesAfterMs))
                t.tcp.state = platform::TcpLink::Closed;
            connectedUntil = t.clock.ms;
        }
    };
    ResetSession(t.client);
    t.clock.onEvents = nullptr;
    // The last round of events that found the socket still connected.
    EXPECT_EQ(connectedUntil - start, k.waitedMs);
}

INSTANTIATE_TEST_SUITE_P(Session, ResetCloseWait,
                         ::testing::Values(CloseWaitCase{"ClosesAfterHalfASecond", 500, 590},
                                           // The last round starts before the two seconds are up.
                                           CloseWaitCase{"NeverCloses", -1, 1990}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Session, ResetClearsTheSeatsAndKeepsWhatTheNextTableNeeds)
{
    TestClient t;
    Client& c = t.client;
    QTemporaryDir dir;
    // DataPath points at a fresh temporary dir holding an empty info.zq, so the check below shows
    // that the reset deletes that file.
    c.core.DataPath = dir.path();
    QFile archive(dir.path() + QStringLiteral("/info.zq"));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.close();
    for (int v = 0; v < 4; ++v) {
        state::UserInfo& u = c.game.UserInfos[static_cast<std::size_t>(v)];
        u.Nickname = QStringLiteral("n");
        u.Coins = 5;
        u.Account = "acct";
        u.Voice1 = QStringLiteral("v");
        u.UserId = 9;
        c.game.Players[static_cast<std::size_t>(v)].Name = "p";
        c.game.Players[static_cast<std::size_t>(v)].SeatBit = 2;
        c.game.Players[static_cast<std::size_t>(v)].Slots[5].TileCode = 0x21;
        c.MainForm->Nid[v].Caption = QStringLiteral("nick");
        c.MainForm->OK[v].Visible = true;
        c.Score->ID[v].Caption = QStringLiteral("x");
        // Each seat has a list at State[v + 4]; the reset must empty all four.
        c.Score->State[static_cast<std::size_t>(v + 4)]->AddItem(QStringLiteral("line"));
    }
    c.Hero->Num->AddItem(QStringLiteral("1"));
    c.MainForm->Sysmsg[1]->AddItem(QStringLiteral("hi"));
    c.core.LoginPending = true;
    c.core.KeepAliveHold = true;
    c.game.InGame = -1;
    c.core.LoginFrame[3] = 28;
    c.core.RecvRing.Write = 272;
    t.tcp.state = platform::TcpLink::Connected;

    ResetSession(c);
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Closed);
    EXPECT_FALSE(c.core.LoginPending);
    EXPECT_FALSE(c.core.KeepAliveHold);
    EXPECT_EQ(c.game.InGame, 0);
    EXPECT_EQ(c.game.RoundNo, 0);
    // The reset sets these two to -1, not 0.
    EXPECT_EQ(c.game.AnNiuPressed[2], -1);
    EXPECT_EQ(c.game.HoverEnabled, -1);
    EXPECT_FALSE(QFile::exists(archive.fileName()));
    EXPECT_EQ(c.MainForm->Sysmsg[1]->ListCount(), 0);
    EXPECT_EQ(c.Hero->Num->ListCount(), 0);
    for (int v = 0; v < 4; ++v) {
        const state::UserInfo& u = c.game.UserInfos[static_cast<std::size_t>(v)];
        EXPECT_TRUE(u.Nickname.isEmpty());
        EXPECT_EQ(u.Coins, 0);
        // Account, voice and user id survive the reset, while nickname and coins are cleared.
        EXPECT_EQ(u.Account, QByteArray("acct"));
        EXPECT_EQ(u.Voice1, QStringLiteral("v"));
        EXPECT_EQ(u.UserId, 9);
        EXPECT_TRUE(c.game.Players[static_cast<std::size_t>(v)].Name.isEmpty());
        EXPECT_EQ(c.game.Players[static_cast<std::size_t>(v)].SeatBit, 0);
        EXPECT_EQ(c.game.Players[static_cast<std::size_t>(v)].Slots[5].TileCode, 0x21); // tiles are not its business
        EXPECT_TRUE(c.MainForm->Nid[v].Caption.isEmpty());
        EXPECT_FALSE(c.MainForm->OK[v].Visible);
        EXPECT_TRUE(c.Score->ID[v].Caption.isEmpty());
        EXPECT_EQ(c.Score->State[static_cast<std::size_t>(v + 4)]->ListCount(), 0);
    }
    // Left for the next connection.
    EXPECT_EQ(c.core.LoginFrame[3], 28);
    EXPECT_EQ(c.core.RecvRing.Write, 272);
}
