// The score sheet of a reward hand on a real X server: the built client runs
// on Qt's X11 platform against an Xvfb screen of the test's own, and the test
// watches the screen for the score window ("战绩板").
//
// After hand 1 the server gives the player a jade reward and a lottery prize,
// so the client shows the jade reward (5 s) and the lottery roll (about 8 s)
// before the score window, about 2 s before its ready countdown of 15 s runs
// out and the next hand is dealt. The sheet stays through that deal and gives
// way only at the player's first own turn prompt of hand 2, which comes after
// the three robots' turns of 3 s each: the player has the sheet on the screen
// for far longer than the 2 s before the deal.
#include "support/processes.h"
#include "screen_client.h"
#include "sheet_hands_preset.h"
#include "x_screen.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QRegularExpression kRewardNotice(QStringLiteral("^OUT seat=0 kind=95 .* prize-notice mode=7 "));
const QRegularExpression kHandStart(QStringLiteral("^OUT seat=0 kind=4 "));
const QRegularExpression kOwnPrompt(QStringLiteral("^OUT seat=0 kind=6 .* prompt bit=1 "));

} // namespace

TEST(RewardScoreOnX11, TheSheetOfARewardHandStaysThroughTheDealUntilThePlayersFirstTurn)
{
    XScreen screen;
    ASSERT_TRUE(screen.Start(QSize(1024, 768), 30000)) << screen.Lines();

    QTemporaryDir folder;
    const QString preset = folder.filePath(QStringLiteral("reward_then_late_turn.preset"));
    ASSERT_TRUE(WriteSheetHandsPreset(preset)) << preset.toStdString();
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--preset"), preset,
                    QStringLiteral("--robot-wait"), QStringLiteral("0"), QStringLiteral("--robot-delay"),
                    QStringLiteral("3000"), QStringLiteral("--rewards"), QStringLiteral("1"), QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty()) << LastLines(server);

    QTemporaryDir runtime;
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), screen.Name());
    const std::unique_ptr<Program> lobbyRun =
        LobbyWithClient(QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$0$E2E Lobby$Table$0$0$").arg(port), env);
    Program& lobby = *lobbyRun;
    const auto tail = [&] { return LastLines(server, 30) + "\n" + lobby.Lines().join('\n').toStdString(); };

    // Hand 1 ends with the rewards; the client does nothing of its own until
    // its ready countdown runs out (the player clicks nothing).
    ASSERT_TRUE(WaitFor([&] { return LineIndex(server.Lines(), kRewardNotice) >= 0; }, 60000)) << tail();

    // The screen, five times a second, until the sheet is gone after the
    // player's first turn prompt of hand 2.
    QElapsedTimer clock;
    clock.start();
    qint64 firstSeen = -1, lastSeen = -1, promptAt = -1, missingSince = -1;
    bool seenAtTheDeal = false, goneBetween = false;
    const bool over = WaitFor(
        [&] {
            const QStringList lines = server.Lines();
            const int secondHand = LineIndex(lines, kHandStart, LineIndex(lines, kHandStart) + 1);
            const qint64 now = clock.elapsed();
            if (promptAt < 0 && secondHand >= 0 && LineIndex(lines, kOwnPrompt, secondHand) >= 0)
                promptAt = now;
            if (screen.MappedWindow(QStringLiteral("战绩板"))) {
                if (firstSeen < 0)
                    firstSeen = now;
                // Looked for and missing, then there again: it went away in
                // between (however seldom a busy machine lets the test look).
                goneBetween = goneBetween || missingSince >= 0;
                missingSince = -1;
                lastSeen = now;
                seenAtTheDeal = seenAtTheDeal || (secondHand >= 0 && promptAt < 0);
            } else if (firstSeen >= 0 && missingSince < 0) {
                missingSince = now;
            }
            // Done once the sheet is gone after the prompt (or long after it).
            return promptAt >= 0 && ((missingSince >= 0 && now - missingSince > 1500) || now - promptAt > 30000);
        },
        120000);
    ASSERT_TRUE(over) << tail();
    RecordProperty("sheet_on_screen_ms", static_cast<int>(lastSeen - firstSeen));

    ASSERT_GE(firstSeen, 0) << "the score window never came";
    EXPECT_TRUE(seenAtTheDeal) << "the sheet gave way to the next hand's deal";
    EXPECT_FALSE(goneBetween) << "the sheet went away in between";
    EXPECT_GE(lastSeen - firstSeen, 8000) << "the sheet was on the screen for " << (lastSeen - firstSeen) << " ms";
    // It gives way at the player's own turn, within a moment of it (the
    // server's trace has the prompt before the client has read it, and a
    // busy machine may hold the client back a while).
    EXPECT_LE(lastSeen, promptAt + 15000) << "still there " << (lastSeen - promptAt) << " ms after the player's turn";
    EXPECT_FALSE(screen.MappedWindow(QStringLiteral("战绩板")));

    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
}
