// The built client as a spectator: started with a spectator's command line
// against the local table server, it watches four robots play and takes
// every frame, to the settlement, without a failure: a whole won hand, and
// drawn hands followed by a won one; the watch's end when the watched
// player is short of gold; and the watched seat's words told under its name.
#include "screen_client.h"
#include "support/hand_sheet.h"
#include "support/processes.h"
#include "support/rfb_client.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

using namespace testing_support;

namespace {

struct Traced {
    QString direction; // "OUT" or "IN"
    int kind = 0;
    QString token;
    QString fields;
};

// "OUT seat=4 kind=17 hdr=... token=1A2B | ..." of a spectator's connection:
// the server numbers its spectators from 4 on, in the order they came.
std::optional<Traced> SpectatorLine(const QString& line, int watcher = 4)
{
    static const QRegularExpression kLine(
        QStringLiteral("^(OUT|IN) seat=(\\d+) kind=(\\d+) .* token=([0-9A-Fa-f]{4}) \\|(.*)$"));
    const QRegularExpressionMatch m = kLine.match(line);
    if (!m.hasMatch() || m.captured(2).toInt() != watcher)
        return std::nullopt;
    return Traced{m.captured(1), m.captured(3).toInt(), m.captured(4).toUpper(), m.captured(5)};
}

bool HandEnd(const QString& line)
{
    return line.contains(QLatin1String("hand won")) || line.contains(QLatin1String("hand drawn"));
}

// The table server with four robots as soon as the spectator is in, and the
// spectator `client` watching seat `seat` (user id 1000 + seat; the key
// "watch" makes the login a spectator's). A `tracing` spectator draws on a
// VNC screen of its own and prints what it shows (TracingClientEnvironment).
struct WatchedTable {
    QTemporaryDir runtime;
    Program server;
    QString port;
    QString client;
    std::unique_ptr<Program> spectator;
    // A second spectator, which the server numbers 5, with a runtime folder
    // of its own.
    QTemporaryDir secondRuntime;
    std::unique_ptr<Program> second;

    bool tracing;

    WatchedTable(QStringList options, int seat, const QString& client, bool tracing = false)
        : server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                 QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--robot-wait"),
                             QStringLiteral("0"), QStringLiteral("--trace")} +
                     options,
                 QProcessEnvironment::systemEnvironment()),
          port(TableServerPort(server)), client(client), tracing(tracing)
    {
        if (!port.isEmpty())
            spectator = Watcher(runtime, seat);
    }

    std::unique_ptr<Program> Watcher(const QTemporaryDir& folder, int seat) const
    {
        QProcessEnvironment env = tracing ? TracingClientEnvironment(folder) : IsolatedEnvironment(folder);
        env.insert(QStringLiteral("MJCLIENT_SCREEN"), QStringLiteral("1024x768"));
        return std::make_unique<Program>(
            client, QStringList{QStringLiteral("watcher$watch$127.0.0.1$%1$本地$%2").arg(port).arg(1000 + seat)}, env);
    }
    void StartSecond(int seat) { second = Watcher(secondRuntime, seat); }
    Program& Spectator(int watcher) { return watcher == 4 ? *spectator : *second; }

    // Waits until the spectator has taken the frames sent to it up to the
    // one at `index`: its keep-alive carries the token of the last frame it
    // took. The server's tokens are random, so a value comes back among
    // hundreds of frames the spectator has not reached yet; it takes frames
    // in order, so each echo is the first frame with that token at or after
    // the one the previous echo named, never a later one.
    bool TakesUpTo(int index, int timeoutMs, int watcher = 4)
    {
        return WaitFor(
            [&] {
                QStringList out;
                qsizetype taken = 0;
                for (const QString& l : server.Lines()) {
                    const std::optional<Traced> t = SpectatorLine(l, watcher);
                    if (!t)
                        continue;
                    if (t->direction == QStringLiteral("OUT")) {
                        out << t->token;
                        continue;
                    }
                    const qsizetype at = out.indexOf(t->token, taken);
                    if (at < 0)
                        continue;
                    taken = at;
                    if (taken >= index)
                        return true;
                }
                return false;
            },
            timeoutMs);
    }

    // Both spectators (4 and 5) take the last settlement frame the server
    // sent each before the end of the second hand in `lines` (the server's
    // trace), and watch on.
    void ExpectBothTakeTheSecondHandsSettlement(const QStringList& lines)
    {
        for (const int watcher : {4, 5}) {
            int sent = 0;
            int lastSettlement = -1;
            int handsEnded = 0;
            for (const QString& l : lines) {
                if (HandEnd(l))
                    ++handsEnded;
                const std::optional<Traced> t = SpectatorLine(l, watcher);
                if (!t || t->direction != QStringLiteral("OUT"))
                    continue;
                if (handsEnded == 1 && t->kind == 17)
                    lastSettlement = sent;
                ++sent;
            }
            ASSERT_GE(lastSettlement, 0) << "spectator " << watcher;
            EXPECT_TRUE(TakesUpTo(lastSettlement, 60000, watcher)) << Spectator(watcher).Lines().join('\n').toStdString();
            ExpectWatchingGoesOn(watcher);
        }
    }

    // The spectator runs on and has written no failure, and the server
    // neither refused, dropped nor lost it.
    void ExpectWatchingGoesOn(int watcher = 4)
    {
        Program& spectator = Spectator(watcher);
        EXPECT_EQ(spectator.Process().state(), QProcess::Running) << spectator.Lines().join('\n').toStdString();
        for (const QString& l : spectator.Lines()) {
            // The dispatcher's failure path names the frame kind it failed in.
            EXPECT_FALSE(l.contains(QLatin1String("frame kind"))) << l.toStdString();
        }
        const QString seat = QStringLiteral("seat=%1").arg(watcher);
        for (const QString& l : server.Lines()) {
            if (l.contains(seat)) {
                for (const char* bad : {"refused", "dropped", "disconnected"})
                    EXPECT_FALSE(l.contains(QLatin1String(bad))) << l.toStdString();
            }
        }
    }
};

} // namespace

