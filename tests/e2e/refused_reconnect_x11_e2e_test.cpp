// A reconnect the server refuses, under a real X server with a window
// manager (openbox). The built client plays at the local table server,
// which refuses every reconnect (--refuse-reconnects), through a real SOCKS5
// proxy (microsocks) or directly through a relay. Through the proxy, the
// proxy ends: the reconnect's attempt fails there and tells the player in a
// box; then the proxy comes back, and the next attempt's reconnect frame
// reaches the server. Directly, the relay cuts the link and the next attempt
// reaches the server. The server refuses: the client shows
// 重连服务器失败，退出后请重新入座！ and ends once the box is closed. Until
// then the reconnect is over: for seven seconds (two of its three-second
// periods) no connection reaches the server, no reconnect frame and no 0x303
// to the lobby, and the refusal's box is the only box on the screen. Return
// closes it, and the client ends.
#include "relay.h"
#include "screen_client.h"
#include "socks_proxy.h"
#include "support/processes.h"
#include "x_screen.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <X11/keysym.h>
#include <cstdio>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct RefusedRow {
    const char* name;
    bool throughProxy;
};
void PrintTo(const RefusedRow& r, std::ostream* os) { *os << r.name; }

class RefusedReconnectOnX11 : public ::testing::TestWithParam<RefusedRow> {};

} // namespace

