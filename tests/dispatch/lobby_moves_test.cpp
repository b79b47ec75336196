// The lobby moves the player between tables: each way back to the lobby,
// then the lobby's connect message (0x16) and a whole hand at the next
// table. The hosted client plays against the table server's own game
// (tools/tableserver's table, without its sockets): what the client writes
// on its socket goes to the table, what the table sends the client's seat
// arrives on the socket, and both run on the client's fake clock.
#include "chat/chat_box.h"
#include "core/exit_windows.h"
#include "core/messages.h"
#include "core/lobby.h"
#include "core/reconnect.h"
#include "protocol.h"
#include "session/leaving.h"
#include "session/startup.h"
#include "support/frame_builder.h"
#include "support/program_clock.h"
#include "support/test_client.h"
#include "table_on_the_wire.h"
#include "window/main_form.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::FrameBuilder;
using testing_support::ProgramClock;
using testing_support::SeatingOrder;
using testing_support::TableOnTheWire;
using testing_support::TestClient;
using protocol::GameFrame;
using Link = platform::TcpLink;

namespace {

// A hosted client at the table server's game.
struct Mover : ::testing::Test, testing_support::HostedClient {
    void SetUp() override { ASSERT_TRUE(Start()); }

    // The lobby's 0x400 in the middle of a hand, and its 0x16 while that
    // leave lets events run; says whether the 0x16 came inside the leave.
    bool IdleWithAConnectDuringTheLeave()
    {
        bool asked = false;
        t.clock.onEvents = [&] {
            if (!asked) {
                asked = true;
                t.lobby.Send(core::LobbyMsgConnect);
            }
        };
        t.lobby.Send(core::LobbyMsgIdle);
        t.clock.onEvents = nullptr;
        return asked;
    }
};

// A way back to the lobby, taken at its moment of the first table's game.
struct WayBack {
    const char* name;
    // Brings the first table's game to the moment of the way back.
    std::function<bool(Mover&)> wait;
    // Goes back to the lobby.
    std::function<void(Mover&)> go;
    // The lobby is told the client sits at no table.
    bool lobbyTold;
};
void PrintTo(const WayBack& w, std::ostream* os) { *os << w.name; }

constexpr int kMoveHandMs = 600000;

bool MidHand(Mover& m)
{
    return m.RunUntil([&m] { return m.c.game.Players[0].HandCount > 0 && m.server.Sent(protocol::MsgDiscard) >= 6; },
                      kMoveHandMs);
}
bool HandShown(Mover& m)
{
    return m.RunUntil([&m] { return m.HandsShown(1); }, kMoveHandMs);
}
bool TableCleared(Mover& m)
{
    return HandShown(m) && m.RunUntil([&m] { return m.c.game.TableCleared != 0; }, 60000);
}
// A server notice, or another player's quitting, arrives between hands.
void Arrives(Mover& m, const GameFrame& frame)
{
    m.t.tcp.Arrive(Bytes(frame));
    m.RunUntil([&m] { return m.c.frmOtherExit.IfMade() && m.c.frmOtherExit->Visible(); }, 10000);
}
GameFrame Notice()
{
    GameFrame notice = FrameBuilder(protocol::MsgServerNotice);
    testing_support::PutGbk(notice, protocol::server_notice_byte::Text, QStringLiteral("服务器维护，请稍后再来！"));
    return notice;
}
// The robot at seat bit 8 quits the game.
GameFrame RobotQuits()
{
    return FrameBuilder(protocol::MsgTableStatus).Seat(15 - 8).Word(3, protocol::StatusPlayersQuit);
}

const WayBack kWaysBack[] = {
    {"LobbysIdleDuringAHand", MidHand, [](Mover& m) { m.t.lobby.Send(core::LobbyMsgIdle); }, false},
    {"LobbysIdleAfterTheSettlement", HandShown, [](Mover& m) { m.t.lobby.Send(core::LobbyMsgIdle); }, false},
    {"LobbysIdleAfterTheTableWasCleared", TableCleared, [](Mover& m) { m.t.lobby.Send(core::LobbyMsgIdle); },
     false},
    {"LobbysLeaveBetweenHands", HandShown, [](Mover& m) { m.t.lobby.Send(core::LobbyMsgLeave); }, true},
    {"ExitWindow", HandShown,
     [](Mover& m) {
         session::OpenExitWindow(m.c);
         m.c.frmExit->pbCloseMe.Click();
     },
     true},
    {"NoticesOk", HandShown,
     [](Mover& m) {
         Arrives(m, Notice());
         m.c.frmOtherExit->imgOK.Click();
     },
     true},
    {"StartButtonAfterAnotherPlayerLeft", HandShown,
     [](Mover& m) {
         Arrives(m, RobotQuits());
         m.c.frmOtherExit->imgCancel.Click();
         ASSERT_TRUE(m.c.core.LeaveAfterHand);
         m.f.AnNiu[2].Click();
     },
     true},
};

class LobbyMoves : public Mover, public ::testing::WithParamInterface<std::tuple<WayBack, SeatingOrder>> {};

// The first table's game is left by the way of the row; the lobby then
// sends the client to a table again, which seats it in the row's order: the
// next hand starts from empty hands and plays to its end.
TEST_P(LobbyMoves, TheNextTablePlaysAWholeHand)
{
    const WayBack& way = std::get<0>(GetParam());
    server.seating = std::get<1>(GetParam());
    ASSERT_TRUE(way.wait(*this)) << "the first table's game did not come to the moment";
    ASSERT_TRUE(Sound()) << Said();
    t.lobby.posted.clear();
    way.go(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Sound()) << Said();
    EXPECT_TRUE(f.isMinimized());
    EXPECT_EQ(!t.lobby.posted.empty() && t.lobby.posted.back() == core::LobbyMsgIdle, way.lobbyTold);
    EXPECT_FALSE(c.core.ReconnectArmed);
    clock.Run(2000);
    server.Exchange();

    const int handsBefore = server.handsEnded;
    const int shownBefore = c.Hero.IfMade() ? c.Hero->Num->ListCount() : 0;
    t.lobby.Send(core::LobbyMsgConnect);
    ASSERT_TRUE(RunUntil([this] { return server.Sent(protocol::MsgLoginReply) >= 2; }, 10000));
    ASSERT_TRUE(RunUntil([this] { return !Sound() || c.game.Players[0].HandCount > 0; }, 30000)) << Said();
    EXPECT_EQ(c.game.Players[0].HandCount, 12) << "the first deal lands on an empty hand";
    ASSERT_TRUE(RunUntil([&] { return !Sound() || server.handsEnded > handsBefore; }, kMoveHandMs)) << Said();
    ASSERT_TRUE(RunUntil([&] { return !Sound() || HandsShown(shownBefore + 1); }, 60000)) << Said();
    EXPECT_TRUE(Sound()) << Said();
    EXPECT_TRUE(server.refused.empty()) << server.refused.front();
    EXPECT_EQ(server.logins, 2);
}

std::string Name(const ::testing::TestParamInfo<std::tuple<WayBack, SeatingOrder>>& info)
{
    return std::string(std::get<0>(info.param).name) + testing_support::SeatingOrderSuffix(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(WaysBack, LobbyMoves,
                         ::testing::Combine(::testing::ValuesIn(kWaysBack),
                                            ::testing::Values(SeatingOrder::NamesFirst, SeatingOrder::RecordsFirst)),
                         Name);

// The lobby's connect message comes while the lobby's leave waits for its
// frame to go out: it is acted on once the leave is done, and the client
// logs in and plays at the next table.
TEST_F(Mover, AConnectDuringTheLeaveIsActedOnOnceTheLeaveIsDone)
{
    ASSERT_TRUE(MidHand(*this));
    ASSERT_TRUE(IdleWithAConnectDuringTheLeave()) << "the leave let no events run";
    EXPECT_EQ(t.tcp.state, Link::Connecting);
    EXPECT_TRUE(c.core.LoginPending);
    EXPECT_TRUE(f.TimerBong->Enabled());

    const int handsBefore = server.handsEnded;
    ASSERT_TRUE(RunUntil([this] { return server.Sent(protocol::MsgLoginReply) >= 2; }, 10000));
    ASSERT_TRUE(RunUntil([&] { return !Sound() || server.handsEnded > handsBefore; }, kMoveHandMs)) << Said();
    EXPECT_TRUE(Sound()) << Said();
    EXPECT_EQ(server.logins, 2) << Said();
}

// When the player types a chat line at the old table, after the lobby's
// 0x16: while the new connection is made, or once it stands but before the
// login has gone out.
enum class LineTyped { WhileConnecting, OnceConnectedBeforeTheLogin };
const char* LineTypedName(LineTyped l)
{
    return l == LineTyped::WhileConnecting ? "WhileConnecting" : "OnceConnectedBeforeTheLogin";
}
void PrintTo(LineTyped l, std::ostream* os) { *os << LineTypedName(l); }

class FirstFrame : public Mover, public ::testing::WithParamInterface<LineTyped> {};

// The lobby sends the seated client to a new table in the middle of its
// own turn, and the new connection takes a while: the chat line typed
// meanwhile is not sent, as a fresh client's before its login reply (the
// new table takes no input until then), and the turn's countdown of the
// old table does not run out there. A frame queued meanwhile all the same
// (a chat frame here) belongs to the old table. The first frame on the new
// connection is the login (a server drops a connection whose first frame
// is none), the old table's frame never reaches the new one, no reconnect
// follows, and a whole hand plays at the new table.
TEST_P(FirstFrame, TheLoginIsTheFirstFrameOnTheNewConnection)
{
    const LineTyped typed = GetParam();
    ASSERT_TRUE(RunUntil([this] { return c.core.SchedDecision.On && c.game.CountdownKindFlag == -1; }, kMoveHandMs))
        << Said();
    server.NewTable();
    t.lobby.Send(core::LobbyMsgConnect);
    ASSERT_EQ(t.tcp.state, Link::Connecting);
    if (typed == LineTyped::OnceConnectedBeforeTheLogin) {
        ASSERT_TRUE(RunUntil([this] { return t.tcp.state == Link::Connected; }, 1000));
        ASSERT_TRUE(t.tcp.sent.isEmpty()) << "the login went out before the line was typed";
    }
    f.Chat->setFocus();
    f.Chat->SetText(QStringLiteral("still here"));
    QTest::keyClick(f.Chat, Qt::Key_Return);
    EXPECT_FALSE(c.core.SendRing.HasFrame()) << "a line typed before the new table's login was sent";
    c.core.ChatText = QStringLiteral("still here");
    core::SendMsg(c, chat::ChatCmd(c));
    ASSERT_TRUE(c.core.SendRing.HasFrame()) << "the frame was not queued";
    if (typed == LineTyped::WhileConnecting) {
        clock.Run(3000); // the turn's countdown has run out
        ASSERT_EQ(t.tcp.state, Link::Connecting);
    }

    const int handsBefore = server.handsEnded;
    ASSERT_TRUE(RunUntil([this] { return server.firstFrames.size() == 2; }, 10000)) << Said();
    EXPECT_EQ(server.firstFrames[1], protocol::CmdLogin);
    ASSERT_TRUE(RunUntil([&] { return !Sound() || server.handsEnded > handsBefore; }, kMoveHandMs)) << Said();
    EXPECT_TRUE(Sound()) << Said();
    EXPECT_EQ(server.firstFrames.size(), 2u);
    ASSERT_EQ(server.written.size(), 2u);
    EXPECT_EQ(std::count(server.written[1].begin(), server.written[1].end(), protocol::CmdChat), 0)
        << "the old table's chat line reached the new table";
    EXPECT_EQ(server.logins, 2);
    EXPECT_FALSE(c.frmReconnect.IfMade() && c.frmReconnect->Loaded);
}

INSTANTIATE_TEST_SUITE_P(LineTyped, FirstFrame,
                         ::testing::Values(LineTyped::WhileConnecting, LineTyped::OnceConnectedBeforeTheLogin),
                         [](const auto& info) { return std::string(LineTypedName(info.param)); });

// Lobby messages that come while the lobby's 0x400 between hands waits for
// its leave to be done.
struct DuringTheLeave {
    const char* name;
    std::vector<uint32_t> messages; // in the order they come
    bool connects;                  // the client connects once the leave is done
};
void PrintTo(const DuringTheLeave& d, std::ostream* os) { *os << d.name; }

class LaterWord : public Mover, public ::testing::WithParamInterface<DuringTheLeave> {};

// The lobby's later word holds: a connect message kept for the leave's end
// is dropped by a leave request of the lobby that comes after it (a 0x303
// the client answers by leaving, or a 0x400), and acted on when it comes
// after them.
TEST_P(LaterWord, TheLobbysLastWordDuringALeaveHolds)
{
    const DuringTheLeave& d = GetParam();
    ASSERT_TRUE(RunUntil([this] { return HandsShown(1); }, kMoveHandMs)) << Said();
    ASSERT_FALSE(c.game.InGame);
    std::size_t next = 0;
    t.clock.onEvents = [&] {
        while (next < d.messages.size())
            t.lobby.Send(d.messages[next++]);
    };
    t.lobby.posted.clear();
    const int connects = t.tcp.connects;
    t.lobby.Send(core::LobbyMsgIdle);
    t.clock.onEvents = nullptr;
    ASSERT_EQ(next, d.messages.size()) << "the leave let no events run";
    if (std::find(d.messages.begin(), d.messages.end(), core::LobbyMsgLeave) != d.messages.end()) {
        EXPECT_EQ(std::count(t.lobby.posted.begin(), t.lobby.posted.end(), core::LobbyMsgIdle), 1)
            << "the lobby's 0x303 is answered by the leave";
    }
    clock.Run(2000);
    if (!d.connects) {
        EXPECT_EQ(t.tcp.connects, connects) << "the client connected against the lobby's last word";
        EXPECT_NE(t.tcp.state, Link::Connecting);
        EXPECT_FALSE(f.TimerBong->Enabled());
        return;
    }
    EXPECT_EQ(t.tcp.connects, connects + 1);
    ASSERT_TRUE(RunUntil([this] { return server.logins == 2; }, 10000)) << Said();
}

INSTANTIATE_TEST_SUITE_P(
    LobbyMessages, LaterWord,
    ::testing::Values(DuringTheLeave{"ConnectThenIdle", {core::LobbyMsgConnect, core::LobbyMsgIdle}, false},
                      DuringTheLeave{"ConnectThenLeave", {core::LobbyMsgConnect, core::LobbyMsgLeave}, false},
                      DuringTheLeave{"IdleThenConnect", {core::LobbyMsgIdle, core::LobbyMsgConnect}, true},
                      DuringTheLeave{"LeaveThenConnect", {core::LobbyMsgLeave, core::LobbyMsgConnect}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// When the lobby's connect message comes, against the player's 确定 of the
// exit window: during the leave it starts (the lobby sent it before it
// heard the client leave), during it but read only once the leave's waits
// are over (the socket's event lost the race with the wait's end on a busy
// machine), or kept before it (the table was busy with a frame when it
// came, and the player clicked meanwhile).
enum class ConnectCame { DuringTheLeave, DuringTheLeaveReadAfterItsWaits, KeptBefore };
const char* ConnectCameName(ConnectCame c)
{
    switch (c) {
    case ConnectCame::DuringTheLeave: return "ConnectDuringTheLeave";
    case ConnectCame::DuringTheLeaveReadAfterItsWaits: return "ConnectDuringTheLeaveReadAfterItsWaits";
    case ConnectCame::KeptBefore: return "ConnectKeptBefore";
    }
    return "";
}
void PrintTo(ConnectCame c, std::ostream* os) { *os << ConnectCameName(c); }

class OwnLeave : public Mover, public ::testing::WithParamInterface<ConnectCame> {};

// The player's own leave tells the lobby that the client left (0x400): a
// connect message that crossed it is dropped, and the lobby decides anew;
// one kept before the leave began still leads to the new table.
TEST_P(OwnLeave, AConnectThatCrossedThePlayersLeaveIsDropped)
{
    const ConnectCame came = GetParam();
    ASSERT_TRUE(HandShown(*this)) << Said();
    session::OpenExitWindow(c);
    t.lobby.posted.clear();
    const int connects = t.tcp.connects;
    bool said = false;
    if (came != ConnectCame::KeptBefore) {
        const bool handedOn = came == ConnectCame::DuringTheLeave;
        t.clock.onEvents = [&] {
            if (!said) {
                said = true;
                if (handedOn)
                    t.lobby.Send(core::LobbyMsgConnect);
                else
                    t.lobby.Arrive(core::LobbyMsgConnect);
            }
        };
        c.frmExit->pbCloseMe.Click();
        // What is still unread is read once the event loop runs again.
        t.lobby.ReadArrived();
    } else {
        t.clock.onEvents = [&] {
            if (!said && session::TableBusy(c, session::KeptAt::Message)) {
                said = true;
                server.NewTable();
                t.lobby.Send(core::LobbyMsgConnect);
                ASSERT_TRUE(c.core.ConnectKept);
                c.frmExit->pbCloseMe.Click();
            }
        };
        RunUntil([&] { return said; }, kMoveHandMs);
    }
    t.clock.onEvents = nullptr;
    ASSERT_TRUE(said) << "no events ran";
    EXPECT_EQ(std::count(t.lobby.posted.begin(), t.lobby.posted.end(), core::LobbyMsgIdle), 1)
        << "the lobby was not told that the client left";
    if (came != ConnectCame::KeptBefore) {
        clock.Run(3000);
        EXPECT_EQ(t.tcp.connects, connects) << "the client connected by itself after telling the lobby it left";
        EXPECT_FALSE(f.TimerBong->Enabled());
        EXPECT_FALSE(c.core.ConnectKept);
        return;
    }
    ASSERT_TRUE(RunUntil([this] { return server.logins == 2; }, 10000)) << Said();
    EXPECT_EQ(t.tcp.connects, connects + 1);
}

INSTANTIATE_TEST_SUITE_P(ExitWindow, OwnLeave,
                         ::testing::Values(ConnectCame::DuringTheLeave, ConnectCame::DuringTheLeaveReadAfterItsWaits,
                                           ConnectCame::KeptBefore),
                         [](const auto& info) { return std::string(ConnectCameName(info.param)); });

// The lobby's 0x400 has already come behind its connect message when the
// client takes that: with the connect message, or while the connect
// message is kept (a frame's handling lets events run) until the tick's
// end.
enum class IdleBehind { TheConnect, AKeptConnect };
const char* IdleBehindName(IdleBehind i) { return i == IdleBehind::TheConnect ? "TheConnect" : "AKeptConnect"; }
void PrintTo(IdleBehind i, std::ostream* os) { *os << IdleBehindName(i); }

class CancelledConnect : public Mover, public ::testing::WithParamInterface<IdleBehind> {};

// The lobby took the table back before the client acted on its connect
// message: no connection is opened for it. The 0x400 then leaves the old
// table as it does without the connect message (its leave frame goes
// there), and a later 0x16 logs in at the new table.
TEST_P(CancelledConnect, NoConnectionIsOpenedAndTheOldTableIsLeft)
{
    ASSERT_TRUE(MidHand(*this)) << Said();
    const int connects = t.tcp.connects;
    if (GetParam() == IdleBehind::TheConnect) {
        t.lobby.Arrive(core::LobbyMsgIdle);
        t.lobby.Send(core::LobbyMsgConnect);
    } else {
        bool said = false;
        t.clock.onEvents = [&] {
            if (!said && session::TableBusy(c, session::KeptAt::Message)) {
                said = true;
                t.lobby.Send(core::LobbyMsgConnect);
                ASSERT_TRUE(c.core.ConnectKept);
                t.lobby.Arrive(core::LobbyMsgIdle);
            }
        };
        RunUntil([&] { return said; }, kMoveHandMs);
        t.clock.onEvents = nullptr;
        ASSERT_TRUE(said) << "no frame's handling let events run";
        clock.Run(500); // ticks end meanwhile
    }
    EXPECT_EQ(t.tcp.connects, connects) << "a connection was opened for a table the lobby took back";
    ASSERT_EQ(server.written.size(), 1u);
    t.lobby.ReadArrived();
    server.Exchange();
    EXPECT_EQ(std::count(server.written[0].begin(), server.written[0].end(), protocol::CmdLeaveTable), 1)
        << "the old table was not left";
    clock.Run(3000);
    EXPECT_EQ(t.tcp.connects, connects) << "the client connected by itself";
    EXPECT_FALSE(c.core.ConnectKept);
    EXPECT_FALSE(f.TimerBong->Enabled());

    server.NewTable();
    t.lobby.Send(core::LobbyMsgConnect);
    ASSERT_TRUE(RunUntil([this] { return server.logins == 2; }, 10000)) << Said();
    EXPECT_EQ(t.tcp.connects, connects + 1);
}

INSTANTIATE_TEST_SUITE_P(LobbyMessages, CancelledConnect, ::testing::Values(IdleBehind::TheConnect, IdleBehind::AKeptConnect),
                         [](const auto& info) { return std::string(IdleBehindName(info.param)); });

// The lobby's connect message and, soon after, its leave request: the new
// connection has written no login yet, so there is no table to leave.
struct ConnectThenIdle {
    const char* name;
    std::function<bool(Mover&)> wait; // the first table's moment
    int gapMs;                        // from the 0x16 to the 0x400
};
void PrintTo(const ConnectThenIdle& w, std::ostream* os) { *os << w.name; }

class NoTableYet : public Mover, public ::testing::WithParamInterface<ConnectThenIdle> {};

// No frame but a login goes first on any connection (the leave frame
// included), and the client ends at no table.
TEST_P(NoTableYet, ALeaveBeforeTheLoginSendsNoLeaveFrame)
{
    const ConnectThenIdle& w = GetParam();
    ASSERT_TRUE(w.wait(*this)) << Said();
    server.NewTable();
    t.lobby.Send(core::LobbyMsgConnect);
    ASSERT_TRUE(c.core.LoginPending);
    if (w.gapMs > 0)
        RunUntil([] { return false; }, w.gapMs);
    ASSERT_EQ(c.core.LoginFrameSent, 0) << "the login went out before the lobby's leave request";
    t.lobby.Send(core::LobbyMsgIdle);
    RunUntil([] { return false; }, 3000);
    for (std::size_t i = 0; i < server.firstFrames.size(); ++i)
        EXPECT_EQ(server.firstFrames[i], protocol::CmdLogin) << "connection " << i;
    EXPECT_EQ(server.logins, 1);
    EXPECT_NE(t.tcp.state, Link::Connected);
    EXPECT_NE(t.tcp.state, Link::Connecting);
    EXPECT_FALSE(f.TimerBong->Enabled());
    EXPECT_FALSE(c.core.LoginPending);
}

INSTANTIATE_TEST_SUITE_P(LobbyMessages, NoTableYet,
                         ::testing::Values(ConnectThenIdle{"BetweenHandsAt0ms", HandShown, 0},
                                           ConnectThenIdle{"BetweenHandsAt60ms", HandShown, 60},
                                           ConnectThenIdle{"BetweenHandsAt150ms", HandShown, 150},
                                           ConnectThenIdle{"MidHandAt0ms", MidHand, 0},
                                           ConnectThenIdle{"MidHandAt60ms", MidHand, 60},
                                           ConnectThenIdle{"MidHandAt150ms", MidHand, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

// A way back that the client takes by itself at a table it was moved to.
struct SecondWayBack {
    const char* name;
    std::function<void(Mover&)> go;
};
void PrintTo(const SecondWayBack& w, std::ostream* os) { *os << w.name; }

class ActedOnOnce : public Mover, public ::testing::WithParamInterface<SecondWayBack> {};

// A connect message kept during a leave and acted on is done with: a later
// way back, at the table it led to, leaves the client at no table.
TEST_P(ActedOnOnce, AKeptConnectLeadsToOneTable)
{
    ASSERT_TRUE(MidHand(*this));
    ASSERT_TRUE(IdleWithAConnectDuringTheLeave()) << "the leave let no events run";
    ASSERT_TRUE(RunUntil([this] { return server.logins == 2 && HandsShown(1); }, kMoveHandMs)) << Said();

    const int connects = t.tcp.connects;
    GetParam().go(*this);
    clock.Run(3000);
    EXPECT_EQ(t.tcp.connects, connects) << "the client connected by itself";
    EXPECT_FALSE(f.TimerBong->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    WaysBack, ActedOnOnce,
    ::testing::Values(SecondWayBack{"LobbysIdle", [](Mover& m) { m.t.lobby.Send(core::LobbyMsgIdle); }},
                      SecondWayBack{"ExitWindow",
                                    [](Mover& m) {
                                        session::OpenExitWindow(m.c);
                                        m.c.frmExit->pbCloseMe.Click();
                                    }},
                      SecondWayBack{"NoticesOk",
                                    [](Mover& m) {
                                        Arrives(m, Notice());
                                        m.c.frmOtherExit->imgOK.Click();
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// The quit notice's 取消 marks the table to be left once its hand is over;
// the lobby's 0x16 then sends the client to a new table, where 开始 pressed
// before the seating readies the player as at a fresh client's table: no
// way back to the lobby (no 0x400, no leave frame), and the client stays
// and plays there.
TEST(NewTableAfterTheNoticesCancel, TheStartButtonBeforeTheSeatingLeadsNowhere)
{
    testing_support::HostedClient h;
    h.server.config.robotQuitsAfter = 1;
    h.server.NewTable();
    ASSERT_TRUE(h.Start());
    ASSERT_TRUE(h.RunUntil([&h] { return h.c.frmOtherExit.IfMade() && h.c.frmOtherExit->Visible(); }, 2 * kMoveHandMs))
        << h.Said();
    h.c.frmOtherExit->imgCancel.Click();
    ASSERT_TRUE(h.c.core.LeaveAfterHand);

    h.server.config = TableOnTheWire::DefaultConfig();
    h.server.NewTable();
    h.t.lobby.Send(core::LobbyMsgConnect);
    const std::size_t posted = h.t.lobby.posted.size();
    const std::size_t connections = h.server.written.size();
    const int deals = h.server.Sent(protocol::MsgDeal);
    h.f.AnNiu[2].Click();

    EXPECT_TRUE(h.RunUntil([&h, deals] { return !h.Sound() || h.server.Sent(protocol::MsgDeal) > deals; }, kMoveHandMs))
        << "the new table dealt no hand: " << h.Said();
    EXPECT_TRUE(h.Sound()) << h.Said();
    EXPECT_EQ(std::count(h.t.lobby.posted.begin() + static_cast<std::ptrdiff_t>(posted), h.t.lobby.posted.end(),
                         core::LobbyMsgIdle),
              0)
        << "the lobby was told the client left";
    for (std::size_t k = connections; k < h.server.written.size(); ++k)
        EXPECT_EQ(std::count(h.server.written[k].begin(), h.server.written[k].end(), protocol::CmdLeaveTable), 0)
            << "a leave frame at the new table";
    EXPECT_EQ(h.server.logins, 2);
    EXPECT_EQ(h.t.tcp.state, Link::Connected);
}

} // namespace
