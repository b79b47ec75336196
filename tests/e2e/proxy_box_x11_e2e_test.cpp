// The proxy's failure box over a table that plays on, under a real X server
// with a window manager (openbox) that frames, stacks and focuses the
// windows as a player's desktop does; the player's mouse goes through the
// server's XTEST extension. The built client plays at the local table
// server through a real SOCKS5 proxy (microsocks). In its first turn the
// proxy ends twice; each time the client's reconnect fails at the proxy
// (the box 请求代理失败！ opens), the proxy comes back at its port, and the
// server takes the reconnect. The turn still waits for the player (the
// server plays a seat whose link is down only after the robots' long
// thinking time). While the second outage's box is up, a click on 战绩
// opens the score window and another closes it. Once back, the box of the
// outage is gone, a click on the drawn tile discards it at once, and a
// click on 战绩 opens the score window.
#include "socks_proxy.h"
#include "support/processes.h"
#include "screen_client.h"
#include "x_screen.h"

#include "input/main_buttons.h"
#include "session/startup.h"
#include "table/geometry.h"
#include "window/layout.h"
#include "window/main_form.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct ProxyBoxSpots {
    QPoint score; // the 战绩 button
    QPoint drawn; // the banker's fourteenth tile, apart from the hand
};

ProxyBoxSpots ProxyBoxSpotsOnTheScreen()
{
    TableClient probe;
    LayOutForScreen(probe);
    const QPoint table = probe.f.pic1->pos();
    const table::PlayerRecord& own = probe.Player(0);
    const table::TileSize tile = table::kHandTileSize[0];
    // The fourteenth slot, half a tile apart from the thirteen before it.
    const int drawnLeft = own.HandX + (own.HandFirst + 13) * tile.w + tile.w / 2;
    return {table + CentreOf(probe.f.AnNiu[input::AnNiuScore]),
            table + QPoint(drawnLeft + tile.w / 2, own.HandY + tile.h / 2)};
}

} // namespace

