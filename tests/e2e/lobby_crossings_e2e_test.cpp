// The lobby's 0x16 crossing another move, with the hosted client at the
// local table server.
//
// The player's own leave and the lobby's 0x16: the player clicks 退出 and
// 确定 (on the client's VNC screen), and the lobby's 0x16 comes while the
// leave is under way (the lobby sent it once the leave frame was out, before
// it heard the client leave).
// The client tells the lobby it left (0x400), and the lobby decides anew:
// the stand-in lobby closes the client, and no connection of the client
// reaches the table server after its leave; with --seat-again it sends
// 0x16 again, and the client connects once, logs in once and plays a whole
// hand. In the other order the 0x16 comes while the table is busy (the
// client rolls the dice of a new hand, after it told the lobby the hand
// starts) and is kept; the player's 确定 comes after it, and once the tick
// is over the kept 0x16 takes the client to the new table, where it plays a
// whole hand (the lobby only listens to the client's 0x400 there).
//
// The lobby's 0x16 and, soon after, its 0x400: the new connection has
// written no login yet, so there is nothing to leave. No frame but a login
// goes first on any connection (the table server drops a connection whose
// first frame is anything else, and says so), the client closes the new
// connection and waits at no table, and a later 0x16 logs it in.
//
// The lobby's 0x16 and its 0x400 both come while the client does not run
// (a busy machine): once it runs it takes the 0x16 with the 0x400 waiting
// behind it, and opens no connection for the table the lobby took back; the
// 0x400 leaves the table it sits at, and a later 0x16 logs it in.
#include "support/case_name.h"
#include "hosted_moves.h"

#include <QElapsedTimer>
#include <csignal>
#include <cstdio>

using namespace testing_support;
using namespace hosted_moves;

namespace lobby_crossings {
namespace {

enum class Order {
    ConnectDuringTheLeave, // 确定, then the lobby's 0x16 100 ms after the leave frame
    ConnectKeptBefore,     // the lobby's 0x16 while the dice roll, then 退出 and 确定
};

struct OwnLeaveCase {
    const char* name;
    Order order;
    const char* lobbyOption;
};

void PrintTo(const OwnLeaveCase& k, std::ostream* os) { *os << k.name; }

class OwnLeaveEndToEnd : public ::testing::TestWithParam<OwnLeaveCase> {};

enum class Moment {
    BetweenHands, // the client took hand 1's score sheet; the robots wait for its ready
    AfterTheDiscard, // 600 ms after the client's discard in hand 1, while the robots think
};

struct ConnectThenLeaveCase {
    const char* name;
    Moment moment;
    int gapMs; // from the lobby's 0x16 to its 0x400
};

void PrintTo(const ConnectThenLeaveCase& k, std::ostream* os) { *os << k.name; }

class NoTableYetEndToEnd : public ::testing::TestWithParam<ConnectThenLeaveCase> {};

} // namespace
} // namespace lobby_crossings

using lobby_crossings::ConnectThenLeaveCase;
using lobby_crossings::Moment;
using lobby_crossings::NoTableYetEndToEnd;
using lobby_crossings::Order;
using lobby_crossings::OwnLeaveCase;
using lobby_crossings::OwnLeaveEndToEnd;

