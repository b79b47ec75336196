// The built client against the table server with goods: after the login the
// server sends the bag of ten cigarettes, the client answers with its
// default bet of one, the server takes that bet at the start of the hand and
// reports the new stock; between hands the player opens the purchase panel on
// the betting strip and buys one cigarette, which the server pays with coins
// and reports back with the new stock and what the coins paid. On an 800 x 600
// screen the player bets and buys the same way on the small table.
#include "support/mouse.h"
#include "support/processes.h"
#include "screen_client.h"
#include "x_screen.h"
#include "support/rfb_client.h"
#include "support/table_fixture.h"

#include "session/startup.h"
#include "results/result_forms.h"
#include "rewards/chip_panel.h"
#include "window/layout.h"

#include <QRegularExpression>
#include <optional>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Where the player clicks on a 1024 x 768 screen, from the client's own
// layout: the purchase button on the strip and the buy button of the panel.
struct BuySpots {
    QPoint openPanel, buy;
};

BuySpots SpotsOnTheScreen()
{
    TableClient probe;
    session::SizeWindow(probe.c, QSize(1024, 768));
    window::LayoutTableControls(probe.c);
    rewards::InitChipPanel(probe.c);
    const rewards::BetsState& b = probe.c.rewards.Bets;
    const auto centre = [&](const platform::GraphicControl& control, const QWidget* panel) {
        return probe.f.pic1->pos() + panel->pos() + CentreOf(control);
    };
    return {centre(b.Img_buy_bt, b.Pic_prize), centre(b.Img_buy_buy_bt, b.Pic_buy)};
}

} // namespace

TEST(BetsEndToEnd, TheBetAndAPurchaseChangeTheWalletTheServerReports)
{
    const BuySpots spots = SpotsOnTheScreen();
    QTemporaryDir runtime;
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--preset"),
                    QStringLiteral(TABLESERVER_PRESETS "/robot_win.preset"), QStringLiteral("--robot-wait"),
                    QStringLiteral("3"), QStringLiteral("--robot-delay"), QStringLiteral("200"),
                    QStringLiteral("--match-info"), QStringLiteral(TABLESERVER_MATCH_INFO), QStringLiteral("--goods"),
                    QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("match-info document http://127.0.0.1:"), 30000));
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());

    QProcessEnvironment env = IsolatedEnvironment(runtime);
    const std::unique_ptr<Program> lobbyRun = LobbyWithClientOnVnc(port, env);
    Program& lobby = *lobbyRun;
    RfbInput mouse;
    ASSERT_TRUE(ConnectToTheClientsScreen(mouse, lobby)) << lobby.Lines().join('\n').toStdString();
    const auto tail = [&] { return LastLines(server); };

    // The bag, and the default bet the client sends for it.
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("OUT seat=0 kind=85 "), 30000)) << tail();
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("bet 1 cigarettes a hand"), 30000)) << tail();
    // The hand takes the bet: the stock the server reports drops to 9.
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("staked 1 cigarettes"), 30000)) << tail();
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("OUT seat=0 kind=86 "), 30000)) << tail();

    // Between hands the player buys one cigarette at 200 coins: the panel opens
    // from the strip with a quantity of 1, and its buy button sends it.
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("hand won"), 60000)) << tail();
    static const QRegularExpression kBought(QStringLiteral("bought 1 cigarettes, coins=(\\d+)"));
    const auto bought = [&] { return kBought.match(server.Lines().join('\n')); };
    const bool done = WaitFor(
        [&] {
            if (bought().hasMatch())
                return true;
            // Taken in order: the panel the first click opens is there for
            // the second.
            mouse.Click(spots.openPanel);
            mouse.Click(spots.buy);
            return WaitFor([&] { return bought().hasMatch(); }, 700);
        },
        15000);
    ASSERT_TRUE(done) << tail();
    // The coins before the purchase are the starting 10000 plus the hand's
    // result; the server reports the stock (9 + 1) and the 200 coins paid,
    // as a gold change the client adds to the money its seat shows.
    bool stockSent = false, coinsSent = false;
    const auto reported = [&] {
        const QStringList lines = server.Lines();
        int boughtAt = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(kBought))
                boughtAt = i;
        for (int i = boughtAt + 1; boughtAt >= 0 && i < lines.size(); ++i) {
            stockSent = stockSent || lines[i].startsWith(QStringLiteral("OUT seat=0 kind=86 "));
            coinsSent = coinsSent || (lines[i].startsWith(QStringLiteral("OUT seat=0 kind=91 ")) &&
                                      lines[i].contains(QStringLiteral("gold-change -200 ")));
        }
        return stockSent && coinsSent;
    };
    EXPECT_TRUE(WaitFor(reported, 30000)) << tail();
    EXPECT_TRUE(stockSent);
    EXPECT_TRUE(coinsSent);
    EXPECT_EQ(lobby.Process().state(), QProcess::Running);

    lobby.Write("quit\n");
    lobby.WaitForExit(30000);
}