TEST_P(RefusedReconnectOnX11, NothingOfTheReconnectGoesOnBehindTheRefusal)
{
    const RefusedRow& row = GetParam();
    QElapsedTimer clock;
    clock.start();
    XScreen screen;
    ASSERT_TRUE(screen.Start(QSize(1024, 768), 30000)) << screen.Lines();
    if (!screen.StartWindowManager(30000))
        GTEST_SKIP() << "no window manager (openbox) could take the screen";

    // The player deals as banker and the turn waits; the robots think a
    // minute, so the table holds still meanwhile.
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--preset"),
                    QStringLiteral(TABLESERVER_PRESETS "/player_discards.preset"), QStringLiteral("--robot-wait"),
                    QStringLiteral("0"), QStringLiteral("--robot-delay"), QStringLiteral("60000"),
                    QStringLiteral("--countdown"), QStringLiteral("99"), QStringLiteral("--refuse-reconnects"),
                    QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty()) << LastLines(server);
    int proxyPort = 0;
    std::unique_ptr<Program> proxy;
    std::unique_ptr<Relay> relay;
    QString line;
    if (row.throughProxy) {
        proxy = StartProxy(proxyPort);
        ASSERT_TRUE(proxy) << "microsocks is installed by scripts/setup";
        line = QStringLiteral("alice$key$127.0.0.1$%1$本地$5$127.0.0.1$%2$puser$ppass$0$E2E Lobby$Table$0$0$")
                   .arg(port)
                   .arg(proxyPort);
    } else {
        relay = std::make_unique<Relay>(static_cast<quint16>(port.toUInt()));
        ASSERT_TRUE(relay->Listening());
        line = QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$0$E2E Lobby$Table$0$0$").arg(relay->Port());
    }

    QTemporaryDir runtime;
    QProcessEnvironment env = screen.OnThisScreen(IsolatedEnvironment(runtime));
    env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
    const std::unique_ptr<Program> lobbyRun =
        LobbyWithClient(line, env, QStringLiteral("E2E Lobby"), QStringLiteral("1024x768"), ClientUnderTest());
    Program& lobby = *lobbyRun;
    // The lobby hears 0x16 every 200 ms while no connection stands: those
    // lines are left out of a failure's tail.
    const auto tail = [&] {
        static const QRegularExpression connecting(QStringLiteral("^message 0x16 "));
        QStringList shown;
        for (const QString& l : lobby.Lines())
            if (!connecting.match(l).hasMatch())
                shown << l;
        return LastLines(server, 30) + "\n--- lobby and client:\n" +
               shown.mid(std::max<qsizetype>(0, shown.size() - 30)).join(QLatin1Char('\n')).toStdString();
    };
    const auto lineAt = [](Program& p, const QString& pattern, int from) {
        return LineIndex(p.Lines(), QRegularExpression(pattern), from);
    };
    const auto waitForLine = [&](Program& p, const QString& pattern, int from, int timeoutMs) {
        return WaitWhileTheClientRuns(lobby, [&] { return lineAt(p, pattern, from) >= 0; }, timeoutMs);
    };
    const auto linesOf = [](Program& p) { return static_cast<int>(p.Lines().size()) - 1; };
    const QString box = QStringLiteral("mjclient"); // a message box's title is the program's name

    // The lobby prints what its link brings, and the client's shown texts
    // come through the client's own output, so the two come in no fixed
    // order: a 0x303 told behind the refusal is found by counting. The
    // login told the lobby twice (as its connection stood and as the server
    // took it), and each reconnect frame that reached the server once.
    const auto count = [](Program& p, const QString& pattern) {
        return static_cast<int>(p.Lines().filter(QRegularExpression(pattern)).size());
    };
    const QString told = QStringLiteral("^message 0x303 ");
    const QString reconnectFrame = QStringLiteral("^IN seat=- kind=28 ");

    // The player's turn, with the table window on the screen.
    ASSERT_TRUE(waitForLine(server, QStringLiteral("^OUT seat=0 kind=6 "), 0, 60000)) << tail();
    ASSERT_TRUE(WaitFor([&] { return screen.MappedWindow(QStringLiteral("Brannoch")).has_value(); }, 30000))
        << tail();
    ASSERT_TRUE(WaitFor([&] { return count(lobby, told) == 2; }, 30000)) << tail();

    const int cut = linesOf(server);
    const int shown = linesOf(lobby);
    if (row.throughProxy) {
        proxy.reset();
        ASSERT_TRUE(waitForLine(lobby, QStringLiteral("^message box: 请求代理失败！$"), shown, 30000)) << tail();
        proxy = StartProxy(proxyPort, proxyPort);
        ASSERT_TRUE(proxy) << "the proxy did not come back at port " << proxyPort;
    } else {
        relay->Cut();
    }
    const QString refusal = QStringLiteral("^OUT seat=- kind=29 .* reconnectreply result=0");
    const QString refusalBox = QStringLiteral("^message box: 重连服务器失败，退出后请重新入座！$");
    ASSERT_TRUE(waitForLine(server, refusal, cut, 30000)) << tail();
    ASSERT_TRUE(waitForLine(lobby, refusalBox, shown, 30000)) << tail();
    const int refusedOnServer = lineAt(server, refusal, cut);

    // What the reconnect would do behind the box: a new connection to the
    // server (with its reconnect frame), the lobby told 0x303.
    const auto goesOn = [&] {
        return lineAt(server, QStringLiteral("^NOTE seat=- connection from "), refusedOnServer + 1) >= 0 ||
               lineAt(server, reconnectFrame, refusedOnServer + 1) >= 0 ||
               count(lobby, told) > 2 + count(server, reconnectFrame);
    };
    EXPECT_FALSE(WaitFor(goesOn, 7000)) << "the reconnect went on behind the refusal\n" << tail();
    EXPECT_EQ(screen.MappedWindows(box), 1) << "boxes on the screen beside the refusal's\n" << tail();
    EXPECT_FALSE(ClientEnded(lobby.Lines())) << tail();

    // Return closes the box, and the client ends.
    screen.Key(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return ClientEnded(lobby.Lines()); }, 30000)) << "the client did not end\n" << tail();
    EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << tail();
    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
    std::printf("[ refused reconnect ] %s: done after %lld ms\n", row.name, static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(BothWays, RefusedReconnectOnX11,
                         ::testing::Values(RefusedRow{"ThroughTheProxy", true}, RefusedRow{"Directly", false}),
                         [](const auto& info) { return std::string(info.param.name); });
