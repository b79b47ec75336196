// The four seat results (kind 9) and the sixteen settlement frames (kind 17).
#include "table_fixture.h"

#include "results/result_forms.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

using namespace dispatch_test;

namespace {

// Views 0-3 hold seat bits 1, 8, 4, 2 after SeatFour(0).
constexpr std::array<int, 4> kBitOfView = {1, 8, 4, 2};

// Each test builds a fresh Seated, so no result counts, lists or countdowns carry over between
// cases; the helpers below deliver frames in view order 0-3, which decides which frame is the
// fourth.
struct Seated : Table {
    Seated() { SeatFour(0); }

    // Sends one kind-9 frame per view, with the amount split into a magnitude and a not-loss flag:
    // -10 goes out as 10 with flag 0, and 0 or 30 with flag 1. Only view 3's frame, the fourth
    // delivered, carries lastText; the other three carry a fixed text, so the fourth frame's text
    // is the one a test can observe.
    void FourResults(std::array<int64_t, 4> amounts, const QString& lastText = {})
    {
        for (int v = 0; v < 4; ++v) {
            const int64_t a = amounts[static_cast<std::size_t>(v)];
            const uint64_t bytes = static_cast<uint64_t>(a < 0 ? -a : a);
            Deliver(SeatResultFrame(kBitOfView[static_cast<std::size_t>(v)], bytes, a < 0 ? 0 : 1, 0,
                                    v == 3 ? lastText : QStringLiteral("早先")));
        }
    }

    // The sixteen settlement frames of a drawn hand: no amounts, the base
    // stake 10 (row 11) in coins (row 13).
    void DrawnSettlements()
    {
        // Frame k of a seat fills rows 4k to 4k+3. Frame 2's last word therefore lands in row
        // 4*2+3 = 11, and frame 3's second word in row 4*3+1 = 13. Frame 3's third word, row 14,
        // is 1, the sign of a zero amount.
        for (int v = 0; v < 4; ++v)
            for (int k = 0; k < 4; ++k)
                Deliver(SettlementFrame(kBitOfView[static_cast<std::size_t>(v)], k,
                                        k == 2 ? std::array<int, 4>{0, 0, 0, 10}
                                               : (k == 3 ? std::array<int, 4>{0, 1, 1, 0} : std::array<int, 4>{})));
    }

    // Frame k of view v carries the words 100v+4k to 100v+4k+3, so every row r of view v should
    // hold 100v+r; view 2, frame 1, word 3 lands in row 7 as 207. Row 14 is the exception and
    // carries the amount's sign.
    void SixteenSettlements(std::array<int64_t, 4> amounts)
    {
        for (int v = 0; v < 4; ++v)
            for (int k = 0; k < 4; ++k) {
                const int64_t a = amounts[static_cast<std::size_t>(v)];
                // Row 14 is the sign of the amount (byte 13 of the last frame).
                const int row14 = a >= 0 ? 1 : 0;
                // The magnitude and the gain flag give the amount, and 7 is the subtotal that the
                // full test expects in HandSubtotals.
                Deliver(SettlementFrame(kBitOfView[static_cast<std::size_t>(v)], k,
                                        {100 * v + 4 * k, 100 * v + 4 * k + 1, k == 3 ? row14 : 100 * v + 4 * k + 2,
                                         100 * v + 4 * k + 3},
                                        static_cast<uint64_t>(a < 0 ? -a : a), a >= 0, 7));
            }
    }
};

} // namespace

// ---- Kind 9 ----

struct AmountCase {
    // The test reads the eight bytes as a signed value and negates it when notLoss is 0, so all
    // ones with notLoss 1 decodes to -1, and with notLoss 0 to 1.
    uint64_t bytes; // bytes 16-23, little-endian
    int notLoss;    // Data(1)
    int32_t amount;
};

class SeatResultAmount : public testing::TestWithParam<AmountCase> {};

// Seat bit 8 is view 1, so the result lands in Players[1].
TEST_P(SeatResultAmount, DecodesTheSignedAmount)
{
    Seated t;
    t.Deliver(SeatResultFrame(8, GetParam().bytes, GetParam().notLoss, 0));
    EXPECT_FALSE(t.Failed());
    EXPECT_EQ(t.client.game.Players[1].HandAmount, GetParam().amount);
}

