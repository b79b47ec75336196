/*
 * Tests the item bag service: decoding the whole-bag frame (kind 85) and the one-goods change
 * frame (kind 86), splitting counts into display stacks, and the bag window with its pages, hover
 * pictures and bank button. BagFrame and ChangeFrame build frames byte by byte, and BagTable sets
 * up a match with a goods catalogue and the chip panel. Each test delivers frames through the
 * fixture and checks c.services.MyGoods, GoodsStacks and the widgets. Both lists keep an empty
 * entry at index 0, so real entries start at 1.
 */
#include "services/item_bag.h"
#include "match/match.h"
#include "rewards/chip_panel.h"
#include "support/frame_builder.h"
#include "services/service_fixture.h"
#include "widgets/picture_tile.h"

#include <gtest/gtest.h>

using testing_support::PutLE;
using testing_support::ServerFrame;
using testing_support::ServiceTable;
using services::GoodsStack;

namespace {

// Byte 16 holds the entry count, which is the real number unless announced is given. Each entry
// then takes six bytes from byte 17: a two-byte little-endian id and a four-byte count. Entries
// that would pass the frame's end are dropped, so a large announced count can outrun the data
// present.
protocol::GameFrame BagFrame(const std::vector<std::pair<int, uint32_t>>& entries, int announced = -1)
{
    protocol::GameFrame f = ServerFrame(85);
    f[16] = static_cast<uint8_t>(announced >= 0 ? announced : static_cast<int>(entries.size()));
    int at = 17;
    for (const auto& [id, count] : entries) {
        if (at + 6 > static_cast<int>(f.size()))
            break; // a count past the table names entries the frame cannot hold
        PutLE(f, at, static_cast<uint64_t>(id), 2);
        PutLE(f, at + 2, count, 4);
        at += 6;
    }
    return f;
}

// The goods id goes in bytes 16 and 17 and its new count in bytes 18 to 21, both little-endian.
protocol::GameFrame ChangeFrame(int id, uint32_t count)
{
    protocol::GameFrame f = ServerFrame(86);
    PutLE(f, 16, static_cast<uint64_t>(id), 2);
    PutLE(f, 18, count, 4);
    return f;
}

// A table with a catalogue of goods 1 to 20 (goods 99 unknown) and the bag
// button wired.
struct BagTable : ServiceTable {
    // The catalogue entries are added after InitMatch, each priced 200 with a picture from
    // GoodsPicId. Goods above 20, such as 99, therefore stay unknown.
    BagTable()
    {
        match::InitMatch(c);
        for (int id = 1; id <= 20; ++id) {
            match::GoodsItem g;
            g.id = id;
            g.na = QStringLiteral("goods%1").arg(id);
            g.des = QStringLiteral("about %1").arg(id);
            g.PicId = match::GoodsPicId(id);
            g.price = 200;
            c.match.tables.GoodsInfo.push_back(g);
        }
        rewards::InitChipPanel(c);
    }
    services::GoodsForm& Bag() { return services::GoodsWindow(c); }
    // Skips the empty slot at index 0 and returns the stack counts in order.
    std::vector<int32_t> StackCounts() const
    {
        std::vector<int32_t> out;
        for (std::size_t i = 1; i < c.services.GoodsStacks.size(); ++i)
            out.push_back(c.services.GoodsStacks[i].Count);
        return out;
    }
    // isVisibleTo asks whether a tile would show if the bag window were shown, so the count holds
    // whether the window is open or closed.
    int ShownTiles()
    {
        int n = 0;
        for (widgets::IPic* tile : Bag().iPic1)
            n += tile->isVisibleTo(&Bag());
        return n;
    }
};

// The last entry starts at 17 + 41*6 = 263, so its count fills bytes 265 to 268, and entry 42
// reads back as id 42, count 100 + 41 = 141. Its third field is 0 because goods 42 is outside the
// catalogue. The change frame reads its largest id and largest positive count unchanged.
TEST(BagFrames, FortyTwoEntriesAreReadAndMoreAreMalformed)
{
    std::vector<std::pair<int, uint32_t>> entries;
    for (int k = 0; k < 42; ++k)
        entries.emplace_back(k + 1, static_cast<uint32_t>(k + 100));
    const auto bag = services::DecodeMyGoods(BagFrame(entries));
    ASSERT_EQ(bag.size(), 43u);
    EXPECT_EQ(bag[42], (GoodsStack{42, 141, 0})); // its count ends at byte 268
    EXPECT_EQ(services::DecodeGoodsChange(ChangeFrame(0xFFFF, 0x7FFFFFFF)), (std::pair<int32_t, int32_t>{65535, 0x7FFFFFFF}));
}

// Each case starts from a bag holding goods 3 with count 5, then delivers a bad frame. The bag
// must keep its old contents, the process must end, and one dialog must name byte 3 of the bad
// frame. An announced count above 42 is refused whether or not the entries are present, and so is
// any count whose top bit is set.
TEST(BagFrames, MalformedFramesTakeTheFailurePathAndLeaveTheBagAsItWas)
{
    std::vector<std::pair<int, uint32_t>> many(43, {1, 1});
    const struct {
        const char* what;
        protocol::GameFrame frame;
    } cases[] = {
        {"43 entries", BagFrame(many)},
        {"255 entries", BagFrame(many, 255)},
        {"a bag count with its top bit set", BagFrame({{3, 5}, {4, 0x80000000u}})},
        {"a changed count with its top bit set", ChangeFrame(3, 0x90000000u)},
    };
    for (const auto& k : cases) {
        BagTable t;
        t.Deliver(BagFrame({{3, 5}}));
        t.Deliver(k.frame);
        EXPECT_EQ(t.c.services.MyGoods, (std::vector<GoodsStack>{{}, {3, 5, 3}})) << k.what;
        EXPECT_TRUE(t.t.process.ended) << k.what;
        EXPECT_EQ(t.t.dialogs.texts, QStringList{QStringLiteral("fail control%1 ").arg(k.frame[3])}) << k.what;
    }
}

struct SplitCase {
    int32_t count;
    std::vector<int32_t> stacks;
};
class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// The bag holds a single stack of goods 3 after the empty slot, so the split shows how one count
// is cut.
TEST_P(SplitTest, CutsIntoStacksOfAtMostSixNines)
{
    const std::vector<GoodsStack> bag{{}, {3, GetParam().count, 1}};
    std::vector<int32_t> counts;
    const std::vector<GoodsStack> stacks = services::SplitItemStacks(bag);
    for (std::size_t i = 1; i < stacks.size(); ++i)
        counts.push_back(stacks[i].Count);
    EXPECT_EQ(counts, GetParam().stacks);
}

// Whole stacks of 999999 come first and the remainder last, and a zero count gives no stack at
// all. For example, 2147483647 = 2147 * 999999 + 485794.
INSTANTIATE_TEST_SUITE_P(Cases, SplitTest,
                         ::testing::Values(SplitCase{2000000, {999999, 999999, 2}}, SplitCase{1999998, {999999, 999999}},
                                           SplitCase{999999, {999999}}, SplitCase{1, {1}}, SplitCase{0, {}},
                                           SplitCase{2147483647, [] {
                                               std::vector<int32_t> v(2147, 999999);
                                               v.push_back(485794);
                                               return v;
                                           }()}));

// Goods 3 appears twice, goods 99 is unknown, and goods 5 has count 0. MyGoods keeps all four
// entries, but stacks are made only for the counts 7 and 9 of goods 3. GetMyGoodsCount returns the
// first match, so goods 3 gives 7, not 16.
TEST(ItemBag, WholeBagShowsTheButtonAndKnownGoodsOnly)
{
    BagTable t;
    t.f.Bank.SetVisible(false);
    t.Deliver(BagFrame({{3, 7}, {99, 4}, {3, 9}, {5, 0}}));
    EXPECT_TRUE(t.f.Bank.Visible);
    // Frame order, repeats included; goods 99 has no catalogue entry.
    EXPECT_EQ(t.c.services.MyGoods, (std::vector<GoodsStack>{{}, {3, 7, 3}, {99, 4, 0}, {3, 9, 3}, {5, 0, 5}}));
    EXPECT_EQ(t.StackCounts(), (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(services::GetMyGoodsCount(t.c.services.MyGoods, 3), 7);
    EXPECT_EQ(services::GetMyGoodsCount(t.c.services.MyGoods, 99), 4);
    EXPECT_EQ(t.c.rewards.Bets.Lb_mysmoke.Caption, "7");
    // A bag of none still shows the button and clears the window.
    t.f.Bank.SetVisible(false);
    t.Deliver(BagFrame({}));
    EXPECT_TRUE(t.f.Bank.Visible);
    EXPECT_EQ(t.ShownTiles(), 0);
    EXPECT_TRUE(t.Bag().LblshowPage.Caption.isEmpty());
    EXPECT_FALSE(t.Bag().ImgPage[0].Visible);
}

// A change to count 0 removes the entry and keeps the order of the rest. A known id is updated in
// place, and a new id is appended at the end.
TEST(ItemBag, ChangesUpdateAppendAndRemoveInOrder)
{
    BagTable t;
    t.Deliver(BagFrame({{1, 1}, {2, 2}, {5, 5}, {6, 6}}));
    t.Deliver(ChangeFrame(2, 0));
    EXPECT_EQ(t.c.services.MyGoods, (std::vector<GoodsStack>{{}, {1, 1, 1}, {5, 5, 5}, {6, 6, 6}}));
    t.Deliver(ChangeFrame(5, 50));
    t.Deliver(ChangeFrame(7, 3));
    t.Deliver(ChangeFrame(8, 0)); // not in the bag, count 0: nothing
    EXPECT_EQ(t.c.services.MyGoods, (std::vector<GoodsStack>{{}, {1, 1, 1}, {5, 50, 5}, {6, 6, 6}, {7, 3, 7}}));
    EXPECT_EQ(t.StackCounts(), (std::vector<int32_t>{1, 50, 6, 3}));
}

TEST(ItemBag, ChangeBeforeAnyBagWorksOnTheEmptyBag)
{
    BagTable t;
    t.Deliver(ChangeFrame(3, 4));
    EXPECT_EQ(t.c.services.MyGoods, (std::vector<GoodsStack>{{}, {3, 4, 3}}));
}

// The prompt stays hidden when the count of goods 4 falls from 2 to 1, and shows when it rises
// from 1 to 3.
TEST(ItemBag, MoreVideoGoodsBringTheVideoPrompt)
{
    BagTable t;
    t.Deliver(BagFrame({{4, 2}}));
    t.Deliver(ChangeFrame(4, 1));
    EXPECT_FALSE(t.f.pic_gskh_back->isVisible());
    t.Deliver(ChangeFrame(4, 3));
    EXPECT_TRUE(t.f.pic_gskh_back->isVisible());
}

// Nine goods fill two pages of eight. ImgPage[0] steps back, ImgPage[1] steps forward, and Tag
// holds the current page number as text.
TEST(ItemBag, PagesOfEightAndThePageButtons)
{
    BagTable t;
    t.Deliver(BagFrame({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}));
    ServiceTable::Click(t.f.pic1, t.f.Bank);
    services::GoodsForm& bag = t.Bag();
    ASSERT_TRUE(bag.isVisible());
    EXPECT_EQ(bag.LblshowPage.Caption, "1/2");
    EXPECT_EQ(t.ShownTiles(), 8);
    EXPECT_EQ(bag.iPic1[0]->text(), "1");
    EXPECT_EQ(bag.iPic1[0]->toolTip(), "about 1");
    ServiceTable::Click(&bag, bag.ImgPage[0]); // previous on page 1: nothing
    EXPECT_EQ(bag.LblshowPage.Caption, "1/2");
    ServiceTable::Click(&bag, bag.ImgPage[1]);
    EXPECT_EQ(bag.LblshowPage.Caption, "2/2");
    EXPECT_EQ(t.ShownTiles(), 1);
    EXPECT_EQ(bag.Tag, "2");
    ServiceTable::Click(&bag, bag.ImgPage[1]); // next on the last page: nothing
    EXPECT_EQ(bag.LblshowPage.Caption, "2/2");
    // The stacks drop to one page: the window follows to the last page.
    t.Deliver(ChangeFrame(9, 0));
    EXPECT_EQ(bag.LblshowPage.Caption, "1/1");
    EXPECT_EQ(bag.Tag, "1");
    // Hover pictures, and the surface puts them back.
    testing_support::MoveOver(&bag, testing_support::CentreOf(bag.ImgPage[1]));
    // Resource 643 is the next button's hover picture, and 642 is its normal picture.
    EXPECT_EQ(bag.ImgPage[1].GetPicture().resourceId, 643);
    testing_support::MoveOver(&bag, QPoint(150, 30));
    EXPECT_EQ(bag.ImgPage[1].GetPicture().resourceId, 642);
    ServiceTable::Click(&bag, bag.Imgclose);
    EXPECT_FALSE(bag.isVisible());
    // The bank button toggles the window: a click while it is shown hides it.
    ServiceTable::Click(t.f.pic1, t.f.Bank);
    EXPECT_TRUE(bag.isVisible());
    ServiceTable::Click(t.f.pic1, t.f.Bank);
    EXPECT_FALSE(bag.isVisible());
}

TEST(ItemBag, BankHoverAndTheChatBarPutItBack)
{
    BagTable t;
    testing_support::MoveOver(t.f.pic1, testing_support::CentreOf(t.f.Bank));
    // BankHoverShown reads -1 while the hover picture is up and returns to 0 once the pointer
    // reaches the bar.
    EXPECT_EQ(t.c.services.BankHoverShown, -1);
    EXPECT_EQ(t.f.Bank.GetPicture().resourceId, services::kBankHover);
    // A point of the chat bar that no control on it covers.
    QPoint bar;
    // Walks along a row five pixels below the bar's top until ControlAt returns the bar itself.
    for (int x = static_cast<int>(t.f.imgLocation.Left); bar.isNull() && x < t.f.imgLocation.Left + t.f.imgLocation.Width; ++x)
        if (t.f.pic1->ControlAt(static_cast<float>(x), t.f.imgLocation.Top + 5) == &t.f.imgLocation)
            bar = QPoint(x, static_cast<int>(t.f.imgLocation.Top + 5));
    ASSERT_FALSE(bar.isNull());
    testing_support::MoveOver(t.f.pic1, bar);
    EXPECT_EQ(t.c.services.BankHoverShown, 0);
    EXPECT_EQ(t.f.Bank.GetPicture().resourceId, services::kBankNormal);
}

// InitMatch shrinks both lists back to the single empty slot, so the count of any goods then reads
// 0.
TEST(ItemBag, MatchSetUpEmptiesTheBag)
{
    BagTable t;
    t.Deliver(BagFrame({{3, 5}}));
    match::InitMatch(t.c);
    EXPECT_EQ(t.c.services.MyGoods.size(), 1u);
    EXPECT_EQ(t.c.services.GoodsStacks.size(), 1u);
    EXPECT_EQ(services::GetMyGoodsCount(t.c.services.MyGoods, 3), 0);
}

} // namespace
