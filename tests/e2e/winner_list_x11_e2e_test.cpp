// The winner list on a real X server: the built client runs on Qt's X11
// platform against an Xvfb screen of the test's own, at the table server
// with goods, which answers the list's request (kind 94) with its four
// sample winners. The player clicks 中奖名单 with the mouse; the panel opens
// and shows the four winners in rows, each where the list's layout puts it,
// read from the screen's picture of the panel.
#include "support/ink_rows.h"
#include "support/mouse.h"
#include "support/processes.h"
#include "screen_client.h"
#include "x_screen.h"

#include "rewards/chip_panel.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

// Where the button lies and the panel opens on a 1024 x 768 screen, from the
// client's own layout (the table window fills that screen from its corner).
struct WinnerListSpots {
    QPoint button;
    QRect panel;
};

WinnerListSpots WinnerListSpotsOnTheScreen()
{
    TableClient probe;
    LayOutForScreen(probe);
    rewards::InitChipPanel(probe.c);
    const rewards::BetsState& b = probe.c.rewards.Bets;
    const QPoint table = probe.f.pic1->pos();
    return {table + CentreOf(b.bt_prizesort), b.Pic_prizesort->geometry().translated(table)};
}

// The rows of text on the panel's picture: runs of lines holding the texts'
// ink (bright, where the panel's ground is dark), split where 3 or more
// lines hold none. The title strip (the top 30 lines), the frame (6 pixels
// at either side) and the box at the foot (from 235 down) are left out.
std::vector<std::pair<int, int>> InkRows(const QImage& panel)
{
    return InkedRows(30, std::min(panel.height(), 235), [&](int y) {
        for (int x = 6; x < panel.width() - 6; ++x) {
            const QColor c = panel.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) > 190)
                return true;
        }
        return false;
    });
}

std::string Described(const std::vector<std::pair<int, int>>& rows)
{
    std::string out;
    for (const auto& [top, bottom] : rows)
        out += " " + std::to_string(top) + "-" + std::to_string(bottom);
    return out.empty() ? " none" : out;
}

const QRegularExpression kListSent(QStringLiteral("^OUT seat=0 kind=94 "));
const QRegularExpression kSeated(QStringLiteral("^OUT seat=0 kind=20 "));

} // namespace

TEST(WinnerListOnX11, AClickShowsTheServersWinnersInRowsOnThePanel)
{
    const WinnerListSpots spots = WinnerListSpotsOnTheScreen();
    XScreen screen;
    ASSERT_TRUE(screen.Start(QSize(1024, 768), 30000)) << screen.Lines();
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--robot-wait"), QStringLiteral("3"),
                    QStringLiteral("--match-info"), QStringLiteral(TABLESERVER_MATCH_INFO), QStringLiteral("--goods"),
                    QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty()) << LastLines(server);

    QTemporaryDir runtime;
    QProcessEnvironment env = screen.OnThisScreen(IsolatedEnvironment(runtime));
    const std::unique_ptr<Program> lobbyRun =
        LobbyWithClient(QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$0$E2E Lobby$Table$0$0$").arg(port), env,
                        QStringLiteral("E2E Lobby"), QStringLiteral("1024x768"), ClientUnderTest());
    Program& lobby = *lobbyRun;
    const auto tail = [&] { return LastLines(server) + "\n" + lobby.Lines().join('\n').toStdString(); };

    // The player sits at the table: the server has sent the seats' records.
    ASSERT_TRUE(WaitFor([&] { return LineIndex(server.Lines(), kSeated) >= 0; }, 60000)) << tail();

    // 中奖名单: the panel opens and the client asks for the list, which the
    // server sends. A click the client was not ready for yet opens the
    // panel without a request the server takes (the next click closes it,
    // the one after opens it and asks again).
    const bool sent = WaitFor(
        [&] {
            if (LineIndex(server.Lines(), kListSent) >= 0)
                return true;
            screen.Click(spots.button);
            return WaitFor([&] { return LineIndex(server.Lines(), kListSent) >= 0; }, 3000);
        },
        60000);
    ASSERT_TRUE(sent) << tail();

    // The four winners stand in four rows, the first 99 pixels below the
    // panel's top and each 20 below the one before.
    std::vector<std::pair<int, int>> rows;
    const auto fourRows = [&] {
        const QImage picture = screen.Picture();
        if (picture.isNull())
            return false;
        rows = InkRows(picture.copy(spots.panel));
        return rows.size() == 4;
    };
    const bool shown = WaitFor(fourRows, 30000);
    QTemporaryDir kept;
    kept.setAutoRemove(shown);
    ASSERT_TRUE(shown) << "rows of ink on the panel:" << Described(rows) << "; the screen: "
                       << SavePicture(kept.path(), QStringLiteral("screen"), screen.Picture()).toStdString() << "\n"
                       << tail();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i].first, 99 + 20 * static_cast<int>(i), 3) << "row " << i + 1 << ";" << Described(rows);
        EXPECT_LE(rows[i].second - rows[i].first, 16) << "row " << i + 1 << ";" << Described(rows);
    }
    EXPECT_EQ(lobby.Process().state(), QProcess::Running);

    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
}