INSTANTIATE_TEST_SUITE_P(
    Kind9, SeatResultAmount,
    testing::Values(AmountCase{0x100, 1, 256}, AmountCase{0x100, 0, -256}, AmountCase{~uint64_t{0}, 1, -1},
                    AmountCase{~uint64_t{0}, 0, 1}, AmountCase{0x7FFFFFFF, 1, 2147483647},
                    AmountCase{uint64_t(-int64_t{0x7FFFFFFF}), 1, -2147483647}, AmountCase{0, 0, 0}));

// The accepted range is symmetric: -0x80000000 is the 32-bit minimum, yet it fails like
// +0x80000000, so only magnitudes up to 2147483647 decode.
class SeatResultAmountOutOfRange : public testing::TestWithParam<uint64_t> {};

TEST_P(SeatResultAmountOutOfRange, TakesTheFailurePath)
{
    Seated t;
    GameFrame f = SeatResultFrame(8, GetParam(), 1, 0);
    // The failure path copies byte 260 into EchoToken[0]; 0x33 makes that copy visible.
    f[260] = 0x33;
    t.Deliver(f);
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("fail control9 ")});
    EXPECT_TRUE(t.process.ended);
    EXPECT_EQ(t.lobby.commands.back(), platform::LobbyLink::kScRestore);
    EXPECT_EQ(t.client.core.EchoToken[0], 0x33);
}

INSTANTIATE_TEST_SUITE_P(Kind9, SeatResultAmountOutOfRange,
                         testing::Values(uint64_t{0x80000000}, uint64_t(-int64_t{0x80000000}),
                                         uint64_t{0x7FFFFFFFFFFFFFFF}, uint64_t{0x8000000000000000},
                                         uint64_t{0x8100000000000000}));

// Bytes above 128 have 256 subtracted: 200 gives -56 and 255 gives -1, while 128 itself stays 128.
struct FanCase {
    int byte;
    int fan;
};

class SeatResultFan : public testing::TestWithParam<FanCase> {};

TEST_P(SeatResultFan, AboveOneTwentyEightCountsBelowZero)
{
    Seated t;
    // Seat bit 4 is view 2, hence FanValues[2].
    t.Deliver(SeatResultFrame(4, 0, 1, GetParam().byte));
    EXPECT_EQ(t.client.results.FanValues[2], GetParam().fan);
}

INSTANTIATE_TEST_SUITE_P(Kind9, SeatResultFan,
                         testing::Values(FanCase{200, -56}, FanCase{128, 128}, FanCase{129, -127}, FanCase{0, 0},
                                         FanCase{255, -1}));

// The seeds show what one result clears. HoldBackFrame1[3] is zeroed. For seat bit 8 only view 1's
// lists, State 1 and State 1+4, are emptied, while State 2 keeps its item. ZhahuShown is reset,
// and the frame's byte 24 of 1 shows up as -1 in SeatFlags4[1].
TEST(Kind9, EveryResultArmsTheHoldBackAndClearsTheSeatsLists)
{
    Seated t;
    core::CoreState& s = t.client.core;
    s.HoldBackFrame1[3] = 45;
    t.client.Score->State[1]->AddItem(QStringLiteral("old"));
    t.client.Score->State[5]->AddItem(QStringLiteral("old"));
    t.client.Score->State[2]->AddItem(QStringLiteral("kept"));
    t.client.game.ZhahuShown = -1;
    GameFrame f = SeatResultFrame(8, 5, 1, 0);
    f[24] = 1;
    t.Deliver(f);
    EXPECT_TRUE(s.HoldBackArmed1 && s.HoldBackArmed2);
    EXPECT_EQ(s.HoldBackFrame1[3], 0);
    EXPECT_TRUE(s.KeepAliveHold);
    EXPECT_EQ(t.client.game.ZhahuShown, 0);
    EXPECT_EQ(t.client.Score->State[1]->ListCount(), 0);
    EXPECT_EQ(t.client.Score->State[5]->ListCount(), 0);
    EXPECT_EQ(t.client.Score->State[2]->ListCount(), 1);
    EXPECT_EQ(t.client.game.SeatFlags4[1], -1);
    EXPECT_EQ(t.client.game.ResultFrameCount, 1);
}

