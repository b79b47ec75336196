// The built client sent to a table again. For every way back to the lobby
// the client, started by the stand-in lobby in hosted play on a VNC screen of
// its own, leaves its table at the local table server; then the lobby tells
// it to connect (0x16), by the test's command or by itself (--seat-again),
// and the client logs in anew, the robots sit, and it plays a whole hand at
// the new table: its deal, its discard, the settlement, and the hand archive
// it writes once it has taken the score sheet, without a failure on its
// standard error.
//
// The preset game player_discards makes every hand short: the client deals
// and discards once, then a robot wins on its draw. Between hands the robots
// wait for the client's ready, which a hosted client sends 3 s after it took
// the score sheet (and with it the table is cleared for the next hand).
#include "support/case_name.h"
#include "support/processes.h"
#include "support/rfb_client.h"
#include "screen_client.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

enum class Way {
    LeaveNowInAHand,      // the lobby's 0x400 after the client's discard in a hand
    LeaveNowAfterTheHand, // the lobby's 0x400 after the client took the score sheet, before its ready
    LeaveBetweenHands,    // the lobby's 0x303 at the same moment, answered with 0x400
    ExitWindow,           // 退出, then 确定
    NoticeLeaveNow,       // a robot quits: the notice window's OK
    NoticeThenStart,      // a robot quits: the notice window's Cancel, then the start button
    ConnectDuringLeave,   // the lobby's 0x400, then its 0x16 50 ms later, inside the leave
};

struct MoveCase {
    const char* name;
    Way way;
};

void PrintTo(const MoveCase& k, std::ostream* os) { *os << k.name; }

bool RobotQuits(Way w) { return w == Way::NoticeLeaveNow || w == Way::NoticeThenStart; }

// The client goes back to the lobby by itself: the lobby seats it again.
bool LobbySeatsAgain(Way w) { return w == Way::ExitWindow || RobotQuits(w); }


class LobbyMovesEndToEnd : public ::testing::TestWithParam<MoveCase> {};

} // namespace

