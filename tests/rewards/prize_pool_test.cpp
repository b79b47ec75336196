// Prize notices (kind 95): their layouts, the prize pool's digits and their
// roll, the hand's prize, the wealth label and the notices; the pool query.

#include "bets_fixture.h"
#include "chat/talk_form.h"
#include "core/numeric.h"
#include "core/scheduler.h"
#include "platform/gbk.h"
#include "rewards/jade.h"
#include "rewards/prize_pool.h"
#include "widgets/marquee.h"
#include "widgets/sprite_sheet.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using testing_support::BetTable;
using testing_support::ServerFrame;

namespace {

// A kind-95 frame of a mode whose text starts at `textAt`.
protocol::GameFrame Notice(int mode, const QByteArray& text, int textAt)
{
    // Builds a kind-95 frame byte by byte: the mode goes low byte first into bytes 16 and 17, so
    // mode 0x8001 puts 0x01 at 16 and 0x80 at 17.
    protocol::GameFrame f = ServerFrame(95);
    f[16] = static_cast<uint8_t>(mode & 0xFF);
    f[17] = static_cast<uint8_t>(mode >> 8);
    // The copy stops at the frame's last byte, so a 300-byte text fills only what fits, and no
    // zero byte is written after it.
    for (int i = 0; i < text.size() && textAt + i < protocol::kFrameSize; ++i)
        f[static_cast<std::size_t>(textAt + i)] = static_cast<uint8_t>(text[i]);
    return f;
}
// Encodes the text as GBK; modes 7 and 8 place it at byte 19, leaving byte 18 alone, and every
// other mode places it at byte 18.
protocol::GameFrame Notice(int mode, const QString& text)
{
    const bool skip = mode == 7 || mode == 8;
    return Notice(mode, platform::gbk::Encode(text), skip ? 19 : 18);
}

// The pool as the strip shows it: the captions of the visible labels.
QString PoolShown(rewards::BetsState& b)
{
    // Only the visible labels count, so a nine-digit pool shown on the twelve labels reads as its
    // nine digits, with the hidden leading places left out.
    QString s;
    for (int i = 0; i < b.Lb_prize.Count(); ++i)
        if (b.Lb_prize[i].Visible)
            s += b.Lb_prize[i].Caption;
    return s;
}

// The bets table with the jade task set up, whose Run drives the scheduler tick directly instead
// of through the event loop.
struct PoolTable : BetTable {
    PoolTable() { rewards::InitJadeTask(c); }
    // Scheduler ticks 50 ms apart until `ms` have passed.
    void Run(int ms)
    {
        // Each pass moves the fake clock on 50 ms and then runs one tick, so Run(250) runs five
        // ticks and a length that is not a multiple of 50 gets one extra tick.
        for (int done = 0; done < ms; done += 50) {
            t.clock.Advance(50);
            core::TimerBong_Timer(c);
        }
    }
};

} // namespace

TEST(SchedulerTick, TheMatchClockRunsBeforeTheRewardSteps)
{
    PoolTable t;
    Client& c = t.c;
    // A running match clock, due for its once-a-second step.
    c.match.MatchPanelReady = -1;
    c.match.ServerClock = 1'800'000'000u;
    c.match.ClockSyncTick = c.match.ClockStepTick = 1;
    c.game.InputEnabled = -1;
    // A lottery prize about to roll.
    c.rewards.LotteryPending = -1;
    c.rewards.MyPrizeRolling = -1;
    c.rewards.MyPrizeRollState = 0;
    // The clock moves on by one with each read, so the tick stamps taken later in the same tick
    // are larger; the order of the two stamps shows which step ran first.
    t.t.clock.ms = 5000;
    t.t.clock.stepPerRead = 1;
    core::TimerBong_Timer(c);
    // One tick moves the prize roll from state 0 to 1; the match clock's stamp below the roll's
    // proves the clock's step came first.
    ASSERT_EQ(c.rewards.MyPrizeRollState, 1);
    EXPECT_LT(c.match.ClockStepTick, c.rewards.MyPrizeRollTick);
}

