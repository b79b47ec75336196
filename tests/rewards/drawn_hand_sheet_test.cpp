// A drawn hand's score sheet is built once, when both its four seat results
// (kind 9) and its sixteen settlement frames (kind 17) are in, whichever
// the server sends first, with the prop plug-in and without it: every
// column headed by the drawn-hand line, with the table's base stake and
// currency from the hand's own settlement, each line once, one final score
// in each lower box, one history row and one archive section for the hand.
// The drawn hand books neither a win nor a loss. With the plug-in the sheet
// follows its treasure boxes and holds the plug-in's lines (the logging
// plug-in gives the local seat "使用道具|+30金币" and 30 coins).
#include "plugin_table.h"
#include "support/hand_sheet.h"

#include <ostream>

namespace drawn_hand_sheet_test {

using rewards_test::ArchiveBytes;
using rewards_test::MoneyShown;
using rewards_test::Table;
using Sheet = testing_support::HandSheet;
using testing_support::WithPropResult;

// The seats by view: alice (the local player, bit 1), dave (bit 8), carol
// (bit 4), bob (bit 2).
const std::array<QString, 4> kNicknames = {QStringLiteral("爱丽丝"), QStringLiteral("戴夫"), QStringLiteral("卡罗尔"),
                                           QStringLiteral("鲍勃")};

enum class Order {
    SeatResultsFirst, // as the table server sends them
    SettlementFirst,
};

struct Case {
    const char* name;
    bool plugin;
    bool afterAWin; // the drawn hand is the second, after bob's won hand
    Order order;
};
void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

// What the score window holds, with the avatars over its columns.
Sheet OnScreen(const Table& t)
{
    Sheet s = rewards_test::ScoreWindowSheet(t);
    for (int i = 0; i < 4; ++i)
        s.pictures[static_cast<std::size_t>(i)] = t.c.results.SeatNamePics[static_cast<std::size_t>(i)].PicIndex;
    return s;
}

// The hand history: its hand numbers, then each view's amounts, then each
// view's running total.
QStringList History(const Table& t)
{
    const results::HeroForm& hero = *t.c.Hero;
    QStringList out;
    for (int k = 0; k < hero.Num->ListCount(); ++k)
        out << QStringLiteral("hand ") + hero.Num->List(k);
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < hero.Grade[static_cast<std::size_t>(v)]->ListCount(); ++k)
            out << QStringLiteral("view %1: ").arg(v) + hero.Grade[static_cast<std::size_t>(v)]->List(k);
    for (int v = 0; v < 4; ++v)
        out << QStringLiteral("total %1: ").arg(v) + hero.sumScore[v].Caption;
    return out;
}

// Each seat's wins and losses as the client counts them.
QStringList Records(const Table& t)
{
    QStringList out;
    for (const state::UserInfo& u : t.c.game.UserInfos)
        out << QStringLiteral("%1/%2").arg(u.WinCount).arg(u.LossCount);
    return out;
}

// The sheet of hand `hand` is archived and, at a table with the plug-in,
// the round of its boxes is over.
bool SheetDone(const Table& t, int hand)
{
    const rewards::RewardsState& r = t.c.rewards;
    const bool roundOver = !t.allowPlugin || (!r.PropHandEndDue && !r.TreasureCountdownOn && !r.PropTimerOn &&
                                              !r.TreasureRoundOn && !t.c.results.KeptHand);
    return roundOver && testing_support::ArchivedSections(ArchiveBytes(t)).size() >= hand;
}

// ---- what the drawn hand must show --------------------------------------------------

// The drawn hand's sheet, seats opening with `coins` (by view), and the
// plug-in's lines for the local seat at a table with it.
Sheet DrawnSheet(const std::array<int, 4>& coins, bool plugin, const Table& t)
{
    Sheet s;
    for (int v = 0; v < 4; ++v) {
        const auto sv = static_cast<std::size_t>(v);
        s.names[sv] = kNicknames[sv];
        s.pictures[sv] = t.c.results.SeatNamePics[sv].PicIndex;
        s.lists[sv] = QStringList{QStringLiteral("      黄  庄"),
                                  QStringLiteral("初始：%1").arg(coins[sv]),
                                  QStringLiteral("   房间底金： 10"),
                                  QString(),
                                  QStringLiteral("===================="),
                                  QString(), // no cap
                                  QStringLiteral("总分：0金币"),
                                  QString(),
                                  QString(), // no winner's text
                                  QStringLiteral("最终分：0金币")};
        s.lists[sv + 4] = QStringList{QStringLiteral("最终分：0金币")};
        s.colours[sv] = QStringLiteral("0");
    }
    return plugin ? WithPropResult(s) : s;
}

QString HandRow(int hand) { return QStringLiteral("hand ") + QStringLiteral("%1").arg(hand, 12); }
QString AmountRow(int view, int amount) { return QStringLiteral("view %1: %2金币").arg(view).arg(amount, 9); }
QString TotalRow(int view, int total) { return QStringLiteral("total %1: %2金币").arg(view).arg(total); }

