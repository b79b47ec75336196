// Spectators of the table: what a watching client is sent.
#include "helpers.h"
#include "preset.h"
#include "table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tableserver;
using ts_test::DataLow;
using ts_test::Kind;
using ts_test::SeatOf;

namespace {

TableConfig Slow()
{
    TableConfig c;
    c.seed = 3;
    c.robotWaitMs = 0;
    c.robotDelayMs = 1000; // one robot step at a time
    return c;
}

std::vector<protocol::GameFrame> SeatFramesFor(const std::vector<Outgoing>& out, int number)
{
    std::vector<protocol::GameFrame> f;
    for (const auto& o : out)
        if (o.seat == number)
            f.push_back(o.frame);
    return f;
}

int Count(const std::vector<protocol::GameFrame>& frames, int kind)
{
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [&](const auto& f) { return Kind(f) == kind; }));
}

} // namespace

TEST(Watching, AWatcherFromBeforeTheStartSeesEveryTableFrameButNoHiddenTile)
{
    Table table(Slow());
    table.Login("alice", 0);
    const int watcher = table.Watch(0);
    EXPECT_EQ(watcher, Table::kFirstWatcher);
    table.Advance(0); // the game starts with three robots
    std::vector<Outgoing> out = table.TakeOutgoing();
    // The robots play a few turns.
    for (int64_t now = 1000; now <= 5000; now += 1000) {
        table.Advance(now);
        auto more = table.TakeOutgoing();
        out.insert(out.end(), more.begin(), more.end());
    }
    const std::vector<protocol::GameFrame> seen = SeatFramesFor(out, watcher);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(Kind(seen[0]), protocol::MsgLoginReply);
    EXPECT_EQ(DataLow(seen[0], 3), protocol::LoginAccepted);
    // The four records under their seat bits: none is the watcher's own.
    std::vector<int> bits;
    for (const auto& f : seen)
        if (Kind(f) == protocol::MsgUserInfo)
            bits.push_back(f[protocol::frame_byte::Seat]);
    EXPECT_EQ(bits, (std::vector<int>{1, 2, 4, 8}));
    EXPECT_EQ(Count(seen, protocol::MsgSeatName), 0);
    EXPECT_EQ(Count(seen, protocol::MsgTurnPrompt), 0);
    EXPECT_EQ(Count(seen, protocol::MsgHandStart), 1);
    EXPECT_EQ(Count(seen, protocol::MsgWildTile), 1);
    for (const auto& f : seen) {
        if (Kind(f) == protocol::MsgDeal) {
            EXPECT_EQ(DataLow(f, 1), 12);
            for (int i = 16; i < 40; ++i)
                EXPECT_EQ(f[static_cast<std::size_t>(i)], 0) << i;
        }
        if (Kind(f) == protocol::MsgDraw) {
            EXPECT_EQ(DataLow(f, 3), 0);
        }
        if (Kind(f) == protocol::MsgTableStatus) {
            EXPECT_EQ(f[268] | f[269] | f[270] | f[271], 0); // no reconnect id
        }
    }
    // Discards and every seat's draws come as they come to the players.
    const std::vector<protocol::GameFrame> alice = SeatFramesFor(out, 0);
    EXPECT_EQ(Count(seen, protocol::MsgDiscard), Count(alice, protocol::MsgDiscard));
    EXPECT_EQ(Count(seen, protocol::MsgDraw), Count(alice, protocol::MsgDraw));
    EXPECT_EQ(Count(seen, protocol::MsgOperation), Count(alice, protocol::MsgOperation));
    // Every frame carries a fresh token of the watcher's own.
    for (std::size_t k = 1; k < seen.size(); ++k)
        EXPECT_NE(proto::TokenOf(seen[k]), proto::TokenOf(seen[k - 1])) << k;
}

