// What the start-up sets stands, at its own table and at every table after
// it. The start-up's steps before it makes its table (the run's set-up:
// the window's layout, the sound, the match and betting panels, the command
// line) set what lasts the run; making the table then makes every part of
// a table new. A value the set-up put into such a part is wiped there,
// at the first table and at every new one. No list names those values: the
// set-up's parts are given what a table starts with from the run without
// being made new, and compared whole with the parts of the table made new.
// A client moved by the lobby to a new table, from any moment of its game,
// then holds every part as its start-up left it. And the winner list, whose
// layout is such a value, shows its rows on its panel at both tables.
#include "session/startup.h"
#include "session/table_reset.h"
#include "core/lobby.h"
#include "rewards/bets_state.h"
#include "support/ink_rows.h"
#include "support/mouse.h"
#include "support/table_parts.h"
#include "table_on_the_wire.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testing_support::HostedClient;
using testing_support::InkedRows;
using testing_support::TableParts;
using testing_support::TablePartsOf;

namespace {

// A start-up: its command line and the screen it lays the table out for.
struct SetUpLine {
    const char* name;
    const char* line;
    QSize screen;
};
void PrintTo(const SetUpLine& s, std::ostream* os) { *os << s.name; }

const SetUpLine kSetUpLines[] = {
    {"Player", "alice$key$127.0.0.1$7000$本地$0$$0$$$0$Lobby$Table 1$0$0$", QSize(1280, 1024)},
    {"HostedPlayer", "alice$key$127.0.0.1$7000$本地$0$$0$$$1$Lobby$Table 1$0$0$", QSize(1280, 1024)},
    {"PlayerOnASmallScreen", "alice$key$127.0.0.1$7000$本地$0$$0$$$0$Lobby$Table 1$0$0$", QSize(800, 600)},
    {"PlayerThroughAProxy", "alice$key$10.0.0.1$7000$本地$5$127.0.0.1$1080$puser$ppass$0$Lobby$Table 1$1$42$",
     QSize(1280, 1024)},
    {"Spectator", "alice$key$127.0.0.1$7000$北京$123456", QSize(1280, 1024)},
};

// A client over the test doubles with a data folder of its own, whose
// lobby window answers to the line's title.
struct SetUpOnly {
    testing_support::TestClient t;
    QTemporaryDir data;
    SetUpOnly()
    {
        t.client.core.DataPath = data.path();
        t.lobby.title = QStringLiteral("Lobby");
    }
};

class StartUpValues : public testing::TestWithParam<SetUpLine> {};

// Two clients take the same set-up; one makes its table as the start-up
// does, the other is only given what a table starts with, keeping what the
// set-up put into the table's parts. The two are the same when the making
// wiped nothing the set-up set.
TEST_P(StartUpValues, StandAtTheStartUpsTable)
{
    const SetUpLine& s = GetParam();
    SetUpOnly made, kept;
    QStringEncoder system(QStringEncoder::System);
    const QByteArray line = system.encode(QString::fromUtf8(s.line));
    ASSERT_TRUE(session::SetUpRun(made.t.client, line, s.screen));
    ASSERT_TRUE(session::SetUpRun(kept.t.client, line, s.screen));
    session::MakeTableStateNew(made.t.client);
    session::GiveTableItsStart(kept.t.client);
    EXPECT_EQ(testing_support::PartsThatDiffer(TablePartsOf(made.t.client), TablePartsOf(kept.t.client)), "")
        << "the set-up set values in these parts of a table, which making the table wiped";
}

INSTANTIATE_TEST_SUITE_P(EachStartUp, StartUpValues, testing::ValuesIn(kSetUpLines),
                         [](const auto& info) { return std::string(info.param.name); });

// The moments of the game at which the lobby sends the client on.
struct MoveAt {
    const char* name;
    std::function<bool(HostedClient&)> reached; // null: at once after the start-up
};
void PrintTo(const MoveAt& m, std::ostream* os) { *os << m.name; }

const MoveAt kMovesAt[] = {
    {"BeforeTheLogin", nullptr},
    {"Seated",
     [](HostedClient& p) { return p.c.game.Players[1].SeatBit != 0 && p.c.game.Players[3].SeatBit != 0; }},
    {"InTheFirstHand", [](HostedClient& p) { return p.server.Sent(protocol::MsgDiscard) >= 6; }},
    {"AfterTheFirstHand", [](HostedClient& p) { return p.HandsShown(1); }},
};

class NewTableValues : public testing::TestWithParam<MoveAt> {};

// Every part of a table as the start-up left it, taken once the start-up
// has made its connection; the client moved on by the lobby holds them all
// again once it makes the new table's connection.
TEST_P(NewTableValues, StandAsTheStartUpLeftThem)
{
    const MoveAt& m = GetParam();
    HostedClient p;
    // With goods, so that the old table's bets hold a bag, a bet and its
    // ceiling too.
    p.server.config.wallet.on = true;
    p.server.NewTable();
    ASSERT_TRUE(p.Start());
    const TableParts started = TablePartsOf(p.c);
    if (m.reached) {
        ASSERT_TRUE(p.RunUntil([&] { return m.reached(p); }, 600000)) << p.Said();
    }

    p.server.NewTable();
    p.t.lobby.Send(core::LobbyMsgConnect);
    ASSERT_TRUE(p.c.core.LoginPending) << "the lobby's connect message was not acted on";
    TableParts moved = TablePartsOf(p.c);
    testing_support::TakeWhatMayDiffer(moved, started, true);
    EXPECT_EQ(testing_support::PartsThatDiffer(moved, started), "")
        << "these parts of the new table differ from the start-up's";
}

INSTANTIATE_TEST_SUITE_P(EachMoment, NewTableValues, testing::ValuesIn(kMovesAt),
                         [](const auto& info) { return std::string(info.param.name); });

// The panel's rows of text: the runs of lines in which the panel with the
// list differs from the panel drawn before the list came (its background
// alone), split where 3 or more lines do not differ.
std::vector<std::pair<int, int>> WinnerRowsDrawn(const QImage& withList, const QImage& before)
{
    return InkedRows(0, withList.height(), [&](int y) {
        for (int x = 0; x < withList.width(); ++x)
            if (withList.pixel(x, y) != before.pixel(x, y))
                return true;
        return false;
    });
}

// The table, by how the client came to it.
enum class TableReached { StartUp, NewTable };
void PrintTo(TableReached r, std::ostream* os) { *os << (r == TableReached::StartUp ? "the start-up's" : "a new one"); }

class WinnerListRows : public testing::TestWithParam<TableReached> {};

// The table server with goods sends its four sample winners when the
// player first opens the winner list with a click: the panel shows four
// rows, the first where the list's layout puts it (20 x 2 + 60 - 4 + 3 =
// 99 below the panel's top), each 20 below the one before.
TEST_P(WinnerListRows, StandOnThePanelOnceTheListComes)
{
    HostedClient p;
    p.server.config.wallet.on = true;
    p.server.NewTable();
    ASSERT_TRUE(p.Start());
    rewards::BetsState& b = p.c.rewards.Bets;
    // The player sits at the table with the goods the server sends after
    // each login.
    const auto loggedInWithGoods = [&](int logins) {
        return p.server.logins == logins && p.server.Sent(protocol::MsgMyGoods) >= logins &&
               p.c.game.Players[1].SeatBit != 0 && p.c.game.Players[3].SeatBit != 0;
    };
    ASSERT_TRUE(p.RunUntil([&] { return loggedInWithGoods(1); }, 60000)) << p.Said();
    if (GetParam() == TableReached::NewTable) {
        p.server.NewTable();
        p.t.lobby.Send(core::LobbyMsgConnect);
        ASSERT_TRUE(p.RunUntil([&] { return loggedInWithGoods(2); }, 60000)) << p.Said();
    }

    testing_support::ClickAt(b.bt_prizesort.Surface(), testing_support::CentreOf(b.bt_prizesort));
    ASSERT_TRUE(b.Pic_prizesort->isVisible());
    const QImage before = b.Pic_prizesort->GetPicture().image;
    ASSERT_TRUE(p.RunUntil([&] { return b.WinList[4].Id > 0; }, 60000)) << p.Said();
    const QImage withList = b.Pic_prizesort->GetPicture().image;
    ASSERT_EQ(withList.size(), before.size());
    const std::vector<std::pair<int, int>> rows = WinnerRowsDrawn(withList, before);
    std::string found;
    for (const auto& [top, bottom] : rows)
        found += " " + std::to_string(top) + "-" + std::to_string(bottom);
    ASSERT_EQ(rows.size(), 4u) << "rows of ink found at" << found;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i].first, 99 + 20 * static_cast<int>(i), 3) << "row " << i + 1 << "; found" << found;
        EXPECT_LE(rows[i].second - rows[i].first, 16) << "row " << i + 1 << "; found" << found;
    }
}

INSTANTIATE_TEST_SUITE_P(BothTables, WinnerListRows, testing::Values(TableReached::StartUp, TableReached::NewTable),
                         [](const auto& info) {
                             return std::string(info.param == TableReached::StartUp ? "AtTheStartUpsTable"
                                                                                     : "AtANewTable");
                         });

} // namespace
