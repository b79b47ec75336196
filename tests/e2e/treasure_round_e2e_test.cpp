// The treasure boxes' round of the built client with a prop plug-in: the
// logging plug-in of the rewards tests lies beside a copy of the client (its
// program folder), the real loader loads it, and the table server tells the
// client's seat that the table has the plug-in and sends its score frame
// after each deal (--prop-plugin 0 --prop-score), so that at the hand's end
// the plug-in gives the local seat a prop result and the client offers its
// five boxes. The client, started by the stand-in lobby on a VNC screen of
// its own, plays by itself as a player whose decisions run out; the box is
// picked by the player's click or by the boxes' countdown.
//
// The plug-in fails at one call of the round (a std::exception, or an int).
// The robots are ready at once after the hand, so the client clears the
// table while its boxes are still up, as at a server whose other seats are
// quick. The hand ends all the same: the score sheet (the client writes its
// hand archive as it shows it) and the client's ready (kind 16) come within
// 20 s of the failure, and the plug-in hears nothing after it.
//
// Something comes while the boxes are up: the local player or another
// seat lacks gold (--short-of-gold), a robot quits, the server deals the
// next hand (its ready wait ran out, or the link was lost and it dealt
// meanwhile), a seat's user record comes again and the plug-in refuses it.
// The sheet on the screen and in the archive is the one of the same seeded
// game played without the plug-in, with the plug-in's own lines; no score
// or history window opens empty over the boxes; hosted or not, the client
// plays on.
#include "support/hand_sheet.h"
#include "support/case_name.h"
#include "support/processes.h"
#include "support/rfb_client.h"
#include "plugin_program.h"
#include "relay.h"
#include "screen_client.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>
#include <array>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

enum class Pick {
    Click,     // the player clicks a box as soon as they are offered
    Countdown, // nobody clicks: the boxes' countdown picks one after 5 s
};

struct RoundCase {
    const char* name;
    const char* fails; // the call the plug-in fails at, as it writes it down; "" none
    Pick pick;
    bool throwsInt = false;
};

void PrintTo(const RoundCase& k, std::ostream* os) { *os << k.name; }

const QString kPluginStopped = QStringLiteral("prop plug-in stopped after a failure: ");

// Where box 2 of the local seat lies on a 1024 x 768 screen: the plug-in
// puts box k of the local seat at (200 + 80 k, 300) of the table picture,
// 60 x 50 pixels, and the table window lies at the screen's corner.
QPoint LocalBoxOnTheScreen()
{
    TableClient probe;
    session::SizeWindow(probe.c, QSize(1024, 768));
    window::LayoutTableControls(probe.c);
    return probe.f.pic1->pos() + QPoint(200 + 80 * 2 + 30, 300 + 25);
}

// The table server of the rounds: the preset's short hands, robots seated
// at once that play after 0.3 s, a 2 s decision countdown that runs out
// for the player, and the plug-in at the table with its score frame after
// each deal.
QStringList BoxRoundServerArgs()
{
    return {QStringLiteral("--port"),        QStringLiteral("0"),
            QStringLiteral("--preset"),      QStringLiteral(TABLESERVER_PRESETS "/player_discards.preset"),
            QStringLiteral("--robot-wait"),  QStringLiteral("0"),
            QStringLiteral("--robot-delay"), QStringLiteral("300"),
            QStringLiteral("--countdown"),   QStringLiteral("2"),
            QStringLiteral("--prop-plugin"), QStringLiteral("0"),
            QStringLiteral("--prop-score"),  QStringLiteral("--trace")};
}

class TreasureRoundEndToEnd : public ::testing::TestWithParam<RoundCase> {};

} // namespace