// A drawn hand's end waits for its settlement: the seat results name the
// score window's seats at once, and the sheet, the history row and the
// ready countdown follow the sixteenth settlement frame.
TEST(Kind9, ADrawnHandsSheetAndReadyCountdownFollowItsSettlement)
{
    // A drawn hand's four results alone leave InGame at -1, start no ready countdown and add no
    // history row; the sixteenth settlement frame then does all three, with RoundNo 3 as the
    // history row.
    Seated t;
    GameState& g = t.client.game;
    g.InGame = -1;
    g.RoundNo = 3;
    t.client.results.HandResultText = QStringLiteral("earlier");
    t.FourResults({0, 0, 0, 0});
    EXPECT_FALSE(t.Failed());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.client.Score->ID[i].Caption, g.UserInfos[static_cast<std::size_t>(i)].Nickname);
        EXPECT_EQ(t.client.Score->State[static_cast<std::size_t>(i)]->ListCount(), 0);
    }
    EXPECT_EQ(t.client.Hero->Num->ListCount(), 0);
    EXPECT_FALSE(t.client.core.SchedReady.On);
    EXPECT_EQ(g.InGame, -1);

    t.DrawnSettlements();
    EXPECT_FALSE(t.Failed());
    EXPECT_EQ(g.InGame, 0);
    // A drawn hand leaves the earlier result text in place.
    EXPECT_EQ(t.client.results.HandResultText, QStringLiteral("earlier"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.client.Score->State[static_cast<std::size_t>(i)]->List(0), QStringLiteral("      黄  庄"));
        EXPECT_EQ(t.client.Score->State[static_cast<std::size_t>(i)]->List(2), QStringLiteral("   房间底金： 10"));
        EXPECT_EQ(t.client.Score->State[static_cast<std::size_t>(i + 4)]->ListCount(), 1);
        EXPECT_EQ(t.client.Score->State[static_cast<std::size_t>(i + 4)]->List(0), QStringLiteral("最终分：0金币"));
        EXPECT_EQ(t.client.Hero->Grade[static_cast<std::size_t>(i)]->ListCount(), 1);
        EXPECT_EQ(t.client.Hero->Grade[static_cast<std::size_t>(i)]->List(0), QStringLiteral("        0金币"));
        EXPECT_EQ(t.client.Score->ID[i].Caption, g.UserInfos[static_cast<std::size_t>(i)].Nickname);
    }
    EXPECT_EQ(t.client.Hero->Num->ListCount(), 1);
    EXPECT_EQ(t.client.Hero->Num->List(0), QStringLiteral("           3"));
    window::MainForm& f = *t.client.MainForm;
    EXPECT_EQ(f.Sysmsg[0]->List(0), QStringLiteral("请点击【继续】按钮继续游戏！"));
    EXPECT_EQ(f.Sysmsg[1]->List(0), QStringLiteral("游戏将在15秒内开始"));
    EXPECT_TRUE(t.client.core.SchedReady.On);
    EXPECT_EQ(g.Countdown, 15);
    EXPECT_EQ(f.Number.Caption, QStringLiteral("15"));
    EXPECT_TRUE(f.Number.Visible && f.Time_Img.Visible);
    EXPECT_FALSE(t.client.core.KeepAliveHold);
    // The score window opens as after every hand.
    EXPECT_EQ(t.client.results.ScorePending, -1);
    EXPECT_TRUE(f.Img_chip_bt.Enabled);
    EXPECT_EQ(f.Img_chip_bt.Tag, QStringLiteral("0"));
}

// A spectator still gets the history row, but no ready countdown, and the keep-alive hold is
// released.
TEST(Kind9, ASpectatorsDrawnHandStartsNoCountdown)
{
    Seated t;
    t.client.game.WatchMode = true;
    t.FourResults({0, 0, 0, 0});
    t.DrawnSettlements();
    EXPECT_EQ(t.client.Hero->Num->ListCount(), 1);
    EXPECT_FALSE(t.client.core.SchedReady.On);
    EXPECT_FALSE(t.client.core.KeepAliveHold);
}

// Results without settlement frames start no countdown even for a won hand.
TEST(Kind9, TheResultTextComesFromTheFourthFrame)
{
    Seated t;
    t.FourResults({30, -10, -10, -10}, QStringLiteral("自摸"));
    EXPECT_EQ(t.client.results.HandResultText, QStringLiteral("自摸"));
    EXPECT_FALSE(t.client.core.SchedReady.On);
}

