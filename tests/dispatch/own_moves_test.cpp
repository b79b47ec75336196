// The local seat's own moves as the server confirms them, whoever made them:
// a move the server made for the seat (its link was down, or its answer
// came late) leaves the client as the same move the player made itself and
// got confirmed, whole: every part of the table's state and what is drawn.
// Each row starts from choices left stale by an earlier decision whose
// answer the server never took; in some, the client also answered this
// decision with another kong or pong than the one the server made, whose
// choice and meld copies stand.

#include "app/client.h"
#include "support/drawn_table.h"
#include "support/table_fixture.h"
#include "support/table_parts.h"
#include "table/claims.h"

#include <functional>
#include <gtest/gtest.h>

using testing_support::DiscardFrame;
using testing_support::DrawFrame;
using testing_support::DrawnTable;
using testing_support::OperationFrame;
using testing_support::PromptFrame;
using testing_support::TableClient;
using testing_support::TableParts;
using testing_support::TablePartsOf;

namespace own_moves {

constexpr int kLeftSeat = 8; // view 1: the seat before the local player
constexpr int kOwnSeat = 1;
constexpr int kWild = 0x29;
constexpr int kStamp = 40;

// A table where the left seat holds 14 hidden tiles (images 20-33) and the
// local player the given tiles (images 0 on); the wild tile is named.
struct MoveTable : TableClient {
    explicit MoveTable(const std::vector<int>& own)
    {
        c.table.WildTile = kWild;
        c.table.PiZiImage = 135;
        GiveOwnHand(own, 0);
        GiveOtherHand(1, 14, 20);
        c.table.WallHead = 60;
    }