// On an 800 x 600 screen the table is the small one, and its betting strip
// lies inside it. On a real X server the player waits for the score window
// after hand 1 and closes it (at this size it covers the strip), then raises
// the bet with +, confirms it with 下注, opens the purchase panel with 购买
// and buys one cigarette, all by clicks where the client's small layout puts
// them.
TEST(BetsEndToEnd, OnTheSmallTableThePlayerBetsAndBuys)
{
    struct Spots {
        QPoint more, bet, openPanel, buy, closeScore;
    } spots;
    {
        TableClient probe;
        session::SizeWindow(probe.c, QSize(800, 600));
        window::LayoutTableControls(probe.c);
        rewards::InitChipPanel(probe.c);
        const rewards::BetsState& b = probe.c.rewards.Bets;
        const auto centre = [&](const platform::GraphicControl& control, const QWidget* panel) {
            return probe.f.pic1->pos() + panel->pos() + CentreOf(control);
        };
        spots = {centre(b.Img_add_bt, b.Pic_prize), centre(probe.f.Img_chip_bt, b.Pic_prize),
                 centre(b.Img_buy_bt, b.Pic_prize), centre(b.Img_buy_buy_bt, b.Pic_buy),
                 CentreOf(probe.c.Score->Image1[1])};
        for (const QPoint& p : {spots.more, spots.bet, spots.openPanel, spots.buy})
            ASSERT_TRUE(QRect(0, 0, 800, 600).contains(p)) << p.x() << "," << p.y();
    }

    XScreen screen;
    ASSERT_TRUE(screen.Start(QSize(800, 600), 30000)) << screen.Lines();
    QTemporaryDir runtime;
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--preset"),
                    QStringLiteral(TABLESERVER_PRESETS "/robot_win.preset"), QStringLiteral("--robot-wait"),
                    QStringLiteral("3"), QStringLiteral("--robot-delay"), QStringLiteral("200"),
                    QStringLiteral("--match-info"), QStringLiteral(TABLESERVER_MATCH_INFO), QStringLiteral("--goods"),
                    QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), screen.Name());
    const std::unique_ptr<Program> lobbyRun = LobbyWithClient(
        QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$0$E2E Lobby$Table$0$0$").arg(port), env,
        QStringLiteral("E2E Lobby"), QStringLiteral("800x600"));
    Program& lobby = *lobbyRun;
    const auto tail = [&] { return LastLines(server) + "\n" + lobby.Lines().join('\n').toStdString(); };

    // The default bet of one; hand 1 (robots only) ends, and its score
    // window comes: the player closes it with its close mark.
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("bet 1 cigarettes a hand"), 30000)) << tail();
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("hand won"), 60000)) << tail();
    std::optional<QRect> sheet;
    ASSERT_TRUE(WaitFor([&] { return (sheet = screen.MappedWindow(QStringLiteral("战绩板"))).has_value(); }, 30000))
        << tail();
    screen.Click(sheet->topLeft() + spots.closeScore);
    ASSERT_TRUE(WaitFor([&] { return !screen.MappedWindow(QStringLiteral("战绩板")); }, 30000)) << tail();

    // + and 下注: a bet of two (the bet button takes one bet a table).
    screen.Click(spots.more);
    screen.Click(spots.bet);
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("bet 2 cigarettes a hand"), 30000)) << tail();

    // 购买, then 确认购买 on the panel: one cigarette, bought at once
    // between hands. The panel lies inside the table window, which takes the
    // two clicks in order: the panel the first opens is there for the second.
    screen.Click(spots.openPanel);
    screen.Click(spots.buy);
    EXPECT_TRUE(server.WaitForLine(QStringLiteral("bought 1 cigarettes"), 30000)) << tail();
    EXPECT_EQ(lobby.Process().state(), QProcess::Running);

    lobby.Write("quit\n");
    lobby.WaitForExit(30000);
}
