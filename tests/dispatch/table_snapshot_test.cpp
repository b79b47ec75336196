// Kinds 41 and 40: a running hand drawn from scratch for a spectator.

#include "dispatch/table_fixture.h"

#include "autoplay/snapshot.h"
#include "support/case_name.h"
#include "support/table_fixture.h"
#include "table/discard_rows.h"
#include "table/reset.h"
#include "table/tiles.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace dispatch_test;

namespace {

// The resource number of a tile picture.
int Pic(int picture) { return 201 + picture; }

// A client at seat bit 1 (so seat bits 8, 4 and 2 are views 1, 2 and 3),
// the wall starting at image 0, after a hand header with the wild tile
// 0x25 and the indicator 0x24. The seat frames' tail figure of a hand that
// has drawn nothing from the wall's tail is 135 (135 less those draws).
constexpr int kNoTailDraws = 135;

struct Snapshot : Table {
    window::MainForm& f = *client.MainForm;
    GameState& g = client.game;
    table::TableState& t = client.table;

    Snapshot()
    {
        for (int v = 0; v < 4; ++v)
            g.Players[static_cast<std::size_t>(v)].SeatBit = static_cast<uint8_t>(1 << ((4 - v) & 3));
        Deliver(HeaderFrame(1, 3, 5, 0x25, 0x24));
        t.WallHead = 0;
        t.WallTail = 134;
        g.SideCountB = kNoTailDraws; // as a seat frame of such a hand leaves it
    }
    static int BitOfView(int view) { return 1 << ((4 - view) & 3); }
    table::PlayerRecord& P(int view) { return g.Players[static_cast<std::size_t>(view)]; }
    platform::Image& Img(int i) { return f.MJ_Image[i]; }
};

// ---- the hand header -----------------------------------------------------------

struct WindCase {
    int seat;
    const char* wind;
};

class HeaderWind : public ::testing::TestWithParam<WindCase> {};

TEST_P(HeaderWind, ComesFromTheAbsoluteSeat)
{
    Table t;
    t.Deliver(HeaderFrame(GetParam().seat, 1, 2, 0x11, 0x12));
    EXPECT_FALSE(t.Failed());
    EXPECT_EQ(t.client.MainForm->Zhuang.Caption, QString::fromUtf8(GetParam().wind));
    EXPECT_EQ(t.client.game.DealerSeat, GetParam().seat);
}

INSTANTIATE_TEST_SUITE_P(Seats, HeaderWind,
                         ::testing::Values(WindCase{1, "北"}, WindCase{2, "西"}, WindCase{4, "南"}, WindCase{8, "东"},
                                           WindCase{0, "北"}));

TEST(Kind41, ClearsTheTableAndKeepsTheHandsFigures)
{
    Table t;
    window::MainForm& f = *t.client.MainForm;
    f.MJ_Image[10].SetVisible(true);
    t.client.game.GamePhase = 3;
    t.client.game.SideCountC = 17;
    t.Deliver(HeaderFrame(8, 7, 9, 0x25, 0x24));
    EXPECT_FALSE(f.MJ_Image[10].Visible);
    EXPECT_EQ(t.client.game.GamePhase, 0);
    EXPECT_EQ(t.client.game.SideCountC, 17); // the image cursor is kept until the first seat frame
    EXPECT_EQ(t.client.table.WildTile, 0x25);
    EXPECT_EQ(t.client.table.PiZiTile, 0x24);
    EXPECT_EQ(t.client.game.RoundHeaderArgs, (std::array<int16_t, 2>{7, 9}));
    EXPECT_EQ(t.client.game.TableCleared, -1);
    EXPECT_TRUE(f.Host.Visible);
    EXPECT_TRUE(f.Zhuang.Visible);
    for (int i = 0; i <= 2; ++i) {
        EXPECT_FALSE(f.AnNiu[i].Enabled) << i;
        EXPECT_EQ(f.AnNiu[i].PictureId(), t.client.game.PicIds.AnNiuPicIds[static_cast<std::size_t>(2 * i + 1)].toInt());
        EXPECT_EQ(t.client.game.AnNiuPressed[static_cast<std::size_t>(i)], -1);
    }
}

// The running hand a header describes counts as a hand of the table, once:
// its sheet is archived under its own number, and the next hand's start
// counts the next one.
struct CountCase {
    const char* name;
    std::vector<GameFrame> frames;
    int hands;
};

void PrintTo(const CountCase& k, std::ostream* os) { *os << k.name; }

class HeaderHandCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(HeaderHandCount, CountsTheRunningHandOnce)
{
    Table t;
    t.SeatFour(0);
    for (const GameFrame& f : GetParam().frames)
        t.Deliver(f);
    ASSERT_FALSE(t.Failed());
    EXPECT_EQ(t.client.game.RoundNo, GetParam().hands);
}

std::vector<GameFrame> SeatResults()
{
    std::vector<GameFrame> out;
    for (int bit : {1, 2, 4, 8})
        out.push_back(SeatResultFrame(bit, 0, 1, 0));
    return out;
}

std::vector<GameFrame> Then(std::vector<GameFrame> a, const std::vector<GameFrame>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const GameFrame kHeader = HeaderFrame(1, 7, 9, 0x25, 0x24);
const GameFrame kHandStart = HandStartFrame(1, {3, 4, 2, 5});

INSTANTIATE_TEST_SUITE_P(
    Kind41, HeaderHandCount,
    ::testing::Values(CountCase{"AHeaderCountsItsHand", {kHeader}, 1},
                      CountCase{"ASecondHeaderInTheSameHandDoesNot", {kHeader, kHeader}, 1},
                      CountCase{"AHeaderInAHandWhoseStartCameDoesNot", {kHandStart, kHeader}, 1},
                      CountCase{"TheNextHandsStartCountsTheNext", Then({kHeader}, Then(SeatResults(), {kHandStart})), 2},
                      CountCase{"AHeaderAfterTheHandsEndCountsTheNext", Then({kHeader}, Then(SeatResults(), {kHeader})),
                                2}),
    [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

// ---- one seat ------------------------------------------------------------------

TEST(Kind40, RedDragonsGoToTheRowAndAPongIsMarked)
{
    Snapshot s;
    s.t.WallHead = 10;
    s.Deliver(SeatFrame(Snapshot::BitOfView(2), 0, 30, kNoTailDraws, {0x15, 0x23, 0x15, 0x23, 0x23}, {}));
    ASSERT_FALSE(s.Failed());
    // The arm works out the view on its own: the decoded header keeps the seat bit.
    EXPECT_EQ(s.client.core.CurMsg.Seat, Snapshot::BitOfView(2));
    const table::PlayerRecord& p = s.P(2);
    // Two red dragons at (X, Y) and (X, Y - 18), 34 x 40.
    EXPECT_EQ(s.g.LaidTileImages[2][0], 10);
    EXPECT_EQ(s.g.LaidTileImages[2][1], 11);
    EXPECT_EQ(p.RedLaid, 2);
    EXPECT_EQ(s.Img(10).Left, 842);
    EXPECT_EQ(s.Img(10).Top, 122);
    EXPECT_EQ(s.Img(11).Top, 104);
    EXPECT_EQ(s.Img(11).Width, 34);
    EXPECT_EQ(s.Img(11).Height, 40);
    EXPECT_EQ(s.Img(10).PictureId(), Pic(table::TilePicIndex(2, 0x15)));
    // Three 0x23 face up as a pong, past the special-kong row: slots 4-6 at
    // the places the player's table gives slots 2-4, one tile width further
    // each.
    for (int k = 0; k < 3; ++k) {
        const table::TileSlot& slot = p.Slots[static_cast<std::size_t>(4 + k)];
        EXPECT_EQ(slot.Kind, 3) << k;
        EXPECT_EQ(slot.TileCode, 0x23) << k;
        EXPECT_EQ(slot.Image, 12 + k) << k;
        EXPECT_EQ(s.Img(12 + k).Left, 842 - (3 + k) * 34) << k;
        EXPECT_TRUE(s.Img(12 + k).Visible) << k;
        EXPECT_EQ(s.Img(12 + k).PictureId(), Pic(table::TilePicIndex(2, 0x23))) << k;
    }
    EXPECT_EQ(p.MeldEnd, 7);
    EXPECT_EQ(p.HandFirst, 7);
    EXPECT_EQ(s.g.SideCountC, 5); // five images used
}

TEST(Kind40, WildTilesAndGreenDragonsHaveTheirOwnPlaces)
{
    Snapshot s;
    s.Deliver(SeatFrame(1, 0, 30, kNoTailDraws, {0x25, 0x16}, {}));
    ASSERT_FALSE(s.Failed());
    EXPECT_EQ(s.g.LaidTileImages[0][4], 0);
    EXPECT_EQ(s.g.LaidTileImages[0][8], 1);
    EXPECT_EQ(s.P(0).WildLaid, 1);
    EXPECT_EQ(s.P(0).GreenLaid, 1);
    // The columns red, green, wild, 43 apart, as the player's table has them.
    EXPECT_EQ(s.Img(0).Left, 19 + 2 * 43);
    EXPECT_EQ(s.Img(0).Top, 564);
    EXPECT_EQ(s.Img(1).Left, 19 + 43);
    EXPECT_EQ(s.Img(0).PictureId(), Pic(table::TilePicIndex(0, 0x25)));
    EXPECT_EQ(s.Img(1).PictureId(), Pic(table::TilePicIndex(0, 0x16)));
}

// A seat frame's red dragon, green dragon and wild tile stand where the
// player's table lays the same three tiles of that seat, let go one after
// the other: each in its own column, at the meld size of the view, scaled,
// none under another, drawn in the same order.
struct ColumnsCase {
    const char* name;
    int view;
    float scale;
};
void PrintTo(const ColumnsCase& k, std::ostream* os) { *os << k.name; }

class SnapshotColumns : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(SnapshotColumns, AreThePlayersTables)
{
    const ColumnsCase& k = GetParam();
    const std::array<int, 3> tiles = {0x15, 0x16, 0x25};     // wild tile 0x25
    const std::array<std::size_t, 3> entries = {0, 8, 4}; // their LaidTileImages entries

    testing_support::TableClient player(0, k.scale);
    player.c.table.WildTile = 0x25;
    for (int i = 0; i < 3; ++i) {
        table::TableState& t = player.c.table;
        t.LastDiscardView = static_cast<int16_t>(k.view);
        t.LastDiscardImage = static_cast<int16_t>(100 + i);
        t.LastDiscardTile = static_cast<int16_t>(tiles[static_cast<std::size_t>(i)]);
        t.DrawSkipsDiscardRow = 0;
        table::LayLastDiscard(player.c.Table(), player.SeatBitOf((k.view + 1) & 3), 4);
    }

    testing_support::TableClient watcher(0, k.scale);
    watcher.c.game.WatchMode = true;
    watcher.Deliver(HeaderFrame(1, 3, 5, 0x25, 0x24));
    watcher.c.table.WallHead = 0;
    watcher.c.table.WallTail = 134;
    watcher.Deliver(SeatFrame(watcher.SeatBitOf(k.view), 0, 30, kNoTailDraws, {0x15, 0x16, 0x25}, {}));
    ASSERT_FALSE(watcher.t.process.ended);

    const auto order = [](testing_support::TableClient& c, int image) {
        const auto& list = c.f.pic1->ZOrderList();
        return std::find(list.begin(), list.end(), &c.f.MJ_Image[image]) - list.begin();
    };
    const table::PlayerRecord& p = player.Player(k.view);
    const table::PlayerRecord& w = watcher.Player(k.view);
    EXPECT_EQ(w.RedLaid, p.RedLaid);
    EXPECT_EQ(w.GreenLaid, p.GreenLaid);
    EXPECT_EQ(w.WildLaid, p.WildLaid);
    std::vector<int> playerOrder, watcherOrder;
    for (int i = 0; i < 3; ++i) {
        const platform::Image& mine = player.f.MJ_Image[100 + i];
        const int image = watcher.c.game.LaidTileImages[static_cast<std::size_t>(k.view)][entries[static_cast<std::size_t>(i)]];
        const platform::Image& theirs = watcher.f.MJ_Image[image];
        EXPECT_FLOAT_EQ(theirs.Left, mine.Left) << i;
        EXPECT_FLOAT_EQ(theirs.Top, mine.Top) << i;
        EXPECT_FLOAT_EQ(theirs.Width, mine.Width) << i;
        EXPECT_FLOAT_EQ(theirs.Height, mine.Height) << i;
        EXPECT_EQ(theirs.PictureId(), mine.PictureId()) << i;
        EXPECT_TRUE(theirs.Visible) << i;
        playerOrder.push_back(static_cast<int>(order(player, 100 + i)));
        watcherOrder.push_back(static_cast<int>(order(watcher, image)));
    }
    // The three columns stand apart at the player's table.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_FALSE(player.f.MJ_Image[100 + i].Left == player.f.MJ_Image[100 + j].Left &&
                         player.f.MJ_Image[100 + i].Top == player.f.MJ_Image[100 + j].Top)
                << i << " and " << j;
    auto rank = [](std::vector<int> v) {
        std::vector<int> r(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            r[i] = static_cast<int>(std::count_if(v.begin(), v.end(), [&](int x) { return x < v[i]; }));
        return r;
    };
    EXPECT_EQ(rank(watcherOrder), rank(playerOrder)) << "drawing order, back to front";
}

INSTANTIATE_TEST_SUITE_P(
    Views, SnapshotColumns,
    ::testing::Values(ColumnsCase{"WatchedSeat", 0, 1.0f}, ColumnsCase{"LeftSeat", 1, 1.0f},
                      ColumnsCase{"TopSeat", 2, 1.0f}, ColumnsCase{"RightSeat", 3, 1.0f},
                      ColumnsCase{"WatchedSeatSmallTable", 0, 0.78125f}, ColumnsCase{"LeftSeatSmallTable", 1, 0.78125f},
                      ColumnsCase{"TopSeatSmallTable", 2, 0.78125f}, ColumnsCase{"RightSeatSmallTable", 3, 0.78125f}),
    testing_support::CaseName{});

TEST(Kind40, TheFourthTileOfAKongLiesOnTheSecond)
{
    Snapshot s;
    s.Deliver(SeatFrame(1, 0, 30, kNoTailDraws, {0x42, 0x42, 0x42, 0x42}, {0x11}));
    ASSERT_FALSE(s.Failed());
    const table::PlayerRecord& p = s.P(0);
    // The watched seat's melds start three places from its hand origin.
    EXPECT_EQ(s.Img(1).Left, 19 + 4 * 43);
    EXPECT_EQ(s.Img(3).Left, s.Img(1).Left);
    EXPECT_EQ(s.Img(3).Top, s.Img(1).Top - 17);
    EXPECT_EQ(p.MeldEnd, 6); // three slots for four tiles
    for (int k = 3; k <= 5; ++k)
        EXPECT_EQ(p.Slots[static_cast<std::size_t>(k)].Kind, 3) << k;
    // The hand starts after the kong's three slots.
    EXPECT_EQ(p.HandFirst, 7);
    EXPECT_EQ(p.Slots[7].Image, 4);
}

TEST(Kind40, TwoKongsAndTheirHandFitTheSlots)
{
    // Two exposed kongs leave seven tiles in hand and eight after a draw.
    Snapshot s;
    s.Deliver(SeatFrame(Snapshot::BitOfView(1), 0, 40, kNoTailDraws, {0x42, 0x42, 0x42, 0x42, 0x83, 0x83, 0x83, 0x83},
                        {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x24, 0x25}));
    ASSERT_FALSE(s.Failed());
    const table::PlayerRecord& p = s.P(1);
    EXPECT_EQ(p.MeldEnd, 10);
    EXPECT_EQ(p.HandFirst, 10);
    EXPECT_EQ(p.HandCount, 8);
    EXPECT_EQ(p.Slots[17].Image, 15);
    // The pong marks stay on the kongs' slots.
    for (int k = 4; k <= 9; ++k)
        EXPECT_EQ(p.Slots[static_cast<std::size_t>(k)].Kind, 3) << k;
    for (int k = 10; k <= 17; ++k)
        EXPECT_EQ(p.Slots[static_cast<std::size_t>(k)].Kind, 0) << k;
}

TEST(Kind40, ConcealedTilesAreStandingBacks)
{
    Snapshot s;
    s.Deliver(SeatFrame(1, 0, 30, kNoTailDraws, {}, {0x11, 0x29}));
    ASSERT_FALSE(s.Failed());
    const table::PlayerRecord& p = s.P(0);
    EXPECT_EQ(p.HandCount, 2);
    EXPECT_EQ(p.Slots[4].TileCode, 0x11);
    EXPECT_EQ(p.Slots[5].TileCode, 0x29);
    EXPECT_EQ(s.Img(0).PictureId(), Pic(7));
    EXPECT_EQ(s.Img(1).PictureId(), Pic(7));
    EXPECT_EQ(s.Img(0).Left, 19 + 4 * 48);
    EXPECT_EQ(s.Img(1).Left, 19 + 5 * 48);
    EXPECT_EQ(s.Img(1).Width, 48);
    EXPECT_EQ(s.Img(1).Height, 78);
}

TEST(Kind40, SideSeatsStackTheirHands)
{
    Snapshot s;
    s.Deliver(SeatFrame(Snapshot::BitOfView(3), 0, 30, kNoTailDraws, {}, {0x11, 0x12, 0x13}));
    s.Deliver(SeatFrame(Snapshot::BitOfView(1), 0, 30, kNoTailDraws, {}, {0x11, 0x12, 0x13}));
    const auto& order = s.f.pic1->ZOrderList();
    auto at = [&](int image) { return std::find(order.begin(), order.end(), &s.Img(image)) - order.begin(); };
    // View 3's hand is sent to the back in slot order: its last tile lowest.
    EXPECT_LT(at(2), at(1));
    EXPECT_LT(at(1), at(0));
    // View 1's hand is brought to the front in slot order.
    EXPECT_LT(at(3), at(4));
    EXPECT_LT(at(4), at(5));
    EXPECT_EQ(s.Img(3).PictureId(), Pic(36 + 7));
    EXPECT_EQ(s.Img(0).PictureId(), Pic(108 + 7));
    EXPECT_EQ(s.Img(3).Top, 192 + 4 * 35 / 2.0f);
    EXPECT_EQ(s.Img(0).Left, 942 - 5 * 5);
}

struct FaultCase {
    const char* what;
    std::vector<int> exposed;
    std::vector<int> concealed;
};

class SeatFrameFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SeatFrameFault, TakesTheFailurePathBeforeLayingAnything)
{
    Snapshot s;
    s.Deliver(SeatFrame(Snapshot::BitOfView(2), 0, 30, 5, GetParam().exposed, GetParam().concealed));
    EXPECT_EQ(s.dialogs.texts, QStringList{QStringLiteral("fail control40 ")}) << GetParam().what;
    EXPECT_TRUE(s.process.ended);
    EXPECT_EQ(s.g.SideCountC, 0) << GetParam().what;
    EXPECT_EQ(s.g.GamePhase, 0) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SeatFrameFault,
    ::testing::Values(FaultCase{"a 15th concealed tile", {}, std::vector<int>(15, 0x11)},
                      FaultCase{"a pong and 12 concealed tiles", {0x11, 0x11, 0x11}, std::vector<int>(12, 0x21)},
                      FaultCase{"five red dragons", {0x15, 0x15, 0x15, 0x15, 0x15}, {}},
                      FaultCase{"an exposed code that is no tile", {0x23, 0x30}, {}},
                      FaultCase{"five pongs", {0x11, 0x11, 0x11, 0x12, 0x12, 0x12, 0x13, 0x13, 0x13, 0x14, 0x14, 0x14,
                                               0x17, 0x17, 0x17},
                                {0x21}}));

TEST(Kind40, ASeatByteThatNamesNoSeatFails)
{
    Snapshot s;
    s.Deliver(SeatFrame(3, 0, 30, 5, {}, {0x11}));
    EXPECT_EQ(s.dialogs.texts, QStringList{QStringLiteral("fail control40 ")});
}

TEST(Kind40, AWildTileOutsideTheSetFailsTheFourthFrame)
{
    Snapshot s;
    s.t.WildTile = 0x30;
    for (int v = 0; v < 3; ++v)
        s.Deliver(SeatFrame(Snapshot::BitOfView(v), 0, 30, 5, {}, {0x11}));
    ASSERT_FALSE(s.Failed());
    s.Deliver(SeatFrame(Snapshot::BitOfView(3), 0, 30, 5, {}, {0x11}));
    EXPECT_EQ(s.dialogs.texts, QStringList{QStringLiteral("fail control40 ")});
    EXPECT_EQ(s.g.TableSnapshotDone, 0);
}

TEST(Kind40, ASecondSnapshotTakesItsImagesFromTheWallHeadAgain)
{
    Snapshot s;
    for (int v = 0; v < 4; ++v)
        s.Deliver(SeatFrame(Snapshot::BitOfView(v), 1, 30, kNoTailDraws, {}, {0x11, 0x12}));
    ASSERT_GT(s.g.SideCountC, 0);
    // The watched table is joined again: a new header, new seat frames.
    s.Deliver(HeaderFrame(1, 3, 5, 0x25, 0x24));
    s.t.WallHead = 20;
    s.Deliver(SeatFrame(Snapshot::BitOfView(0), 0, 30, kNoTailDraws, {}, {0x11}));
    ASSERT_FALSE(s.Failed());
    EXPECT_EQ(s.g.SideCountC, 1);
    EXPECT_EQ(s.P(0).Slots[static_cast<std::size_t>(s.P(0).HandFirst)].Image, 20);
}

// ---- the completion ------------------------------------------------------------

TEST(Kind40, ThreeFramesLeaveTheTableIncomplete)
{
    Snapshot s;
    for (int v = 0; v < 3; ++v)
        s.Deliver(SeatFrame(Snapshot::BitOfView(v), 2, 30, 5, {}, {0x11}));
    EXPECT_EQ(s.g.GamePhase, 3);
    EXPECT_EQ(s.g.TableSnapshotDone, 0);
    EXPECT_FALSE(s.f.ZQ_Image.Visible);
    EXPECT_EQ(s.t.WallHead, 0);
}

TEST(Kind40, TheFourthFrameCompletesTheTable)
{
    Snapshot s;
    // The largest head count and the smallest tail figure count: 42 tiles
    // out of the wall, one of them drawn from its tail.
    const int heads[4] = {40, 42, 41, 42};
    const int tails[4] = {135, 134, 135, 135};
    const int discards[4] = {2, 1, 0, 1};
    for (int v = 0; v < 4; ++v)
        s.Deliver(SeatFrame(Snapshot::BitOfView(v), discards[v], heads[v], tails[v], {}, {0x11, 0x12}));
    ASSERT_FALSE(s.Failed());
    EXPECT_EQ(s.g.SideCountA, 42);
    EXPECT_EQ(s.g.SideCountB, 134);
    EXPECT_EQ(s.g.GamePhase, 0);
    EXPECT_EQ(s.g.TableSnapshotDone, -1);
    // The wild tile in large.
    EXPECT_TRUE(s.f.ZQ_Image.Visible);
    EXPECT_EQ(s.f.ZQ_Image.PictureId(), Pic(table::TilePicIndex(4, 0x25)));
    // The tile drawn from the tail lies on the tail's first place (134):
    // the first hand tile laid once a frame told of that draw (the left
    // seat's); the others lie on the head's (0-6). The tail moves on to
    // 135. The wall from the head's 41st place on lies face down, but for
    // the tail's place drawn.
    EXPECT_EQ(s.P(0).Slots[4].Image, 0);
    EXPECT_EQ(s.P(0).Slots[5].Image, 1);
    EXPECT_EQ(s.P(1).Slots[4].Image, 134);
    EXPECT_EQ(s.P(1).Slots[5].Image, 2);
    EXPECT_EQ(s.Img(134).PictureId(), Pic(36 + 7));
    EXPECT_EQ(s.t.WallTail, 135);
    EXPECT_EQ(s.Img(41).PictureId(), Pic(36 + 8));
    EXPECT_EQ(s.Img(133).PictureId(), Pic(108 + 8));
    EXPECT_EQ(s.Img(135).PictureId(), Pic(108 + 8));
    EXPECT_FALSE(s.Img(40).Visible);
    // The indicator on image 7, over the tail.
    EXPECT_EQ(s.t.PiZiImage, 7);
    EXPECT_EQ(s.Img(7).PictureId(), Pic(table::TilePicIndex(3, 0x24)));
    EXPECT_EQ(s.Img(7).Top, s.Img(135).Top - 20);
    // Four discards after it, face down in their rows; the head moves on by
    // the head's draws.
    EXPECT_EQ(s.t.LastDiscardImage, 11);
    EXPECT_EQ(s.t.LastDiscardView, 3);
    EXPECT_EQ(s.Img(8).PictureId(), Pic(8));
    EXPECT_EQ(s.Img(8).Left, 358);
    EXPECT_EQ(s.Img(10).PictureId(), Pic(36 + 8));
    EXPECT_EQ(s.g.SideCountC, 13);
    EXPECT_EQ(s.t.WallHead, 41);
}

// The wall a snapshot leaves: the tiles out take the head's places for the
// draws from the head (the head count less the draws from the tail) and
// the tail's for the draws from the tail (135 less the tail figure); the
// rest lies face down, the head and the tail at the first places left.
struct WallCase {
    const char* what;
    int wallHead;
    int head; // the head count: tiles out of the wall
    int tail; // the tail figure
    int wallTail; // after the completion
    std::vector<int> faceDown;
    std::vector<int> notShown;
};

class CompletionWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(CompletionWall, TheRestOfTheWallLiesFaceDown)
{
    const WallCase w = GetParam();
    Snapshot s;
    s.t.WallHead = static_cast<int16_t>(w.wallHead);
    s.t.WallTail = static_cast<int16_t>((w.wallHead + 134) % 136);
    for (int v = 0; v < 4; ++v)
        s.Deliver(SeatFrame(Snapshot::BitOfView(v), 0, w.head, w.tail, {}, {}));
    ASSERT_FALSE(s.Failed()) << w.what;
    EXPECT_EQ(s.t.WallTail, w.wallTail) << w.what;
    EXPECT_EQ(s.t.WallHead, (w.wallHead + w.head - (135 - w.tail)) % 136) << w.what;
    for (int i : w.faceDown)
        EXPECT_TRUE(s.Img(i).Visible && s.Img(i).PictureId() == Pic(36 * (i / 34) + 8)) << w.what << " " << i;
    for (int i : w.notShown)
        EXPECT_FALSE(s.Img(i).Visible) << w.what << " " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Walls, CompletionWall,
    ::testing::Values(
        // Nothing drawn from the tail: the head's two places are out (the
        // indicator, the one tile laid here, lies on the first).
        WallCase{"no draw from the tail", 10, 2, 135, 8, {12, 100, 135, 0, 8, 9}, {11}},
        // The tail's first place is drawn (the indicator takes it), the
        // tail moves to the lower tile of its stack.
        WallCase{"one draw from the tail", 10, 3, 134, 9, {12, 100, 9}, {10, 11}},
        // Past 135: the head from 128 on, the tail back to the stack before.
        WallCase{"two draws from the tail, past 135", 120, 10, 133, 116, {128, 135, 0, 116, 117}, {119, 121, 127}},
        WallCase{"three draws from the tail", 0, 4, 132, 133, {1, 131, 133}, {135, 132}}));

// ---- the helpers ---------------------------------------------------------------

TEST(SortTiles, DotsCharactersBambooHonoursByRank)
{
    std::vector<int16_t> tiles{0x23, 0x81, 0x15, 0x42, 0x21};
    autoplay::SortTiles(tiles.data(), 5);
    EXPECT_EQ(tiles, (std::vector<int16_t>{0x81, 0x42, 0x21, 0x23, 0x15}));
    std::vector<int16_t> one{0x23, 0x11};
    autoplay::SortTiles(one.data(), 1);
    autoplay::SortTiles(one.data(), 0);
    EXPECT_EQ(one, (std::vector<int16_t>{0x23, 0x11}));
}

TEST(SnapshotLayWall, NineDiscardsStartASecondRow)
{
    Snapshot s;
    s.g.SideSeatCounts = {9, 0, 0, 0};
    s.g.SideCountA = 20;
    autoplay::SnapshotLayWall(s.client);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(s.Img(k).Left, 358 + 36 * k) << k;
        EXPECT_EQ(s.Img(k).Top, 438) << k;
    }
    EXPECT_EQ(s.Img(8).Left, 358);
    EXPECT_EQ(s.Img(8).Top, 438 - 50 + 18);
    EXPECT_EQ(s.t.LastDiscardImage, 8);
    EXPECT_EQ(s.t.LastDiscardView, 0);
    EXPECT_EQ(s.t.SideDrawTile, 358);
    EXPECT_EQ(s.t.SideDrawSlot, 406);
}

TEST(SnapshotLayWall, StopsWhenTheImagesRunOut)
{
    Snapshot s;
    s.g.SideSeatCounts = {2, 5, 3, 0};
    s.g.SideCountA = 3;
    autoplay::SnapshotLayWall(s.client);
    EXPECT_EQ(s.g.SideCountC, 4);
    EXPECT_EQ(s.t.LastDiscardImage, 3);
    EXPECT_EQ(s.t.LastDiscardView, 1);
    EXPECT_FALSE(s.Img(4).Visible);
}

TEST(SnapshotLayWall, TheRightSeatsRowIsRestackedFirstTileInFront)
{
    Snapshot s;
    s.g.SideSeatCounts = {0, 0, 0, 3};
    s.g.SideCountA = 20;
    autoplay::SnapshotLayWall(s.client);
    const auto& order = s.f.pic1->ZOrderList();
    EXPECT_EQ(order.back(), &s.Img(0));
    EXPECT_EQ(s.t.SideTileCount, 3);
}

TEST(SnapshotPiZi, SizedForTheSideOfTheTail)
{
    Snapshot s;
    s.t.WallTail = 120;
    int16_t image = 5;
    autoplay::ShowSnapshotPiZiTile(s.client, image);
    EXPECT_EQ(s.Img(5).Width, 48);
    EXPECT_EQ(s.Img(5).Height, 35);
    EXPECT_EQ(s.Img(5).Top, s.Img(120).Top - 20);
    EXPECT_EQ(s.Img(5).PictureId(), Pic(table::TilePicIndex(3, 0x24)));
    s.t.WallTail = 10;
    autoplay::ShowSnapshotPiZiTile(s.client, image);
    EXPECT_EQ(s.Img(5).Width, 36);
    EXPECT_EQ(s.Img(5).Height, 50);
    EXPECT_EQ(s.Img(5).Top, s.Img(10).Top - 22);
}

// ---- a spectator joins a running hand ------------------------------------------

TEST(SpectatorJoin, TheRunningHandIsDrawnFromScratch)
{
    Table t;
    GameState& g = t.client.game;
    table::TableState& tab = t.client.table;
    window::MainForm& f = *t.client.MainForm;
    g.WatchMode = true;
    g.UserInfos[0].UserId = 1002; // watches seat bit 4
    g.UserInfos[0].SnapshotMark = 1;

    // The header: seat bit 4 deals; dice figures 3 and 5.
    t.Deliver(HeaderFrame(4, 3, 5, 0x25, 0x24));
    for (int i = 0; i < 4; ++i)
        t.Deliver(WatchRecord(i));
    ASSERT_FALSE(t.Failed());
    // The seating placed the wall from the dealer (view 0) and the dice.
    const int head = ((((0 + 13 - 3) % 4 + 4) % 4) * 17 + 3 + 5) * 2 % 136;
    ASSERT_EQ(tab.WallHead, head);
    ASSERT_EQ(tab.WallTail, (head + 134) % 136);
    EXPECT_EQ(g.Players[0].BankerMark, -1);
    auto at = [&](int k) { return (head + k) % 136; };

    // The seat frames, in any order: the watched player has a pong and ten
    // tiles, the others show melds and hold hidden tiles. 66 tiles are out
    // of the wall (the largest head count), five of them drawn from the
    // tail (the smallest tail figure, 130).
    t.Deliver(SeatFrame(8, 3, 66, 130, {0x15}, std::vector<int>(13, 0x11))); // view 3
    t.Deliver(SeatFrame(4, 4, 66, 131, {0x88, 0x88, 0x88},
                        {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27})); // view 0
    t.Deliver(SeatFrame(2, 2, 65, 132, {}, std::vector<int>(13, 0x11)));      // view 1
    EXPECT_EQ(g.TableSnapshotDone, 0);
    t.Deliver(SeatFrame(1, 3, 66, 130, {0x42, 0x43, 0x44}, std::vector<int>(10, 0x11))); // view 2
    ASSERT_FALSE(t.Failed());

    EXPECT_EQ(g.TableSnapshotDone, -1);
    EXPECT_EQ(g.UserInfos[0].SnapshotMark, 0);
    EXPECT_EQ(g.Players[0].HandCount, 10);
    EXPECT_EQ(g.Players[0].Slots[3].Kind, 3);
    EXPECT_EQ(f.MJ_Image[g.Players[0].Slots[7].Image].PictureId(), Pic(7));
    EXPECT_EQ(g.Players[3].RedLaid, 1);
    EXPECT_EQ(g.Players[1].HandCount, 13);
    EXPECT_EQ(g.Players[2].MeldEnd, 7);
    // 14 + 13 + 13 + 13 tiles, the indicator and 12 discards.
    EXPECT_EQ(g.SideCountC, 53 + 1 + 12);
    // The first five hand tiles laid (the right seat's) take the places the
    // tail gave, 134, 135, 132, 133 and 130; every other tile the head's, in
    // order: the indicator the 49th, the last discard the 61st.
    const int tailPlaces[5] = {134, 135, 132, 133, 130};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(g.Players[3].Slots[static_cast<std::size_t>(g.Players[3].HandFirst + k)].Image, at(tailPlaces[k]))
            << k;
    EXPECT_EQ(g.Players[3].Slots[static_cast<std::size_t>(g.Players[3].HandFirst + 5)].Image, at(1));
    EXPECT_EQ(tab.PiZiImage, at(48));
    EXPECT_EQ(f.MJ_Image[tab.PiZiImage].PictureId(), Pic(table::TilePicIndex(tab.WallTail / 34, 0x24)));
    EXPECT_EQ(tab.LastDiscardImage, at(60));
    EXPECT_EQ(tab.LastDiscardView, 3);
    EXPECT_TRUE(f.ZQ_Image.Visible);
    EXPECT_EQ(f.Zhuang.Caption, QStringLiteral("南"));
    // Every tile of the snapshot is on the table; the rest of the wall lies
    // face down from the new head on, the tail at the one place left of the
    // three stacks the tail drew from.
    for (int k = 0; k < 61; ++k)
        EXPECT_TRUE(f.MJ_Image[at(k)].Visible) << k;
    EXPECT_EQ(tab.WallHead, at(61));
    EXPECT_EQ(tab.WallTail, at(131));
    for (int k = 61; k < 130; ++k)
        EXPECT_EQ(f.MJ_Image[at(k)].PictureId(), Pic(36 * (at(k) / 34) + 8)) << k;
    EXPECT_EQ(f.MJ_Image[at(131)].PictureId(), Pic(36 * (at(131) / 34) + 8));
}

} // namespace
