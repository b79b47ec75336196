// The next hand's start ends the wait between hands, whatever order the
// last hand's sheet, its treasure boxes' end and the start come in: no
// ready goes out for the hand under way, its table is not cleared, its turn
// keeps its countdown and buttons, the prompt's lines go, and the player's
// turn is answered by the client. The server readied the seat itself here
// (its ready wait ran out, or it dealt on a reconnect), before the client's
// ready countdown (15 s, hosted 3 s) ran out.
#include "plugin_table.h"

#include "results/result_forms.h"
#include "support/drawn_table.h"
#include "support/table_parts.h"

#include <algorithm>
#include <ostream>

namespace next_hand_start_test {

using protocol::GameFrame;
using rewards_test::Table;

// The last hand, begun and ended as the server plays it: its start (and the
// plug-in's score frame after it, at a table with the plug-in), then bob's
// self-drawn win of 30 or a drawn hand.
void PlayLastHand(Table& t, bool drawn)
{
    t.Receive(testing_support::HandStartFrame(1, {1, 2, 0, 0}));
    t.Receive(testing_support::ServerFrame(protocol::MsgPropPluginScore));
    if (drawn) {
        t.DrawnHand();
        return;
    }
    t.BobWinsSelfDrawn();
}

// The server readies the local seat itself, opens the next game's hand
// (alice, bit 1, deals) with its status, unless it sends none, and starts
// it.
void NextHandStarts(Table& t, bool openingStatus = true)
{
    t.Receive(testing_support::ReadyFrame("alice"));
    if (openingStatus)
        t.Receive(testing_support::TableStatusFrame(2, 1));
    t.Receive(testing_support::HandStartFrame(1, {3, 3, 0, 0}));
}

// The deal of the hand under way: twelve tiles, the banker's two more, and
// the player's first turn, whose countdown runs 30 s.
void Dealt(Table& t)
{
    t.Receive(testing_support::DealFrame(
        12, {0x13, 0x85, 0x21, 0x41, 0x15, 0x89, 0x23, 0x42, 0x11, 0x81, 0x29, 0x47}));
    if (t.allowPlugin)
        t.Receive(testing_support::ServerFrame(protocol::MsgPropPluginScore));
    t.Receive(testing_support::DrawFrame(1, 0x12));
    t.Receive(testing_support::DrawFrame(1, 0x24));
    t.Receive(testing_support::PromptFrame(1, 5, protocol::OpPass, 30));
}

// The boxes' round is over: nothing of it runs or waits any more.
bool RoundOver(const Table& t)
{
    const rewards::RewardsState& r = t.c.rewards;
    return !r.PropHandEndDue && !r.TreasureCountdownOn && !r.PropTimerOn && !r.TreasureRoundOn;
}

bool PromptLineShown(const Table& t)
{
    for (const platform::ListBox* box : t.f.Sysmsg)
        for (int i = 0; i < box->ListCount(); ++i)
            if (box->List(i) == QStringLiteral("请点击【继续】按钮继续游戏！") ||
                box->List(i) == QStringLiteral("游戏将在15秒内开始"))
                return true;
    return false;
}

bool ScoreWindowShown(const Table& t)
{
    const results::ScoreForm* score = t.c.Score.IfMade();
    return score && score->Visible();
}

// The hand under way, dealt after its start ended the wait before it,
// plays on: no ready goes out for it, its table is not cleared, its turn
// keeps its countdown and buttons, the prompt's lines go, and the client
// answers the player's turn.
void ExpectTheHandPlaysOn(Table& t)
{
    const int answersBefore = t.tcp.FramesSent(protocol::CmdDiscard) + t.tcp.FramesSent(protocol::CmdOperation);

    // Well past the end of the ready countdown (15 s; hosted 3 s), inside
    // the turn's 30 s.
    t.Run(20000);
    const GameState& g = t.c.game;
    EXPECT_FALSE(t.ReadySent()) << "a ready for the hand under way";
    EXPECT_FALSE(t.c.core.SchedReady.On);
    EXPECT_FALSE(PromptLineShown(t));
    EXPECT_EQ(g.Players[0].HandCount, 14) << "the hand under way was cleared";
    EXPECT_EQ(g.InGame, -1);
    // The last hand's winner is not this hand's.
    EXPECT_EQ(g.WinnerView, -1);
    // The turn keeps its clock, counting its own seconds alone, and its
    // buttons; the score window gave way to it.
    EXPECT_TRUE(t.c.core.SchedDecision.On);
    EXPECT_TRUE(t.f.Time_Img.Visible);
    EXPECT_TRUE(t.f.Number.Visible);
    EXPECT_GE(g.Countdown, 8);
    for (int b = 0; b < 5; ++b)
        EXPECT_TRUE(t.f.Operation[b].Visible) << "button " << b;
    EXPECT_TRUE(t.f.Operation[4].Enabled);
    EXPECT_FALSE(ScoreWindowShown(t));
    // The start button of the wait that is over neither readies nor clears.
    QTest::mouseClick(t.f.pic1, Qt::LeftButton, {}, testing_support::CentreOf(t.f.AnNiu[2]), 20);
    t.Run(5000);
    EXPECT_FALSE(t.ReadySent());
    EXPECT_EQ(g.Players[0].HandCount, 14);
    EXPECT_TRUE(t.c.core.SchedDecision.On);
    EXPECT_TRUE(t.f.Time_Img.Visible);

    // The client answers its turn when the countdown runs out.
    EXPECT_TRUE(t.RunUntil(
        [&t, answersBefore] {
            return t.tcp.FramesSent(protocol::CmdDiscard) + t.tcp.FramesSent(protocol::CmdOperation) > answersBefore;
        },
        10000));
    EXPECT_FALSE(t.FrameFailureShown());
    EXPECT_FALSE(t.process.ended);
}

// How the last hand's end and the next hand's start come.
enum class Order {
    // No plug-in: the sheet at the settlement, the others' readies, the start.
    SheetThenStart,
    // No plug-in: the sheet, the player's 继续 (whose reward sequence sends
    // the ready at its end, steps of 2 s later), the start before that end.
    StartButtonThenStart,
    // The others ready while the boxes are up, the round ends by itself and
    // its sheet shows, then the start.
    SheetAfterTheReadies,
    // The start comes while the boxes are up, and the round ends by itself
    // before the deal.
    RoundEndsAfterTheStart,
    // The start and the deal come while the boxes are up: the deal cuts
    // the round.
    RoundCutByTheDeal,
};

struct Case {
    const char* name;
    Order order;
    bool hosted = false;
    bool drawn = false;
    // The other seats' ready marks come before the start; without them (a
    // link lost between hands, whose readies went out while it was down)
    // nothing clears the table before the start.
    bool othersReadyShown = true;
    // The status that opens the hand comes before its start (kind 4); a
    // server that sends none starts the hand with kind 4 alone.
    bool openingStatus = true;
};
void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

class NextHandStart : public ::testing::TestWithParam<Case> {};

TEST_P(NextHandStart, EndsTheWaitBetweenHandsAndTheHandPlaysOn)
{
    const Case& k = GetParam();
    const bool plugin = k.order != Order::SheetThenStart && k.order != Order::StartButtonThenStart;
    Table t(plugin);
    t.Seat();
    if (k.hosted)
        t.c.game.AutoPlay = -1;
    PlayLastHand(t, k.drawn);
    if (!plugin) {
        ASSERT_TRUE(t.c.core.SchedReady.On) << "no ready countdown after the sheet";
        if (k.order == Order::StartButtonThenStart) {
            QTest::mouseClick(t.f.pic1, Qt::LeftButton, {}, testing_support::CentreOf(t.f.AnNiu[2]), 20);
            ASSERT_TRUE(t.c.rewards.FinishPending) << "继续 started no reward sequence";
        }
    } else {
        ASSERT_TRUE(t.BoxesOffered());
    }
    if (k.othersReadyShown)
        t.OthersReady();
    switch (k.order) {
    case Order::SheetAfterTheReadies:
        ASSERT_TRUE(t.RunUntil([&t] { return RoundOver(t); }, 30000));
        ASSERT_TRUE(t.c.core.SchedReady.On) << "the sheet started no ready countdown";
        NextHandStarts(t, k.openingStatus);
        break;
    case Order::RoundEndsAfterTheStart:
        NextHandStarts(t, k.openingStatus);
        ASSERT_TRUE(t.RunUntil([&t] { return RoundOver(t); }, 30000));
        // The sheet shows at once, as for the hand under way.
        EXPECT_TRUE(ScoreWindowShown(t));
        break;
    default:
        NextHandStarts(t, k.openingStatus);
        break;
    }
    Dealt(t);
    if (t.allowPlugin) {
        ASSERT_TRUE(RoundOver(t));
        EXPECT_FALSE(t.BoxesOffered());
    }
    ExpectTheHandPlaysOn(t);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NextHandStart,
    ::testing::Values(Case{"sheet_then_start", Order::SheetThenStart},
                      Case{"sheet_then_start_hosted", Order::SheetThenStart, true},
                      Case{"drawn_sheet_then_start", Order::SheetThenStart, false, true},
                      Case{"start_without_the_others_ready", Order::SheetThenStart, false, false, false},
                      Case{"start_without_its_opening_status", Order::SheetThenStart, false, false, true, false},
                      Case{"round_cut_without_the_others_ready", Order::RoundCutByTheDeal, false, false, false},
                      Case{"start_button_then_start", Order::StartButtonThenStart},
                      Case{"sheet_after_the_readies", Order::SheetAfterTheReadies},
                      Case{"sheet_after_the_readies_hosted", Order::SheetAfterTheReadies, true},
                      Case{"round_ends_after_the_start", Order::RoundEndsAfterTheStart},
                      Case{"round_ends_after_the_start_hosted", Order::RoundEndsAfterTheStart, true},
                      Case{"drawn_round_ends_after_the_start", Order::RoundEndsAfterTheStart, false, true},
                      Case{"round_cut_by_the_deal_hosted", Order::RoundCutByTheDeal, true},
                      Case{"drawn_round_cut_by_the_deal", Order::RoundCutByTheDeal, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A start the server makes without the other seats' ready marks reaching
// the client (they went out while its link was down) leaves the client as
// the start after them does, once dealt: what it draws and every part of its
// state. The table without them takes frames no seat answers to in their
// place, so that both tables' clocks stay together.
class StartWithoutTheMarks : public ::testing::TestWithParam<Case> {};

TEST_P(StartWithoutTheMarks, LeavesTheClientAsTheStartAfterThem)
{
    const Case& k = GetParam();
    Table marked(false);
    Table unmarked(false);
    for (Table* t : {&marked, &unmarked}) {
        t->Seat();
        if (k.hosted)
            t->c.game.AutoPlay = -1;
        PlayLastHand(*t, k.drawn);
        ASSERT_TRUE(t->c.core.SchedReady.On);
    }
    marked.OthersReady();
    for (int i = 0; i < 3; ++i)
        unmarked.Receive(testing_support::ReadyFrame("nobody"));
    ASSERT_EQ(marked.c.game.TableCleared, -1) << "the marks cleared no table";
    ASSERT_EQ(unmarked.c.game.TableCleared, 0);
    for (Table* t : {&marked, &unmarked}) {
        NextHandStarts(*t);
        Dealt(*t);
    }
    // The other seats' marks, hidden in both at the start, stand where the
    // marks shown were brought to the front: they are read apart.
    const auto withoutMarks = [](std::vector<std::string> lines) {
        const std::vector<std::string> marks{"control pic1 OK[1] hidden", "control pic1 OK[2] hidden",
                                             "control pic1 OK[3] hidden"};
        for (const std::string& mark : marks) {
            const auto at = std::find(lines.begin(), lines.end(), mark);
            EXPECT_NE(at, lines.end()) << mark;
            if (at != lines.end())
                lines.erase(at);
        }
        return lines;
    };
    const std::vector<std::string> drawn = withoutMarks(testing_support::DrawnTable(unmarked.c));
    const std::vector<std::string> reference = withoutMarks(testing_support::DrawnTable(marked.c));
    EXPECT_TRUE(drawn == reference) << testing_support::Difference(drawn, reference);
    const testing_support::TableParts a = testing_support::TablePartsOf(unmarked.c);
    const testing_support::TableParts b = testing_support::TablePartsOf(marked.c);
    EXPECT_TRUE(a == b) << testing_support::PartsThatDiffer(a, b);
}

INSTANTIATE_TEST_SUITE_P(Hands, StartWithoutTheMarks,
                         ::testing::Values(Case{"won", Order::SheetThenStart},
                                           Case{"won_hosted", Order::SheetThenStart, true},
                                           Case{"drawn", Order::SheetThenStart, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// 开始 pressed once the players are seated, before the first hand: its
// reward sequence sends the ready 2 s later, and the server, which waits
// for no ready before the first hand, starts that hand first. The start
// ends the wait as it does after a hand: no ready goes out for the first
// hand.
struct FirstHandCase {
    const char* name;
    bool hosted = false;
    bool plugin = false;
    bool openingStatus = true; // the table status that opens the hand comes before its start
};
void PrintTo(const FirstHandCase& k, std::ostream* os) { *os << k.name; }

class FirstHandStart : public ::testing::TestWithParam<FirstHandCase> {};

TEST_P(FirstHandStart, EndsTheStartButtonsWaitAndTheHandPlaysOn)
{
    const FirstHandCase& k = GetParam();
    Table t(k.plugin);
    if (k.hosted)
        t.c.game.AutoPlay = -1;
    t.Seat();
    QTest::mouseClick(t.f.pic1, Qt::LeftButton, {}, testing_support::CentreOf(t.f.AnNiu[2]), 20);
    ASSERT_TRUE(t.c.rewards.FinishReadyDue) << "开始 owes no ready";
    if (k.openingStatus)
        t.Receive(testing_support::TableStatusFrame(2, 1));
    t.Receive(testing_support::HandStartFrame(1, {3, 3, 0, 0}));
    ASSERT_FALSE(t.ReadySent()) << "the ready went before the hand's start";
    Dealt(t);
    ExpectTheHandPlaysOn(t);
}

INSTANTIATE_TEST_SUITE_P(Starts, FirstHandStart,
                         ::testing::Values(FirstHandCase{"player"}, FirstHandCase{"hosted", true},
                                           FirstHandCase{"with_the_plugin", false, true},
                                           FirstHandCase{"start_without_its_opening_status", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace next_hand_start_test
