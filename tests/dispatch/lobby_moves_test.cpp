// The lobby moves the player between tables: each way back to the lobby,
// then the lobby's connect message (0x16) and a whole hand at the next
// table. The hosted client plays against the table server's own game
// (tools/tableserver's table, without its sockets): what the client writes
// on its socket goes to the table, what the table sends the client's seat
// arrives on the socket, and both run on the client's fake clock.
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "core/reconnect.h"
#include "protocol.h"
#include "session/leaving.h"
#include "session/startup.h"
#include "support/frame_builder.h"
#include "support/program_clock.h"
#include "support/test_client.h"
#include "table.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::FrameBuilder;
using testing_support::ProgramClock;
using testing_support::TestClient;
using protocol::GameFrame;
using Link = platform::TcpLink;

namespace {

// Hosted play (field 11): the client decides each turn by itself.
const QString kLine = QStringLiteral("alice$key$127.0.0.1$7000$本地$0$$0$$$1$Olvenhall$Table 1$0$0$");

// The order in which the client's seat is sent the seating: the table
// server's (the four names, then the four records under their seat bits),
// or the records first, the other players' as newcomers (seat byte 0), then
// the names.
enum class Seating { NamesFirst, RecordsFirst };

// The table server's game on the client's fake socket.
class TableOnTheWire {
public:
    explicit TableOnTheWire(TestClient& t) : t_(t), table_(Config()) {}

    Seating seating = Seating::NamesFirst;
    // Frames of these kinds the client's seat was sent.
    int Sent(int kind) const { return kind >= 0 && kind < 256 ? sentKinds_[static_cast<std::size_t>(kind)] : 0; }
    // Hands the table ended (won or drawn), and the client frames it refused.
    int handsEnded = 0;
    std::vector<std::string> refused;
    int logins = 0;

    // One exchange: a connection the client makes is taken, what it wrote
    // is read, the table moves on and what it sent the seat arrives.
    void Exchange()
    {
        const int64_t now = t_.clock.ms;
        if (t_.tcp.connects != connects_) {
            // A new connection: what the client wrote before it belongs to
            // the old one, which is over.
            connects_ = t_.tcp.connects;
            Read(now);
            if (seat_ >= 0)
                table_.ConnectionLost(seat_, now);
            open_ = false;
            seat_ = -1;
        }
        if (t_.tcp.state == Link::Connecting) {
            t_.tcp.state = Link::Connected;
            open_ = true;
            seat_ = -1;
        }
        Read(now);
        if (open_ && t_.tcp.state != Link::Connected) {
            // The client closed without a leave frame.
            if (seat_ >= 0)
                table_.ConnectionLost(seat_, now);
            open_ = false;
            seat_ = -1;
        }
        table_.Advance(now);
        std::vector<GameFrame> out;
        for (const tableserver::Outgoing& o : table_.TakeOutgoing())
            if (o.seat == seat_ && seat_ >= 0)
                out.push_back(o.frame);
        for (const tableserver::Note& n : table_.TakeNotes()) {
            if (n.text.find("refused") != std::string::npos)
                refused.push_back(n.text);
            if (n.text.find("hand won") != std::string::npos || n.text.find("hand drawn") != std::string::npos)
                ++handsEnded;
        }
        Deliver(Seated(std::move(out)));
    }

private:
    static tableserver::TableConfig Config()
    {
        tableserver::TableConfig c;
        c.seed = 11;
        c.robotWaitMs = 0;
        c.robotDelayMs = 0;
        c.countdownSeconds = 2;
        return c;
    }

    // What the client wrote, frame by frame.
    void Read(int64_t now)
    {
        while (open_ && t_.tcp.sent.size() >= protocol::kFrameSize) {
            GameFrame f;
            std::copy(t_.tcp.sent.begin(), t_.tcp.sent.begin() + protocol::kFrameSize, f.begin());
            t_.tcp.sent.remove(0, protocol::kFrameSize);
            Take(f, now);
        }
        if (!open_)
            t_.tcp.sent.clear();
    }

    void Take(const GameFrame& f, int64_t now)
    {
        if (seat_ < 0) {
            if (f[protocol::frame_byte::Kind] != protocol::CmdLogin)
                return;
            ++logins;
            const tableserver::Table::LoginResult r = table_.Login(tableserver::proto::LoginName(f), now);
            if (r.seat < 0) {
                Deliver({r.refusal});
                open_ = false;
                return;
            }
            seat_ = r.seat;
            return;
        }
        table_.ClientFrame(seat_, f, now);
        if (tableserver::proto::IsLeave(f)) {
            // The seat is no longer this connection's; the server closes it.
            open_ = false;
            seat_ = -1;
        }
    }

    // The seating in the order asked for.
    std::vector<GameFrame> Seated(std::vector<GameFrame> frames) const
    {
        if (seating == Seating::NamesFirst)
            return frames;
        std::vector<GameFrame> records, names, rest;
        for (const GameFrame& f : frames) {
            const int kind = f[protocol::frame_byte::Kind];
            if (kind == protocol::MsgUserInfo) {
                GameFrame r = f;
                if (r[protocol::frame_byte::Seat] != protocol::kOwnRecordSeat)
                    r[protocol::frame_byte::Seat] = 0;
                records.push_back(r);
            } else if (kind == protocol::MsgSeatName) {
                names.push_back(f);
            } else {
                rest.push_back(f);
            }
        }
        if (records.size() != 4 || names.size() != 4)
            return frames;
        std::vector<GameFrame> out = records;
        out.insert(out.end(), names.begin(), names.end());
        // What follows the seating keeps its place behind it.
        for (const GameFrame& f : frames) {
            const int kind = f[protocol::frame_byte::Kind];
            if (kind != protocol::MsgUserInfo && kind != protocol::MsgSeatName)
                out.push_back(f);
        }
        return out;
    }

