// A table whose advertisement asks the player something: the page alerts
// as it loads, then confirms, prompts and alerts again, again and again. The
// built client plays hosted at the local table server, on a real X server
// with a window manager (openbox) that stacks and focuses the windows as a
// player's desktop does; the player's mouse goes through the server's XTEST
// extension. The page opens no window and holds nothing: the client reads
// the deal and plays its seat's first turn itself when its countdown runs
// out (the server never has to), a click on 战绩 opens the score window
// while the page asks, and the ways off the table (the lobby's 0x16 to a
// new table, its 0x400 back to the lobby, the exit window) leave the client
// running until the lobby closes it.
#include "support/processes.h"
#include "screen_client.h"
#include "x_screen.h"

#include "input/main_buttons.h"
#include "session/startup.h"
#include "window/layout.h"
#include "window/main_form.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace testing_support;

namespace {

const char kAskingPage[] = R"(<!DOCTYPE html>
<html><body>asks
<script>
alert('at load');
var asks = [function () { confirm('stay?'); }, function () { prompt('name?'); }, function () { alert('again'); }];
var n = 0;
setInterval(function () { asks[n++ % asks.length](); }, 100);
</script>
</body></html>
)";

} // namespace

TEST(WebPageAsksOnX11, TheTablePlaysOnAndTheWaysOffLeaveTheClientRunning)
{
#if defined(__SANITIZE_ADDRESS__)
    // The client under test is built as this program is.
    GTEST_SKIP() << "the browser engine's own code trips AddressSanitizer";
#endif
    QElapsedTimer clock;
    clock.start();
    const TableSpots spots = TableSpotsOnTheScreen();
    const QPoint score = [] {
        TableClient probe;
        session::SizeWindow(probe.c, QSize(1024, 768));
        window::LayoutTableControls(probe.c);
        return probe.f.pic1->pos() + CentreOf(probe.f.AnNiu[input::AnNiuScore]);
    }();
    XScreen screen;
    ASSERT_TRUE(screen.Start(QSize(1024, 768), 30000)) << screen.Lines();
    if (!screen.StartWindowManager(30000))
        GTEST_SKIP() << "no window manager (openbox) could take the screen";

    QTemporaryDir pages;
    const QString page = QDir(pages.path()).filePath(QStringLiteral("asks.html"));
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kAskingPage);
    }
    // The client plays hosted: each of its turns goes when its two-second
    // countdown runs out; the server would act for the seat ten seconds
    // after that. A lobby's 0x16 seats the player at a new game.
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--seed"), QStringLiteral("7"),
                    QStringLiteral("--ad"), page, QStringLiteral("--relogin-leaves"), QStringLiteral("--robot-wait"),
                    QStringLiteral("0"), QStringLiteral("--robot-delay"), QStringLiteral("0"),
                    QStringLiteral("--countdown"), QStringLiteral("2"), QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty()) << LastLines(server);
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("advertisement "), 10000)) << LastLines(server);
    const QString address = server.Lines().filter(QStringLiteral("advertisement ")).first().section(QLatin1Char(' '), 1);

    QTemporaryDir runtime;
    QProcessEnvironment env = screen.OnThisScreen(IsolatedEnvironment(runtime));
    // As root the engine runs only without its sandbox.
    if (geteuid() == 0 && !env.contains(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")))
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
    env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
    // Field 11 = 1: hosted play.
    const std::unique_ptr<Program> lobbyRun =
        LobbyWithClient(QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$1$E2E Lobby$Table$0$0$").arg(port), env,
                        QStringLiteral("E2E Lobby"), QStringLiteral("1024x768"), ClientUnderTest());
    Program& lobby = *lobbyRun;
    const auto tail = [&] {
        return LastLines(server, 30) + "\n--- lobby and client:\n" + LastLines(lobby, 30);
    };
    const auto lineFrom = [](Program& p, const QString& pattern, int from) {
        return LineIndex(p.Lines(), QRegularExpression(pattern), from);
    };
    const auto waitForLine = [&](Program& p, const QString& pattern, int from, int timeoutMs) {
        return WaitWhileTheClientRuns(lobby, [&] { return lineFrom(p, pattern, from) >= 0; }, timeoutMs);
    };
    const auto linesOf = [](Program& p) { return static_cast<int>(p.Lines().size()); };
    const QString serverActs = QStringLiteral("^NOTE seat=0 no answer in time; the server acts for the seat");

    // The page asks, and the log notes it.
    EXPECT_TRUE(waitForLine(lobby,
                            QStringLiteral("^web page ") + QRegularExpression::escape(address) +
                                QStringLiteral(": alert: at load$"),
                            0, 30000))
        << "the page did not ask\n"
        << tail();
    // The deal is read and the seat's first turn played by the client, not
    // by the server.
    ASSERT_TRUE(waitForLine(server, QStringLiteral("^OUT seat=0 kind=1 "), 0, 60000)) << tail();
    ASSERT_TRUE(waitForLine(server, QStringLiteral("^IN seat=0 kind=2 |") + serverActs, 0, 60000)) << tail();
    EXPECT_LT(lineFrom(server, serverActs, 0), 0) << "the server played the client's turn\n" << tail();

    // The table takes the player's click while the page asks (a hosted
    // client's window bears the caption of its command line).
    ASSERT_TRUE(WaitFor([&] { return screen.MappedWindow(QStringLiteral("Table")).has_value(); }, 30000)) << tail();
    screen.Click(score);
    EXPECT_TRUE(WaitFor([&] { return screen.MappedWindow(QStringLiteral("战绩板")).has_value(); }, 5000))
        << "the click on 战绩 opened no score window\n"
        << tail();

    // The lobby's 0x16: a new table, whose login reply names the page again,
    // and the page is fetched.
    const int firstTable = linesOf(server);
    lobby.Write("send 0x16\n");
    ASSERT_TRUE(waitForLine(server, QStringLiteral("^OUT seat=0 kind=18 .* result=1"), firstTable, 30000)) << tail();
    ASSERT_TRUE(waitForLine(server, QStringLiteral("^NOTE seat=- http GET /asks.html$"), firstTable, 30000)) << tail();

    // Its 0x400: back to the lobby (the seat's leave frame), the client
    // running on.
    const int secondTable = linesOf(server);
    lobby.Write("send 0x400\n");
    ASSERT_TRUE(waitForLine(server, QStringLiteral("^NOTE seat=0 left the table"), secondTable, 30000)) << tail();

    // Its 0x16 again, and the exit window's confirm: the client tells the
    // lobby it left, and ends once the lobby closes it.
    const int atTheLobby = linesOf(server);
    const int lobbyAtTheLobby = linesOf(lobby);
    lobby.Write("send 0x16\n");
    ASSERT_TRUE(waitForLine(server, QStringLiteral("^OUT seat=0 kind=18 .* result=1"), atTheLobby, 30000)) << tail();
    ASSERT_TRUE(waitForLine(server, QStringLiteral("^NOTE seat=- http GET /asks.html$"), atTheLobby, 30000)) << tail();
    const auto closing = [&] { return lineFrom(lobby, QStringLiteral("^closing the client$"), lobbyAtTheLobby) >= 0; };
    const auto exitShown = [&] { return screen.MappedWindow(QStringLiteral("退出")).has_value(); };
    // The player clicks until the client leaves: the exit window may open
    // under a window the table opens by itself.
    EXPECT_TRUE(WaitWhileTheClientRuns(
        lobby,
        [&] {
            if (closing())
                return true;
            if (!exitShown() && WaitFor([&] { return screen.MappedWindow(QStringLiteral("Table")).has_value(); }, 2000))
                screen.Click(spots.exit);
            if (WaitFor(exitShown, 2000))
                screen.Click(spots.confirm);
            return WaitFor(closing, 2000);
        },
        30000))
        << tail();
    ASSERT_TRUE(lobby.WaitForExit(30000)) << tail();
    EXPECT_GE(lineFrom(lobby, QStringLiteral("^exited 0$"), 0), 0) << tail();
    EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << tail();
    std::printf("[ web page asks ] done after %lld ms\n", static_cast<long long>(clock.elapsed()));
}
