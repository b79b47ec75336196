/*
 * Checks HandEvaluator against worked scores, and the core numeric helpers against rounding,
 * overflow and division cases. Each test builds a Hand fixture whose PlayerRecord holds tiles from
 * slot 4 on. The evaluator reads that record, the wild code and the seen counts, and tests that
 * change wild or seen after construction expect it to see the change. EvalSuit works on the counts
 * that CountHandTiles leaves, so the fixture counts afresh before every score. ChooseDiscard,
 * KongScore, JudgeClaim and ShouldClaim are called directly on the fixture without a prior count.
 */
#include "autoplay/hand_eval.h"
#include "autoplay/test_tiles.h"
#include "core/numeric.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using autoplay::ClaimScores;
using autoplay::EvalFault;
using autoplay::HandEvaluator;
using autoplay::SuitCounts;

using namespace autoplay_tests;

// A local hand from slot 4 on, nothing seen, no wild tile unless set.
struct Hand {
    table::PlayerRecord p;
    int16_t wild = -1;
    SuitCounts seen{};
    // Declared after p, wild and seen, so those members are already built when the evaluator is
    // constructed from them.
    HandEvaluator ai{p, wild, seen};

    // Hand tiles start at slot 4; Add and the tests index Slots from this offset, so the n-th tile
    // sits in slot 4 + n.
    Hand() { p.HandFirst = 4; }
    explicit Hand(std::initializer_list<int> codes) : Hand()
    {
        for (int code : codes)
            Add(code);
    }
    void Add(int code)
    {
        // Fills the next free slot with 1, the code and the tile's hand position; at() throws
        // std::out_of_range rather than writing past Slots.
        p.Slots.at(static_cast<std::size_t>(p.HandFirst + p.HandCount)) = {1, static_cast<int16_t>(code),
                                                                            static_cast<int16_t>(p.HandCount)};
        ++p.HandCount;
    }
    int16_t Score(int mode, int tile)
    {
        // Counted again before each score, because EvalSuit scores from the counts and a count
        // left by an earlier score would be wrong.
        ai.CountHandTiles();
        return ai.EvalSuit(mode, tile);
    }
};

TEST(EvalSuit, ScoresTheWorkedSuits)
{
    struct Case {
        const char* name;
        std::vector<int> tiles;
        int mode;
        int16_t score;
    };
    // A complete run or pong scores 1000 in mode 0 and 0 in mode 4, which drops the meld bonus.
    // Loose tiles score negative (a lone 1 at -45 is worse than a lone 5 at -23), and a pair of 5s
    // scores +28.
    const std::vector<Case> cases{
        {"no tile of the suit", {}, 0, 0},
        {"one 5 of dots", {D(5)}, 0, -23},
        {"one 1 of bamboo", {B(1)}, 0, -45},
        {"two 5s of dots", {D(5), D(5)}, 0, 28},
        {"a run 1-2-3", {B(1), B(2), B(3)}, 0, 1000},
        {"a run 1-2-3 without meld bonus", {B(1), B(2), B(3)}, 4, 0},
        {"1-1-2-3: the run is taken, a 1 stays loose", {B(1), B(1), B(2), B(3)}, 0, 968},
        {"2-3-4-5: the lower rank wins a tie of weights", {D(2), D(3), D(4), D(5)}, 0, 985},
        {"one East", {East}, 0, -100},
        {"two Easts", {East, East}, 0, -30},
        {"three Easts", {East, East, East}, 0, 1000},
        {"four Easts: a pong and a loose East beside it", {East, East, East, East}, 0, 1050},
    };
    for (const Case& c : cases) {
        Hand h{};
        for (int t : c.tiles)
            h.Add(t);
        // An empty hand still needs a tile to name the suit, so the dots suit is scored through
        // D(1).
        const int suitTile = c.tiles.empty() ? D(1) : c.tiles.front();
        EXPECT_EQ(h.Score(c.mode, suitTile), c.score) << c.name;
    }
}

TEST(EvalSuit, SeenTilesLowerALooseTile)
{
    Hand h{East};
    // Row 0 is the honour suit and index 1 is East; two Easts already seen lower a lone East from
    // -100 to -104.
    h.seen[0][1] = 2;
    EXPECT_EQ(h.Score(0, East), -104);
}

TEST(EvalSuit, ModeOneScoresWithoutTheTileAndPutsItBack)
{
    Hand h{B(1), B(1), B(2), B(3)};
    h.ai.CountHandTiles();
    // Mode 1 takes one B(1) out before scoring, leaving the run 1-2-3, which scores 1000.
    EXPECT_EQ(h.ai.EvalSuit(1, B(1)), 1000);
    // After scoring, AiTileCounts holds the tiles outside the run, including the 1 that was put
    // back, and AiMeldTiles holds the run 1-2-3.
    EXPECT_EQ(h.ai.AiTileCounts[1][1], 1);
    EXPECT_EQ(h.ai.AiTileCounts[1][2], 0);
    EXPECT_EQ(h.ai.AiMeldTiles[1][1], 1);
    EXPECT_EQ(h.ai.AiMeldTiles[1][2], 1);
    EXPECT_EQ(h.ai.AiMeldTiles[1][3], 1);
}