TEST_P(TreasureRoundEndToEnd, TheHandEndsWithItsSheetAndTheReady)
{
    const RoundCase& k = GetParam();
    const QString programFolder = PluginProgramFolder();
    ASSERT_FALSE(programFolder.isEmpty()) << "no program folder with the plug-in";
    const QPoint box = LocalBoxOnTheScreen();

    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM), BoxRoundServerArgs(),
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());

    QTemporaryDir runtime;
    const QString archive = runtime.path() + QStringLiteral("/data/info.zq");
    const QString calls = runtime.path() + QStringLiteral("/calls.log");
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform());
    env.insert(QStringLiteral("MJ_PROP_PLUGIN_LOG"), calls);
    env.insert(QStringLiteral("MJ_PROP_PLUGIN_FAILS"), QString::fromUtf8(k.fails));
    if (k.throwsInt)
        env.insert(QStringLiteral("MJ_PROP_PLUGIN_THROWS"), QStringLiteral("int"));
    const std::unique_ptr<Program> lobbyRun = LobbyWithPluginClient(programFolder, port, env);
    Program& lobby = *lobbyRun;
    RfbInput mouse;
    if (k.pick == Pick::Click) {
        ASSERT_TRUE(ConnectToTheClientsScreen(mouse, lobby)) << lobby.Lines().join('\n').toStdString();
    }

    const auto tail = [&] {
        return LastLines(server, 30) + "\n--- lobby and client:\n" + LastLines(lobby, 30) +
               "\n--- the plug-in heard:\n" + FileBytes(calls).toStdString();
    };
    const auto heard = [&](const char* call) {
        return QString::fromUtf8(FileBytes(calls)).split(QLatin1Char('\n')).contains(QString::fromUtf8(call));
    };
    const auto waitFor = [&](const std::function<bool()>& done, int timeoutMs) {
        return WaitWhileTheClientRuns(lobby, done, timeoutMs);
    };
    const QRegularExpression ready(QStringLiteral("^IN seat=0 kind=16 .* ready "));

    // The hand ends and the plug-in is asked for its result: the boxes are
    // offered in that same tick.
    ASSERT_TRUE(waitFor([&] { return heard("GetScoreInfo()"); }, 60000)) << tail();
    ASSERT_GE(LineIndex(server.Lines(), QRegularExpression(QStringLiteral("^NOTE seat=\\d hand (won|drawn)"))), 0)
        << tail();
    if (k.pick == Pick::Click) {
        // The player clicks the box until it opens (a click that comes while
        // the boxes are still being laid out finds none), well before the
        // countdown's 5 s.
        QElapsedTimer clicking;
        clicking.start();
        const bool opened = waitFor(
            [&] {
                if (heard("ShowGif(1, true)"))
                    return true;
                mouse.Click(box);
                return WaitFor([&] { return heard("ShowGif(1, true)"); }, 1000);
            },
            3000);
        ASSERT_TRUE(opened) << tail();
        EXPECT_LT(clicking.elapsed(), 4500) << "the box opened by the countdown, not by the click";
    }

    // The round goes on to its end, or the plug-in fails in it.
    QElapsedTimer sinceTheFailure;
    if (*k.fails) {
        ASSERT_TRUE(waitFor([&] { return LineIndex(lobby.Lines(), QRegularExpression(kPluginStopped)) >= 0; }, 30000))
            << tail();
        sinceTheFailure.start();
        const QString why = lobby.Lines().value(LineIndex(lobby.Lines(), QRegularExpression(kPluginStopped)));
        EXPECT_TRUE(why.endsWith(k.throwsInt ? QStringLiteral("an unknown failure")
                                             : QStringLiteral("the plug-in failed at ") + QString::fromUtf8(k.fails)))
            << why.toStdString();
    } else {
        ASSERT_TRUE(waitFor([&] { return heard("ShowGif(1, false)"); }, 30000)) << tail();
        sinceTheFailure.start();
    }

    // The score sheet and the ready.
    ASSERT_TRUE(waitFor([&] { return LineIndex(server.Lines(), ready) >= 0; }, 20000))
        << "no ready within 20 s\n" << tail();
    EXPECT_LE(sinceTheFailure.elapsed(), 20000);
    EXPECT_TRUE(FileBytes(archive).contains("[juNum:1]")) << "no score sheet\n" << tail();

    // The plug-in heard nothing after its failure; a healthy one heard the
    // round to its end.
    const QStringList log = QString::fromUtf8(FileBytes(calls)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (*k.fails)
        EXPECT_EQ(log.value(log.size() - 1).toStdString(), std::string(k.fails)) << tail();
    else
        EXPECT_TRUE(heard("InitShowNext(false)")) << tail();

    // The client is still there, and nothing failed it on the way.
    EXPECT_EQ(lobby.Process().state(), QProcess::Running);
    EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << tail();
    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCallOfTheRound, TreasureRoundEndToEnd,
    ::testing::Values(RoundCase{"no failure, box clicked", "", Pick::Click},
                      RoundCase{"ShowGif(1, true), box clicked", "ShowGif(1, true)", Pick::Click},
                      RoundCase{"ShowGif(1, true), box clicked, an int", "ShowGif(1, true)", Pick::Click, true},
                      RoundCase{"ShowGif(1, true), countdown", "ShowGif(1, true)", Pick::Countdown},
                      RoundCase{"ShowGif(1, false), box clicked", "ShowGif(1, false)", Pick::Click},
                      RoundCase{"ShowGif(1, false), countdown", "ShowGif(1, false)", Pick::Countdown},
                      RoundCase{"ShowGif(1, false), countdown, an int", "ShowGif(1, false)", Pick::Countdown, true},
                      RoundCase{"InitShowNext(false), box clicked", "InitShowNext(false)", Pick::Click},
                      RoundCase{"InitShowNext(false), countdown", "InitShowNext(false)", Pick::Countdown}),
    CaseName{});