// The text field is the 20 bytes 36 to 55; with no zero in it the reading stops at the field's
// end, so the 'y' at byte 56 is left out.
TEST(Kind9, AResultTextWithoutAZeroEndsAtItsField)
{
    Seated t;
    t.FourResults({30, -10, -10, 0});
    GameFrame f = SeatResultFrame(2, 0, 1, 0);
    for (int i = 36; i <= 55; ++i)
        f[static_cast<std::size_t>(i)] = 'x';
    f[56] = 'y';
    // Resetting the count to 3 makes this frame the fourth again, the one whose text is kept.
    t.client.game.ResultFrameCount = 3;
    t.Deliver(f);
    EXPECT_EQ(t.client.results.HandResultText, QString(20, QLatin1Char('x')));
}

TEST(Kind9, ZeroBytesInsideTheTextAreBlanks)
{
    Seated t;
    GameFrame f = SeatResultFrame(2, 9, 1, 0);
    Put(f, 36, QByteArray("ab\0\0cd", 6));
    t.client.game.ResultFrameCount = 3;
    t.Deliver(f);
    EXPECT_EQ(t.client.results.HandResultText, QStringLiteral("ab  cd"));
}

// The ring is drained first so that Queued holds only what the results send.
TEST(Kind9, ADeferredPurchaseGoesOutAtTheFourthFrame)
{
    Seated t;
    t.client.rewards.DeferredBuyOn = -1;
    t.client.rewards.DeferredBuy = 0x01020304;
    while (t.client.core.SendRing.HasFrame())
        t.client.core.SendRing.PopFrame();
    t.FourResults({10, -10, 0, 0});
    const std::vector<GameFrame> sent = t.Queued();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 93);
    EXPECT_EQ(sent[0][16], 2);
    // The purchase value 0x01020304 sits little-endian in bytes 21 to 24: 0x04 at 21 up to 0x01 at
    // 24.
    EXPECT_EQ(sent[0][17], 3);
    EXPECT_EQ(sent[0][21], 0x04);
    EXPECT_EQ(sent[0][24], 0x01);
    EXPECT_EQ(t.client.rewards.DeferredBuyOn, 0);
    EXPECT_EQ(t.client.rewards.DeferredBuy, 0);
}

// A picture index that is not a number fails the drawn hand's end, which reads the avatar numbers.
TEST(Kind9, ADrawnHandWithoutAvatarNumbersTakesTheFailurePath)
{
    Seated t;
    t.client.results.SeatNamePics[2].PicIndex = QStringLiteral("x");
    t.FourResults({0, 0, 0, 0});
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("fail control9 ")});
}

class SeatResultBadSeat : public testing::TestWithParam<int> {};

TEST_P(SeatResultBadSeat, TakesTheFailurePath)
{
    Seated t;
    t.Deliver(SeatResultFrame(GetParam(), 1, 1, 0));
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("fail control9 ")});
    EXPECT_EQ(t.client.game.ResultFrameCount, 0);
}

// Zero and the multi-bit values 3, 12 and 15 are not seat bits; the frame fails before it is
// counted.
INSTANTIATE_TEST_SUITE_P(Kind9, SeatResultBadSeat, testing::Values(0, 3, 12, 15));

// ---- Kind 17 ----

TEST(Kind17, SixteenFramesFillEveryColumnAndHandOverToTheScoreSheet)
{
    Seated t;
    GameState& g = t.client.game;
    t.FourResults({30, -10, -10, -10}, QStringLiteral("自摸"));
    // Set so the test can see the score sheet's handover release it.
    t.client.core.KeepAliveHold = true;
    t.SixteenSettlements({30, -10, -10, -10});
    EXPECT_FALSE(t.Failed());
    for (int v = 0; v < 4; ++v) {
        const auto& column = g.HandResult[static_cast<std::size_t>(v)];
        for (int r = 0; r < 16; ++r) {
            if (r == 14)
                continue;
            ASSERT_EQ(column[static_cast<std::size_t>(r)], 100 * v + r) << "view " << v << " row " << r;
        }
        // Row 14 holds the sign: only view 0, with +30, gets 1.
        EXPECT_EQ(column[14], v == 0 ? 1 : 0);
        // Row 16 counts a seat's settlement frames, 4 each here.
        EXPECT_EQ(column[16], 4);
        EXPECT_EQ(g.HandSubtotals[static_cast<std::size_t>(v)], 7);
    }
    EXPECT_EQ(g.HandAmounts, (std::array<double, 4>{30, -10, -10, -10}));
    EXPECT_EQ(g.ResultFrameCount, 4);
    EXPECT_EQ(g.SettlementFrameCount, 16);
    EXPECT_EQ(t.client.rewards.PropHandEndDue, -1);
    // The score sheet took over: its lists and the ready countdown.
    EXPECT_TRUE(t.client.core.SchedReady.On);
    EXPECT_FALSE(t.client.core.KeepAliveHold);
    EXPECT_EQ(g.Countdown, 15);
    EXPECT_EQ(t.client.Score->State[4]->ListCount(), 1);
    EXPECT_EQ(t.client.Hero->Grade[0]->ListCount(), 1);
    EXPECT_EQ(t.client.MainForm->Level[1].Caption, QStringLiteral("新手"));
}