TEST(EvalSuit, TheWildTileAndRedDragonsChangeNoScore)
{
    // 0x47 is made the wild tile below. Neither it nor the two Reds is counted, so only D(5)
    // contributes a score.
    Hand h{D(5), Red, 0x47, Red};
    h.wild = 0x47;
    EXPECT_EQ(h.Score(0, D(5)), -23);
    // The honour suit holds only Reds, which are not counted, so it scores 0 and not -100 per
    // dragon.
    EXPECT_EQ(h.Score(0, East), 0);
    // The characters suit holds only the wild 0x47, so it scores 0.
    EXPECT_EQ(h.Score(0, Ch(1)), 0);
    EXPECT_EQ(h.p.Slots[5].TileCode, Red);
}

TEST(EvalSuit, CountingCutsEachHandCodeToItsLowByte)
{
    Hand h{0x2183};
    h.ai.CountHandTiles();
    EXPECT_EQ(h.p.Slots[4].TileCode, D(3));
    // Suit rows follow the suit bit, so dots (0x80) is row 3. The high byte is dropped, both in
    // the count and in the slot itself.
    EXPECT_EQ(h.ai.AiTileCounts[3][3], 1);
}

TEST(EvalSuit, TileCodesThatNameNoTileAreRefusedBeforeAnyTableIsRead)
{
    // Each of these codes is rejected with EvalFault by every entry point, before any table is
    // read.
    for (int bad : {0x80, 0x2A, 0x8F, 0x18, 0x19, 0x10}) {
        Hand h{D(5), D(6)};
        h.ai.CountHandTiles();
        EXPECT_THROW(h.ai.EvalSuit(1, bad), EvalFault) << bad;
        EXPECT_THROW(h.ai.ShouldClaim(2, bad), EvalFault) << bad;
        EXPECT_THROW(h.ai.ShouldClaim(1, bad), EvalFault) << bad;
    }
}

TEST(EvalSuit, HandTilesThatNameNoTileAreNotCounted)
{
    Hand h{0x18, 0x19, 0x80, 0x2A, B(2)};
    h.ai.CountHandTiles();
    int total = 0;
    for (const auto& suit : h.ai.AiTileCounts)
        for (int16_t n : suit)
            total += n;
    // Of the five codes, only B(2) names a real tile, so the counts sum to 1.
    EXPECT_EQ(total, 1);
}

TEST(CountHandTiles, AHandBeyondTheLastSlotIsAFaultNotARead)
{
    Hand h{D(1), D(2)};
    // Two tiles from slot 17 on run past the slots, and counting throws instead of reading them.
    h.p.HandFirst = 17;
    EXPECT_THROW(h.ai.CountHandTiles(), std::out_of_range);
}

TEST(ChooseDiscard, TotalsOfTheWorkedHandDiscardTheEarlierOneOfDots)
{
    Hand h{D(1), D(9), B(1), B(2), B(3), White, White};
    // D(1) and D(9) tie at 925 as the best totals.
    const std::vector<int16_t> totals{925, 925, -163, -200, -165, 810, 810};
    for (int i = 0; i < static_cast<int>(totals.size()); ++i)
        EXPECT_EQ(h.ai.DiscardTotal(4 + i), totals[static_cast<std::size_t>(i)]) << "slot " << 4 + i;
    // When totals tie, the earlier slot is kept, so D(1) is chosen over D(9).
    EXPECT_EQ(h.ai.ChooseDiscard(), D(1));
}

TEST(ChooseDiscard, NeverTheWildTileOrARedDragon)
{
    Hand h{0x47, Red, East, 0x47};
    h.wild = 0x47;
    // Both wild tiles and the Red are passed over, which leaves East as the only tile that can be
    // chosen.
    EXPECT_EQ(h.ai.ChooseDiscard(), East);

    Hand only{Red, 0x47, Red, 0x147};
    only.wild = 0x47;
    // When every tile is refused, the code in the last slot is returned as stored, high byte
    // included.
    EXPECT_EQ(only.ai.ChooseDiscard(), 0x147) << "the last slot, its code as it stands";
}