// The lobby's 0x400 and then its 0x16 come during the round's last pause:
// the box results are out, the open box flies to the player's seat and the
// table pauses for a second, the events running meanwhile. The client
// leaves the table at once, keeps the 0x16 while the pause lasts and then
// connects to the new table, once: it logs in there and is dealt a hand.
TEST(TreasureRoundEndToEnd, TheLobbysMovesDuringTheLastPauseLeadToTheNewTableOnce)
{
    const QString programFolder = PluginProgramFolder();
    ASSERT_FALSE(programFolder.isEmpty()) << "no program folder with the plug-in";
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM), BoxRoundServerArgs(),
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());

    QTemporaryDir runtime;
    const QString calls = runtime.path() + QStringLiteral("/calls.log");
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform());
    env.insert(QStringLiteral("MJ_PROP_PLUGIN_LOG"), calls);
    const std::unique_ptr<Program> lobbyRun = LobbyWithPluginClient(programFolder, port, env);
    Program& lobby = *lobbyRun;
    const auto tail = [&] {
        return LastLines(server, 30) + "\n--- lobby and client:\n" + LastLines(lobby, 30) +
               "\n--- the plug-in heard:\n" + FileBytes(calls).toStdString();
    };
    const auto waitFor = [&](const std::function<bool()>& done, int timeoutMs) {
        return WaitWhileTheClientRuns(lobby, done, timeoutMs);
    };
    const auto at = [&](const QString& pattern, int from = 0) {
        return LineIndex(server.Lines(), QRegularExpression(pattern), from);
    };

    // The box results are out (the plug-in's result show ends): the flight
    // to the seat takes 185 ms, then the pause a second. Both messages come
    // inside them, the 0x16 within the leave's own wait.
    ASSERT_TRUE(waitFor(
        [&] {
            return QString::fromUtf8(FileBytes(calls)).split(QLatin1Char('\n')).contains(QStringLiteral("ShowGif(1, false)"));
        },
        60000))
        << tail();
    lobby.Write("send 0x400 after 400\nsend 0x16 after 700\n");
    ASSERT_TRUE(waitFor([&] { return at(QStringLiteral("^IN seat=0 kind=16 .* leave ")) >= 0; }, 30000))
        << "the client did not leave\n" << tail();
    const int leave = at(QStringLiteral("^IN seat=0 kind=16 .* leave "));

    // The new table: one connection, a login and the deal.
    const QString loggedIn = QStringLiteral("^OUT seat=0 kind=18 .* loginreply result=1 ");
    ASSERT_TRUE(waitFor([&] { return at(loggedIn, leave) >= 0; }, 30000)) << "no login after the leave\n" << tail();
    const int login = at(loggedIn, leave);
    ASSERT_TRUE(waitFor([&] { return at(QStringLiteral("^OUT seat=0 kind=1 "), login) >= 0; }, 60000))
        << "no deal at the new table\n" << tail();

    // Every connection made to the server so far is noted before the
    // test's own probe connection, which comes after them in its queue.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port.toUInt()));
    ASSERT_TRUE(probe.waitForConnected(10000));
    const QString probed =
        QStringLiteral("^NOTE seat=- connection from 127\\.0\\.0\\.1:%1$").arg(probe.localPort());
    ASSERT_TRUE(WaitFor([&] { return at(probed) >= 0; }, 30000)) << tail();
    const QStringList trace = server.Lines();
    int connections = 0;
    for (int i = leave; i < at(probed); ++i)
        connections += trace[i].contains(QRegularExpression(QStringLiteral("^NOTE seat=- connection from "))) ? 1 : 0;
    EXPECT_EQ(connections, 1) << tail();

    EXPECT_EQ(lobby.Process().state(), QProcess::Running);
    EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << tail();
    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
}