// Seed 34: the first hand has single-tile kongs of red and green dragons and
// ends in a win. About 15 s.
TEST(SpectatorEndToEnd, ASpectatorWatchesAWholeHandOfFourRobots)
{
    WatchedTable table({QStringLiteral("--seed"), QStringLiteral("34"), QStringLiteral("--robot-delay"),
                        QStringLiteral("100")},
                       0, QStringLiteral(MJ_CLIENT_PROGRAM));
    Program& server = table.server;
    ASSERT_TRUE(table.spectator);

    // The first hand ends on the server: its last settlement frame for the
    // spectator is the end of what the client must take.
    const bool ended = WaitFor(
        [&] {
            for (const QString& l : server.Lines())
                if (HandEnd(l))
                    return true;
            return false;
        },
        60000);
    ASSERT_TRUE(ended) << server.Lines().join('\n').toStdString();
    QStringList sent; // tokens of the frames sent to the spectator, in order
    int lastSettlement = -1;
    int draws = 0, discards = 0, operations = 0, deals = 0;
    bool handOver = false;
    for (const QString& l : server.Lines()) {
        if (HandEnd(l))
            handOver = true;
        const std::optional<Traced> t = SpectatorLine(l);
        if (!t || t->direction != QStringLiteral("OUT"))
            continue;
        sent << t->token;
        if (handOver)
            continue;
        deals += t->kind == 1;
        draws += t->kind == 5;
        discards += t->kind == 2;
        operations += t->kind == 7 && t->fields.contains(QLatin1String(" op=64 "));
        if (t->kind == 17)
            lastSettlement = static_cast<int>(sent.size()) - 1;
    }
    ASSERT_GE(lastSettlement, 0);
    EXPECT_EQ(deals, 1);
    EXPECT_GT(draws, 13);
    EXPECT_GT(discards, 8);
    EXPECT_GE(operations, 1);

    EXPECT_TRUE(table.TakesUpTo(lastSettlement, 60000)) << table.spectator->Lines().join('\n').toStdString();
    table.ExpectWatchingGoesOn();
}