// Values are rounded to whole numbers (1500.5 gives 1500, 1501.5 gives 1502) and only the last
// `places` digits are kept: 1234567890123 drops its leading 1. Negative, NaN and infinite values
// all show "0", and short values are not padded.
TEST(PrizeDigits, WholeDigitsCutToTheirPlaces)
{
    const struct {
        double value;
        int places;
        const char* shown;
    } cases[] = {
        {0, 12, "0"},
        {123456, 12, "123456"},
        {999999999999, 12, "999999999999"},
        {1234567890123, 12, "234567890123"},
        {1e15, 12, "000000000000"},
        {1e15, 11, "00000000000"},
        {99999999999, 11, "99999999999"},
        {1500.5, 11, "1500"},
        {1501.5, 11, "1502"},
        {-5, 12, "0"},
        {std::numeric_limits<double>::quiet_NaN(), 12, "0"},
        {std::numeric_limits<double>::infinity(), 11, "0"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(rewards::DisplayDigits(k.value, k.places), QLatin1String(k.shown)) << k.value << " " << k.places;
    // The largest values still give their places in digits.
    for (double huge : {1e300, std::numeric_limits<double>::max()}) {
        const QString shown = rewards::DisplayDigits(huge, 11);
        EXPECT_EQ(shown.size(), 11);
        for (QChar ch : shown)
            EXPECT_TRUE(ch.isDigit()) << shown.toStdString();
    }
}

TEST(PrizeNoticeFrame, LayoutsAtAndPastTheirLimits)
{
    // Mode 1 reads from byte 18; 7 and 8 skip it.
    EXPECT_EQ(rewards::DecodePrizeNotice(Notice(1, QByteArray("4321"), 18)).Text, QStringLiteral("4321"));
    EXPECT_EQ(rewards::DecodePrizeNotice(Notice(7, QByteArray("x0;5000;0;3"), 18)).Text, QStringLiteral("0;5000;0;3"));
    EXPECT_EQ(rewards::DecodePrizeNotice(Notice(8, QByteArray("x25"), 18)).Text, QStringLiteral("25"));

    // The colour only in mode 6.
    protocol::GameFrame coloured = Notice(6, QByteArray("hi"), 18);
    // Bytes 9 to 11 are read low byte first, so 0x12, 0x34, 0x56 give 0x563412; once byte 16 says
    // mode 5 the colour reads 0.
    coloured[9] = 0x12;
    coloured[10] = 0x34;
    coloured[11] = 0x56;
    EXPECT_EQ(rewards::DecodePrizeNotice(coloured).Color, 0x563412);
    coloured[16] = 5;
    EXPECT_EQ(rewards::DecodePrizeNotice(coloured).Color, 0);

    // A mode with the high bit of byte 17 set is just another mode.
    EXPECT_EQ(rewards::DecodePrizeNotice(Notice(0x8001, QByteArray("a"), 18)).Mode, 0x8001);

    // A text without its zero byte ends at byte 255.
    const QByteArray full(300, 'a');
    // From byte 18 to byte 255 is 238 bytes; mode 7 starts one byte later and so gets 237.
    EXPECT_EQ(rewards::DecodePrizeNotice(Notice(9, full, 18)).Text.size(), 238);
    EXPECT_EQ(rewards::DecodePrizeNotice(Notice(7, full, 18)).Text.size(), 237);

    // A two-byte character whose lead byte is byte 255 takes byte 256.
    QByteArray edge(237, 'b');
    edge += platform::gbk::Encode(QStringLiteral("奖"));
    edge += "zz";
    const QString text = rewards::DecodePrizeNotice(Notice(9, edge, 18)).Text;
    EXPECT_EQ(text.size(), 238);
    EXPECT_TRUE(text.endsWith(QStringLiteral("b奖")));
}

TEST(PrizeNoticeFrame, HandPrizeFieldsAlwaysFour)
{
    const struct {
        const char* text;
        std::array<const char*, 4> fields;
    } cases[] = {
        {"0;5000;0;12", {"0", "5000", "0", "12"}},
        {"0;5000", {"0", "5000", "", ""}},
        {"", {"", "", "", ""}},
        {"1;2;3;4;5", {"1", "2", "3", "4"}},
    };
    // Fields split on ';' always number four: missing ones come back empty and a fifth is dropped.
    for (const auto& k : cases) {
        const auto got = rewards::HandPrizeFields(QString::fromLatin1(k.text));
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], QLatin1String(k.fields[i])) << k.text << " field " << i;
    }
}

TEST(PrizePool, FirstValueShowsAtOnceThenChangesRollFromTheLastDigit)
{
    PoolTable t;
    rewards::BetsState& b = t.b;
    // The first value arrives with no roll: nine digits leave labels 0 to 2 hidden, and label 11
    // holds the last digit.
    t.Deliver(Notice(1, QStringLiteral("123456789")));
    EXPECT_FALSE(t.c.rewards.PoolRolling);
    EXPECT_EQ(PoolShown(b), QStringLiteral("123456789"));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(b.Lb_prize[i].Visible) << i;
    EXPECT_EQ(b.Lb_prize[11].Caption, QStringLiteral("9"));

    // A different value starts the roll, which after five ticks shows every place at 0 and settles
    // on the new value well within 20 seconds.
    t.Deliver(Notice(1, QStringLiteral("123456790")));
    EXPECT_TRUE(t.c.rewards.PoolRolling);
    // The first step: every digit counts 0 together.
    t.Run(250);
    EXPECT_EQ(PoolShown(b), QStringLiteral("000000000"));
    t.Run(20000);
    EXPECT_FALSE(t.c.rewards.PoolRolling);
    EXPECT_EQ(PoolShown(b), QStringLiteral("123456790"));

    // The same value again is shown without a roll.
    t.Deliver(Notice(1, QStringLiteral("123456790")));
    EXPECT_FALSE(t.c.rewards.PoolRolling);
    EXPECT_EQ(PoolShown(b), QStringLiteral("123456790"));
}