namespace {

using Sheet = testing_support::HandSheet;
using testing_support::WithPropResult;

// The lists of the score window as the client showed them last
// ("score list N: LINE | LINE"), with the archive's names; a list it never
// showed stays empty.
Sheet Shown(const QStringList& lines, const std::array<QString, 4>& names)
{
    Sheet s;
    s.names = names;
    for (int j = 0; j < 8; ++j) {
        const QString prefix = QStringLiteral("score list %1: ").arg(j);
        for (const QString& line : lines)
            if (line.startsWith(prefix)) {
                const QString rest = line.mid(prefix.size());
                s.lists[static_cast<std::size_t>(j)] =
                    rest.isEmpty() ? QStringList{} : rest.split(QStringLiteral(" | "));
            }
    }
    return s;
}

const QString kScoreWindowShown = QStringLiteral("score window shown: ");
const QString kHistoryWindowShown = QStringLiteral("history window shown: ");

// A line of the client's trace of what it shows (the lobby's own lines and
// the client's log share the output with it).
bool ShownTextLine(const QString& line)
{
    static const QRegularExpression shown(
        QStringLiteral("^(message box|system box \\d|score list \\d|score window shown|history window shown|"
                       "ranking panel): "));
    return shown.match(line).hasMatch();
}

// Where the client's score window first opened with a sheet in it: the
// index of that line, the end of the list lines printed right after it as
// the window opened (in the order of the lists; a line of the lobby or of
// the log may stand between two of them) and how many there are (-1 and 0
// when it never did).
struct SheetLines {
    int shown = -1;
    int end = -1;
    int lists = 0;
};
SheetLines FirstSheetLines(const QStringList& lines)
{
    static const QRegularExpression list(QStringLiteral("^score list (\\d): "));
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(kScoreWindowShown) || lines[i] == kScoreWindowShown)
            continue;
        SheetLines first{i, i + 1, 0};
        int last = -1;
        for (int k = i + 1; k < lines.size(); ++k) {
            const QRegularExpressionMatch m = list.match(lines[k]);
            if (m.hasMatch() && m.captured(1).toInt() > last) {
                last = m.captured(1).toInt();
                ++first.lists;
                first.end = k + 1;
            } else if (m.hasMatch() || ShownTextLine(lines[k])) {
                break;
            }
        }
        return first;
    }
    return {};
}

// The client's lines up to the first time its score window opened with a
// sheet in it, and the lists it printed as it opened: what that window
// showed of the first hand's sheet. All lines when it never did.
QStringList UpToTheFirstSheetShown(const QStringList& lines)
{
    const SheetLines first = FirstSheetLines(lines);
    return first.shown < 0 ? lines : lines.mid(0, first.end);
}

// The score window opened with a sheet in it, and the lines of its eight
// lists that the client printed as it opened are all in: the client writes
// them one at a time, so that lines read in between hold half a sheet.
bool FirstSheetShown(const QStringList& lines)
{
    const SheetLines first = FirstSheetLines(lines);
    return first.shown >= 0 && first.lists >= 8;
}

// A score or history window opened empty: before the hand's sheet was in it.
QStringList EmptyWindowsShown(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (line == kScoreWindowShown || line == kHistoryWindowShown)
            out << line;
    return out;
}