// The preset's three drawn hands and then its won one (--hand-draws 1), the
// spectator watching seat 1: it takes every hand to its end and keeps its
// link, its keep-alive carrying the token of the won hand's last
// settlement; and each hand's sheet, archived, names the four seats with
// their avatars. MJ_TEST_CLIENT runs it on another build's client. About
// 20 s.
TEST(SpectatorEndToEnd, ASpectatorWatchesThreeDrawnHandsAndThenAWonOne)
{
    WatchedTable table({QStringLiteral("--preset"), QStringLiteral(TABLESERVER_PRESETS "/drawn_then_won.preset"),
                        QStringLiteral("--hand-draws"), QStringLiteral("1"), QStringLiteral("--clients"),
                        QStringLiteral("1"), QStringLiteral("--robot-delay"), QStringLiteral("300")},
                       1, ClientUnderTest());
    Program& server = table.server;
    ASSERT_TRUE(table.spectator);

    // The server's notes of the hands' ends: three drawn, then the win.
    const auto handEnds = [&] {
        QStringList ends;
        for (const QString& l : server.Lines())
            if (HandEnd(l))
                ends << (l.contains(QLatin1String("hand won")) ? QStringLiteral("won") : QStringLiteral("drawn"));
        return ends;
    };
    ASSERT_TRUE(WaitFor([&] { return handEnds().size() >= 4; }, 60000)) << server.Lines().join('\n').toStdString();
    ASSERT_EQ(handEnds().mid(0, 4).join(' ').toStdString(), "drawn drawn drawn won");

    // The won hand's last settlement frame sent to the spectator: a hand's
    // settlement comes before the server's note of its end.
    int sent = 0;
    int lastSettlement = -1;
    int ended = 0;
    for (const QString& l : server.Lines()) {
        if (HandEnd(l))
            ++ended;
        const std::optional<Traced> t = SpectatorLine(l);
        if (!t || t->direction != QStringLiteral("OUT"))
            continue;
        if (ended == 3 && t->kind == 17)
            lastSettlement = sent;
        ++sent;
    }
    ASSERT_GE(lastSettlement, 0);

    EXPECT_TRUE(table.TakesUpTo(lastSettlement, 90000)) << table.spectator->Lines().join('\n').toStdString();
    table.ExpectWatchingGoesOn();

    // Each of the four sheets names the seats as the spectator sees them:
    // seat 1, then seats 0, 3 and 2; robot N sits at seat N - 1, with the
    // server's avatars m2, w3, m4 and w5 (pictures 1, 12, 3 and 14).
    const QByteArray archive = FileBytes(table.runtime.path() + QStringLiteral("/data/info.zq"));
    const std::array<int, 4> seatOfView = {1, 0, 3, 2};
    const std::array<int, 4> pictureOfSeat = {1, 12, 3, 14};
    for (int hand = 1; hand <= 4; ++hand) {
        const testing_support::HandSheet sheet = testing_support::ArchivedSheet(archive, hand);
        for (int v = 0; v < 4; ++v) {
            const int seat = seatOfView[static_cast<std::size_t>(v)];
            EXPECT_EQ(sheet.names[static_cast<std::size_t>(v)].toStdString(),
                      QStringLiteral("机器人%1").arg(seat + 1).toStdString())
                << "hand " << hand << " view " << v;
            EXPECT_EQ(sheet.pictures[static_cast<std::size_t>(v)].toStdString(),
                      std::to_string(pictureOfSeat[static_cast<std::size_t>(seat)]))
                << "hand " << hand << " view " << v;
        }
    }
}