// At a table whose game cannot go on (a player left, a notice came) the
// hand's end arms no ready countdown, so no ready command goes out by
// itself; the start button leads back to the lobby instead, and both prompt
// lines say so rather than promising another game.
TEST(HandEnd, AtATableWhoseGameCannotGoOnNoReadyCountdownStartsAndNoneIsPromised)
{
    // Each case runs a drawn or a won hand's end, with or without LeaveAfterHand, on a fresh
    // table.
    struct Case {
        const char* name;
        bool drawn;
        bool leaveAfterHand;
    };
    for (const Case& k : {Case{"drawn", true, false}, Case{"drawn, leaving", true, true},
                          Case{"won", false, false}, Case{"won, leaving", false, true}}) {
        Seated t;
        t.client.core.LeaveAfterHand = k.leaveAfterHand;
        if (k.drawn) {
            t.FourResults({0, 0, 0, 0});
            t.DrawnSettlements();
        } else {
            t.FourResults({30, -10, -10, -10}, QStringLiteral("自摸"));
            t.SixteenSettlements({30, -10, -10, -10});
        }
        EXPECT_FALSE(t.Failed()) << k.name;
        EXPECT_EQ(t.client.core.SchedReady.On, !k.leaveAfterHand) << k.name;
        EXPECT_EQ(t.client.game.AnNiuPressed[2], 0) << k.name << ": the start button works";
        EXPECT_TRUE(t.client.core.LeaveAfterHand == k.leaveAfterHand) << k.name;
        const window::MainForm& f = *t.client.MainForm;
        ASSERT_EQ(f.Sysmsg[1]->ListCount(), 1) << k.name;
        EXPECT_EQ(f.Sysmsg[1]->List(0), k.leaveAfterHand ? QStringLiteral("本桌游戏无法继续，点击【继续】按钮返回游戏大厅")
                                                         : QStringLiteral("游戏将在15秒内开始"))
            << k.name;
        ASSERT_EQ(f.Sysmsg[0]->ListCount(), 1) << k.name;
        EXPECT_EQ(f.Sysmsg[0]->List(0), k.leaveAfterHand ? QStringLiteral("请点击【继续】按钮返回游戏大厅！")
                                                         : QStringLiteral("请点击【继续】按钮继续游戏！"))
            << k.name;
    }
}

// The fifth frame, k 4, stores no rows, yet the row-16 counter still rises to 5; row 12 keeps
// frame 3's first word, 3.
TEST(Kind17, AFifthFrameOfASeatStoresNoRows)
{
    Seated t;
    for (int k = 0; k < 5; ++k)
        t.Deliver(SettlementFrame(8, k, {k, k, k, k}));
    EXPECT_EQ(t.client.game.HandResult[1][12], 3);
    EXPECT_EQ(t.client.game.HandResult[1][16], 5);
}

// Each row is a signed 16-bit word, so -1 and -32768 come back negative.
TEST(Kind17, TheRowsAreSignedWords)
{
    Seated t;
    t.Deliver(SettlementFrame(4, 0, {-1, -300, 32767, -32768}));
    const auto& column = t.client.game.HandResult[2];
    EXPECT_EQ(column[0], -1);
    EXPECT_EQ(column[1], -300);
    EXPECT_EQ(column[2], 32767);
    EXPECT_EQ(column[3], -32768);
}

TEST(Kind17, ByteThirteenGivesTheAmountItsSign)
{
    for (bool gain : {true, false}) {
        Seated t;
        t.client.game.SettlementFrameCount = 3;
        t.Deliver(SettlementFrame(4, 3, {0, 0, 0, 0}, 0x0123456789AB, gain));
        // With the flag cleared the same magnitude 0x0123456789AB comes back negated.
        EXPECT_EQ(t.client.game.HandAmounts[2], (gain ? 1 : -1) * double(0x0123456789AB));
    }
}