// What the test does while the boxes are up (without the plug-in: once the
// sheet is out).
enum class During {
    Nothing,
    CutTheLink,    // the relay cuts the link: the client reconnects, the server deals meanwhile
    RecordAgain,   // the relay sends the client the last user record of the table once more
};

// A game of the preset's first hand, played once without the plug-in and
// once with it at seat 0 (--prop-plugin 0 --prop-score), alike but for
// that; alice's client talks to the server through a relay of the test.
struct Game {
    const char* name;
    QStringList serverArgs; // besides the common ones
    bool hosted = false;
    During during = During::Nothing;
    // MJ_PROP_PLUGIN_STEPS: "1000,40" makes the box results take 40 s, so
    // that what comes during the round comes before its end.
    const char* steps = "";
    const char* refuses = ""; // MJ_PROP_PLUGIN_REFUSES
    // Bob, a hosted client without the plug-in, takes seat 1 before the
    // robots sit, and the game is the two players' preset: bob wins.
    bool bob = false;
    // The next hand is dealt during the round: the run goes on to that
    // hand's end, which the client plays.
    bool nextHand = false;
    // The client readies for the next hand after the sheet.
    bool readies = false;
    // Another preset game than the two above (its file name).
    const char* preset = "";
};
void PrintTo(const Game& g, std::ostream* os) { *os << g.name; }

struct Played {
    Sheet screen, archive;
    QByteArray archiveBytes;
    QStringList calls;       // what the plug-in heard
    QStringList clientLines; // what the lobby and the client printed
    QStringList serverLines;
};

QStringList PresetArgs(const Game& g)
{
    const QString preset = *g.preset ? QStringLiteral(TABLESERVER_PRESETS "/%1").arg(QString::fromUtf8(g.preset))
                           : g.bob   ? QStringLiteral(TABLESERVER_PRESETS "/two_players.preset")
                                     : QStringLiteral(TABLESERVER_PRESETS "/player_discards.preset");
    return {QStringLiteral("--port"),        QStringLiteral("0"),
            QStringLiteral("--preset"),      preset,
            QStringLiteral("--seed"),        QStringLiteral("7"),
            QStringLiteral("--robot-delay"), QStringLiteral("300"),
            QStringLiteral("--countdown"),   QStringLiteral("2"),
            QStringLiteral("--trace")};
}