// ---- the hands ----------------------------------------------------------------------

// A hand's start and the plug-in's score frame after it.
void StartHand(Table& t)
{
    t.Receive(testing_support::HandStartFrame(1, {1, 2, 0, 0}));
    t.Receive(testing_support::ServerFrame(protocol::MsgPropPluginScore));
}

class DrawnHandSheet : public ::testing::TestWithParam<Case> {};

TEST_P(DrawnHandSheet, IsBuiltOnceFromItsOwnSettlement)
{
    const Case& k = GetParam();
    Table t(k.plugin);
    t.Seat();
    ASSERT_EQ(t.c.rewards.PropPluginState > 0, k.plugin);
    const int hand = k.afterAWin ? 2 : 1;
    if (k.afterAWin) {
        StartHand(t);
        t.BobWinsSelfDrawn();
        ASSERT_TRUE(t.RunUntil([&t] { return SheetDone(t, 1); }, 30000));
    }

    StartHand(t);
    const QStringList recordsBefore = Records(t);
    if (k.order == Order::SeatResultsFirst) {
        t.DrawnSeatResults();
        t.DrawnSettlement();
    } else {
        t.DrawnSettlement();
        t.DrawnSeatResults();
    }
    if (k.plugin) {
        ASSERT_TRUE(t.BoxesOffered());
    }
    ASSERT_TRUE(t.RunUntil([&t, hand] { return SheetDone(t, hand); }, 30000));
    // Long enough for a second sheet to come, were one still due.
    t.Run(2000);
    EXPECT_FALSE(t.FrameFailureShown());

    // The seats open with the money the won hand left them: bob won 30, 10
    // from each other seat, and alice had the plug-in's 30 coins.
    const int prop = k.plugin ? 30 : 0;
    const std::array<int, 4> coins =
        k.afterAWin ? std::array<int, 4>{9990 + prop, 9990, 9990, 10030} : std::array<int, 4>{10000, 10000, 10000, 10000};
    const Sheet expected = DrawnSheet(coins, k.plugin, t);
    EXPECT_EQ(OnScreen(t), expected);

    // One section a hand, and the drawn hand's is the sheet shown.
    const QByteArray archive = ArchiveBytes(t);
    QStringList sections;
    for (int n = 1; n <= hand; ++n)
        sections << QStringLiteral("juNum:%1").arg(n);
    EXPECT_EQ(testing_support::ArchivedSections(archive), sections);
    EXPECT_EQ(testing_support::ArchivedSheet(archive, hand), expected);

    // One history row a hand, in the table's currency.
    QStringList history;
    for (int n = 1; n <= hand; ++n)
        history << HandRow(n);
    const std::array<int, 4> won{-10 + prop, -10, -10, 30};
    for (int v = 0; v < 4; ++v) {
        const auto sv = static_cast<std::size_t>(v);
        if (k.afterAWin)
            history << AmountRow(v, won[sv]);
        history << AmountRow(v, v == 0 ? prop : 0);
    }
    for (int v = 0; v < 4; ++v) {
        const auto sv = static_cast<std::size_t>(v);
        history << TotalRow(v, (k.afterAWin ? won[sv] : 0) + (v == 0 ? prop : 0));
    }
    EXPECT_EQ(History(t), history);

    // The money labels in coins; no win or loss counted for the drawn hand.
    QStringList money;
    for (int v = 0; v < 4; ++v)
        money << QStringLiteral("%1金币").arg(coins[static_cast<std::size_t>(v)] + (v == 0 ? prop : 0));
    EXPECT_EQ(MoneyShown(t), money);
    EXPECT_EQ(Records(t), recordsBefore);

    // The plug-in heard of each hand's end once.
    if (k.plugin) {
        EXPECT_EQ(t.Calls().count(QStringLiteral("InitShowEnd()")), hand);
    }
}

INSTANTIATE_TEST_SUITE_P(
    HandsAndOrders, DrawnHandSheet,
    ::testing::Values(Case{"first_hand", false, false, Order::SeatResultsFirst},
                      Case{"first_hand_settlement_first", false, false, Order::SettlementFirst},
                      Case{"after_a_win", false, true, Order::SeatResultsFirst},
                      Case{"after_a_win_settlement_first", false, true, Order::SettlementFirst},
                      Case{"first_hand_with_the_plugin", true, false, Order::SeatResultsFirst},
                      Case{"first_hand_with_the_plugin_settlement_first", true, false, Order::SettlementFirst},
                      Case{"after_a_win_with_the_plugin", true, true, Order::SeatResultsFirst},
                      Case{"after_a_win_with_the_plugin_settlement_first", true, true, Order::SettlementFirst}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace drawn_hand_sheet_test