// robot_win: the robot banker at seat 1 lets 5D go and the robot at seat 2
// wins on it; the second hand is seat 2's self-drawn win. A second
// spectator comes in during the first hand, between that discard and the
// win on it, both spectators watching seat 3, which wins neither hand (the
// robots think 3 s a move, the second spectator's time to come in: it
// comes in within 0.7 s on two busy cores). It
// watches the hand to its sheet and keeps its link to the end of the
// second hand, and its archive holds the two hands' sheets, each under its
// own number, as the first spectator's, which watched from the deal.
// MJ_TEST_CLIENT runs it on another build's client. About 20 s.
TEST(SpectatorEndToEnd, ASpectatorThatComesInBetweenADiscardAndTheWinOnItWatchesOn)
{
    WatchedTable table({QStringLiteral("--preset"), QStringLiteral(TABLESERVER_PRESETS "/robot_win.preset"),
                        QStringLiteral("--clients"), QStringLiteral("1"), QStringLiteral("--robot-delay"),
                        QStringLiteral("3000")},
                       3, ClientUnderTest());
    Program& server = table.server;
    ASSERT_TRUE(table.spectator);

    // The banker's discard, as the first spectator is sent it.
    const QRegularExpression discard(QStringLiteral("^OUT seat=4 kind=2 .*\\| discard "));
    ASSERT_TRUE(WaitFor([&] { return LineIndex(server.Lines(), discard) >= 0; }, 60000)) << LastLines(server);
    table.StartSecond(3);

    // The server's notes of the two hands' ends.
    const auto ended = [&] {
        int n = 0;
        for (const QString& l : server.Lines())
            n += HandEnd(l);
        return n;
    };
    ASSERT_TRUE(WaitFor([&] { return ended() >= 2; }, 90000)) << LastLines(server);
    const QStringList lines = server.Lines();

    // The second spectator's snapshot came between the discard and the win.
    const int join = LineIndex(lines, QRegularExpression(QStringLiteral("^OUT seat=5 kind=41 ")));
    const int win = LineIndex(lines, QRegularExpression(QStringLiteral("^OUT seat=4 kind=7 .* op=128 ")));
    ASSERT_GE(join, 0) << LastLines(server);
    ASSERT_GT(join, LineIndex(lines, discard));
    ASSERT_LT(join, win) << "the second spectator came in after the win";

    // Each spectator takes the second hand's last settlement frame: a hand's
    // settlement comes before the server's note of its end.
    table.ExpectBothTakeTheSecondHandsSettlement(lines);

    const QByteArray fromTheDeal = FileBytes(table.runtime.path() + QStringLiteral("/data/info.zq"));
    const QByteArray cameIn = FileBytes(table.secondRuntime.path() + QStringLiteral("/data/info.zq"));
    EXPECT_EQ(testing_support::ArchivedSections(cameIn).join(' ').toStdString(), "juNum:1 juNum:2");
    for (int hand = 1; hand <= 2; ++hand)
        EXPECT_EQ(testing_support::ArchivedSheet(cameIn, hand), testing_support::ArchivedSheet(fromTheDeal, hand))
            << "hand " << hand;
}

// Four robots that talk after each of their discards (--robot-chat 1: a
// typed line, a quick phrase and an emoticon, in turn), and a spectator of
// seat 1 that prints its system lines. The watched robot's words come up
// under its nickname 机器人2, never as 你说道, and the price of its
// emoticon (消耗50金币) is not told as the spectator's.
// MJ_TEST_CLIENT runs it on another build's client. About 10 s.
TEST(SpectatorEndToEnd, TheWatchedSeatsWordsStandUnderItsNickname)
{
    WatchedTable table({QStringLiteral("--robot-chat"), QStringLiteral("1"), QStringLiteral("--clients"),
                        QStringLiteral("1"), QStringLiteral("--robot-delay"), QStringLiteral("300")},
                       1, ClientUnderTest(), true);
    Program& server = table.server;
    ASSERT_TRUE(table.spectator);
    const auto tail = [&] { return LastLines(server, 20) + "\n--- spectator:\n" + LastLines(*table.spectator, 30); };

    // The spectator is sent the watched robot's three words: the chat frame
    // after the server's note of each.
    int lastWord = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            int sent = 0;
            std::set<QString> pending;
            std::set<QString> said;
            for (const QString& l : server.Lines()) {
                if (l.startsWith(QLatin1String("NOTE seat=1 robot said "))) {
                    pending.insert(l.mid(23));
                    continue;
                }
                const std::optional<Traced> t = SpectatorLine(l);
                if (!t || t->direction != QStringLiteral("OUT"))
                    continue;
                if (t->kind == 19 && !pending.empty()) {
                    said.insert(pending.begin(), pending.end());
                    pending.clear();
                    lastWord = sent;
                }
                ++sent;
            }
            return said.size() == 3;
        },
        90000))
        << tail();
    ASSERT_TRUE(table.TakesUpTo(lastWord, 60000)) << tail();

    const auto shown = [&] { return table.spectator->Lines().filter(QRegularExpression(QStringLiteral("^system box \\d: "))); };
    EXPECT_TRUE(WaitFor([&] { return !shown().filter(QStringLiteral(": 机器人2说道: ")).isEmpty(); }, 30000)) << tail();
    for (const QString& line : shown()) {
        EXPECT_FALSE(line.contains(QStringLiteral(": 你说道"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("消耗50金币"))) << line.toStdString();
    }
    table.ExpectWatchingGoesOn();
}