void Play(const Game& g, bool plugin, Played& run)
{
    ASSERT_FALSE(PluginProgramFolder().isEmpty()) << "no program folder with the plug-in";
    QStringList args = PresetArgs(g) + g.serverArgs;
    if (!g.bob)
        args << QStringLiteral("--robot-wait") << QStringLiteral("0");
    if (plugin)
        args << QStringLiteral("--prop-plugin") << QStringLiteral("0") << QStringLiteral("--prop-score");
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM), args, QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());
    Relay relay(static_cast<quint16>(port.toUInt()));
    ASSERT_TRUE(relay.Listening());

    QTemporaryDir runtime;
    const QString archive = runtime.path() + QStringLiteral("/data/info.zq");
    const QString calls = runtime.path() + QStringLiteral("/calls.log");
    QProcessEnvironment env = TracingClientEnvironment(runtime);
    env.insert(QStringLiteral("MJ_PROP_PLUGIN_LOG"), calls);
    if (*g.steps)
        env.insert(QStringLiteral("MJ_PROP_PLUGIN_STEPS"), QString::fromLatin1(g.steps));
    if (*g.refuses)
        env.insert(QStringLiteral("MJ_PROP_PLUGIN_REFUSES"), QString::fromLatin1(g.refuses));
    const std::unique_ptr<Program> lobbyRun =
        LobbyWithPluginClient(PluginProgramFolder(), QString::number(relay.Port()), env, g.hosted);
    Program& lobby = *lobbyRun;

    const auto heard = [&](const char* call) {
        return QString::fromUtf8(FileBytes(calls)).split(QLatin1Char('\n')).contains(QString::fromUtf8(call));
    };
    const auto serverSaid = [&](const QString& pattern) {
        return server.Lines().filter(QRegularExpression(pattern)).size();
    };
    QTemporaryDir bobRuntime;
    std::unique_ptr<Program> bobRun;
    const auto tail = [&] {
        std::string out = LastLines(server, 30) + "\n--- lobby and client:\n" + LastLines(lobby, 40) +
                          "\n--- the plug-in heard:\n" + FileBytes(calls).toStdString();
        if (bobRun)
            out += "\n--- bob:\n" + LastLines(*bobRun, 10);
        return out;
    };
    const auto waitFor = [&](const std::function<bool()>& done, int timeoutMs) {
        return WaitWhileTheClientRuns(lobby, done, timeoutMs);
    };

    // Bob logs in after alice, at seat 1; the robots take the other seats.
    if (g.bob) {
        ASSERT_TRUE(waitFor([&] { return serverSaid(QStringLiteral("^OUT seat=0 ")) > 0; }, 30000)) << tail();
        QProcessEnvironment bobEnv = IsolatedEnvironment(bobRuntime);
        bobRun = LobbyWithClient(
            QStringLiteral("bob$key$127.0.0.1$%1$本地$0$$0$$$1$E2E Lobby B$Table$0$0$").arg(port), bobEnv,
            QStringLiteral("E2E Lobby B"));
        ASSERT_TRUE(waitFor([&] { return serverSaid(QStringLiteral("^OUT seat=1 ")) > 0; }, 30000)) << tail();
    }

    // The hand ends; with the plug-in its boxes are offered in that tick.
    ASSERT_TRUE(waitFor([&] { return serverSaid(QStringLiteral("^NOTE seat=\\S+ hand (won|drawn)")) == 1; }, 90000))
        << tail();
    if (g.during != During::Nothing) {
        ASSERT_TRUE(waitFor(
            [&] { return plugin ? heard("GetScoreInfo()") : FileBytes(archive).contains("[juNum:1]\r\n"); }, 30000))
            << tail();
        if (g.during == During::CutTheLink)
            relay.Cut();
        else
            ASSERT_TRUE(relay.RepeatToClient(protocol::MsgUserInfo)) << tail();
    }

    // The hand's sheet, shown and archived (a window that opened empty
    // before it fails the test below).
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList lines = lobby.Lines();
            return FileBytes(archive).contains("[juNum:1]\r\n") &&
                   (FirstSheetShown(lines) || !EmptyWindowsShown(lines).isEmpty());
        },
        60000))
        << tail();
    if (plugin && g.nextHand) {
        // The client plays the next hand to its end.
        ASSERT_TRUE(waitFor([&] { return serverSaid(QStringLiteral("^NOTE seat=\\S+ hand (won|drawn)")) == 2; }, 60000))
            << tail();
    }
    if (g.readies) {
        ASSERT_TRUE(waitFor([&] { return serverSaid(QStringLiteral("^IN seat=0 kind=16 .* ready ")) > 0; }, 30000))
            << "no ready for the next hand\n" << tail();
    }
    run.archiveBytes = FileBytes(archive);
    run.archive = testing_support::ArchivedSheet(run.archiveBytes);
    run.clientLines = lobby.Lines();
    run.screen = Shown(UpToTheFirstSheetShown(run.clientLines), run.archive.names);
    run.calls = QString::fromUtf8(FileBytes(calls)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.serverLines = server.Lines();
    EXPECT_LT(LineIndex(run.clientLines, ClientFailure()), 0) << tail();
    EXPECT_LT(LineIndex(run.clientLines, QRegularExpression(QStringLiteral(" failed: "))), 0) << tail();
    EXPECT_EQ(lobby.Process().state(), QProcess::Running) << tail();
    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
    if (bobRun) {
        bobRun->Write("quit\n");
        bobRun->WaitForExit(10000);
    }
}

class SheetAtTheRoundsEnd : public ::testing::TestWithParam<Game> {};

} // namespace