TEST(PrizePool, AfterATableChangeTheFirstValueShowsAtOnce)
{
    PoolTable t;
    rewards::RewardsState& r = t.c.rewards;
    t.Deliver(Notice(1, QStringLiteral("500")));
    t.Deliver(Notice(1, QStringLiteral("700")));
    t.Run(1200);
    ASSERT_TRUE(r.PoolRolling);
    ASSERT_NE(r.PoolRollTick, 0u);
    r.MyPrizeRollTick = 1234;
    r.MyPrizeRollDigit = 2;

    // Setting up the chip panel clears the pool and both rolls' ticks, digits and steps, so the
    // next value counts as a first one and shows at once.
    rewards::InitChipPanel(t.c);
    EXPECT_EQ(r.PrizePool, 0);
    EXPECT_EQ(r.PoolRollTick, 0u);
    EXPECT_EQ(r.PoolRollDigit, 0);
    EXPECT_EQ(r.PoolRollStep, 0);
    EXPECT_EQ(r.MyPrizeRollTick, 0u);
    EXPECT_EQ(r.MyPrizeRollDigit, 0);

    t.Deliver(Notice(1, QStringLiteral("900")));
    EXPECT_FALSE(r.PoolRolling);
    EXPECT_EQ(PoolShown(t.b), QStringLiteral("900"));
}

TEST(PrizePool, ValuesPastTheTwelvePlacesShowTheirLastDigits)
{
    for (const char* text : {"1E+15", "12345678901234567", "999999999999", "-7", "abc"}) {
        PoolTable t;
        t.Deliver(Notice(1, QString::fromLatin1(text)));
        // The wanted text comes from the same number parser and digit cut, so this checks that the
        // strip shows what those give, both at once and at the end of a roll.
        const QString want = rewards::DisplayDigits(core::LeadingNumber(QString::fromLatin1(text)), 12);
        EXPECT_EQ(PoolShown(t.b), want) << text;
        // And rolled to from another value.
        t.Deliver(Notice(1, QStringLiteral("5")));
        t.Deliver(Notice(1, QString::fromLatin1(text)));
        t.Run(40000);
        EXPECT_FALSE(t.c.rewards.PoolRolling) << text;
        EXPECT_EQ(PoolShown(t.b), want) << text;
    }
}

TEST(PrizePool, RollsAcrossTheWrapOfTheMillisecondCounter)
{
    // Starting at 0xFFFFFF00, the 32-bit millisecond counter wraps after 256 ms, early in the
    // 8-second run; the roll still has to end on the new value.
    for (uint32_t from : {0x80000000u, 0xFFFFFF00u}) {
        PoolTable t;
        t.t.clock.ms = from;
        t.Deliver(Notice(1, QStringLiteral("10")));
        t.Deliver(Notice(1, QStringLiteral("99")));
        ASSERT_TRUE(t.c.rewards.PoolRolling);
        t.Run(8000);
        EXPECT_FALSE(t.c.rewards.PoolRolling) << from;
        EXPECT_EQ(PoolShown(t.b), QStringLiteral("99")) << from;
    }
}

// In a hand notice, the second field becomes the prize and the fourth the jade text. A prize of
// 999 is stored as 0 and starts no lottery, and a jade of "0" or an empty one is kept but not
// shown.
TEST(PrizeNotice, HandPrizeSetsTheLotteryAndTheJade)
{
    const struct {
        const char* text;
        double prize;
        const char* jade;
        bool jadeShown;
        bool lottery;
    } cases[] = {
        {"0;5000;0;12", 5000, "12", true, true},
        {"0;999;0;0", 0, "0", false, false},
        {"0;5000", 5000, "", false, true},
        {"0", 0, "", false, false},
        {"", 0, "", false, false},
        {"0;1E+15;0;7", 1e15, "7", true, true},
    };
    for (const auto& k : cases) {
        PoolTable t;
        t.Deliver(Notice(7, QString::fromLatin1(k.text)));
        rewards::RewardsState& r = t.c.rewards;
        EXPECT_EQ(r.MyPrize, k.prize) << k.text;
        EXPECT_EQ(r.JadeRewardText, QLatin1String(k.jade)) << k.text;
        EXPECT_EQ(r.JadeShowing == -1, k.jadeShown) << k.text;
        EXPECT_EQ(r.LotteryPending == -1, k.lottery) << k.text;
    }
}