// ChooseDiscard and KongScore count the hand once and reuse what cannot
// change; on any hand they agree with counting afresh before every score.
TEST(ChooseDiscard, AgreesWithAFreshCountForEveryTile)
{
    // A fixed seed keeps all 400 rounds reproducible.
    std::mt19937 random(16);
    // The kinds are 7 honours (0x11 to 0x17) and 9 ranks in each of the three suits, 34 codes in
    // all.
    const std::vector<int> kinds = [] {
        std::vector<int> k;
        for (int r = 1; r <= 7; ++r)
            k.push_back(0x10 + r);
        for (int suit : {0x20, 0x40, 0x80})
            for (int r = 1; r <= 9; ++r)
                k.push_back(suit + r);
        return k;
    }();
    for (int round = 0; round < 400; ++round) {
        Hand h;
        h.wild = static_cast<int16_t>(kinds[random() % kinds.size()]);
        // Each hand holds between 2 and 14 tiles.
        const int count = 2 + static_cast<int>(random() % 13);
        for (int i = 0; i < count; ++i)
            h.Add(kinds[random() % kinds.size()]);
        for (auto& suit : h.seen)
            for (int16_t& n : suit)
                n = static_cast<int16_t>(random() % 3);

        // Starts below any reachable total, so the first tile that is not skipped always becomes
        // the best.
        int best = -20000;
        // If every tile is skipped, the fallback is the last slot, as in ChooseDiscard.
        int16_t expected = h.p.Slots[static_cast<std::size_t>(4 + count - 1)].TileCode;
        for (int i = 4; i < 4 + count; ++i) {
            const int16_t code = h.p.Slots[static_cast<std::size_t>(i)].TileCode;
            if (code == h.wild || code == Red)
                continue;
            const int total = h.ai.DiscardTotal(i);
            // A strict greater-than keeps the earliest slot when totals are equal.
            if (total > best) {
                best = total;
                expected = code;
            }
        }
        EXPECT_EQ(h.ai.ChooseDiscard(), expected) << "round " << round;

        int kong = 0;
        for (int x = 0; x < 4; ++x)
            kong += h.Score(4, (1 << x) * 16 + 1);
        EXPECT_EQ(h.ai.KongScore(), kong) << "round " << round;
    }
}

TEST(ShouldKong, TrueAboveMinusHundredOnly)
{
    struct Case {
        std::vector<int> tiles;
        int16_t score;
        bool kong;
    };
    const std::vector<Case> cases{
        {{B(1), B(5), B(7)}, -99, true},
        {{East}, -100, false},
    };
    for (const Case& c : cases) {
        Hand h{};
        for (int t : c.tiles)
            h.Add(t);
        // ShouldKong is true only when KongScore is strictly above -100, so -99 passes and -100
        // does not.
        EXPECT_EQ(h.ai.KongScore(), c.score);
        EXPECT_EQ(h.ai.ShouldKong(), c.kong) << c.score;
    }
}

TEST(ShouldClaim, JudgesTheWorkedClaims)
{
    struct Case {
        const char* name;
        std::vector<int> tiles;
        int kind;
        int tile;
        int seenBamboo2;
        int32_t withClaim;
        int32_t without;
        bool claim;
    };
    // A claim is made only when withClaim beats without by more than 150. For example 1000 vs -30
    // and 961 vs -78 pass, 941 vs 990 fails, and a margin of exactly 150 fails while 152 passes.
    const std::vector<Case> cases{
        {"pong on East with two Easts", {East, East}, 2, East, 0, 1000, -30, true},
        {"pong on the 5 of dots with 5-5-6-7", {D(5), D(5), D(6), D(7)}, 2, D(5), 0, 941, 990, false},
        {"chow on the 4 of bamboo with 2-3-5-6", {B(2), B(3), B(5), B(6)}, 1, B(4), 0, 961, -78, true},
        {"a chow worth exactly 150 more", {B(2), B(4), B(5), B(5), B(6), B(6), B(8)}, 1, B(3), 3, 1083, 933, false},
        {"a chow worth 152 more", {B(2), B(4), B(5), B(5), B(6), B(6), B(8)}, 1, B(3), 4, 1083, 931, true},
    };
    for (const Case& c : cases) {
        Hand h{};
        for (int t : c.tiles)
            h.Add(t);
        // One more seen 2 of bamboo lowers without from 933 to 931, which moves the margin from
        // 150 to 152.
        h.seen[1][2] = static_cast<int16_t>(c.seenBamboo2);
        const ClaimScores s = h.ai.JudgeClaim(c.kind, c.tile);
        EXPECT_TRUE(s.possible) << c.name;
        EXPECT_EQ(s.withClaim, c.withClaim) << c.name;
        EXPECT_EQ(s.without, c.without) << c.name;
        EXPECT_EQ(h.ai.ShouldClaim(c.kind, c.tile), c.claim) << c.name;
    }
}