TEST(Watching, AWatcherJoiningARunningHandIsSentTheTableAsItStands)
{
    TableConfig c = Slow();
    c.robotDelayMs = 0;
    c.countdownSeconds = 0;
    c.graceMs = 100; // the server soon plays for the silent player
    Table table(c);
    table.Login("alice", 0);
    for (int64_t now = 0; now < 3000 && table.CurrentPhase() != Phase::BetweenHands; now += 100) {
        table.Advance(now);
        if (table.HandsPlayed() == 0 && table.CurrentWall().Remaining() < 60)
            break;
    }
    ASSERT_EQ(table.CurrentPhase(), Phase::Playing);
    table.TakeOutgoing();

    const int watcher = table.Watch(0);
    const std::vector<protocol::GameFrame> seen = SeatFramesFor(table.TakeOutgoing(), watcher);
    ASSERT_EQ(seen.size(), 1u + 1 + 4 + 4);
    EXPECT_EQ(Kind(seen[1]), protocol::MsgRoundSnapshot);
    EXPECT_EQ(SeatOf(seen[1]), 1 << table.Banker());
    EXPECT_EQ(DataLow(seen[1], 2), table.Wild());
    EXPECT_EQ(DataLow(seen[1], 3), table.Indicator());
    for (int k = 2; k < 6; ++k)
        EXPECT_EQ(Kind(seen[static_cast<std::size_t>(k)]), protocol::MsgUserInfo);

    // Every tile out of the wall is in a hand, laid or in a discard row,
    // the indicator besides.
    const int out = 136 - table.CurrentWall().Remaining();
    int onTable = 1;
    for (int seat = 0; seat < 4; ++seat) {
        const protocol::GameFrame& f = seen[static_cast<std::size_t>(6 + seat)];
        ASSERT_EQ(Kind(f), protocol::MsgSeatSnapshot);
        EXPECT_EQ(SeatOf(f), 1 << seat);
        EXPECT_EQ(DataLow(f, 1), out);
        EXPECT_LE(DataLow(f, 3), 135);
        int hand = 0, laid = 0;
        for (int e = 0; e < 24; ++e) {
            const int cls = f[static_cast<std::size_t>(16 + 2 * e)];
            hand += cls == 0x10;
            laid += cls == 0x20;
        }
        EXPECT_EQ(hand, static_cast<int>(table.Hand(seat).concealed.size())) << seat;
        onTable += hand + laid + f[protocol::frame_byte::B3];
    }
    EXPECT_EQ(onTable, out);
}

TEST(Watching, WithOnlyAWatcherFourRobotsPlayAndAGoneWatcherStopsTheTable)
{
    Table table(Slow());
    const int watcher = table.Watch(0);
    table.Advance(0);
    ASSERT_EQ(table.CurrentPhase(), Phase::Playing);
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(table.SeatControl(seat), Control::Robot) << seat;
    for (int64_t now = 1000; now <= 10000; now += 1000)
        table.Advance(now);
    const int discards = Count(SeatFramesFor(table.TakeOutgoing(), watcher), protocol::MsgDiscard);
    EXPECT_GE(discards, 1);
    // Nobody there: the table holds still.
    table.WatcherGone(watcher);
    EXPECT_FALSE(table.NextDeadline().has_value());
    const std::size_t left = table.CurrentWall().Remaining();
    table.Advance(60000);
    EXPECT_EQ(static_cast<std::size_t>(table.CurrentWall().Remaining()), left);
}

TEST(Watching, AWatcherGoneBeforeTheStartLeavesNothingToWaitFor)
{
    Table table(Slow());
    const int watcher = table.Watch(0);
    EXPECT_TRUE(table.NextDeadline().has_value());
    table.WatcherGone(watcher);
    EXPECT_FALSE(table.NextDeadline().has_value());
    table.Advance(10000);
    EXPECT_EQ(table.CurrentPhase(), Phase::Waiting);
}

TEST(Watching, AWatcherThatIsGoneIsSentNothing)
{
    Table table(Slow());
    table.Login("alice", 0);
    const int watcher = table.Watch(0);
    table.TakeOutgoing();
    table.WatcherGone(watcher);
    table.Advance(0);
    EXPECT_TRUE(SeatFramesFor(table.TakeOutgoing(), watcher).empty());
}

// ---------------------------------------------------------------- the seats' coins

