// A whole match played by clicks, as a player meets it: the built client on
// a VNC screen of its own, against the table server's small match. The
// first session starts without the player; while it runs, the player opens
// the match list with the match button, finds the next session listed,
// clicks its row and signs up with 报名; that session is played (hosted, so
// the client plays its hands by itself), the ranking button opens the
// ranking with the player's place, and the final result comes. No automatic
// sign-up is offered, so the sign-up can only come from the clicks.
#include "support/processes.h"
#include "support/rfb_client.h"
#include "screen_client.h"

#include "match/match_panel.h"
#include "window/pictures.h"
#include "session/startup.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Where the player clicks, from the client's own layout on a 1024 x 768
// screen: the match and ranking buttons on the table; in the match panel,
// which opens in the middle of the table, the second row of the list, the
// sign-up button and the close mark.
struct MatchSpots {
    QPoint matchButton, rankingButton, secondRow, signUp, closeList;
};

MatchSpots MatchSpotsOnTheScreen()
{
    TableClient probe;
    session::SizeWindow(probe.c, QSize(1024, 768));
    window::LayoutTableControls(probe.c);
    match::BuildMatchPanel(probe.c);
    window::MainForm& f = probe.f;
    window::LoadGifResource(527, QStringLiteral("GIF"), f.ImgSign);
    const QPoint table = f.pic1->pos();
    const QPoint panel = table + QPoint((f.pic1->width() - 620) / 2, (f.pic1->height() - 400) / 2);
    return {table + CentreOf(f.ImgShowMatch), table + CentreOf(f.ImgShowSort), panel + CentreOf(f.ImgMatch[1]),
            panel + CentreOf(f.ImgSign), panel + CentreOf(f.ImgCloseList[0])};
}

} // namespace

TEST(MatchPanelEndToEnd, APlayerSignsUpByClicksPlaysTheSessionAndSeesItsPlace)
{
    const MatchSpots spots = MatchSpotsOnTheScreen();
    QTemporaryDir runtime;
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--seed"), QStringLiteral("34"),
                    QStringLiteral("--robot-wait"), QStringLiteral("0"), QStringLiteral("--robot-delay"),
                    QStringLiteral("0"), QStringLiteral("--countdown"), QStringLiteral("2"),
                    QStringLiteral("--match-info"), QStringLiteral(TABLESERVER_MATCH_INFO), QStringLiteral("--match"),
                    QStringLiteral("--match-lead"), QStringLiteral("5"), QStringLiteral("--match-hands"),
                    QStringLiteral("1"), QStringLiteral("--match-hand-time"), QStringLiteral("60"),
                    QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("match-info document http://127.0.0.1:"), 30000));
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());

    // Field 11 = 1: hosted play, the client plays its hands itself.
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform());
    const std::unique_ptr<Program> lobbyRun =
        LobbyWithClient(QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$1$E2E Lobby$Table$0$0$").arg(port), env);
    RfbInput mouse;
    ASSERT_TRUE(ConnectToTheClientsScreen(mouse, *lobbyRun)) << lobbyRun->Lines().join('\n').toStdString();
    const auto tail = [&] { return LastLines(server, 40); };
    const auto seen = [&](const QString& pattern) {
        return LineIndex(server.Lines(), QRegularExpression(pattern)) >= 0;
    };

    // The client fetches the document, and the first session starts a few
    // seconds after the login, without the player; the next one is
    // announced with it.
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("http GET /matches.xml"), 30000)) << tail();
    const QString started = QStringLiteral("^OUT seat=0 kind=75 ");
    ASSERT_TRUE(WaitFor([&] { return seen(started); }, 30000)) << tail();
    ASSERT_TRUE(WaitFor([&] { return seen(QStringLiteral("^OUT seat=0 kind=83 ")); }, 30000)) << tail();
    WaitFor([] { return false; }, 1500);

    // While that session runs, the match button opens the list: the
    // document's other match an hour ahead, then the table's match with its
    // next session. A click on that row shows its details, which offer 报名.
    const QString signUp = QStringLiteral("^IN seat=0 kind=72 .*match-sign id=101");
    const QString place = QStringLiteral("^OUT seat=0 kind=77 ");
    const bool signedUp = WaitFor(
        [&] {
            mouse.Click(spots.matchButton);
            WaitFor([] { return false; }, 1000);
            mouse.Click(spots.secondRow);
            WaitFor([] { return false; }, 500);
            mouse.Click(spots.signUp);
            if (WaitFor([&] { return seen(signUp); }, 2000))
                return true;
            mouse.Click(spots.closeList);
            WaitFor([] { return false; }, 500);
            return false;
        },
        60000);
    ASSERT_TRUE(signedUp) << tail();
    ASSERT_TRUE(WaitFor([&] { return seen(QStringLiteral("^OUT seat=0 kind=72 ")); }, 30000)) << tail();
    // Only the clicks signed up: once, for the table's match, while the
    // first session ran (the player had no place in it).
    EXPECT_EQ(server.Lines().filter(QRegularExpression(signUp)).size(), 1);
    EXPECT_FALSE(seen(QStringLiteral("^IN seat=0 kind=72 .*match-sign id=102")));
    const QString champion = QStringLiteral("^OUT seat=0 kind=89 ");
    const int signUpAt = LineIndex(server.Lines(), QRegularExpression(signUp));
    EXPECT_GT(signUpAt, LineIndex(server.Lines(), QRegularExpression(started)));
    const int firstEnd = LineIndex(server.Lines(), QRegularExpression(champion));
    EXPECT_TRUE(firstEnd < 0 || firstEnd > signUpAt) << tail();
    EXPECT_FALSE(seen(place));

    // The next session starts with the player in it: a place comes.
    ASSERT_TRUE(WaitFor([&] { return seen(place); }, 120000)) << tail();
    EXPECT_GT(LineIndex(server.Lines(), QRegularExpression(place)), signUpAt);

    // The session runs with the player in it: the ranking button opens the
    // ranking, which asks the server and shows the player's place.
    const bool ranked = WaitFor(
        [&] {
            mouse.Click(spots.rankingButton);
            return WaitFor([&] { return seen(QStringLiteral("^IN seat=0 kind=79 .*sort-request id=101")); }, 2000);
        },
        60000);
    ASSERT_TRUE(ranked) << tail();
    ASSERT_TRUE(WaitFor([&] { return seen(QStringLiteral("^OUT seat=0 kind=79 ")); }, 30000)) << tail();

    // The session's hand ends: the player's result, then the end and the
    // champion.
    const QString result = QStringLiteral("^OUT seat=0 kind=78 ");
    ASSERT_TRUE(WaitFor([&] { return seen(result); }, 120000)) << tail();
    const int resultAt = LineIndex(server.Lines(), QRegularExpression(result));
    ASSERT_TRUE(WaitFor([&] { return LineIndex(server.Lines(), QRegularExpression(champion), resultAt) >= 0; }, 30000))
        << tail();
    // The client took all of it and plays on.
    WaitFor([] { return false; }, 2000);
    for (const QString& l : server.Lines())
        for (const char* failure : {"refused", "connection lost", "disconnected"})
            EXPECT_FALSE(l.contains(QLatin1String(failure))) << l.toStdString();
    EXPECT_FALSE(ClientEnded(lobbyRun->Lines())) << lobbyRun->Lines().join('\n').toStdString();
    lobbyRun->Write("quit\n");
    lobbyRun->WaitForExit(30000);
}