TEST(ShouldClaim, TheChowOnFourOfBambooTakesTwoAndThree)
{
    // The three runs score 961 (2-3-4), 936 (3-4-5) and 957 (4-5-6).
    for (const auto& [rest, score] : std::vector<std::pair<std::vector<int>, int>>{
             {{B(5), B(6)}, 961}, {{B(2), B(6)}, 936}, {{B(2), B(3)}, 957}}) {
        Hand h{};
        for (int t : rest)
            h.Add(t);
        // Each hand holds the two tiles beside one run; the mode-2 score on B(4) plus 1000 gives
        // that run's total.
        EXPECT_EQ(h.Score(2, B(4)) + 1000, score);
    }

    Hand h{East, B(2), B(3), B(5), B(6)};
    // The 2-3-4 run scores highest at 961, so the chow takes the 2 and the 3 of bamboo.
    ASSERT_TRUE(h.ai.ShouldClaim(1, B(4)));
    // For a chow, A and B hold slot numbers; East takes slot 4, so the 2 and 3 of bamboo sit in
    // slots 5 and 6.
    EXPECT_EQ(h.ai.AiClaimTileA, 5) << "the slot of the 2 of bamboo";
    EXPECT_EQ(h.ai.AiClaimTileB, 6) << "the slot of the 3 of bamboo";
}

TEST(ShouldClaim, APongRecordsTheTileCode)
{
    Hand h{East, East, D(9)};
    // The claimed tile is given with a high byte. A pong records its low-byte code in A and leaves
    // B at 0.
    ASSERT_TRUE(h.ai.ShouldClaim(2, 0x311));
    EXPECT_EQ(h.ai.AiClaimTileA, East);
    EXPECT_EQ(h.ai.AiClaimTileB, 0);
}

TEST(ShouldClaim, APongOnATileHeldFewerThanTwiceIsRefused)
{
    struct Case {
        const char* name;
        std::vector<int> tiles;
        int tile;
    };
    const std::vector<Case> cases{
        {"one East", {East, D(1)}, East},
        {"no East", {D(1), D(2)}, East},
        {"two red dragons, never counted", {Red, Red, D(1)}, Red},
        {"two wild tiles, never counted", {0x47, 0x47, D(1)}, 0x47},
    };
    for (const Case& c : cases) {
        Hand h{};
        h.wild = 0x47;
        for (int t : c.tiles)
            h.Add(t);
        // A pong needs two counted copies of the tile in the hand. Red and the wild tile are never
        // counted, so two of either is still not enough.
        EXPECT_FALSE(h.ai.JudgeClaim(2, c.tile).possible) << c.name;
        EXPECT_FALSE(h.ai.ShouldClaim(2, c.tile)) << c.name;
    }
}

TEST(ShouldClaim, AChowWithoutPartnersIsRefused)
{
    Hand h{B(1), B(9), East};
    EXPECT_FALSE(h.ai.ShouldClaim(1, B(5)));
    // A refused chow leaves both claim slots at 0.
    EXPECT_EQ(h.ai.AiClaimTileA, 0);
    EXPECT_EQ(h.ai.AiClaimTileB, 0);
}

TEST(Numeric, RoundsHalvesToEvenAndRefusesOverflow)
{
    struct Case {
        double in;
        int16_t out;
    };
    // Halves round to the even neighbour. So 48 * 0.78125 = 37.5 becomes 38, and 78 * 0.78125 =
    // 60.9375 becomes 61.
    for (const Case& c : std::vector<Case>{{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {37.5, 38},
                                           {48 * 0.78125, 38}, {78 * 0.78125, 61}, {32767.4, 32767}})
        EXPECT_EQ(core::CInt(c.in), c.out) << c.in;
    // 32767.5 rounds to 32768, just past the int16 range, and -32768.6 rounds to -32769.
    EXPECT_THROW(core::CInt(32767.5), core::NumericFault);
    EXPECT_THROW(core::CInt(-32768.6), core::NumericFault);
    // CLng also rounds halves to even, so 2.5 becomes 2, and it keeps values beyond the 16-bit
    // range.
    EXPECT_EQ(core::CLng(2.5), 2);
    EXPECT_EQ(core::CLng(100000.5), 100000);
    EXPECT_THROW(core::Checked16(32768), core::NumericFault);
}

TEST(Numeric, IntegerDivisionTruncatesTowardZero)
{
    // Division truncates toward zero, so -7 / 2 gives -3 and not -4; a zero divisor raises
    // NumericFault.
    EXPECT_EQ(core::IntDiv(7, 2), 3);
    EXPECT_EQ(core::IntDiv(-7, 2), -3);
    EXPECT_EQ(core::IntDiv(7, -2), -3);
    EXPECT_THROW(core::IntDiv(1, 0), core::NumericFault);
}

} // namespace