TEST(Kind17, AmountsOfSixtyFourBitsNeedNoLimit)
{
    Seated t;
    t.client.game.SettlementFrameCount = 3;
    GameFrame f = SettlementFrame(4, 3, {0, 0, 0, 0}, 0, true, ~uint64_t{0});
    // Read as a signed value, 0xFEFFFFFFFFFFFFFF is -0x0100000000000000 = -72057594037927936. The
    // gain flag keeps it negative, while the all-ones subtotal is read unsigned as
    // 18446744073709551615, and neither is clamped.
    PutLE(f, 16, 0xFEFFFFFFFFFFFFFF, 8); // -(0x0100000000000000)
    t.Deliver(f);
    EXPECT_FALSE(t.Failed());
    EXPECT_EQ(t.client.game.HandAmounts[2], -72057594037927936.0);
    EXPECT_EQ(t.client.game.HandSubtotals[2], 18446744073709551615.0);
}

struct CapCase {
    int byte14;
    int byte87;
    int16_t before;
    int16_t cap;
};

class SettlementCapClass : public testing::TestWithParam<CapCase> {};

// The cases as observed: byte 14 of 0x01 gives 1, 0x03 gives 2, 0x06 gives 4 and 0x0F gives 8.
// With byte 87 set to 1, 0x06 gives 16. Bytes 0x10 and 0x00 leave the earlier class unchanged.
TEST_P(SettlementCapClass, TheFourthFrameOfASeatFixesIt)
{
    Seated t;
    t.client.game.CapClass[1] = GetParam().before;
    t.client.game.SettlementFrameCount = 3;
    GameFrame f = SettlementFrame(8, 3, {0, 0, 0, 0});
    f[14] = static_cast<uint8_t>(GetParam().byte14);
    f[87] = static_cast<uint8_t>(GetParam().byte87);
    t.Deliver(f);
    EXPECT_EQ(t.client.game.CapClass[1], GetParam().cap);
}

INSTANTIATE_TEST_SUITE_P(Kind17, SettlementCapClass,
                         testing::Values(CapCase{0x06, 0, 0, 4}, CapCase{0x06, 1, 0, 16}, CapCase{0x10, 0, 2, 2},
                                         CapCase{0x01, 0, 0, 1}, CapCase{0x03, 0, 0, 2}, CapCase{0x0F, 0, 0, 8},
                                         CapCase{0x00, 0, 4, 4}));

// Row 0 of 0x0108 makes frame 0 carry a special win's GBK text from byte 16.
TEST(Kind17, TheTextOfASpecialWin)
{
    Seated t;
    GameFrame f = SettlementFrame(8, 0, {0x0108, 0, 0, 0});
    Put(f, 16, QByteArray("ab\xBA\xFA", 4)); // "ab" and 胡
    t.Deliver(f);
    EXPECT_EQ(t.client.results.WinText, QStringLiteral("ab胡"));
}

// The text field is bytes 16 to 77, 62 characters. The subtotal after it is all 'A' bytes, so
// reading past the field would append 'A's.
TEST(Kind17, ASpecialWinTextWithoutAZeroStopsBeforeTheSubtotal)
{
    Seated t;
    GameFrame f = SettlementFrame(8, 0, {0x0108, 0, 0, 0}, 0, true, 0x4141414141414141);
    for (int i = 16; i < 78; ++i)
        f[static_cast<std::size_t>(i)] = 'w';
    t.Deliver(f);
    EXPECT_EQ(t.client.results.WinText, QString(62, QLatin1Char('w')));
}

// The title field is bytes 24 to 39, eight two-byte GBK characters, so the character set at bytes
// 40 and 41 must not appear.
TEST(Kind17, ALevelTitleOfEightCharactersNeedsNoZero)
{
    Seated t;
    t.client.game.SettlementFrameCount = 3;
    GameFrame f = SettlementFrame(8, 3, {0, 0, 0, 0});
    PutGbk(f, 24, QStringLiteral("一二三四五六七八"));
    f[40] = 0xB0, f[41] = 0xA1; // past the field
    t.Deliver(f);
    EXPECT_EQ(t.client.game.UserInfos[1].LevelText, QStringLiteral("一二三四五六七八"));
}

// Bit value 6 names two seats, so the frame fails and no seat's row-16 counter moves.
TEST(Kind17, ABadSeatBitTakesTheFailurePath)
{
    Seated t;
    t.Deliver(SettlementFrame(6, 0, {1, 2, 3, 4}));
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("fail control17 ")});
    for (const auto& column : t.client.game.HandResult)
        EXPECT_EQ(column[16], 0);
}