// The player short of gold: the sheet is the one without the plug-in, and
// the score window the status opens comes with it.
TEST(TreasureRoundEndToEnd, TheSheetOfAPlayerShortOfGoldIsTheSheetWithoutThePlugin)
{
    const Game g{"own_seat_lacks_gold", {QStringLiteral("--short-of-gold"), QStringLiteral("0")}};
    Played plain, boxes;
    Play(g, false, plain);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(plain.archive.lists[0].isEmpty());
    // The player lost 30 in the robot's self-drawn win.
    EXPECT_EQ(plain.archive.lists[4], QStringList{QStringLiteral("最终分：-30金币")});
    EXPECT_TRUE(plain.calls.isEmpty()) << plain.calls.join(QLatin1Char('\n')).toStdString();

    Play(g, true, boxes);
    ASSERT_FALSE(HasFatalFailure());
    // The boxes were offered and opened: the status came during their round.
    EXPECT_TRUE(boxes.calls.contains(QStringLiteral("GetScoreInfo()")));
    EXPECT_TRUE(boxes.calls.contains(QStringLiteral("ShowGif(1, true)")));
    // The plug-in stopped after the sheet.
    EXPECT_TRUE(boxes.calls.contains(QStringLiteral("InitExit(0)")));
    EXPECT_EQ(boxes.screen, WithPropResult(plain.screen));
    EXPECT_EQ(boxes.archive, WithPropResult(plain.archive));
    EXPECT_EQ(EmptyWindowsShown(boxes.clientLines).join(QLatin1Char('\n')).toStdString(), "")
        << "a window opened empty over the boxes";
}