TEST_P(LobbyMovesEndToEnd, TheClientSentToATableAgainPlaysAWholeHandThere)
{
    const MoveCase& k = GetParam();
    const TableSpots table = TableSpotsOnTheScreen();

    QStringList serverArgs{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--preset"),
                           QStringLiteral(TABLESERVER_PRESETS "/player_discards.preset"), QStringLiteral("--robot-wait"),
                           QStringLiteral("0"), QStringLiteral("--robot-delay"), QStringLiteral("2000"),
                           QStringLiteral("--robot-ready"), QStringLiteral("30"), QStringLiteral("--countdown"),
                           QStringLiteral("2"), QStringLiteral("--trace")};
    if (RobotQuits(k.way))
        serverArgs << QStringLiteral("--robot-quits") << QStringLiteral("1");
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM), serverArgs, QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());

    QTemporaryDir runtime;
    const QString archive = runtime.path() + QStringLiteral("/data/info.zq");
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform());
    // Field 11 = 1: hosted play, the client plays by itself; it talks to the
    // lobby of field 12 for the whole run.
    QStringList lobbyArgs{QStringLiteral("--title"), QStringLiteral("E2E Lobby"), QStringLiteral("--title"),
                          QStringLiteral("Olvenhall"), QStringLiteral("--client"), QStringLiteral(MJ_CLIENT_PROGRAM),
                          QStringLiteral("--screen"), QStringLiteral("1024x768")};
    if (LobbySeatsAgain(k.way))
        lobbyArgs << QStringLiteral("--seat-again");
    lobbyArgs << QStringLiteral("--")
              << QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$1$E2E Lobby$Table$0$0$").arg(port);
    Program lobby(QStringLiteral(MJ_LOBBY_PROGRAM), lobbyArgs, env);
    RfbInput mouse;
    if (LobbySeatsAgain(k.way)) {
        ASSERT_TRUE(ConnectToTheClientsScreen(mouse, lobby)) << lobby.Lines().join('\n').toStdString();
    }

    const auto tail = [&] { return LastLines(server, 30) + "\n--- lobby and client:\n" + LastLines(lobby, 30); };
    const auto at = [&](Program& p, const QString& pattern, int from = 0) {
        return LineIndex(p.Lines(), QRegularExpression(pattern), from);
    };
    const auto waitFor = [&](const std::function<bool()>& done, int timeoutMs) {
        return WaitWhileTheClientRuns(lobby, done, timeoutMs);
    };
    const auto archiveHolds = [&](const char* section) { return FileBytes(archive).contains(section); };
    const auto archiveGone = [&] { return !QFile::exists(archive); };
    const QString kLeave = QStringLiteral("^IN seat=0 kind=16 .* leave ");
    const QString kHandEnd = QStringLiteral("^NOTE seat=\\d hand (won|drawn)");
    const QString kBackToLobby = QStringLiteral("^message 0x400 ");
    QElapsedTimer clock;
    clock.start();

    // ---- At the first table, the way back to the lobby.
    switch (k.way) {
    case Way::LeaveNowInAHand: {
        // Hand 1 is played, the client readies, and in hand 2 it has
        // discarded: the hand runs on for the robots' 2 s.
        ASSERT_TRUE(waitFor([&] { return at(server, kHandEnd) >= 0; }, 60000)) << tail();
        const int firstEnd = at(server, kHandEnd);
        ASSERT_TRUE(waitFor([&] { return at(server, QStringLiteral("^IN seat=0 kind=2 "), firstEnd) >= 0; }, 60000))
            << tail();
        lobby.Write("send 0x400\n");
        ASSERT_TRUE(waitFor([&] { return at(server, kLeave) >= 0; }, 30000)) << tail();
        EXPECT_LT(at(server, kHandEnd, firstEnd + 1), 0) << "hand 2 ended before the leave" << tail();
        break;
    }
    case Way::LeaveNowAfterTheHand:
    case Way::LeaveBetweenHands:
    case Way::ConnectDuringLeave:
        // The client has taken hand 1's score sheet: it wrote its archive.
        ASSERT_TRUE(waitFor([&] { return archiveHolds("[juNum:1]"); }, 60000)) << tail();
        if (k.way == Way::LeaveBetweenHands) {
            const int asked = lobby.Lines().size();
            lobby.Write("send 0x303\n");
            ASSERT_TRUE(waitFor([&] { return at(lobby, QStringLiteral("^message 0x4(00|65|66) "), asked) >= 0; }, 30000))
                << tail();
            ASSERT_GE(at(lobby, kBackToLobby, asked), 0) << "the client did not leave on 0x303\n" << tail();
        } else if (k.way == Way::LeaveNowAfterTheHand) {
            lobby.Write("send 0x400\n");
        } else {
            lobby.Write("send 0x400\nsend 0x16 after 50\n");
        }
        ASSERT_TRUE(waitFor([&] { return at(server, kLeave) >= 0; }, 30000)) << tail();
        {
            // The leave came before the client's ready, which clears the table.
            const int ready = at(server, QStringLiteral("^IN seat=0 kind=16 .* ready "));
            EXPECT_TRUE(ready < 0 || ready > at(server, kLeave)) << tail();
        }
        break;
    case Way::ExitWindow: {
        ASSERT_TRUE(waitFor([&] { return archiveHolds("[juNum:1]"); }, 60000)) << tail();
        // The client takes the two clicks in order: the first shows the
        // dialog, the second finds it there.
        const bool left = waitFor(
            [&] {
                if (at(lobby, kBackToLobby) >= 0)
                    return true;
                mouse.Click(table.exit);
                mouse.Click(table.confirm);
                return WaitFor([&] { return at(lobby, kBackToLobby) >= 0; }, 3000);
            },
            60000);
        ASSERT_TRUE(left) << tail();
        break;
    }
    case Way::NoticeLeaveNow:
    case Way::NoticeThenStart: {
        // After hand 1 the robot of seat 1 quits; the client shows the notice
        // and sends its leave frame.
        ASSERT_TRUE(waitFor([&] { return at(server, QStringLiteral("robot quits the table")) >= 0; }, 60000)) << tail();
        ASSERT_TRUE(waitFor([&] { return at(server, kLeave) >= 0; }, 30000)) << tail();
        if (k.way == Way::NoticeThenStart)
            mouse.Click(table.noticeCancel);
        const QPoint button = k.way == Way::NoticeLeaveNow ? table.noticeOk : table.start;
        const bool left = waitFor(
            [&] {
                if (at(lobby, kBackToLobby) >= 0)
                    return true;
                mouse.Click(button);
                return WaitFor([&] { return at(lobby, kBackToLobby) >= 0; }, 3000);
            },
            60000);
        ASSERT_TRUE(left) << tail();
        break;
    }
    }
    // The game is forgotten once the client left.
    ASSERT_TRUE(waitFor([&] { return at(server, QStringLiteral("no player left; the table waits for logins")) >= 0; },
                        30000))
        << tail();
    const int reset = at(server, QStringLiteral("no player left; the table waits for logins"));
    const qint64 leftAfterMs = clock.elapsed();

    // ---- Back to a table: 0x16 once the leave is done (the reset of the
    // session deletes the hand archive), unless the lobby sent it itself.
    if (k.way == Way::LeaveNowInAHand || k.way == Way::LeaveNowAfterTheHand || k.way == Way::LeaveBetweenHands) {
        ASSERT_TRUE(waitFor(archiveGone, 30000)) << tail();
        lobby.Write("send 0x16\n");
    }
    if (LobbySeatsAgain(k.way)) {
        ASSERT_TRUE(waitFor([&] { return at(lobby, QStringLiteral("^seating the client again")) >= 0; }, 30000))
            << tail();
    }
    ASSERT_TRUE(waitFor([&] { return at(server, QStringLiteral("^OUT seat=0 kind=18 .* loginreply result=1 "), reset) >= 0; },
                        30000))
        << "no login after the move\n" << tail();
    const int login = at(server, QStringLiteral("^OUT seat=0 kind=18 .* loginreply result=1 "), reset);

    // ---- A whole hand at the new table: the client takes its score sheet.
    ASSERT_TRUE(waitFor([&] { return archiveHolds("[juNum:1]"); }, 60000)) << "no hand taken at the new table\n"
                                                                          << tail();
    ExpectAWholeHandInTrace(server.Lines(), login, tail());

    // The client is still there, and nothing failed it on the way.
    const QStringList lines = lobby.Lines();
    EXPECT_EQ(lobby.Process().state(), QProcess::Running);
    EXPECT_LT(LineIndex(lines, ClientFailure()), 0) << tail();
    EXPECT_FALSE(lines.contains(QStringLiteral("closing the client")));
    if (k.way == Way::ConnectDuringLeave) {
        // The 0x16 went out while the leave was under way, 50 ms after the 0x400.
        const int leaveSent = LineIndex(lines, QRegularExpression(QStringLiteral("^sent 0x400 ")));
        EXPECT_GE(LineIndex(lines, QRegularExpression(QStringLiteral("^sent 0x16 ")), leaveSent), 0);
    }
    std::printf("[ %s ] left the first table after %lld ms, whole hand at the new table after %lld ms\n", k.name,
                static_cast<long long>(leftAfterMs), static_cast<long long>(clock.elapsed()));
    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayBack, LobbyMovesEndToEnd,
    ::testing::Values(MoveCase{"lobby 0x400 during a hand", Way::LeaveNowInAHand},
                      MoveCase{"lobby 0x400 after the settlement", Way::LeaveNowAfterTheHand},
                      MoveCase{"lobby 0x303 between hands", Way::LeaveBetweenHands},
                      MoveCase{"exit window", Way::ExitWindow},
                      MoveCase{"notice window OK after a robot quits", Way::NoticeLeaveNow},
                      MoveCase{"notice Cancel then start button after a robot quits", Way::NoticeThenStart},
                      MoveCase{"lobby 0x16 50 ms after its 0x400", Way::ConnectDuringLeave}),
    CaseName{});