    // An earlier decision answered by the client whose answer the server
    // never took: a chow of two hand tiles, a kong search's candidates and
    // that discard's image stay behind.
    void LeaveStaleChoices()
    {
        const int first = Player(0).HandFirst;
        c.table.ChiChoices = {static_cast<int16_t>(first + 1), static_cast<int16_t>(first + 4),
                              static_cast<int16_t>(first + 2), static_cast<int16_t>(first + 5), 0, 0};
        c.table.KongCandidates = {static_cast<int16_t>(first + 6), static_cast<int16_t>(first + 2), 0, 0, 0,
                                  0, 0, 0, 0, 0};
        c.table.LastDiscardTile = 0x87;
        c.table.LastDiscardImage = 45;
        table::SendChi(c.Table(), first + 1, first + 4);
        c.game.OpSent = 0;
        TakeSent();
    }
};

struct MoveRow {
    const char* name;
    std::vector<int> hand; // 13 tiles
    // What leads to the decision: a discard of the left seat to claim, or
    // a draw of the local seat for its own turn.
    int leftDiscards = 0;
    int ownDraw = 0;
    int mask = 0; // the operations the prompt offers
    // The player's own answer, by clicks.
    std::function<void(MoveTable&)> answer;
    // The server's frame for the local seat.
    std::function<protocol::GameFrame()> confirmation;
    // What the hand went through before, the same at both tables.
    std::function<void(MoveTable&)> before = nullptr;
    // The client's answer at the table whose move the server made, by
    // clicks: another move than the server's; none: it did not answer.
    std::function<void(MoveTable&)> sent = nullptr;
    // What that answer leaves which the server's move does not lay anew,
    // taken over from the table where the player made the move.
    std::function<void(MoveTable& server, const MoveTable& own)> sentLeaves = nullptr;
};

void Click(MoveTable& t, int button) { t.f.Operation[button].Click(); }

// The kong button, then the choice picture showing `code` when there are
// several.
void KongOf(MoveTable& t, int code)
{
    Click(t, 2);
    for (int k = 0; k < 5; ++k) {
        const int slot = t.c.table.KongCandidates[static_cast<std::size_t>(k)];
        if (t.f.Gang[k].Visible && (t.Player(0).Slots[static_cast<std::size_t>(slot)].TileCode & 0xFF) == code) {
            t.f.Gang[k].Click();
            return;
        }
    }
}

// Ticks enough for an answer of two frames to go out, run whether or not
// the player answers, so that both tables have ticked alike.
constexpr int kAnswerTicks = 4;

// Plays a row's hand to the server's confirmation, the player answering
// with the server's move, or not (then the client sends the row's other
// answer, if any).
void Play(MoveTable& t, const MoveRow& row, bool playerAnswers)
{
    if (row.before)
        row.before(t);
    t.LeaveStaleChoices();
    if (row.leftDiscards)
        t.Deliver(DiscardFrame(kLeftSeat, row.leftDiscards, 0));
    if (row.ownDraw)
        t.Deliver(DrawFrame(kOwnSeat, row.ownDraw));
    t.Deliver(PromptFrame(kOwnSeat, kStamp, row.mask));
    const std::function<void(MoveTable&)>& answer = playerAnswers ? row.answer : row.sent;
    if (answer)
        answer(t);
    for (int i = 0; i < kAnswerTicks; ++i)
        core::TimerBong_Timer(t.c);
    EXPECT_EQ(t.TakeSent().empty(), !answer) << row.name << ": only the client's own answer goes out";
    t.Deliver(row.confirmation());
    EXPECT_TRUE(t.TakeSent().empty()) << row.name << ": nothing is sent for a decision the server answered";
    EXPECT_FALSE(t.t.process.ended) << row.name;
}

// What the player's own answer leaves that a move the server made does
// not, taken over from `own`: the decision marked answered by the player
// (its offers taken, its frame sent, the timeouts counted again), the frame
// written, and the click's own mark of the time it was made. A discard the
// player laid also leaves the tile's leaving mark on its image, and the
// hand arranged at the click with the drawn tile in it: the hand is the
// same, but the codes it held before its last arrangement and the slot past
// it differ.
void TakeTheAnswersOwnMarks(MoveTable& server, MoveTable& own)
{
    GameState& g = server.c.game;
    g.TurnPhase = own.c.game.TurnPhase;
    g.OpSent = own.c.game.OpSent;
    g.TimeoutCount = own.c.game.TimeoutCount;
    g.OfferedOps = own.c.game.OfferedOps;
    server.c.core.SendRing = own.c.core.SendRing;
    server.c.core.CurMsg = own.c.core.CurMsg;
    server.c.chat.DBQ_click_time = own.c.chat.DBQ_click_time;

    server.c.table.OldCodes = own.c.table.OldCodes;
    table::PlayerRecord& p = server.Player(0);
    for (int s = p.HandFirst + p.HandCount; s < 18; ++s)
        p.Slots[static_cast<std::size_t>(s)] = own.Player(0).Slots[static_cast<std::size_t>(s)];
    for (int i = 0; i < server.f.MJ_Image.Count(); ++i)
        server.f.MJ_Image[i].Tag = own.f.MJ_Image[i].Tag;
}

// The player pongs the left seat's 5 of bamboo and then discards the 6 of
// dots (image 4).
void PongedThenDiscarded(MoveTable& t)
{
    t.Deliver(DiscardFrame(kLeftSeat, 0x25, 0));
    t.Deliver(PromptFrame(kOwnSeat, kStamp - 2, 0x09));
    Click(t, 1);
    t.Deliver(OperationFrame(kOwnSeat, 8, 0x25, 0x25, 0x25));
    t.Deliver(PromptFrame(kOwnSeat, kStamp - 1, 0));
    t.f.MJ_Image[4].MouseDown(1, 0, 0, 0);
    t.Deliver(DiscardFrame(kOwnSeat, 0x86, 1));
    ASSERT_EQ(t.Player(0).MeldEnd, 6);
    ASSERT_EQ(t.Player(0).HandCount, 10);
    t.TakeSent();
}

const std::vector<MoveRow>& Rows()
{
    static const std::vector<MoveRow> rows{
        {"chow", {0x84, 0x86, 0x41, 0x42, 0x43, 0x11, 0x11, 0x12, 0x13, 0x14, 0x14, 0x21, 0x22}, 0x85, 0, 0x05,
         [](MoveTable& t) { Click(t, 0); }, [] { return OperationFrame(kOwnSeat, 4, 0x84, 0x86, 0x85).Frame(); }},
        {"chow_named_high_first",
         {0x84, 0x86, 0x41, 0x42, 0x43, 0x11, 0x11, 0x12, 0x13, 0x14, 0x14, 0x21, 0x22}, 0x85, 0, 0x05,
         [](MoveTable& t) { Click(t, 0); }, [] { return OperationFrame(kOwnSeat, 4, 0x86, 0x84, 0x85).Frame(); }},
        {"pong", {0x25, 0x25, 0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x17, 0x11, 0x12, 0x13}, 0x25, 0, 0x09,
         [](MoveTable& t) { Click(t, 1); }, [] { return OperationFrame(kOwnSeat, 8, 0x25, 0x25, 0x25).Frame(); }},
        {"exposed_kong", {0x25, 0x25, 0x25, 0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x11, 0x12, 0x13}, 0x25, 0,
         0x19, [](MoveTable& t) { KongOf(t, 0x25); },
         [] { return OperationFrame(kOwnSeat, 16, 0x25, 0x25, 0x25).Frame(); }},
        {"concealed_kong", {0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x17, 0x17, 0x11, 0x12, 0x13, 0x24}, 0, 0x17,
         0x21, [](MoveTable& t) { KongOf(t, 0x17); },
         [] { return OperationFrame(kOwnSeat, 32, 0x17, 0x17, 0x17).Frame(); }},
        // The server takes another move than the client's answer.
        {"concealed_kong_of_another_tile_than_sent",
         {0x83, 0x84, 0x41, 0x42, 0x43, 0x17, 0x17, 0x17, 0x11, 0x11, 0x11, 0x11, 0x24}, 0, 0x17, 0x21,
         [](MoveTable& t) { KongOf(t, 0x11); }, [] { return OperationFrame(kOwnSeat, 32, 0x11, 0x11, 0x11).Frame(); },
         nullptr, [](MoveTable& t) { KongOf(t, 0x17); }},
        {"pong_where_a_kong_was_sent", {0x25, 0x25, 0x25, 0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x11, 0x12, 0x13},
         0x25, 0, 0x19, [](MoveTable& t) { Click(t, 1); },
         [] { return OperationFrame(kOwnSeat, 8, 0x25, 0x25, 0x25).Frame(); }, nullptr,
         [](MoveTable& t) { KongOf(t, 0x25); },
         // A pong lays no kong's slot: the kong button's search stays.
         [](MoveTable& server, const MoveTable& own) { server.c.table.KongCandidates = own.c.table.KongCandidates; }},
        {"exposed_kong_where_a_pong_was_sent",
         {0x25, 0x25, 0x25, 0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x11, 0x12, 0x13}, 0x25, 0, 0x19,
         [](MoveTable& t) { KongOf(t, 0x25); }, [] { return OperationFrame(kOwnSeat, 16, 0x25, 0x25, 0x25).Frame(); },
         nullptr, [](MoveTable& t) { Click(t, 1); }},
        {"added_kong", {0x25, 0x25, 0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x17, 0x11, 0x12, 0x13}, 0, 0x25,
         0x41, [](MoveTable& t) { KongOf(t, 0x25); }, [] { return OperationFrame(kOwnSeat, 64, 0, 0, 0x25).Frame(); },
         PongedThenDiscarded},
        {"red_dragon", {0x15, 0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x17, 0x11, 0x12, 0x13, 0x24}, 0, 0x88, 0x41,
         [](MoveTable& t) { KongOf(t, 0x15); }, [] { return OperationFrame(kOwnSeat, 64, 0, 0, 0x15).Frame(); }},
        {"green_dragon", {0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x17, 0x11, 0x12, 0x13, 0x24, 0x16}, 0, 0x88,
         0x41, [](MoveTable& t) { KongOf(t, 0x16); },
         [] { return OperationFrame(kOwnSeat, 64, 0, 0, 0x16).Frame(); }},
        {"wild_tile", {0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x17, 0x11, 0x12, 0x13, 0x24, 0x25}, 0, kWild, 0x41,
         [](MoveTable& t) { KongOf(t, kWild); }, [] { return OperationFrame(kOwnSeat, 64, 0, 0, kWild).Frame(); }},
        {"win_on_a_discard", {0x81, 0x82, 0x83, 0x41, 0x42, 0x43, 0x17, 0x17, 0x17, 0x11, 0x12, 0x13, 0x24}, 0x24, 0,
         0x81, [](MoveTable& t) { Click(t, 3); }, [] { return OperationFrame(kOwnSeat, 128).Frame(); }},
        {"discard", {0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x17, 0x11, 0x12, 0x13, 0x24, 0x25}, 0, 0x88, 0,
         [](MoveTable& t) { t.f.MJ_Image[2].MouseDown(1, 0, 0, 0); },
         [] { return DiscardFrame(kOwnSeat, 0x86, 1).Frame(); }},
    };
    return rows;
}

void PrintTo(const MoveRow& row, std::ostream* os) { *os << row.name; }

class OwnMoves : public testing::TestWithParam<MoveRow> {};

TEST_P(OwnMoves, AMoveTheServerMadeLeavesTheSeatAsTheSameMoveOfThePlayer)
{
    const MoveRow& row = GetParam();
    MoveTable own(row.hand);
    Play(own, row, true);
    MoveTable server(row.hand);
    Play(server, row, false);

    TakeTheAnswersOwnMarks(server, own);
    if (row.sentLeaves)
        row.sentLeaves(server, own);
    const TableParts ownParts = TablePartsOf(own.c);
    const TableParts serverParts = TablePartsOf(server.c);
    EXPECT_TRUE(serverParts == ownParts) << testing_support::PartsThatDiffer(serverParts, ownParts);
    EXPECT_EQ(testing_support::Difference(DrawnTable(server.c), DrawnTable(own.c)), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, OwnMoves, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<MoveRow>& info) { return std::string(info.param.name); });

} // namespace own_moves