// client_win with alice short of gold after the first hand (--short-of-gold
// 0), hosted, and a spectator of her seat from the deal (the robots sit once
// both are in). The spectator is told the real reason, as of any other
// seat: the system line 玩家alice金币不够，退出游戏！ stays on its table under
// the watch's box 有用户退出，旁观结束！, the only box it is shown; the client
// ends, exit 0, once the box is closed (Return on its screen).
// MJ_TEST_CLIENT runs it on another build's client. About 15 s.
TEST(SpectatorEndToEnd, TheSpectatorOfASeatShortOfGoldIsToldTheRealReasonAndTheWatchEnds)
{
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--robot-wait"),
                               QStringLiteral("60"),
                    QStringLiteral("--clients"), QStringLiteral("2"), QStringLiteral("--robot-delay"),
                    QStringLiteral("300"), QStringLiteral("--countdown"), QStringLiteral("2"),
                    QStringLiteral("--short-of-gold"), QStringLiteral("0"), QStringLiteral("--trace")} +
                       PresetOption("client_win.preset"),
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty()) << LastLines(server);

    QTemporaryDir playerRuntime;
    const std::unique_ptr<Program> lobby = LobbyWithAlice(port, true, IsolatedEnvironment(playerRuntime));
    ASSERT_TRUE(WaitFor(
        [&] {
            return LineIndex(server.Lines(),
                             QRegularExpression(QStringLiteral("^OUT seat=0 kind=18 .* loginreply result=1 "))) >= 0;
        },
        60000))
        << LastLines(server);

    // The spectator of seat 0 (user id 1000), on a VNC screen of its own that
    // takes its Return.
    QTemporaryDir spectatorRuntime;
    QProcessEnvironment env = IsolatedEnvironment(spectatorRuntime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform());
    env.insert(QStringLiteral("MJCLIENT_SCREEN"), QStringLiteral("1024x768"));
    env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
    Program spectator(ClientUnderTest(),
                      {QStringLiteral("watcher$watch$127.0.0.1$%1$本地$1000").arg(port)}, env);

    const auto shown = [&](const QString& line) { return spectator.Lines().contains(line); };
    const QString watchEnds = QStringLiteral("message box: 有用户退出，旁观结束！");
    const QString reason = QStringLiteral("system box 0: 玩家alice金币不够，退出游戏！");
    const auto tail = [&] { return LastLines(server, 20) + "\n--- spectator:\n" + LastLines(spectator, 30); };
    ASSERT_TRUE(WaitFor([&] { return shown(watchEnds) || spectator.Process().state() != QProcess::Running; }, 90000))
        << tail();
    ASSERT_GE(LineIndex(server.Lines(), QRegularExpression(QStringLiteral("^NOTE seat=0 short of gold"))), 0) << tail();
    // The table paints under the box: the reason is on it.
    EXPECT_TRUE(WaitFor([&] { return shown(reason); }, 10000)) << tail();
    EXPECT_EQ(spectator.Lines().filter(QRegularExpression(QStringLiteral("^message box: "))).size(), 1) << tail();
    EXPECT_EQ(spectator.Process().state(), QProcess::Running) << "the client did not wait for the box\n" << tail();
    EXPECT_LT(LineIndex(spectator.Lines(), ClientFailure()), 0) << tail();

    // Return closes the box, and the client ends.
    RfbInput input;
    const int vncPort = VncScreenPort(spectator.Process().processId());
    ASSERT_TRUE(vncPort > 0 && input.Connect(vncPort, 30000)) << tail();
    const bool ended = WaitFor(
        [&] {
            if (spectator.Process().state() != QProcess::Running)
                return true;
            input.Press(0xFF0D);
            return spectator.WaitForExit(500);
        },
        30000);
    ASSERT_TRUE(ended) << "the box did not end the client\n" << tail();
    EXPECT_EQ(spectator.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(spectator.ExitCode(), 0);
    lobby->Write("quit\n");
    lobby->WaitForExit(10000);
}