TEST_P(OwnLeaveEndToEnd, TheLobbysWordAfterThePlayersLeaveHolds)
{
    const OwnLeaveCase& k = GetParam();
    const QString option = QString::fromLatin1(k.lobbyOption);
    const TableSpots spots = TableSpotsOnTheScreen();
    QElapsedTimer clock;
    clock.start();
    HostedTable t;
    ASSERT_GT(t.ServerPort(), 0);
    t.StartClient({option, true});
    Program& server = t.Server();
    Program& lobby = t.Lobby();
    ASSERT_TRUE(t.ConnectMouse()) << t.Tail();

    if (k.order == Order::ConnectDuringTheLeave) {
        // Between hands, the player leaves; the lobby's 0x16 goes as soon as
        // the server has the leave frame, while the client's leave goes on
        // (its wait for the frame to go out, then the reset): it reaches the
        // client before the client tells the lobby it left, however slowly
        // the client runs.
        ASSERT_TRUE(t.WaitFor([&] { return t.ArchiveHolds("[juNum:1]"); }, 60000)) << t.Tail();
        const bool left = t.WaitFor(
            [&] {
                if (t.At(server, kLeaveFrame) >= 0)
                    return true;
                t.mouse.Click(spots.exit);
                t.mouse.Click(spots.confirm);
                return testing_support::WaitFor([&] { return t.At(server, kLeaveFrame) >= 0; }, 3000);
            },
            60000);
        lobby.Write("send 0x16\n");
        ASSERT_TRUE(left) << t.Tail();
    } else {
        // The client tells the lobby a hand starts once the wall is laid,
        // then rolls the dice for more than a second: the 0x16 comes then,
        // and the player's 确定 after it.
        ASSERT_TRUE(t.WaitForLine(lobby, QStringLiteral("^message 0x467 E2E Lobby$"), 0, 60000)) << t.Tail();
        lobby.Write("send 0x16\n");
        ASSERT_TRUE(t.WaitForLine(lobby, kConnectSent, 0, 30000)) << t.Tail();
        t.mouse.Click(spots.exit);
        t.mouse.Click(spots.confirm);
        ASSERT_TRUE(t.WaitForLine(server, kLeaveFrame, 0, 30000)) << "the player's leave did not go out\n" << t.Tail();
    }
    const int leave = t.At(server, kLeaveFrame);
    ASSERT_TRUE(t.WaitForLine(lobby, kClientLeft, 0, 30000)) << t.Tail();
    // The lobby sent its 0x16 before it heard that the client left.
    EXPECT_LT(t.At(lobby, kConnectSent), t.At(lobby, kClientLeft)) << t.Tail();

    if (option.isEmpty()) {
        // The lobby has no table for the client: it closes it, and the
        // client never connects again.
        ASSERT_TRUE(testing_support::WaitFor([&] { return t.At(lobby, QStringLiteral("^exited ")) >= 0; }, 30000))
            << t.Tail();
        EXPECT_GE(t.At(lobby, QStringLiteral("^closing the client$")), 0) << t.Tail();
        const int noted = t.EveryConnectionNoted();
        ASSERT_GE(noted, 0) << t.Tail();
        EXPECT_EQ(t.Count(server, kConnection, leave, noted), 0) << "the client connected after its leave\n"
                                                                 << t.Tail();
        EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << t.Tail();
        EXPECT_LT(t.At(server, kNoLogin), 0) << t.Tail();
        std::printf("[ %s ] the client closed after %lld ms\n", k.name, static_cast<long long>(clock.elapsed()));
        return;
    }

    // The client goes to a new table once: on the lobby's second 0x16, or
    // on the one kept before the leave.
    if (option == QLatin1String("--seat-again")) {
        ASSERT_TRUE(t.WaitForLine(lobby, QStringLiteral("^seating the client again$"), 0, 30000)) << t.Tail();
    } else {
        ASSERT_TRUE(t.WaitForLine(lobby, QStringLiteral("^keeping the client$"), 0, 30000)) << t.Tail();
    }
    ASSERT_TRUE(t.WaitForLine(server, kLoggedIn, leave, 30000)) << "no login after the leave\n" << t.Tail();
    const int login = t.At(server, kLoggedIn, leave);
    t.ExpectAWholeHandAfter(login);
    t.ExpectNoFailure();
    const int noted = t.EveryConnectionNoted();
    ASSERT_GE(noted, 0) << t.Tail();
    EXPECT_EQ(t.Count(server, kConnection, leave, noted), 1) << "the client connected more than once\n" << t.Tail();
    EXPECT_EQ(t.Count(server, kFirstFrame, leave), 1) << t.Tail();
    EXPECT_EQ(t.Count(lobby, kConnectSent), option == QLatin1String("--seat-again") ? 2 : 1) << t.Tail();
    std::printf("[ %s ] whole hand at the new table after %lld ms\n", k.name, static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(
    ExitWindow, OwnLeaveEndToEnd,
    ::testing::Values(OwnLeaveCase{"0x16 during the leave, the lobby closes the client", Order::ConnectDuringTheLeave,
                                   ""},
                      OwnLeaveCase{"0x16 during the leave, the lobby seats the client again",
                                   Order::ConnectDuringTheLeave, "--seat-again"},
                      OwnLeaveCase{"0x16 kept while the dice roll, then the leave", Order::ConnectKeptBefore,
                                   "--keep-client"}),
    CaseName{});

TEST_P(NoTableYetEndToEnd, NoFrameButALoginGoesFirstAndTheClientWaitsAtNoTable)
{
    const ConnectThenLeaveCase& k = GetParam();
    QElapsedTimer clock;
    clock.start();
    HostedTable t;
    ASSERT_GT(t.ServerPort(), 0);
    t.StartClient({});
    Program& server = t.Server();
    Program& lobby = t.Lobby();

    int lead = 0;
    if (k.moment == Moment::BetweenHands) {
        ASSERT_TRUE(t.WaitFor([&] { return t.ArchiveHolds("[juNum:1]"); }, 60000)) << t.Tail();
    } else {
        ASSERT_TRUE(t.WaitForLine(server, QStringLiteral("^IN seat=0 kind=2 "), 0, 60000)) << t.Tail();
        lead = 600;
    }
    const int mark = t.Lines(server);
    const int asked = t.Lines(lobby);
    lobby.Write(QStringLiteral("send 0x16 after %1\nsend 0x400 after %2\n").arg(lead).arg(lead + k.gapMs).toUtf8());
    ASSERT_TRUE(t.WaitForLine(lobby, QStringLiteral("^sent 0x400 "), asked, 30000)) << t.Tail();

    // The client has taken both messages once it answers a question asked
    // after them: no hand is played (0x400). Then every connection it made
    // is closed.
    ASSERT_TRUE(t.AnswersAtNoTable()) << t.Tail();
    const int noted = t.EveryConnectionNoted();
    ASSERT_GE(noted, 0) << t.Tail();
    EXPECT_EQ(t.ConnectionsLeftOpen(mark, noted), "") << "a connection stays open\n" << t.Tail();
    EXPECT_LT(t.At(server, kNoLogin), 0) << t.Tail();
    const int firstFrames = t.Count(server, kFirstFrame, mark);
    EXPECT_EQ(t.Count(server, kLogin, mark), firstFrames) << t.Tail();
    EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << t.Tail();
    EXPECT_LT(t.At(lobby, QStringLiteral("^(exited|killed by signal|closing the client)")), 0) << t.Tail();
    const qint64 leftAfterMs = clock.elapsed();

    // A later 0x16 logs the client in at a new table.
    const int later = t.Lines(server);
    lobby.Write("send 0x16\n");
    ASSERT_TRUE(t.WaitForLine(server, kLoggedIn, later, 30000)) << t.Tail();
    EXPECT_EQ(t.Count(server, kFirstFrame, later), 1) << t.Tail();
    EXPECT_EQ(t.Count(server, kLogin, later), 1) << t.Tail();
    t.ExpectNoFailure();
    std::printf("[ %s ] %d connection(s) before the 0x400, %d first frame(s); no table after %lld ms, logged in "
                "again after %lld ms\n",
                k.name, t.Count(server, kConnection, mark, noted), firstFrames, static_cast<long long>(leftAfterMs),
                static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(
    LobbyMessages, NoTableYetEndToEnd,
    ::testing::Values(ConnectThenLeaveCase{"between hands at 0 ms", Moment::BetweenHands, 0},
                      ConnectThenLeaveCase{"between hands at 60 ms", Moment::BetweenHands, 60},
                      ConnectThenLeaveCase{"between hands at 150 ms", Moment::BetweenHands, 150},
                      ConnectThenLeaveCase{"after the discard at 60 ms", Moment::AfterTheDiscard, 60}),
    CaseName{});

TEST(CancelledConnectEndToEnd, A0x400WaitingBehindThe0x16OpensNoConnection)
{
    QElapsedTimer clock;
    clock.start();
    HostedTable t;
    ASSERT_GT(t.ServerPort(), 0);
    t.StartClient({});
    Program& server = t.Server();
    Program& lobby = t.Lobby();
    static const QRegularExpression started(QStringLiteral("^started (\\d+)$"));
    ASSERT_TRUE(t.WaitForLine(lobby, started.pattern(), 0, 30000)) << t.Tail();
    const int startedAt = LineIndex(lobby.Lines(), started);
    const pid_t pid = started.match(lobby.Lines()[startedAt]).captured(1).toInt();
    ASSERT_GT(pid, 0);

    // Between hands, the client stops running; the lobby writes its 0x16 and
    // its 0x400, and then the client runs on.
    ASSERT_TRUE(t.WaitFor([&] { return t.ArchiveHolds("[juNum:1]"); }, 60000)) << t.Tail();
    const int mark = t.Lines(server);
    const int asked = t.Lines(lobby);
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    struct RunsOn {
        pid_t pid;
        ~RunsOn() { ::kill(pid, SIGCONT); }
    } runsOn{pid};
    lobby.Write("send 0x16\nsend 0x400\n");
    const bool sent = testing_support::WaitFor([&] { return t.At(lobby, QStringLiteral("^sent 0x400 "), asked) >= 0; }, 30000);
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(sent) << t.Tail();

    // The client has taken both once it answers a question asked after them.
    ASSERT_TRUE(t.AnswersAtNoTable()) << t.Tail();
    const int noted = t.EveryConnectionNoted();
    ASSERT_GE(noted, 0) << t.Tail();
    EXPECT_EQ(t.Count(server, kConnection, mark, noted), 0) << "a connection was opened for a table the lobby took back\n"
                                                            << t.Tail();
    // The 0x400 left the table the client sat at, with its leave frame.
    EXPECT_TRUE(t.WaitForLine(server, kLeaveFrame, mark, 30000)) << t.Tail();
    EXPECT_TRUE(t.WaitForLine(server, kTableForgotten, mark, 30000)) << t.Tail();

    // A later 0x16 logs the client in, and a whole hand plays.
    const int later = t.Lines(server);
    lobby.Write("send 0x16\n");
    ASSERT_TRUE(t.WaitForLine(server, kLoggedIn, later, 30000)) << t.Tail();
    t.ExpectAWholeHandAfter(t.At(server, kLoggedIn, later));
    t.ExpectNoFailure();
    EXPECT_EQ(t.Count(server, kConnection, later, t.EveryConnectionNoted()), 1) << t.Tail();
    std::printf("[ cancelled 0x16 ] whole hand at the new table after %lld ms\n", static_cast<long long>(clock.elapsed()));
}