// Whatever comes while the boxes are up, the hand's sheet on the screen
// and in the archive is the one of the same game without the plug-in, with
// the plug-in's own lines; no window opens empty over the boxes; the
// client plays on (a hosted one too), and readies when the table waits.
TEST_P(SheetAtTheRoundsEnd, IsTheSheetWithoutThePlugin)
{
    const Game& g = GetParam();
    Played plain, boxes;
    Play(g, false, plain);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(plain.archive.lists[0].isEmpty());
    ASSERT_FALSE(plain.screen.lists[0].isEmpty());
    EXPECT_TRUE(plain.calls.isEmpty()) << plain.calls.join(QLatin1Char('\n')).toStdString();

    Play(g, true, boxes);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(boxes.calls.contains(QStringLiteral("GetScoreInfo()")));
    EXPECT_EQ(boxes.screen, WithPropResult(plain.screen));
    EXPECT_EQ(boxes.archive, WithPropResult(plain.archive));
    EXPECT_EQ(EmptyWindowsShown(boxes.clientLines).join(QLatin1Char('\n')).toStdString(), "")
        << "a window opened empty over the boxes";
    EXPECT_EQ(EmptyWindowsShown(plain.clientLines).join(QLatin1Char('\n')).toStdString(), "");
    if (g.nextHand) {
        // The next hand's deal ended the round: the plug-in was told of the
        // next show, and the client sent no ready for a hand under way.
        EXPECT_TRUE(boxes.calls.contains(QStringLiteral("InitShowNext(true)")));
        const int second = LineIndex(boxes.serverLines, QRegularExpression(QStringLiteral("hand 2 from the preset")));
        ASSERT_GE(second, 0);
        EXPECT_LT(LineIndex(boxes.serverLines, QRegularExpression(QStringLiteral("^IN seat=0 kind=16 .* ready ")),
                            second),
                  0);
    }
    if (*g.refuses) {
        // The plug-in refused the record during the round and was stopped.
        EXPECT_TRUE(boxes.calls.contains(QStringLiteral("InitExit(0)")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    WhatComesDuringTheBoxes, SheetAtTheRoundsEnd,
    ::testing::Values(
        // The server's ready wait runs out during the round and it deals
        // the next hand; without the plug-in the client readies well before
        // (after 15 s, hosted after 3 s).
        Game{"next_hand_dealt", {QStringLiteral("--ready-wait"), QStringLiteral("20")}, false, During::Nothing,
             "1000,40", "", false, true},
        Game{"next_hand_dealt_hosted", {QStringLiteral("--ready-wait"), QStringLiteral("20")}, true, During::Nothing,
             "1000,40", "", false, true},
        // The link is lost during the round, about when the server's ready
        // wait (1 s) runs out: it readies the seat and deals, and the
        // client takes the frames it missed when it comes back.
        Game{"link_lost", {QStringLiteral("--ready-wait"), QStringLiteral("1")}, false, During::CutTheLink,
             "1000,40", "", false, true},
        Game{"link_lost_hosted", {QStringLiteral("--ready-wait"), QStringLiteral("1")}, true, During::CutTheLink,
             "1000,40", "", false, true},
        Game{"own_seat_lacks_gold_hosted", {QStringLiteral("--short-of-gold"), QStringLiteral("0")}, true},
        // Bob wins at seat 1 and lacks gold: the player stays.
        Game{"other_seat_lacks_gold",
             {QStringLiteral("--short-of-gold"), QStringLiteral("1"), QStringLiteral("--robot-wait"),
              QStringLiteral("15")},
             false, During::Nothing, "", "", true},
        Game{"other_seat_lacks_gold_hosted",
             {QStringLiteral("--short-of-gold"), QStringLiteral("1"), QStringLiteral("--robot-wait"),
              QStringLiteral("15")},
             true, During::Nothing, "", "", true},
        // A robot quits after the hand: the history window opens.
        Game{"robot_quits", {QStringLiteral("--robot-quits"), QStringLiteral("1")}},
        // A seat's user record comes again during the round, and the
        // plug-in refuses it.
        Game{"record_refused", {}, false, During::RecordAgain, "", "SetUserinfo", false, false, true},
        Game{"record_refused_hosted", {}, true, During::RecordAgain, "", "SetUserinfo", false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A drawn hand (the `drawn` preset, ended after the first turn's draw): its
// sheet is built once, from its own settlement, with the plug-in and
// without it. Every column is headed by the drawn-hand line and shows the
// table's base stake in coins, each lower box holds the final score once,
// and the archive holds the hand once; with the plug-in the sheet is the
// same but for the plug-in's own lines (30 coins for the local seat).
namespace {

void ExpectTheDrawnSheetOnce(const Played& run, bool plugin)
{
    EXPECT_EQ(run.serverLines.filter(QRegularExpression(QStringLiteral("^NOTE seat=\\S+ hand drawn"))).size(), 1);
    EXPECT_EQ(ArchivedSections(run.archiveBytes).join(' ').toStdString(), "juNum:1");
    for (const Sheet* sheet : {&run.screen, &run.archive}) {
        for (int i = 0; i < 4; ++i) {
            const QStringList& column = sheet->lists[static_cast<std::size_t>(i)];
            const std::string shown = column.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(column.value(0), QStringLiteral("      黄  庄")) << shown;
            EXPECT_EQ(column.count(QStringLiteral("   房间底金： 10")), 1) << shown;
            EXPECT_EQ(column.filter(QStringLiteral("最终分：")).join(QStringLiteral(" | ")).toStdString(),
                      "最终分：0金币")
                << shown;
            const int final = i == 0 && plugin ? 30 : 0;
            EXPECT_EQ(sheet->lists[static_cast<std::size_t>(i + 4)].join(QStringLiteral(" | ")).toStdString(),
                      QStringLiteral("最终分：%1金币").arg(final).toStdString())
                << shown;
        }
    }
}

} // namespace

TEST(TreasureRoundEndToEnd, ADrawnHandsSheetIsBuiltOnceFromItsSettlement)
{
    Game g{"drawn_hand", {QStringLiteral("--hand-draws"), QStringLiteral("1")}};
    g.preset = "drawn.preset";
    Played plain, boxes;
    Play(g, false, plain);
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("without the plug-in");
        ExpectTheDrawnSheetOnce(plain, false);
    }
    EXPECT_EQ(plain.screen.lists, plain.archive.lists);

    Play(g, true, boxes);
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("with the plug-in");
        ExpectTheDrawnSheetOnce(boxes, true);
    }
    EXPECT_TRUE(boxes.calls.contains(QStringLiteral("GetScoreInfo()")));
    EXPECT_EQ(boxes.calls.count(QStringLiteral("InitShowEnd()")), 1);
    EXPECT_EQ(boxes.screen, WithPropResult(plain.screen));
    EXPECT_EQ(boxes.archive, WithPropResult(plain.archive));
}