// robot_win again: seat 2 wins hand 1 on seat 1's discard (seat 1 pays 20),
// then hand 2 by a self-draw. The first spectator watches seat 2 from the
// deal; a second one logs in once hand 1 is settled, between the hands or
// early in hand 2. Its table takes the seats' coins as they stand after hand
// 1: its archived sheet of hand 2 opens each column with that figure
// (初始：10020 for seat 2, 9980 for seat 1), as the first spectator's does.
// MJ_TEST_CLIENT runs it on another build's client. About 20 s.
TEST(SpectatorEndToEnd, ASpectatorThatComesInAfterTheFirstHandShowsTheSeatsCoinsAsTheyStand)
{
    WatchedTable table({QStringLiteral("--preset"), QStringLiteral(TABLESERVER_PRESETS "/robot_win.preset"),
                        QStringLiteral("--clients"), QStringLiteral("1"), QStringLiteral("--robot-delay"),
                        QStringLiteral("3000")},
                       2, ClientUnderTest());
    Program& server = table.server;
    ASSERT_TRUE(table.spectator);

    const auto ended = [&] {
        int n = 0;
        for (const QString& l : server.Lines())
            n += HandEnd(l);
        return n;
    };
    ASSERT_TRUE(WaitFor([&] { return ended() >= 1; }, 60000)) << LastLines(server);
    table.StartSecond(2);
    ASSERT_TRUE(WaitFor([&] { return ended() >= 2; }, 90000)) << LastLines(server);
    const QStringList lines = server.Lines();

    // The second spectator's records came after hand 1's end and before
    // hand 2's.
    const QRegularExpression handEnd(QStringLiteral("^NOTE .*hand (won|drawn)"));
    const int firstEnd = LineIndex(lines, handEnd);
    const int records = LineIndex(lines, QRegularExpression(QStringLiteral("^OUT seat=5 kind=20 ")));
    ASSERT_GE(records, 0) << LastLines(server);
    ASSERT_GT(records, firstEnd);
    ASSERT_LT(records, LineIndex(lines, handEnd, firstEnd + 1)) << "the second spectator came in after hand 2";

    // Each spectator takes hand 2's last settlement frame.
    table.ExpectBothTakeTheSecondHandsSettlement(lines);

    // The second spectator's one sheet is hand 2's.
    const QByteArray fromTheDeal = FileBytes(table.runtime.path() + QStringLiteral("/data/info.zq"));
    const QByteArray cameIn = FileBytes(table.secondRuntime.path() + QStringLiteral("/data/info.zq"));
    const QStringList sections = testing_support::ArchivedSections(cameIn);
    ASSERT_EQ(sections.size(), 1) << sections.join(' ').toStdString();
    const int number = sections[0].section(QLatin1Char(':'), 1).toInt();
    const testing_support::HandSheet late = testing_support::ArchivedSheet(cameIn, number);
    // Views 0-3 are seats 2, 1, 0 and 3.
    const std::array<const char*, 4> start = {"初始：10020", "初始：9980", "初始：10000", "初始：10000"};
    for (std::size_t v = 0; v < 4; ++v) {
        const QStringList opening = late.lists[v].filter(QStringLiteral("初始："));
        EXPECT_EQ(opening.join(' ').toStdString(), start[v]) << "view " << v;
    }
    EXPECT_EQ(late, testing_support::ArchivedSheet(fromTheDeal, 2));
}