TEST(PrizeNotice, HandWithoutPrizeSettlesARunningPoolRoll)
{
    PoolTable t;
    t.Deliver(Notice(1, QStringLiteral("1000")));
    t.Deliver(Notice(1, QStringLiteral("2345")));
    t.Run(600);
    ASSERT_TRUE(t.c.rewards.PoolRolling);
    ASSERT_NE(PoolShown(t.b), QStringLiteral("2345"));
    // A hand notice with no prize ends the pool roll at once and shows its target value.
    t.Deliver(Notice(7, QStringLiteral("0;0;0;0")));
    EXPECT_FALSE(t.c.rewards.PoolRolling);
    EXPECT_EQ(PoolShown(t.b), QStringLiteral("2345"));
}

TEST(PrizeNotice, WealthCaption)
{
    const struct {
        const char* text;
        const char* caption;
    } cases[] = {{"25", "2"}, {"10", "1"}, {"9", "0.5"}, {"", "0.5"}, {"35", "3"}, {"19.6", "2"}, {"1e300", "100000000000000"}};
    for (const auto& k : cases) {
        PoolTable t;
        t.Deliver(Notice(8, QString::fromLatin1(k.text)));
        EXPECT_EQ(t.f.lbwealth.Caption, QLatin1String(k.caption)) << k.text;
        EXPECT_EQ(t.c.game.WealthCaption, QLatin1String(k.caption)) << k.text;
    }
}

TEST(PrizeNotice, SystemLinesAndTheColouredMarquee)
{
    PoolTable t;
    auto lastLine = [&] { return t.c.Talk->Text1->List(t.c.Talk->Text1->ListCount() - 1).trimmed(); };
    // In mode 5 the text between the XX markers is swapped for the program's own name; mode 12
    // keeps its text as sent.
    t.Deliver(Notice(5, QStringLiteral("欢迎来到XX游戏XX")));
    EXPECT_EQ(lastLine(), QStringLiteral("欢迎来到Kavelin"));
    t.Deliver(Notice(12, QStringLiteral("其他XX")));
    EXPECT_EQ(lastLine(), QStringLiteral("其他XX"));

    widgets::MoveWord& marquee = *t.f.moveWord1;
    // Mode 6 keeps the text after the second marker, puts it in the talk list, and hands it to the
    // marquee with byte 9 as its colour.
    protocol::GameFrame red = Notice(6, QStringLiteral("XX1XX恭喜中奖"));
    red[9] = 255;
    t.Deliver(red);
    EXPECT_EQ(lastLine(), QStringLiteral("恭喜中奖"));
    // The notice may still be waiting or may already be current; one step of the marquee's timer
    // brings a waiting one forward.
    ASSERT_EQ(marquee.Waiting() + (marquee.Current().serial > 0 ? 1 : 0), 1);
    if (marquee.Current().serial == 0)
        marquee.StepTimer_Timer();
    EXPECT_EQ(marquee.Current().text, QStringLiteral("恭喜中奖"));
    EXPECT_EQ(marquee.Current().foreColor, 255);

    // Fewer than two markers: the text whole.
    t.Deliver(Notice(6, QStringLiteral("XX只有一个")));
    EXPECT_EQ(lastLine(), QStringLiteral("XX只有一个"));
}

TEST(PrizePoolQuery, GoesOutAfterEveryBagOutsideMatchRooms)
{
    // The pool query follows a bag only in room mode 1; mode 2 sends none.
    for (int16_t mode : {1, 2}) {
        PoolTable t;
        t.c.match.RoomMatchMode = mode;
        t.GiveBag({{3, 10}});
        std::vector<protocol::GameFrame> pool;
        for (const protocol::GameFrame& f : t.TakeSent())
            if (f[3] == 95)
                pool.push_back(f);
        if (mode > 1) {
            EXPECT_TRUE(pool.empty());
            continue;
        }
        ASSERT_EQ(pool.size(), 1u);
        // Only the kind and the echo token stamped on the way out.
        for (std::size_t i = 0; i < pool[0].size(); ++i)
            if (i != 3 && i != protocol::frame_byte::EchoToken && i != protocol::frame_byte::EchoToken + 1) {
                EXPECT_EQ(pool[0][i], 0) << i;
            }
    }
}