    void Deliver(const std::vector<GameFrame>& frames)
    {
        QByteArray bytes;
        for (const GameFrame& f : frames) {
            ++sentKinds_[f[protocol::frame_byte::Kind]];
            bytes += Bytes(f);
        }
        if (!bytes.isEmpty())
            t_.tcp.Arrive(bytes);
    }

    TestClient& t_;
    tableserver::Table table_;
    bool open_ = false;
    int seat_ = -1;
    int connects_ = 0;
    std::array<int, 256> sentKinds_{};
};

// A hosted client at the table server's game.
struct Mover : ::testing::Test {
    TestClient t;
    ProgramClock clock{t.client, t.clock};
    TableOnTheWire server{t};
    Client& c = t.client;
    window::MainForm& f = *t.client.MainForm;

    void SetUp() override
    {
        t.lobby.title = QStringLiteral("Olvenhall");
        c.window.Sound.SoundOn = 0;
        ASSERT_TRUE(session::Form_Load(c, kLine, QSize(1280, 1024)));
    }

    // Lets time pass, 50 ms a step, until `done`; false when it did not
    // come within `limitMs`.
    bool RunUntil(const std::function<bool()>& done, int limitMs)
    {
        for (int passed = 0; passed < limitMs; passed += ProgramClock::kStepMs) {
            if (done())
                return true;
            clock.Run(ProgramClock::kStepMs);
            if (done())
                return true;
            server.Exchange();
        }
        return done();
    }

    // The client saw the end of `hands` hands: the history window has a row
    // for each.
    bool HandsShown(int hands) const { return c.Hero.IfMade() && c.Hero->Num->ListCount() >= hands; }
    bool Sound() const { return !t.process.ended && t.dialogs.texts.isEmpty(); }
    // What the client said and how far the game came, for a failure's message.
    std::string Said() const
    {
        return QStringLiteral("said \"%1\", ended %2, logins %3, hands ended %4, deals %5, discards %6")
            .arg(t.dialogs.texts.join(QLatin1Char('|')))
            .arg(t.process.ended)
            .arg(server.logins)
            .arg(server.handsEnded)
            .arg(server.Sent(protocol::MsgDeal))
            .arg(server.Sent(protocol::MsgDiscard))
            .toStdString();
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

constexpr int kHandMs = 600000;

bool MidHand(Mover& m)
{
    return m.RunUntil([&m] { return m.c.game.Players[0].HandCount > 0 && m.server.Sent(protocol::MsgDiscard) >= 6; },
                      kHandMs);
}
bool HandShown(Mover& m)
{
    return m.RunUntil([&m] { return m.HandsShown(1); }, kHandMs);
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

class LobbyMoves : public Mover, public ::testing::WithParamInterface<std::tuple<WayBack, Seating>> {};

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
    ASSERT_TRUE(RunUntil([&] { return !Sound() || server.handsEnded > handsBefore; }, kHandMs)) << Said();
    ASSERT_TRUE(RunUntil([&] { return !Sound() || HandsShown(shownBefore + 1); }, 60000)) << Said();
    EXPECT_TRUE(Sound()) << Said();
    EXPECT_TRUE(server.refused.empty()) << server.refused.front();
    EXPECT_EQ(server.logins, 2);
}

void PrintTo(Seating s, std::ostream* os) { *os << (s == Seating::NamesFirst ? "names first" : "records first"); }

std::string Name(const ::testing::TestParamInfo<std::tuple<WayBack, Seating>>& info)
{
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Seating::NamesFirst ? "_NamesFirst" : "_RecordsFirst");
}

INSTANTIATE_TEST_SUITE_P(WaysBack, LobbyMoves,
                         ::testing::Combine(::testing::ValuesIn(kWaysBack),
                                            ::testing::Values(Seating::NamesFirst, Seating::RecordsFirst)),
                         Name);

// The lobby's connect message comes while the lobby's leave waits for its
// frame to go out: it is acted on once the leave is done, and the client
// logs in and plays at the next table.
TEST_F(Mover, AConnectDuringTheLeaveIsActedOnOnceTheLeaveIsDone)
{
    ASSERT_TRUE(MidHand(*this));
    bool asked = false;
    t.clock.onEvents = [&] {
        if (!asked) {
            asked = true;
            t.lobby.Send(core::LobbyMsgConnect);
        }
    };
    t.lobby.Send(core::LobbyMsgIdle);
    t.clock.onEvents = nullptr;
    ASSERT_TRUE(asked) << "the leave let no events run";
    EXPECT_EQ(t.tcp.state, Link::Connecting);
    EXPECT_TRUE(c.core.LoginPending);
    EXPECT_TRUE(f.TimerBong->Enabled());

    const int handsBefore = server.handsEnded;
    ASSERT_TRUE(RunUntil([this] { return server.Sent(protocol::MsgLoginReply) >= 2; }, 10000));
    ASSERT_TRUE(RunUntil([&] { return !Sound() || server.handsEnded > handsBefore; }, kHandMs)) << Said();
    EXPECT_TRUE(Sound()) << Said();
    EXPECT_EQ(server.logins, 2) << Said();
}

} // namespace