TEST(ProxyFailureBoxOnX11, AfterTwoOutagesTheTableTakesTheClicks)
{
    QElapsedTimer clock;
    clock.start();
    const ProxyBoxSpots spots = ProxyBoxSpotsOnTheScreen();
    XScreen screen;
    ASSERT_TRUE(screen.Start(QSize(1024, 768), 30000)) << screen.Lines();
    if (!screen.StartWindowManager(30000))
        GTEST_SKIP() << "no window manager (openbox) could take the screen";

    // The player deals as banker and the turn waits for the player's
    // discard; the robots think a minute, so the server does not play the
    // player's seat while its link is down.
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--preset"),
                    QStringLiteral(TABLESERVER_PRESETS "/player_discards.preset"), QStringLiteral("--robot-wait"),
                    QStringLiteral("0"), QStringLiteral("--robot-delay"), QStringLiteral("60000"),
                    QStringLiteral("--countdown"), QStringLiteral("99"), QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty()) << LastLines(server);
    int proxyPort = 0;
    std::unique_ptr<Program> proxy = StartProxy(proxyPort);
    ASSERT_TRUE(proxy) << "microsocks is installed by scripts/setup";

    QTemporaryDir runtime;
    QProcessEnvironment env = screen.OnThisScreen(IsolatedEnvironment(runtime));
    env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
    const std::unique_ptr<Program> lobbyRun =
        LobbyWithClient(QStringLiteral("alice$key$127.0.0.1$%1$本地$5$127.0.0.1$%2$puser$ppass$0$E2E Lobby$Table$0$0$")
                            .arg(port)
                            .arg(proxyPort),
                        env, QStringLiteral("E2E Lobby"), QStringLiteral("1024x768"), ClientUnderTest());
    Program& lobby = *lobbyRun;
    // The lobby hears 0x16 every 200 ms while the reconnect runs: those
    // lines are left out of a failure's tail.
    const auto tail = [&] {
        static const QRegularExpression connecting(QStringLiteral("^message 0x16 "));
        QStringList shown;
        for (const QString& line : lobby.Lines())
            if (!connecting.match(line).hasMatch())
                shown << line;
        return LastLines(server, 30) + "\n--- lobby and client:\n" +
               shown.mid(std::max<qsizetype>(0, shown.size() - 30)).join(QLatin1Char('\n')).toStdString();
    };
    const auto waitForLine = [&](Program& p, const QString& pattern, int from, int timeoutMs) {
        return WaitWhileTheClientRuns(
            lobby, [&] { return LineIndex(p.Lines(), QRegularExpression(pattern), from) >= 0; }, timeoutMs);
    };
    // The lines printed whole so far: those from here on come later.
    const auto linesOf = [](Program& p) { return static_cast<int>(p.Lines().size()) - 1; };

    // The box's title is the program's name.
    const QString box = QStringLiteral("mjclient");
    const auto scoreShown = [&] { return screen.MappedWindow(QStringLiteral("战绩板")).has_value(); };

    // The player's turn, with the table window on the screen.
    ASSERT_TRUE(waitForLine(server, QStringLiteral("^OUT seat=0 kind=6 "), 0, 60000)) << tail();
    ASSERT_TRUE(WaitFor([&] { return screen.MappedWindow(QStringLiteral("Brannoch")).has_value(); }, 30000))
        << tail();

    for (int outage = 1; outage <= 2; ++outage) {
        SCOPED_TRACE(outage);
        const int cut = linesOf(server);
        const int shown = linesOf(lobby);
        proxy.reset();
        ASSERT_TRUE(waitForLine(server, QStringLiteral("^NOTE seat=0 disconnected$"), cut, 30000)) << tail();
        // An attempt of the reconnect fails at the proxy, and tells it.
        ASSERT_TRUE(waitForLine(lobby, QStringLiteral("^message box: 请求代理失败！$"), shown, 30000)) << tail();
        if (outage == 2) {
            // With the box up, 战绩 opens the score window, and closes it
            // again.
            ASSERT_TRUE(WaitFor([&] { return screen.MappedWindows(box) > 0; }, 10000)) << tail();
            screen.Click(spots.score);
            EXPECT_TRUE(WaitFor(scoreShown, 5000)) << "the box holds the table's clicks\n" << tail();
            screen.Click(spots.score);
            EXPECT_TRUE(WaitFor([&] { return !scoreShown(); }, 5000)) << tail();
        }
        proxy = StartProxy(proxyPort, proxyPort);
        ASSERT_TRUE(proxy) << "the proxy did not come back at port " << proxyPort;
        ASSERT_TRUE(waitForLine(server, QStringLiteral("^OUT seat=0 kind=29 .* reconnectreply result=1"), cut, 30000))
            << tail();
        ASSERT_TRUE(waitForLine(lobby, QStringLiteral("^system box 0: 正在重连服务器，请等待...！$"), shown, 30000))
            << tail();
    }
    const qint64 backAfterMs = clock.elapsed();

    // The failure the box told of is over: the box goes.
    EXPECT_TRUE(WaitFor([&] { return screen.MappedWindows(box) == 0; }, 10000))
        << screen.MappedWindows(box) << " box(es) up at the table";
    EXPECT_LE(screen.MappedWindows(box), 1);

    // The table takes the player's clicks: the drawn tile goes out at once.
    const int discarded = linesOf(server);
    screen.Click(spots.drawn);
    EXPECT_TRUE(waitForLine(server, QStringLiteral("^IN seat=0 kind=2 "), discarded, 5000))
        << "the click on the drawn tile discarded nothing\n"
        << tail();
    // 战绩 opens the score window.
    screen.Click(spots.score);
    EXPECT_TRUE(WaitFor(scoreShown, 5000)) << "the click on 战绩 opened no score window\n" << tail();
    EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << tail();
    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
    std::printf("[ proxy failure box ] reconnected twice after %lld ms, done after %lld ms\n",
                static_cast<long long>(backAfterMs), static_cast<long long>(clock.elapsed()));
}