namespace {

// robot_win: in hand 1 seat 2 wins on seat 1's discard (seat 1 pays 20); in
// hand 2 seat 2 wins at once by a self-draw. alice sits at seat 0 and pays
// nothing in hand 1.
Preset RobotWin()
{
    std::ifstream in(std::string(TABLESERVER_PRESETS) + "/robot_win.preset", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<Preset> p = ParsePreset(text.str(), error);
    EXPECT_TRUE(p) << error;
    return p.value_or(Preset{});
}

// The coins of the four user records a frame list holds, by seat.
std::array<int64_t, 4> RecordCoins(const std::vector<protocol::GameFrame>& frames)
{
    std::array<int64_t, 4> coins = {-1, -1, -1, -1};
    for (const protocol::GameFrame& f : frames) {
        if (Kind(f) != protocol::MsgUserInfo)
            continue;
        int64_t c = 0;
        for (int i = 103; i >= 96; --i)
            c = c * 256 + f[static_cast<std::size_t>(i)];
        const int bits = SeatOf(f);
        for (int seat = 0; seat < 4; ++seat)
            if (bits == 1 << seat)
                coins[static_cast<std::size_t>(seat)] = c;
    }
    return coins;
}

struct LateWatcher {
    const char* name;
    bool report;      // alice reports a cheater in hand 1: its fee goes after the hand
    bool buy;         // alice buys 7 cigarettes (140 coins) between the hands
    bool inHandTwo;   // the watcher comes in during hand 2 (its snapshot), not between the hands
    int64_t alice;    // alice's coins when the watcher comes in
};
void PrintTo(const LateWatcher& c, std::ostream* os) { *os << c.name; }

class LateWatcherTest : public ::testing::TestWithParam<LateWatcher> {};

} // namespace

// A spectator who logs in after the first hand is sent the four user
// records with the seats' coins as they stand then, not as the game began:
// after the hand's result, a report's fee and a purchase.
TEST_P(LateWatcherTest, IsSentTheSeatsCoinsAsTheyStand)
{
    const LateWatcher& k = GetParam();
    TableConfig c = Slow();
    c.preset = RobotWin();
    c.reportFee = k.report ? 1000 : 0;
    c.wallet.on = k.buy;
    c.wallet.cigarettePrice = 20;
    Table table(c);
    ts_test::SeatPlayer alice;
    alice.autoReady = false;
    table.Login("alice", 0);
    int64_t now = 0;
    ts_test::Pump(table, {&alice}, now);
    ASSERT_EQ(table.CurrentPhase(), Phase::Playing);
    if (k.report)
        table.ClientFrame(0, ts_test::ClientFrame(protocol::CmdImpeach, 1, 0, {0, 0, 0, 0}, alice.token), now);
    while (table.CurrentPhase() == Phase::Playing && now < 60000)
        ts_test::Pump(table, {&alice}, now += 500);
    ASSERT_EQ(table.CurrentPhase(), Phase::BetweenHands);
    ASSERT_EQ(table.HandsPlayed(), 1);
    if (k.buy) {
        protocol::GameFrame order = ts_test::ClientFrame(protocol::CmdGoods, 0, 0, {0, 0, 0, 0}, alice.token);
        order[16] = 2;
        proto::PutLittle(order, 17, 3, 4);
        proto::PutLittle(order, 21, 7, 4);
        table.ClientFrame(0, order, now);
    }
    if (k.inHandTwo) {
        table.ClientFrame(0, ts_test::ClientFrame(protocol::CmdReady, 1, 0, {0, 0, 0, 1}, alice.token), now);
        ts_test::Pump(table, {&alice}, now += 1000);
        ASSERT_EQ(table.CurrentPhase(), Phase::Playing);
        ASSERT_EQ(table.HandsPlayed(), 1);
    }
    table.TakeOutgoing();

    const int watcher = table.Watch(now);
    const std::array<int64_t, 4> sent = RecordCoins(SeatFramesFor(table.TakeOutgoing(), watcher));
    EXPECT_EQ(sent, (std::array<int64_t, 4>{k.alice, 9980, 10020, 10000}));
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(sent[static_cast<std::size_t>(seat)], table.Coins(seat)) << seat;
}

INSTANTIATE_TEST_SUITE_P(
    Watching, LateWatcherTest,
    ::testing::Values(LateWatcher{"between_the_hands", false, false, false, 10000},
                      LateWatcher{"in_the_second_hand", false, false, true, 10000},
                      LateWatcher{"after_a_report_fee", true, false, false, 9000},
                      LateWatcher{"after_a_purchase", false, true, true, 9860}),
    [](const auto& info) { return std::string(info.param.name); });
