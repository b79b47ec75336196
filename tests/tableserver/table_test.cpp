#include "helpers.h"
#include "table.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace tableserver;
using ts_test::ClientFrame;
using ts_test::ParseTile;
using ts_test::SeatPlayer;

namespace {

TableConfig Quick(uint64_t seed = 1)
{
    TableConfig c;
    c.seed = seed;
    c.robotWaitMs = 0;
    c.robotDelayMs = 0;
    return c;
}

bool HasNote(const std::vector<Note>& notes, const std::string& part)
{
    for (const Note& n : notes)
        if (n.text.find(part) != std::string::npos)
            return true;
    return false;
}

std::vector<protocol::GameFrame> FramesFor(const std::vector<Outgoing>& out, int seat)
{
    std::vector<protocol::GameFrame> f;
    for (const auto& o : out)
        if (o.seat == seat)
            f.push_back(o.frame);
    return f;
}

TableConfig Paced()
{
    TableConfig c = Quick();
    c.robotDelayMs = 1000; // robots wait, so a test sees one step at a time
    return c;
}

// One human at seat 0 (the first banker) with the deal done and its first
// prompt open; robots elsewhere.
struct OneHuman {
    explicit OneHuman(TableConfig c = Paced()) : table(c)
    {
        table.Login("alice", 0);
        table.Advance(0);
        out = table.TakeOutgoing();
        p.Receive(out);
        table.TakeNotes();
    }
    protocol::GameFrame Discard(Tile t, int stamp) const
    {
        return ClientFrame(protocol::CmdDiscard, 1, stamp, {0, 1, 0, (t & 0xFFF) | 0x4000}, p.token);
    }
    Table table;
    SeatPlayer p;
    std::vector<Outgoing> out;
};

// Four humans and a wall made so that the banker's 5D can be chowed by seat
// 1, ponged by seat 2 and won on by seat 3.
struct FourHumans {
    FourHumans()
        : table([] {
              TableConfig c = Quick();
              c.robotWaitMs = 60000;
              c.presetWall = ts_test::BuildWall({"1B 4B 7B 1C 4C 7C 1D 4D 7D S W N Wd",
                                                 "4D 6D 2B 5B 8B 2C 5C 8C S W N Wd 9B",
                                                 "5D 5D 3B 6B 9B 3C 6C 9C S W N Wd 2D",
                                                 "1C 2C 3C 4C 5C 6C 7C 8C 9C E E E 5D"},
                                                "5D", "Wd", "3D 8D 9D 2D");
              return c;
          }())
    {
        for (const char* n : {"a", "b", "c", "d"})
            table.Login(n, 0);
        for (int i = 0; i < 4; ++i)
            ps[i].seat = i;
        table.Advance(0);
        Deliver(table.TakeOutgoing());
        // The banker passes and lets the 5D go.
        table.ClientFrame(0, ClientFrame(protocol::CmdOperation, 1, ps[0].stamp, {protocol::OpPass, 0, 0, 0}, ps[0].token), 0);
        table.ClientFrame(0, ClientFrame(protocol::CmdDiscard, 1, ps[0].stamp, {0, 1, 0, 0x4085}, ps[0].token), 0);
        afterDiscard = table.TakeOutgoing();
        Deliver(afterDiscard);
        table.TakeNotes();
    }
    // Hands the frames to the players without answering them.
    void Deliver(const std::vector<Outgoing>& out)
    {
        for (auto& p : ps) {
            for (const auto& o : out)
                if (o.seat == p.seat) {
                    p.received.push_back(o.frame);
                    p.token = proto::TokenOf(o.frame);
                    if (ts_test::Kind(o.frame) == protocol::MsgTurnPrompt && ts_test::SeatOf(o.frame) == p.Bit())
                        p.stamp = o.frame[protocol::frame_byte::B3];
                }
        }
    }
    protocol::GameFrame Claim(int seat, int operation, std::array<int, 3> tiles = {0, 0, 0}, int stampShift = 0) const
    {
        const SeatPlayer& p = ps[seat];
        return ClientFrame(protocol::CmdOperation, p.Bit(), static_cast<uint8_t>(p.stamp + stampShift),
                           {operation, tiles[0], tiles[1], tiles[2]}, p.token);
    }
    Table table;
    SeatPlayer ps[4];
    std::vector<Outgoing> afterDiscard;
};

const std::array<int, 3> kChow4D6D = {0x2084, 0x2086, 0x2085};

} // namespace

TEST(Turn, OwnPromptCarriesAFreshStamp)
{
    OneHuman h;
    ASSERT_TRUE(h.table.PromptOpen(0));
    EXPECT_EQ(h.p.stamp, h.table.PromptStamp(0));
    EXPECT_EQ(h.table.TurnSeat(), 0);
}

TEST(Turn, DiscardWithTheCurrentStampIsTaken)
{
    OneHuman h;
    const Tile t = h.table.Hand(0).concealed.back();
    h.table.ClientFrame(0, h.Discard(t, h.p.stamp), 0);
    const auto out = h.table.TakeOutgoing();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(ts_test::Kind(out[0].frame), protocol::MsgDiscard);
    EXPECT_EQ(ts_test::DataLow(out[0].frame, 3), t);
    EXPECT_EQ(h.table.Hand(0).concealed.size(), 13u);
}

TEST(Turn, StaleStampIsRefused)
{
    OneHuman h;
    const auto before = h.table.Hand(0).concealed;
    const Tile t = before.back();
    h.table.ClientFrame(0, h.Discard(t, static_cast<uint8_t>(h.p.stamp - 1)), 0);
    EXPECT_TRUE(h.table.TakeOutgoing().empty());
    EXPECT_TRUE(HasNote(h.table.TakeNotes(), "stale turn stamp"));
    EXPECT_EQ(h.table.Hand(0).concealed, before);
    EXPECT_TRUE(h.table.PromptOpen(0));
    // The prompt still takes its own stamp.
    h.table.ClientFrame(0, h.Discard(t, h.p.stamp), 0);
    EXPECT_EQ(h.table.Hand(0).concealed.size(), 13u);
}

TEST(Turn, PassBeforeTheDiscardKeepsThePromptOpen)
{
    OneHuman h;
    h.table.ClientFrame(0, ClientFrame(protocol::CmdOperation, 1, h.p.stamp, {protocol::OpPass, 0, 0, 0}, h.p.token), 0);
    EXPECT_TRUE(h.table.PromptOpen(0));
    EXPECT_EQ(h.table.PromptMask(0), 0);
    h.table.ClientFrame(0, h.Discard(h.table.Hand(0).concealed.front(), h.p.stamp), 0);
    EXPECT_EQ(h.table.Hand(0).concealed.size(), 13u);
}

TEST(Turn, SilentClientIsPlayedForAfterCountdownAndGrace)
{
    TableConfig c = Paced();
    c.countdownSeconds = 2;
    c.graceMs = 1000;
    OneHuman h(c);
    EXPECT_EQ(h.table.NextDeadline(), std::optional<int64_t>(3000));
    h.table.Advance(2999);
    EXPECT_EQ(h.table.Hand(0).concealed.size(), 14u);
    h.table.Advance(3000);
    EXPECT_EQ(h.table.Hand(0).concealed.size(), 13u);
    EXPECT_TRUE(HasNote(h.table.TakeNotes(), "no answer in time"));
}

struct RefusedCase {
    const char* name;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTest, FrameIsRefusedAndChangesNothing)
{
    OneHuman h;
    const auto before = h.table.Hand(0).concealed;
    const std::string name = GetParam().name;
    protocol::GameFrame f = h.Discard(before.back(), h.p.stamp);
    if (name == "UnknownToken") {
        proto::SetToken(f, static_cast<uint16_t>(h.p.token ^ 0x5A5A));
    } else if (name == "NoToken") {
        proto::SetToken(f, 0);
    } else if (name == "WrongSeat") {
        f[protocol::frame_byte::Seat] = 2;
    } else if (name == "TileNotInHand") {
        Tile missing = 0;
        for (int i = 0; i < tile::Kinds && !missing; ++i)
            if (std::count(before.begin(), before.end(), tile::FromIndex(i)) == 0)
                missing = tile::FromIndex(i);
        f = h.Discard(missing, h.p.stamp);
    } else if (name == "KongNotOffered") {
        f = ClientFrame(protocol::CmdOperation, 1, h.p.stamp, {protocol::OpConcealedKong, 0x2021, 0x2021, 0x2021}, h.p.token);
    } else if (name == "ReadyDuringAHand") {
        f = ClientFrame(protocol::CmdReady, 1, 0, {0, 0, 0, 1}, h.p.token);
    }
    h.table.ClientFrame(0, f, 0);
    EXPECT_TRUE(h.table.TakeOutgoing().empty());
    EXPECT_TRUE(HasNote(h.table.TakeNotes(), GetParam().reason));
    EXPECT_EQ(h.table.Hand(0).concealed, before);
}

INSTANTIATE_TEST_SUITE_P(Frames, RefusedTest,
                         ::testing::Values(RefusedCase{"UnknownToken", "unknown echo token"},
                                           RefusedCase{"NoToken", "unknown echo token"},
                                           RefusedCase{"WrongSeat", "wrong seat"},
                                           RefusedCase{"TileNotInHand", "tile not in hand"},
                                           RefusedCase{"KongNotOffered", "no such concealed kong"},
                                           RefusedCase{"ReadyDuringAHand", "no hand to get ready for"}));

TEST(EchoToken, ChangesOnEveryFrame)
{
    OneHuman h;
    ASSERT_GT(h.out.size(), 10u);
    for (std::size_t i = 1; i < h.out.size(); ++i)
        EXPECT_NE(proto::TokenOf(h.out[i].frame), proto::TokenOf(h.out[i - 1].frame));
}

TEST(EchoToken, AnOlderTokenOfTheSeatIsAccepted)
{
    // The client may still be working through earlier frames when it answers.
    OneHuman h;
    auto f = h.Discard(h.table.Hand(0).concealed.back(), h.p.stamp);
    proto::SetToken(f, proto::TokenOf(h.out[h.out.size() - 3].frame));
    h.table.ClientFrame(0, f, 0);
    EXPECT_EQ(h.table.Hand(0).concealed.size(), 13u);
}

TEST(Claims, OnlyTheSeatsThatMayClaimAreAsked)
{
    FourHumans f;
    for (int seat = 0; seat < 4; ++seat) {
        int prompts = 0;
        for (const auto& fr : FramesFor(f.afterDiscard, seat)) {
            if (ts_test::Kind(fr) != protocol::MsgTurnPrompt)
                continue;
            ++prompts;
            EXPECT_EQ(ts_test::SeatOf(fr), 1 << seat);
        }
        EXPECT_EQ(prompts, seat == 0 ? 0 : 1) << seat;
    }
    EXPECT_EQ(f.table.PromptMask(1), protocol::OpChow | protocol::OpPass);
    EXPECT_EQ(f.table.PromptMask(2), protocol::OpPong | protocol::OpPass);
    EXPECT_EQ(f.table.PromptMask(3), protocol::OpWin | protocol::OpPass);
}

struct PriorityCase {
    const char* name;
    int chowOp, pongOp, winOp; // what seats 1, 2 and 3 answer
    bool winFirst;             // seat 3 answers before the others
    int takerSeat;             // -1: nobody
    int takerOp;
};

void PrintTo(const PriorityCase& c, std::ostream* os) { *os << c.name; }

class PriorityTest : public ::testing::TestWithParam<PriorityCase> {};

TEST_P(PriorityTest, HighestClaimTakesTheDiscard)
{
    const PriorityCase& c = GetParam();
    FourHumans f;
    const auto chow = f.Claim(1, c.chowOp, c.chowOp == protocol::OpChow ? kChow4D6D : std::array<int, 3>{});
    const auto pong = f.Claim(2, c.pongOp);
    const auto win = f.Claim(3, c.winOp);
    if (c.winFirst)
        f.table.ClientFrame(3, win, 0);
    f.table.ClientFrame(1, chow, 0);
    EXPECT_TRUE(f.table.AwaitingClaims()); // not settled before everybody answered
    f.table.ClientFrame(2, pong, 0);
    if (!c.winFirst)
        f.table.ClientFrame(3, win, 0);
    EXPECT_FALSE(f.table.AwaitingClaims());
    const auto out = f.table.TakeOutgoing();
    const auto seen = FramesFor(out, 0);
    ASSERT_FALSE(seen.empty());
    if (c.takerSeat < 0) {
        EXPECT_EQ(ts_test::Kind(seen[0]), protocol::MsgDraw);
        EXPECT_EQ(ts_test::SeatOf(seen[0]), 2); // the next seat draws
        return;
    }
    EXPECT_EQ(ts_test::Kind(seen[0]), protocol::MsgOperation);
    EXPECT_EQ(ts_test::SeatOf(seen[0]), 1 << c.takerSeat);
    EXPECT_EQ(ts_test::DataLow(seen[0], 0), c.takerOp);
    if (c.takerOp == protocol::OpChow) {
        EXPECT_EQ(ts_test::DataLow(seen[0], 1), 0x84);
        EXPECT_EQ(ts_test::DataLow(seen[0], 2), 0x86);
        EXPECT_EQ(ts_test::DataLow(seen[0], 3), 0x85);
    }
    if (c.takerOp != protocol::OpWin) {
        // The claimer discards next, without a draw.
        EXPECT_EQ(ts_test::Kind(seen[1]), protocol::MsgTurnPrompt);
        EXPECT_EQ(f.table.TurnSeat(), c.takerSeat);
        EXPECT_EQ(f.table.Hand(c.takerSeat).concealed.size(), 11u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PriorityTest,
    ::testing::Values(PriorityCase{"WinOverPongAndChow", protocol::OpChow, protocol::OpPong, protocol::OpWin, false, 3, protocol::OpWin},
                      PriorityCase{"WinAnsweredFirst", protocol::OpChow, protocol::OpPong, protocol::OpWin, true, 3, protocol::OpWin},
                      PriorityCase{"PongOverChow", protocol::OpChow, protocol::OpPong, protocol::OpPass, false, 2, protocol::OpPong},
                      PriorityCase{"ChowAlone", protocol::OpChow, protocol::OpPass, protocol::OpPass, false, 1, protocol::OpChow},
                      PriorityCase{"AllPass", protocol::OpPass, protocol::OpPass, protocol::OpPass, false, -1, 0}));

TEST(Claims, DiscardedRedDragonIsASingleTileKongNobodyClaims)
{
    TableConfig c = Paced();
    c.robotWaitMs = 60000;
    c.presetWall = ts_test::BuildWall({"1B 4B 7B 1C 4C 7C 1D 4D 7D S W N Rd", "Rd Rd 2B 5B 8B 2C 5C 8C S W N Wd 9B",
                                       "5D 5D 3B 6B 9B 3C 6C 9C S W N Wd 2D", "1C 2C 3C 4C 5C 6C 7C 8C 9C E E E 5D"},
                                      "5D", "Wd", "3D 8D 9D 2D");
    Table t(c);
    SeatPlayer ps[4];
    for (int i = 0; i < 4; ++i) {
        ps[i].seat = i;
        t.Login(std::string(1, char('a' + i)), 0);
    }
    t.Advance(0);
    const auto start = t.TakeOutgoing();
    for (auto& p : ps)
        p.Receive(start);
    EXPECT_EQ(t.PromptMask(0), protocol::OpSpecialKong | protocol::OpPass);
    t.ClientFrame(0, ClientFrame(protocol::CmdOperation, 1, ps[0].stamp, {protocol::OpPass, 0, 0, 0}, ps[0].token), 0);
    t.ClientFrame(0, ClientFrame(protocol::CmdDiscard, 1, ps[0].stamp, {0, 1, 0, 0x4015}, ps[0].token), 0);
    EXPECT_FALSE(t.AwaitingClaims()); // seat 1 holds two red dragons but may not pong
    EXPECT_EQ(t.Hand(0).tally.redKongs, 1);
    EXPECT_EQ(t.TurnSeat(), 1);
    EXPECT_EQ(t.Hand(1).concealed.size(), 14u);
}

TEST(Claims, StaleStampOnAClaimIsRefused)
{
    FourHumans f;
    f.table.ClientFrame(1, f.Claim(1, protocol::OpChow, kChow4D6D, -1), 0);
    EXPECT_TRUE(HasNote(f.table.TakeNotes(), "stale turn stamp"));
    f.table.ClientFrame(2, f.Claim(2, protocol::OpPass), 0);
    f.table.ClientFrame(3, f.Claim(3, protocol::OpPass), 0);
    EXPECT_TRUE(f.table.AwaitingClaims()); // seat 1 has not answered yet
    f.table.ClientFrame(1, f.Claim(1, protocol::OpChow, kChow4D6D), 0);
    EXPECT_FALSE(f.table.AwaitingClaims());
    EXPECT_EQ(f.table.TurnSeat(), 1);
}

TEST(Claims, ChowOfTilesNotHeldIsRefused)
{
    FourHumans f;
    f.table.ClientFrame(1, f.Claim(1, protocol::OpChow, {0x2083, 0x2084, 0x2085}), 0);
    EXPECT_TRUE(HasNote(f.table.TakeNotes(), "no such chow"));
    f.table.ClientFrame(1, f.Claim(1, protocol::OpPong, {0x2085, 0x2085, 0x2085}), 0);
    EXPECT_TRUE(HasNote(f.table.TakeNotes(), "operation not offered"));
}

TEST(Claims, WinOnTheDiscardEndsTheHand)
{
    FourHumans f;
    f.table.ClientFrame(1, f.Claim(1, protocol::OpPass), 0);
    f.table.ClientFrame(2, f.Claim(2, protocol::OpPass), 0);
    f.table.ClientFrame(3, f.Claim(3, protocol::OpWin), 0);
    const auto seen = FramesFor(f.table.TakeOutgoing(), 0);
    std::vector<int> kinds;
    for (const auto& fr : seen)
        kinds.push_back(ts_test::Kind(fr));
    // Win, the hands turned up (4 frames for the 14 of seat 0, 4 + 4 + 4 for
    // the 13 of the others... seat 3's 13 without the claimed tile), results.
    ASSERT_GE(kinds.size(), 1u + 4u + 4u + 4u + 4u + 4u + 16u);
    EXPECT_EQ(kinds[0], protocol::MsgOperation);
    int reveals = 0, results = 0, settlements = 0;
    for (int k : kinds) {
        reveals += k == protocol::MsgWallReveal;
        results += k == protocol::MsgSeatResult;
        settlements += k == protocol::MsgSettlement;
    }
    EXPECT_EQ(reveals, 4 * 4); // 13 tiles in each hand: 4 frames each
    EXPECT_EQ(results, 4);
    EXPECT_EQ(settlements, 16);
    int64_t amounts[4] = {};
    for (const auto& fr : seen)
        if (ts_test::Kind(fr) == protocol::MsgSeatResult)
            amounts[__builtin_ctz(static_cast<unsigned>(ts_test::SeatOf(fr)))] = ts_test::ResultAmount(fr);
    // fan 1 + hard win 1: the discarder pays 2 x 10.
    EXPECT_EQ(amounts[3], 20);
    EXPECT_EQ(amounts[0], -20);
    EXPECT_EQ(amounts[1], 0);
    EXPECT_EQ(amounts[2], 0);
    EXPECT_EQ(f.table.CurrentPhase(), Phase::BetweenHands);
}

TEST(BetweenHands, ReadyMarksThenTheNextHand)
{
    FourHumans f;
    for (int seat = 1; seat < 4; ++seat)
        f.table.ClientFrame(seat, f.Claim(seat, seat == 3 ? protocol::OpWin : protocol::OpPass), 0);
    f.Deliver(f.table.TakeOutgoing());
    for (int seat = 0; seat < 4; ++seat) {
        f.table.ClientFrame(seat, ClientFrame(protocol::CmdReady, 1 << seat, 0, {0, 0, 0, 1}, f.ps[seat].token), 0);
        const auto seen = FramesFor(f.table.TakeOutgoing(), 0);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(ts_test::Kind(seen[0]), protocol::MsgPlayerReady);
        EXPECT_EQ(std::string(seen[0].begin() + 16, seen[0].begin() + 17), std::string(1, char('a' + seat)));
        if (seat < 3) {
            EXPECT_EQ(seen.size(), 1u);
        } else {
            ASSERT_GT(seen.size(), 2u);
            // The next hand opens with the table status naming its banker.
            EXPECT_EQ(ts_test::Kind(seen[1]), protocol::MsgTableStatus);
            EXPECT_EQ(ts_test::DataLow(seen[1], 3), protocol::StatusGameStarts);
            EXPECT_EQ(ts_test::SeatOf(seen[1]), 2);
            EXPECT_EQ(ts_test::Kind(seen[2]), protocol::MsgHandStart);
            EXPECT_EQ(ts_test::SeatOf(seen[2]), 2); // the winner was not the banker: the next seat deals
        }
    }
}

// --hand-draws: a hand that nobody has won after that many turns' draws
// from the wall's head ends drawn with tiles left in the wall; without it,
// only an empty wall draws the hand.
TEST(HandDraws, AHandNobodyWonEndsDrawnAfterItsDraws)
{
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        for (int limit : {0, 4}) {
            TableConfig c = Quick(seed);
            c.hands = 1;
            c.handDraws = limit;
            Table t(c);
            SeatPlayer p;
            p.claimOps = 0;
            t.Login("alice", 0);
            ts_test::Pump(t, {&p}, 0);
            ASSERT_TRUE(t.Finished()) << seed;
            const std::vector<Note> notes = t.TakeNotes();
            // The turns' draws after the deal (the wild tile ends it): a draw
            // right after a kong of the drawing seat comes from the tail.
            int headDraws = 0;
            bool dealt = false;
            const protocol::GameFrame* before = nullptr;
            for (const protocol::GameFrame& f : p.received) {
                if (ts_test::Kind(f) == protocol::MsgWildTile)
                    dealt = true;
                else if (dealt && ts_test::Kind(f) == protocol::MsgDraw)
                    headDraws += before && ts_test::Kind(*before) == protocol::MsgOperation &&
                                         ts_test::SeatOf(*before) == ts_test::SeatOf(f)
                                     ? 0
                                     : 1;
                before = &f;
            }
            if (limit == 0) {
                EXPECT_TRUE(HasNote(notes, "hand won") || t.CurrentWall().Empty()) << seed;
                continue;
            }
            EXPECT_LE(headDraws, limit) << seed;
            if (HasNote(notes, "hand drawn")) {
                EXPECT_EQ(headDraws, limit) << seed;
                EXPECT_FALSE(t.CurrentWall().Empty()) << seed;
            }
        }
    }
}

TEST(BetweenHands, SilentClientCountsAsReadyAfterAWhile)
{
    TableConfig c = Quick();
    c.hands = 2;
    c.readyWaitMs = 5000;
    Table t(c);
    SeatPlayer p;
    p.autoReady = false;
    p.claimOps = 0;
    t.Login("alice", 0);
    ts_test::Pump(t, {&p}, 0);
    ASSERT_EQ(t.CurrentPhase(), Phase::BetweenHands);
    EXPECT_EQ(t.NextDeadline(), std::optional<int64_t>(5000));
    ts_test::Pump(t, {&p}, 5000);
    EXPECT_TRUE(t.Finished());
    EXPECT_EQ(t.HandsPlayed(), 2);
}

TEST(BetweenHands, RobotsWaitForThePlayerUpToTheirReadyWait)
{
    struct Case {
        const char* name;
        int robotReadyMs;
        int64_t playerReadyAt; // -1: the player stays silent
        int64_t robotsReadyAt;
    };
    const Case cases[] = {
        {"robots ready at once", 0, -1, 0},
        {"the player's ready brings the robots", 8000, 3000, 3000},
        {"a silent player: the robots' own wait", 8000, -1, 8000},
    };
    for (const Case& k : cases) {
        TableConfig c = Quick();
        c.hands = 2;
        c.robotReadyMs = k.robotReadyMs;
        c.readyWaitMs = 30000;
        Table t(c);
        SeatPlayer p;
        p.autoReady = false;
        p.claimOps = 0;
        t.Login("alice", 0);
        ts_test::Pump(t, {&p}, 0);
        ASSERT_EQ(t.CurrentPhase(), Phase::BetweenHands) << k.name;
        const auto marks = [&p] {
            return std::count_if(p.received.begin(), p.received.end(),
                                 [](const protocol::GameFrame& f) { return ts_test::Kind(f) == protocol::MsgPlayerReady; });
        };
        if (k.robotsReadyAt > 0) {
            ts_test::Pump(t, {&p}, k.robotsReadyAt - 1);
            EXPECT_EQ(marks(), 0) << k.name;
        }
        if (k.playerReadyAt >= 0)
            t.ClientFrame(0, ClientFrame(protocol::CmdReady, 1, 0, {0, 0, 0, 1}, p.token), k.playerReadyAt);
        ts_test::Pump(t, {&p}, k.robotsReadyAt);
        EXPECT_GE(marks(), 3) << k.name;
        if (k.playerReadyAt >= 0) {
            EXPECT_TRUE(t.Finished()) << k.name; // the second and last hand was played
        } else {
            // The hand waits for the player.
            EXPECT_EQ(marks(), 3) << k.name;
            EXPECT_EQ(t.CurrentPhase(), Phase::BetweenHands) << k.name;
            EXPECT_EQ(t.NextDeadline(), std::optional<int64_t>(30000)) << k.name;
        }
    }
}

TEST(GameOver, AfterTheLastHand)
{
    TableConfig c = Quick(9);
    c.hands = 1;
    Table t(c);
    SeatPlayer p;
    t.Login("alice", 0);
    ts_test::Pump(t, {&p}, 0);
    EXPECT_TRUE(t.Finished());
    ASSERT_FALSE(p.received.empty());
    const auto& last = p.received.back();
    EXPECT_EQ(ts_test::Kind(last), protocol::MsgTableStatus);
    EXPECT_EQ(ts_test::DataLow(last, 3), protocol::StatusGameOver);
}

// --seat-change N: after every Nth hand, right after its settlement, each
// player's client is sent the seat-change show (table status sub-code 0,
// data word 2 = 1, data word 1 = 0: the seats stay), and the next hand opens
// as ever, with the table status that ends the show; a spectator is sent
// none. The game's last hand ends the game instead.
TEST(SeatChange, AfterEveryNthHandThePlayersAreShownTheShow)
{
    TableConfig c = Quick(3);
    c.hands = 5;
    c.seatChangeEvery = 2;
    Table t(c);
    SeatPlayer p;
    p.claimOps = 0;
    t.Login("alice", 0);
    const int watcher = t.Watch(0);
    std::vector<Outgoing> all;
    ts_test::Pump(t, {&p}, 0, &all);
    ASSERT_TRUE(t.Finished());
    const auto isShow = [](const protocol::GameFrame& f) {
        return ts_test::Kind(f) == protocol::MsgTableStatus && ts_test::DataLow(f, 3) == protocol::StatusGameOver &&
               ts_test::DataLow(f, 2) == 1;
    };

    // The hands each show came after, and what followed it.
    std::vector<int> after;
    int hands = 0;
    for (std::size_t i = 0; i < p.received.size(); ++i) {
        const protocol::GameFrame& f = p.received[i];
        hands += ts_test::Kind(f) == protocol::MsgHandStart;
        if (!isShow(f))
            continue;
        after.push_back(hands);
        EXPECT_EQ(ts_test::DataLow(f, 1), 0) << "no new game";
        ASSERT_GT(i, 0u);
        EXPECT_EQ(ts_test::Kind(p.received[i - 1]), protocol::MsgSettlement) << "after the hand's settlement";
        const auto next = std::find_if(p.received.begin() + static_cast<std::ptrdiff_t>(i) + 1, p.received.end(),
                                       [](const protocol::GameFrame& g) {
                                           return ts_test::Kind(g) == protocol::MsgTableStatus ||
                                                  ts_test::Kind(g) == protocol::MsgHandStart;
                                       });
        ASSERT_NE(next, p.received.end());
        EXPECT_EQ(ts_test::Kind(*next), protocol::MsgTableStatus);
        EXPECT_EQ(ts_test::DataLow(*next, 3), protocol::StatusGameStarts) << "the next hand ends the show";
    }
    EXPECT_EQ(after, (std::vector<int>{2, 4}));
    EXPECT_EQ(std::count_if(p.received.begin(), p.received.end(), [](const protocol::GameFrame& f) {
                  return ts_test::Kind(f) == protocol::MsgTableStatus && ts_test::DataLow(f, 3) == protocol::StatusGameOver;
              }),
              3)
        << "two shows and the game's end";
    const std::vector<protocol::GameFrame> watched = FramesFor(all, watcher);
    ASSERT_FALSE(watched.empty());
    for (const protocol::GameFrame& f : watched)
        EXPECT_FALSE(isShow(f)) << "a spectator is shown no seat change";
}

TEST(Login, RefusesEmptyDuplicateAndLateNames)
{
    TableConfig c = Quick();
    c.robotWaitMs = 1000;
    Table t(c);
    EXPECT_EQ(t.Login("", 0).result, protocol::LoginAccountRefused);
    EXPECT_EQ(t.Login("alice", 0).seat, 0);
    EXPECT_EQ(t.Login("alice", 0).result, protocol::LoginAccountRefused);
    EXPECT_EQ(t.Login("bob", 0).seat, 1);
    t.Advance(1000); // robots take seats 2 and 3, the game starts
    EXPECT_EQ(t.CurrentPhase(), Phase::Playing);
    const auto late = t.Login("carol", 1000);
    EXPECT_EQ(late.result, protocol::LoginTableNotStarted);
    EXPECT_EQ(late.refusal[3], protocol::MsgLoginReply);
    EXPECT_EQ(ts_test::DataLow(late.refusal, 3), protocol::LoginTableNotStarted);
}

TEST(Login, GameWaitsForTheRobotWait)
{
    TableConfig c = Quick();
    c.robotWaitMs = 3000;
    Table t(c);
    t.Login("alice", 100);
    t.Advance(3099);
    EXPECT_EQ(t.CurrentPhase(), Phase::Waiting);
    EXPECT_EQ(t.NextDeadline(), std::optional<int64_t>(3100));
    t.Advance(3100);
    EXPECT_EQ(t.CurrentPhase(), Phase::Playing);
    EXPECT_EQ(t.SeatControl(1), Control::Robot);
}

// --clients 2: the robots sit as soon as the second client has logged in, a
// player or a spectator, long before the robot wait.
TEST(Login, GameStartsOnceTheClientsItWaitsForHaveCome)
{
    for (const bool spectator : {false, true}) {
        SCOPED_TRACE(spectator ? "a spectator second" : "a player second");
        TableConfig c = Quick();
        c.robotWaitMs = 60000;
        c.startClients = 2;
        Table t(c);
        t.Login("alice", 100);
        t.Advance(100);
        EXPECT_EQ(t.CurrentPhase(), Phase::Waiting);
        EXPECT_EQ(t.NextDeadline(), std::optional<int64_t>(60100));
        if (spectator) {
            t.Watch(200);
        } else {
            EXPECT_EQ(t.Login("bob", 200).seat, 1);
        }
        t.Advance(200);
        EXPECT_EQ(t.CurrentPhase(), Phase::Playing);
        EXPECT_EQ(t.SeatControl(0), Control::Human);
        EXPECT_EQ(t.SeatControl(1), spectator ? Control::Robot : Control::Human);
        EXPECT_EQ(t.SeatControl(2), Control::Robot);
    }
}

TEST(Login, ClientGoneBeforeTheStartFreesTheSeat)
{
    TableConfig c = Quick();
    c.robotWaitMs = 3000;
    Table t(c);
    t.Login("alice", 0);
    t.ConnectionLost(0, 10);
    EXPECT_EQ(t.SeatControl(0), Control::Empty);
    EXPECT_FALSE(t.NextDeadline().has_value());
    EXPECT_EQ(t.Login("bob", 20).seat, 0);
}

// A seated player logs in again, as when the lobby sends it to another
// table: refused as a name already seated, unless --relogin-leaves, which
// leaves the old seat first (a robot takes it) and takes the login when no
// other player is left at the table.
struct Relogin {
    const char* name;
    bool reloginLeaves;
    bool otherPlayer;   // bob sits at the table too
    bool gameRuns;      // the robots sat and the game started
    bool connectionLost;
    int result;         // of alice's second login
    int seatLeft;
};
void PrintTo(const Relogin& k, std::ostream* os) { *os << k.name; }

class LoginAgain : public ::testing::TestWithParam<Relogin> {};

TEST_P(LoginAgain, ASeatedPlayersLoginLeavesItsSeatOnlyWhenAsked)
{
    const Relogin& k = GetParam();
    TableConfig c = Quick();
    c.robotWaitMs = 1000;
    c.reloginLeaves = k.reloginLeaves;
    Table t(c);
    ASSERT_EQ(t.Login("alice", 0).seat, 0);
    if (k.otherPlayer) {
        ASSERT_EQ(t.Login("bob", 0).seat, 1);
    }
    if (k.gameRuns) {
        t.Advance(1000);
        ASSERT_EQ(t.CurrentPhase(), Phase::Playing);
    }
    if (k.connectionLost)
        t.ConnectionLost(0, 1000);
    t.TakeNotes();
    t.TakeOutgoing();

    const Table::LoginResult again = t.Login("alice", 2000);
    EXPECT_EQ(again.result, k.result);
    EXPECT_EQ(again.seatLeft, k.seatLeft);
    if (k.result != protocol::LoginAccepted) {
        EXPECT_EQ(ts_test::DataLow(again.refusal, 3), k.result);
        // The seat stays alice's, or a robot plays it once it was left.
        EXPECT_EQ(t.SeatControl(0), k.seatLeft == 0 ? Control::Robot : Control::Human);
        return;
    }
    EXPECT_EQ(again.seat, 0);
    EXPECT_EQ(t.CurrentPhase(), Phase::Waiting);
    EXPECT_EQ(t.SeatControl(0), Control::Human);
    EXPECT_EQ(t.SeatControl(1), Control::Empty);
    if (k.gameRuns) {
        const std::vector<Note> notes = t.TakeNotes();
        EXPECT_TRUE(HasNote(notes, "left the table; a robot takes the seat"));
        EXPECT_TRUE(HasNote(notes, "no player left; the table waits for logins"));
        // A new game starts for the login after the robot wait.
        t.Advance(3000);
        EXPECT_EQ(t.CurrentPhase(), Phase::Playing);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Login, LoginAgain,
    ::testing::Values(
        Relogin{"WithoutTheOptionInARunningGame", false, false, true, true, protocol::LoginTableNotStarted, -1},
        Relogin{"WithoutTheOptionBeforeTheGame", false, false, false, false, protocol::LoginAccountRefused, -1},
        Relogin{"AloneInARunningGameWithItsConnectionLost", true, false, true, true, protocol::LoginAccepted, 0},
        Relogin{"AloneInARunningGameStillConnected", true, false, true, false, protocol::LoginAccepted, 0},
        Relogin{"AloneBeforeTheGame", true, false, false, false, protocol::LoginAccepted, 0},
        Relogin{"BesideAnotherPlayerTheGameGoesOn", true, true, true, true, protocol::LoginTableNotStarted, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Seating, EachClientGetsFourNamesFourRecordsItsOwnMarked)
{
    TableConfig c = Quick();
    c.robotWaitMs = 60000;
    Table t(c);
    for (const char* n : {"a", "b", "c", "d"})
        t.Login(n, 0);
    t.Advance(0);
    const auto out = t.TakeOutgoing();
    for (int seat = 0; seat < 4; ++seat) {
        const auto mine = FramesFor(out, seat);
        ASSERT_GE(mine.size(), 11u);
        for (int i = 0; i < 4; ++i) {
            const auto& name = mine[static_cast<std::size_t>(1 + i)];
            EXPECT_EQ(ts_test::Kind(name), protocol::MsgSeatName);
            EXPECT_EQ(ts_test::SeatOf(name), 1 << i);
            EXPECT_EQ(name[16], 'a' + i);
            const auto& user = mine[static_cast<std::size_t>(5 + i)];
            EXPECT_EQ(ts_test::Kind(user), protocol::MsgUserInfo);
            EXPECT_EQ(user[168], 'a' + i);
            EXPECT_EQ(user[6], i == seat ? protocol::kOwnRecordSeat : 1 << i);
        }
        EXPECT_EQ(ts_test::Kind(mine[9]), protocol::MsgTableStatus);
        EXPECT_EQ(proto::ReconnectIdOf(mine[9]), t.ReconnectIdOf(seat));
        EXPECT_NE(t.ReconnectIdOf(seat), 0u);
    }
}

// --prop-plugin: the clients of the seats named are told that the table has
// the prop plug-in (byte 255 of every user record they are sent is 0); the
// other seats' clients and the spectators are told it has none, as every
// client is without the option.
TEST(PropPlugin, OnlyTheNamedSeatsAreToldTheTableHasIt)
{
    for (const std::array<bool, 4>& seats : {std::array<bool, 4>{}, std::array<bool, 4>{true, false, true, false}}) {
        TableConfig c = Quick();
        c.robotWaitMs = 60000;
        c.propPluginSeats = seats;
        Table t(c);
        for (const char* n : {"a", "b", "c", "d"})
            t.Login(n, 0);
        const int watcher = t.Watch(0);
        t.Advance(0);
        const auto out = t.TakeOutgoing();
        for (const int to : {0, 1, 2, 3, watcher}) {
            const bool plugin = !Table::IsWatcher(to) && seats[static_cast<std::size_t>(to)];
            int records = 0;
            for (const auto& f : FramesFor(out, to)) {
                if (ts_test::Kind(f) != protocol::MsgUserInfo)
                    continue;
                ++records;
                EXPECT_EQ(f[protocol::user_info_byte::NoPlugin], plugin ? 0 : 1) << "to " << to;
            }
            EXPECT_EQ(records, 4) << "to " << to;
        }
    }
}

// --prop-score: in every hand the clients of the plug-in's seats are sent
// its score frame (kind 46) right after their deal, before the hand can
// end; no other client, and none without the option.
TEST(PropPlugin, ItsScoreFrameFollowsEveryDealOfItsSeatsWhenAsked)
{
    for (const bool score : {false, true}) {
        TableConfig c = Quick();
        c.hands = 2;
        c.propPluginSeats = {true, false, false, false};
        c.propScore = score;
        Table t(c);
        SeatPlayer alice, bob;
        bob.seat = 1;
        alice.claimOps = bob.claimOps = 0;
        t.Login("alice", 0);
        t.Login("bob", 0);
        ts_test::Pump(t, {&alice, &bob}, 0);
        ASSERT_TRUE(t.Finished());
        for (const SeatPlayer* p : {&alice, &bob}) {
            const auto& got = p->received;
            int deals = 0, scores = 0;
            for (std::size_t i = 0; i < got.size(); ++i) {
                if (ts_test::Kind(got[i]) == protocol::MsgDeal)
                    ++deals;
                if (ts_test::Kind(got[i]) != protocol::MsgPropPluginScore)
                    continue;
                ++scores;
                ASSERT_GT(i, 0u);
                EXPECT_EQ(ts_test::Kind(got[i - 1]), protocol::MsgDeal);
            }
            EXPECT_EQ(deals, 2);
            EXPECT_EQ(scores, score && p->seat == 0 ? 2 : 0) << "seat " << p->seat << (score ? " with" : " without")
                                                              << " --prop-score";
        }
    }
}

TEST(Chat, RelayedToTheTableWhisperToItsTarget)
{
    FourHumans f;
    auto line = ClientFrame(protocol::CmdChat, 1, 0, {0, 0, 0, 0}, f.ps[0].token);
    proto::PutText(line, 16, "hello", 200);
    f.table.ClientFrame(0, line, 0);
    auto out = f.table.TakeOutgoing();
    ASSERT_EQ(out.size(), 4u); // the sender's own line comes back too
    for (const auto& o : out) {
        EXPECT_EQ(ts_test::Kind(o.frame), protocol::MsgChat);
        EXPECT_EQ(o.frame[6], 1);
        EXPECT_EQ(o.frame[16], 'h');
    }
    auto whisper = ClientFrame(protocol::CmdChat, 1, 0, {0, 4, 0, 0}, f.ps[0].token);
    f.table.ClientFrame(0, whisper, 0);
    out = f.table.TakeOutgoing();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].seat, 0);
    EXPECT_EQ(out[1].seat, 2);
}

TEST(Chat, RobotsAnswerALineNowAndThenWithAPhrase)
{
    OneHuman h;
    int answers = 0;
    for (int i = 0; i < 30; ++i) {
        auto line = ClientFrame(protocol::CmdChat, 1, 0, {0, 0, 0, 0}, h.p.token);
        proto::PutText(line, 16, "hi", 200);
        h.table.ClientFrame(0, line, 0);
        const auto mine = FramesFor(h.table.TakeOutgoing(), 0);
        ASSERT_GE(mine.size(), 1u);
        ASSERT_LE(mine.size(), 2u);
        EXPECT_EQ(mine[0][16], 'h'); // the own line first
        if (mine.size() < 2)
            continue;
        ++answers;
        const protocol::GameFrame& a = mine[1];
        EXPECT_EQ(ts_test::Kind(a), protocol::MsgChat);
        const int seat = ts_test::SeatOf(a) == 2 ? 1 : ts_test::SeatOf(a) == 4 ? 2 : 3;
        ASSERT_NE(ts_test::SeatOf(a), 1);
        EXPECT_EQ(a[9], 2);   // the second phrase list
        EXPECT_EQ(a[13], 97); // its marker
        EXPECT_GE(a[15], 1);
        EXPECT_LE(a[15], proto::kRobotPhrases);
        const std::string said(reinterpret_cast<const char*>(a.data() + 16));
        EXPECT_EQ(said.rfind(proto::text::Robot, 0), 0u) << said;
        EXPECT_NE(said.find("\xCB\xB5\xB5\xC0: "), std::string::npos); // 说道
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data() + 217)), h.table.SeatNameOf(seat));
    }
    EXPECT_GT(answers, 0);
    EXPECT_LT(answers, 30);

    // A whisper gets no answer.
    h.table.ClientFrame(0, ClientFrame(protocol::CmdChat, 1, 0, {0, 2, 0, 0}, h.p.token), 0);
    EXPECT_EQ(FramesFor(h.table.TakeOutgoing(), 0).size(), 1u);
}

// --robot-chat N: every Nth robot discard is followed by that robot's word to
// the table, in turn a typed line, a quick phrase and an emoticon, each as
// the client would send it.
TEST(Chat, RobotsTalkAfterEveryNthDiscardWhenAsked)
{
    for (const int every : {0, 1, 2}) {
        SCOPED_TRACE(every);
        TableConfig c = Quick(3);
        c.hands = 1;
        c.robotChatEvery = every;
        Table table(c);
        const std::vector<Outgoing> all = ts_test::PlayAlone(table);
        ASSERT_TRUE(table.Finished());

        int robotDiscards = 0, words = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Outgoing& o = all[i];
            if (o.seat != 0)
                continue;
            if (ts_test::Kind(o.frame) == protocol::MsgDiscard && ts_test::SeatOf(o.frame) != 1)
                ++robotDiscards;
            if (ts_test::Kind(o.frame) != protocol::MsgChat)
                continue;
            ASSERT_GT(every, 0);
            // Right after the speaker's discard.
            EXPECT_EQ(robotDiscards % every, 0);
            ASSERT_GT(i, 0u);
            EXPECT_EQ(ts_test::Kind(all[i - 1].frame), protocol::MsgDiscard);
            EXPECT_EQ(ts_test::SeatOf(all[i - 1].frame), ts_test::SeatOf(o.frame));
            const int seat = ts_test::SeatOf(o.frame) == 2 ? 1 : ts_test::SeatOf(o.frame) == 4 ? 2 : 3;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.frame.data() + 217)), table.SeatNameOf(seat));
            const std::string said(reinterpret_cast<const char*>(o.frame.data() + 16));
            switch (words++ % 3) {
            case 0: // a typed line
                EXPECT_EQ(o.frame[9], 0);
                EXPECT_NE(said.find("\xCB\xB5\xB5\xC0: "), std::string::npos) << said; // 说道
                break;
            case 1: // a quick phrase of the second list
                EXPECT_EQ(o.frame[9], 2);
                EXPECT_EQ(o.frame[13], 97);
                EXPECT_GE(o.frame[15], 1);
                EXPECT_LE(o.frame[15], proto::kRobotPhrases);
                break;
            default: // an emoticon, without text
                EXPECT_EQ(o.frame[9], 3);
                EXPECT_GE(o.frame[15], 1);
                EXPECT_LE(o.frame[15], proto::kEmoticons);
                EXPECT_TRUE(said.empty());
                break;
            }
        }
        ASSERT_GT(robotDiscards, 3);
        EXPECT_EQ(words, every == 0 ? 0 : robotDiscards / every);
    }
}

TEST(Reconnect, MissedFramesAreSentAfterTheReply)
{
    TableConfig c = Quick();
    c.robotDelayMs = 100;
    Table t(c);
    SeatPlayer alice, bob;
    bob.seat = 1;
    t.Login("alice", 0);
    t.Login("bob", 0);
    t.Advance(0);
    const auto start = t.TakeOutgoing();
    alice.Receive(start);
    bob.Receive(start);
    const uint32_t id = t.ReconnectIdOf(0);
    const uint16_t token = alice.token;
    t.ConnectionLost(0, 0);
    // Bob is still there, so the game goes on: the server discards for
    // alice; her frames are kept, not sent.
    t.Advance(100);
    for (const auto& o : t.TakeOutgoing())
        EXPECT_NE(o.seat, 0);
    EXPECT_EQ(t.Hand(0).concealed.size(), 13u);

    EXPECT_EQ(t.Reconnect(id + 1, token, 300), -1);
    EXPECT_EQ(t.Reconnect(id, token, 300), 0);
    const auto out = FramesFor(t.TakeOutgoing(), 0);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(ts_test::Kind(out[0]), protocol::MsgReconnectReply);
    EXPECT_EQ(ts_test::DataLow(out[0], 3), 1);
    EXPECT_EQ(proto::TokenOf(out[0]), 0); // the client takes no token from the reply
    // First missed frame: the discard made for her.
    EXPECT_EQ(ts_test::Kind(out[1]), protocol::MsgDiscard);
    EXPECT_EQ(ts_test::SeatOf(out[1]), 1);
    EXPECT_TRUE(t.Connected(0));
    // What she was sent is hers to answer with.
    const auto next = ClientFrame(protocol::CmdKeepAlive, 1, 0, {}, proto::TokenOf(out.back()));
    t.ClientFrame(0, next, 300);
    EXPECT_FALSE(HasNote(t.TakeNotes(), "unknown echo token"));
}

TEST(Reconnect, NothingMovesWhileNoClientIsConnected)
{
    TableConfig c = Quick();
    c.robotDelayMs = 100;
    OneHuman h(c);
    h.table.ConnectionLost(0, 0);
    h.table.Advance(100000);
    EXPECT_EQ(h.table.Hand(0).concealed.size(), 14u);
    EXPECT_FALSE(h.table.NextDeadline().has_value());
}

namespace {

// alice at seat 0 with robots (and bob at seat 1 when asked, who readies
// at once after each hand), a spectator keeping the table going, the
// robots quick and the hands short.
struct LostPlayer {
    explicit LostPlayer(TableConfig c, bool withBob = false) : table(c)
    {
        table.Login("alice", 0);
        if (withBob) {
            bob.seat = 1;
            table.Login("bob", 0);
            players.push_back(&bob);
        }
        watcher = table.Watch(0);
        alice.autoReady = false;
        players.push_back(&alice);
    }
    // Lets time pass in steps of the robots' delay, alice answering only
    // while her link stands; keeps what the spectator is sent, with when.
    void RunUntil(int64_t end, const std::function<bool()>& done = [] { return false; })
    {
        for (; now <= end && !done(); now += 50) {
            std::vector<Outgoing> out;
            std::vector<ts_test::SeatPlayer*> answering;
            for (ts_test::SeatPlayer* p : players)
                if (table.Connected(p->seat))
                    answering.push_back(p);
            ts_test::Pump(table, answering, now, &out);
            for (const Outgoing& o : out)
                if (o.seat == watcher)
                    seen.push_back({now, o.frame});
        }
    }
    // When the spectator was told of each of alice's ready marks, and how
    // long after the end of the hand before it (its last settlement frame).
    std::vector<int64_t> AlicesReadyAfterTheHand() const
    {
        std::vector<int64_t> waits;
        int64_t handEnd = -1;
        for (const auto& [at, f] : seen) {
            if (ts_test::Kind(f) == protocol::MsgSettlement)
                handEnd = at;
            if (ts_test::Kind(f) == protocol::MsgPlayerReady &&
                std::string(reinterpret_cast<const char*>(f.data() + 16)) == "alice")
                waits.push_back(at - handEnd);
        }
        return waits;
    }
    Table table;
    ts_test::SeatPlayer alice, bob;
    std::vector<ts_test::SeatPlayer*> players;
    int watcher = 0;
    int64_t now = 0;
    std::vector<std::pair<int64_t, protocol::GameFrame>> seen;
};

TableConfig ShortHands()
{
    TableConfig c = Quick(67);
    c.robotDelayMs = 50;
    c.countdownSeconds = 3;
    c.graceMs = 5000;
    c.readyWaitMs = 5000;
    c.handDraws = 4;
    return c;
}

} // namespace

// A player whose link is down keeps the ready wait of a silent client
// between hands: lost during a hand, lost between hands, and while another
// player readies at once (the robots follow that player, not the lost
// seat). The server does not race through hands while the player is away.
TEST(Reconnect, ALostPlayersSeatKeepsItsReadyWait)
{
    struct Case {
        const char* name;
        bool withBob;
        bool lostBetweenHands; // otherwise at the first deal
    };
    for (const Case& k : {Case{"lost during the hand", false, false}, Case{"lost between hands", false, true},
                          Case{"another player readies at once", true, false}}) {
        SCOPED_TRACE(k.name);
        LostPlayer t(ShortHands(), k.withBob);
        t.RunUntil(20000, [&] {
            return t.table.CurrentPhase() == (k.lostBetweenHands ? Phase::BetweenHands : Phase::Playing);
        });
        ASSERT_EQ(t.table.CurrentPhase(), k.lostBetweenHands ? Phase::BetweenHands : Phase::Playing);
        t.table.ConnectionLost(0, t.now);
        const int handsBefore = t.table.HandsPlayed();
        t.RunUntil(t.now + 16000);
        const std::vector<int64_t> waits = t.AlicesReadyAfterTheHand();
        ASSERT_FALSE(waits.empty());
        EXPECT_GE(*std::min_element(waits.begin(), waits.end()), 5000);
        // Each hand takes a moment and then the seat's five seconds.
        EXPECT_LE(t.table.HandsPlayed() - handsBefore, 4);
    }
}

// A reconnect is resumed with the frames the client missed only while the
// seat's history still holds the frame whose token the client holds; once
// that frame has left it, or when the server is asked to refuse every
// reconnect, the reconnect is refused and the server plays the seat on.
TEST(Reconnect, ATokenWhoseFrameHasLeftTheHistoryIsRefused)
{
    struct Case {
        const char* name;
        int handsAway;  // hands the table plays while the link is down
        bool refuseAll; // --refuse-reconnects
        bool resumed;
    };
    for (const Case& k : {Case{"one hand away", 1, false, true}, Case{"a long way away", 100, false, false},
                          Case{"every reconnect refused", 1, true, false}}) {
        SCOPED_TRACE(k.name);
        TableConfig c = ShortHands();
        c.readyWaitMs = 0; // the table races through hands without the player
        c.refuseReconnects = k.refuseAll;
        LostPlayer t(c);
        t.RunUntil(1000);
        const uint32_t id = t.table.ReconnectIdOf(0);
        const uint16_t token = t.alice.token;
        t.table.ConnectionLost(0, t.now);
        const int handsBefore = t.table.HandsPlayed();
        t.RunUntil(1000000, [&] { return t.table.HandsPlayed() >= handsBefore + k.handsAway; });
        t.table.TakeNotes();
        const int seat = t.table.Reconnect(id, token, t.now);
        const std::vector<Note> notes = t.table.TakeNotes();
        const auto out = FramesFor(t.table.TakeOutgoing(), 0);
        if (k.resumed) {
            EXPECT_EQ(seat, 0);
            EXPECT_TRUE(t.table.Connected(0));
            ASSERT_GT(out.size(), 20u);
            EXPECT_EQ(ts_test::Kind(out[0]), protocol::MsgReconnectReply);
            EXPECT_EQ(ts_test::DataLow(out[0], 3), 1);
            continue;
        }
        EXPECT_EQ(seat, -1);
        EXPECT_FALSE(t.table.Connected(0));
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(HasNote(notes, "reconnect refused")) << k.name;
        // The seat plays on without its client.
        const int handsAtRefusal = t.table.HandsPlayed();
        t.RunUntil(t.now + 30000, [&] { return t.table.HandsPlayed() > handsAtRefusal; });
        EXPECT_GT(t.table.HandsPlayed(), handsAtRefusal);
    }
}

// Tokens repeat now and then: the frames a client missed follow the frame
// it took (the newest with its token among those sent before its link was
// lost), not a later frame that happens to carry the same token; and once
// that frame has left the history there is nothing to resume from.
TEST(EchoToken, TheMissedFramesFollowTheFrameTheClientTookNotALaterOneWithItsToken)
{
    EchoChannel channel(5);
    std::vector<uint16_t> tokens;
    std::size_t first = 0, again = 0;
    for (std::size_t n = 0; again == 0; ++n) {
        ASSERT_LT(n, 10000u) << "no token came twice";
        protocol::GameFrame f{};
        tokens.push_back(channel.Stamp(f));
        for (std::size_t i = 0; i + 1 < tokens.size() && again == 0; ++i)
            if (tokens[i] == tokens.back()) {
                first = i;
                again = tokens.size() - 1;
            }
    }
    const uint16_t token = tokens[first];
    const auto missed = channel.FramesAfter(token, first + 1);
    ASSERT_TRUE(missed.has_value());
    EXPECT_EQ(missed->size(), tokens.size() - first - 1);
    ASSERT_TRUE(channel.FramesAfter(token, channel.Stamped()).has_value());
    EXPECT_TRUE(channel.FramesAfter(token, channel.Stamped())->empty());

    for (std::size_t n = 0; n < EchoChannel::kHistory; ++n) {
        protocol::GameFrame f{};
        channel.Stamp(f);
    }
    EXPECT_FALSE(channel.FramesAfter(token, first + 1).has_value());
}

TEST(Leave, SeatGoesToARobotAndTheTableResetsWhenNoPlayerIsLeft)
{
    TableConfig c = Quick();
    c.robotWaitMs = 60000;
    Table t(c);
    t.Login("a", 0);
    t.Login("b", 0);
    t.Login("c", 0);
    t.Login("d", 0);
    t.Advance(0);
    t.TakeOutgoing();
    const auto leave = ClientFrame(protocol::CmdLeaveTable, 2, 0, {0, 0, 0, 0}, 0); // carries no token
    t.ClientFrame(1, leave, 0);
    EXPECT_EQ(t.SeatControl(1), Control::Robot);
    EXPECT_EQ(t.ReconnectIdOf(1), 0u);
    for (int seat : {0, 2, 3})
        t.ClientFrame(seat, ClientFrame(protocol::CmdLeaveTable, 1 << seat, 0, {0, 0, 0, 0}, 0), 0);
    EXPECT_EQ(t.CurrentPhase(), Phase::Waiting);
    EXPECT_EQ(t.SeatControl(0), Control::Empty);
    EXPECT_EQ(t.Login("e", 0).seat, 0);
}

TEST(Claims, HumanPongsAndWinsAcrossSeeds)
{
    // The scripted player takes every pong and win it is offered; over a few
    // seeds it does both, and every hand still settles.
    bool ponged = false, won = false;
    for (uint64_t seed = 1; seed <= 60 && !(ponged && won); ++seed) {
        TableConfig c = Quick(seed);
        c.hands = 2;
        Table t(c);
        SeatPlayer p;
        p.claimOps = protocol::OpWin | protocol::OpPong;
        t.Login("alice", 0);
        ts_test::Pump(t, {&p}, 0);
        ASSERT_TRUE(t.Finished()) << seed;
        for (const auto& f : p.received) {
            if (ts_test::Kind(f) == protocol::MsgOperation && ts_test::SeatOf(f) == 1) {
                ponged |= ts_test::DataLow(f, 0) == protocol::OpPong;
                won |= ts_test::DataLow(f, 0) == protocol::OpWin;
            }
        }
    }
    EXPECT_TRUE(ponged);
    EXPECT_TRUE(won);
}

// A report of a cheater during a hand: the first is recorded (kind 66 about
// the reporting seat with outcome 1 and the server's text), a second of the
// same hand only answered; the fee goes from the seat's coins after the
// hand. Without an offer, or between hands, a report is refused.
TEST(Report, TheFirstOfAHandIsRecordedAndItsFeeTakenAfterTheHand)
{
    TableConfig c = Quick();
    c.reportFee = 1000;
    c.hands = 1;
    Table table(c);
    SeatPlayer p;
    table.Login("alice", 0);
    table.Advance(0); // the robots sit down, the hand starts
    std::vector<Outgoing> all = table.TakeOutgoing();
    const std::vector<protocol::GameFrame> answers = p.Receive(all);
    const auto report = [&] { return ClientFrame(protocol::CmdImpeach, 1, 0, {0, 0, 0, 0}, p.token); };
    const auto replies = [&] {
        std::vector<protocol::GameFrame> r;
        for (const protocol::GameFrame& f : FramesFor(table.TakeOutgoing(), 0))
            if (ts_test::Kind(f) == protocol::MsgImpeach)
                r.push_back(f);
        return r;
    };
    const auto text = [](const protocol::GameFrame& f) {
        return std::string(reinterpret_cast<const char*>(f.data()) + protocol::impeach_byte::Text);
    };
    ASSERT_EQ(table.CurrentPhase(), Phase::Playing);
    table.ClientFrame(0, report(), 0);
    std::vector<protocol::GameFrame> r = replies();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(ts_test::SeatOf(r[0]), 1);
    EXPECT_EQ(r[0][protocol::impeach_byte::Outcome], 1);
    EXPECT_EQ(text(r[0]), proto::text::ReportTaken);
    const std::string trace = proto::Describe(r[0], false);
    EXPECT_EQ(trace.substr(trace.find('|'), 36), "| report-reply bit=1 outcome=1 text=");

    table.ClientFrame(0, report(), 0);
    r = replies();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][protocol::impeach_byte::Outcome], 0);
    EXPECT_EQ(text(r[0]), proto::text::ReportedAlready);

    // The hand plays out; the fee follows the hand's own result.
    const int64_t before = table.Coins(0);
    for (const protocol::GameFrame& f : answers)
        table.ClientFrame(0, f, 0);
    ts_test::Pump(table, {&p}, 0, &all);
    ASSERT_TRUE(table.Finished());
    int64_t handResult = 0;
    for (const protocol::GameFrame& f : FramesFor(all, 0))
        if (ts_test::Kind(f) == protocol::MsgSeatResult && ts_test::SeatOf(f) == 1)
            handResult = ts_test::ResultAmount(f);
    EXPECT_EQ(table.Coins(0), before + handResult - 1000);
    EXPECT_TRUE(HasNote(table.TakeNotes(), "report fee 1000 taken"));

    // After the game, and at a table without an offer: refused.
    table.ClientFrame(0, report(), 0);
    EXPECT_TRUE(replies().empty());
    OneHuman none;
    none.table.ClientFrame(0, ClientFrame(protocol::CmdImpeach, 1, 0, {0, 0, 0, 0}, none.p.token), 0);
    EXPECT_TRUE(FramesFor(none.table.TakeOutgoing(), 0).empty());
    EXPECT_TRUE(HasNote(none.table.TakeNotes(), "refused kind=66 reason=no report offered"));
}

// ---------------------------------------------------------------- a robot quits

namespace {

// alice alone with robots; after the first hand the robot of the lowest
// seat (seat 1) quits. Returns what the table sent.
std::vector<Outgoing> PlayUntilARobotQuits(Table& t, SeatPlayer& p)
{
    p.autoReady = false;
    t.Login("alice", 0);
    std::vector<Outgoing> all;
    ts_test::Pump(t, {&p}, 0, &all);
    return all;
}

TableConfig RobotQuitsAfter(int hands)
{
    TableConfig c = Quick(3);
    c.robotQuitsAfter = hands;
    return c;
}

bool IsPlayersQuit(const protocol::GameFrame& f)
{
    return ts_test::Kind(f) == protocol::MsgTableStatus && ts_test::DataLow(f, 3) == protocol::StatusPlayersQuit;
}

} // namespace

TEST(RobotQuits, AfterTheHandEveryClientIsToldAndTheGameStops)
{
    Table t(RobotQuitsAfter(1));
    SeatPlayer p;
    const int watcher = t.Watch(0);
    const auto all = PlayUntilARobotQuits(t, p);
    EXPECT_EQ(t.HandsPlayed(), 1);
    EXPECT_EQ(t.CurrentPhase(), Phase::Abandoned);
    EXPECT_EQ(t.SeatControl(1), Control::Empty);
    EXPECT_EQ(t.SeatControl(2), Control::Robot);
    EXPECT_TRUE(HasNote(t.TakeNotes(), "robot quits the table"));

    // The last frames of the hand: the score sheet, then the status naming
    // the seats that stay (all but seat 1), to the player and the spectator.
    for (int to : {0, watcher}) {
        const auto frames = FramesFor(all, to);
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(ts_test::Kind(frames[frames.size() - 2]), protocol::MsgSettlement);
        EXPECT_TRUE(IsPlayersQuit(frames.back()));
        EXPECT_EQ(frames.back()[protocol::frame_byte::Seat], 13);
    }

    // Nothing is due any more: no ready marks, no next hand, no reconnect,
    // and no newcomer sits down while the player is there.
    EXPECT_FALSE(t.NextDeadline().has_value());
    t.ClientFrame(0, ClientFrame(protocol::CmdReady, 1, 0, {0, 0, 0, 1}, p.token), 100);
    t.Advance(100000);
    EXPECT_TRUE(t.TakeOutgoing().empty());
    EXPECT_EQ(t.Reconnect(t.ReconnectIdOf(0), p.token, 100000), -1);
    EXPECT_EQ(t.Login("bob", 100000).result, protocol::LoginTableNotStarted);
}

TEST(RobotQuits, ThePlayerGoingEndsTheGameAndTheNextLoginStartsANewOne)
{
    struct Case {
        const char* name;
        bool leaveFrame; // else the connection is lost
        const char* note;
    };
    const Case cases[] = {
        {"the leave frame", true, "left the table; the game is over for this seat"},
        {"the connection's end", false, "disconnected; the game is over for this seat"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Table t(RobotQuitsAfter(1));
        SeatPlayer p;
        PlayUntilARobotQuits(t, p);
        ASSERT_EQ(t.CurrentPhase(), Phase::Abandoned);
        t.TakeNotes();
        if (k.leaveFrame)
            t.ClientFrame(0, ClientFrame(protocol::CmdLeaveTable, 1, 0, {0, 0, 0, 0}, 0), 10);
        else
            t.ConnectionLost(0, 10);
        const auto notes = t.TakeNotes();
        EXPECT_TRUE(HasNote(notes, k.note));
        EXPECT_TRUE(HasNote(notes, "no player left; the table waits for logins"));
        EXPECT_EQ(t.CurrentPhase(), Phase::Waiting);

        // The same player logs in again: seat 0, robots in the other seats,
        // and the new game's first hand is dealt from full hands.
        SeatPlayer again;
        again.autoReady = false;
        ASSERT_EQ(t.Login("alice", 20).seat, 0);
        t.Advance(20);
        EXPECT_EQ(t.CurrentPhase(), Phase::Playing);
        for (int seat = 1; seat < 4; ++seat)
            EXPECT_EQ(t.SeatControl(seat), Control::Robot) << seat;
        const auto replies = again.Receive(t.TakeOutgoing());
        const std::vector<int> kinds = again.Kinds();
        ASSERT_GE(kinds.size(), 11u);
        EXPECT_EQ(kinds[0], protocol::MsgLoginReply);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), protocol::MsgSeatName), 4);
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), protocol::MsgDeal), kinds.end());
        EXPECT_EQ(again.hand.size(), 14u); // the banker's deal, its single draws and its fourteenth
        // The new game's first hand counts from one: the robot quits after it again.
        for (const auto& f : replies)
            t.ClientFrame(0, f, 20);
        ts_test::Pump(t, {&again}, 20);
        EXPECT_EQ(t.HandsPlayed(), 1);
        EXPECT_EQ(t.CurrentPhase(), Phase::Abandoned);
    }
}

// Players a (seat 0) and b (seat 1), logged in at 0, at a table whose robot
// quits after the first hand; the robots sit at 1000.
struct TwoPlayers {
    Table t{Config()};
    SeatPlayer a, b;

    TwoPlayers()
    {
        a.autoReady = b.autoReady = false;
        b.seat = 1;
        t.Login("a", 0);
        t.Login("b", 0);
    }
    static TableConfig Config()
    {
        TableConfig c = RobotQuitsAfter(1);
        c.robotWaitMs = 1000;
        return c;
    }
};

TEST(RobotQuits, TheTableWaitsUntilEveryPlayerHasGone)
{
    TwoPlayers two;
    Table& t = two.t;
    SeatPlayer& b = two.b;
    ts_test::Pump(t, {&two.a, &b}, 1000);
    ASSERT_EQ(t.CurrentPhase(), Phase::Abandoned);
    // Seat 2 is the lowest robot's: seats 0, 1 and 3 stay.
    ASSERT_FALSE(b.received.empty());
    EXPECT_TRUE(IsPlayersQuit(b.received.back()));
    EXPECT_EQ(b.received.back()[protocol::frame_byte::Seat], 11);
    EXPECT_EQ(t.SeatControl(2), Control::Empty);

    t.ClientFrame(0, ClientFrame(protocol::CmdLeaveTable, 1, 0, {0, 0, 0, 0}, 0), 1100);
    EXPECT_EQ(t.CurrentPhase(), Phase::Abandoned);
    EXPECT_EQ(t.Login("c", 1100).result, protocol::LoginTableNotStarted);
    t.ConnectionLost(1, 1200);
    EXPECT_EQ(t.CurrentPhase(), Phase::Waiting);
    EXPECT_EQ(t.Login("c", 1200).seat, 0);
}

TEST(RobotQuits, OnlyAfterTheNamedHandAndOnlyWhenARobotSits)
{
    // After the second hand, not the first.
    {
        Table t(RobotQuitsAfter(2));
        SeatPlayer p;
        PlayUntilARobotQuits(t, p);
        ASSERT_EQ(t.CurrentPhase(), Phase::BetweenHands);
        EXPECT_EQ(t.HandsPlayed(), 1);
        EXPECT_TRUE(std::none_of(p.received.begin(), p.received.end(), IsPlayersQuit));
        t.ClientFrame(0, ClientFrame(protocol::CmdReady, 1, 0, {0, 0, 0, 1}, p.token), 0);
        ts_test::Pump(t, {&p}, 0);
        EXPECT_EQ(t.HandsPlayed(), 2);
        EXPECT_EQ(t.CurrentPhase(), Phase::Abandoned);
    }
    // Four players and no robot: nobody quits and the game goes on.
    {
        TableConfig c = RobotQuitsAfter(1);
        c.robotWaitMs = 60000;
        Table t(c);
        SeatPlayer ps[4];
        std::vector<SeatPlayer*> all;
        for (int seat = 0; seat < 4; ++seat) {
            ps[seat].seat = seat;
            ps[seat].autoReady = false;
            all.push_back(&ps[seat]);
            t.Login(std::string(1, static_cast<char>('a' + seat)), 0);
        }
        ts_test::Pump(t, all, 0);
        EXPECT_EQ(t.HandsPlayed(), 1);
        EXPECT_EQ(t.CurrentPhase(), Phase::BetweenHands);
        EXPECT_TRUE(std::none_of(ps[0].received.begin(), ps[0].received.end(), IsPlayersQuit));
    }
}

TEST(RobotQuits, APlayerWhoseConnectionIsLostHasNoGameToComeBackTo)
{
    TwoPlayers two;
    Table& t = two.t;
    SeatPlayer& a = two.a;
    t.Advance(1000);
    const auto replies = a.Receive(t.TakeOutgoing());
    // b is gone before the hand ends; the server plays its seat.
    t.ConnectionLost(1, 1000);
    for (const auto& f : replies)
        t.ClientFrame(0, f, 1000);
    ts_test::Pump(t, {&a}, 1000);
    ASSERT_EQ(t.CurrentPhase(), Phase::Abandoned);
    EXPECT_EQ(t.SeatControl(1), Control::Empty);
    EXPECT_TRUE(HasNote(t.TakeNotes(), "disconnected; the game is over for this seat"));
    t.ClientFrame(0, ClientFrame(protocol::CmdLeaveTable, 1, 0, {0, 0, 0, 0}, 0), 2000);
    EXPECT_EQ(t.CurrentPhase(), Phase::Waiting);
}

// ---------------------------------------------------------------- short of gold

namespace {

bool IsLackOfGold(const protocol::GameFrame& f)
{
    return ts_test::Kind(f) == protocol::MsgTableStatus && ts_test::DataLow(f, 3) == protocol::StatusLacksGold;
}

// The frame sent to `to` right after its last settlement frame of the
// first hand; none when there is no such frame.
std::optional<protocol::GameFrame> AfterTheSheet(const std::vector<Outgoing>& all, int to)
{
    const auto frames = FramesFor(all, to);
    int settlements = 0;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i)
        if (ts_test::Kind(frames[i]) == protocol::MsgSettlement && ++settlements == 16)
            return frames[i + 1];
    return std::nullopt;
}

} // namespace

// --short-of-gold: after the hand every client and spectator is told that
// the named seats a client plays lack gold (a robot's seat is never named),
// and each of them goes to a robot for good: no reconnect, no second
// notice, the game goes on for the others.
TEST(ShortOfGold, AfterTheHandEveryClientIsToldAndTheSeatGoesToARobot)
{
    TableConfig c = Quick(3);
    c.hands = 2;
    c.shortOfGoldSeats = {true, false, true, false}; // seat 2 is a robot's
    Table t(c);
    SeatPlayer alice, bob;
    bob.seat = 1;
    t.Login("alice", 0);
    t.Login("bob", 0);
    const int watcher = t.Watch(0);
    t.Advance(0);
    const uint32_t aliceId = t.ReconnectIdOf(0);
    std::vector<Outgoing> all = t.TakeOutgoing();
    for (SeatPlayer* p : {&alice, &bob})
        for (const auto& f : p->Receive(all))
            t.ClientFrame(p->seat, f, 0);
    ts_test::Pump(t, {&alice, &bob}, 0, &all);

    // The first hand's sheet, then the status naming the seats that stay:
    // all but seat 0.
    for (const int to : {0, 1, watcher}) {
        const auto next = AfterTheSheet(all, to);
        ASSERT_TRUE(next.has_value()) << "to " << to;
        EXPECT_TRUE(IsLackOfGold(*next)) << "to " << to;
        EXPECT_EQ((*next)[protocol::frame_byte::Seat], 14) << "to " << to;
        EXPECT_EQ(ts_test::DataLow(*next, 1), 0) << "to " << to;
    }
    EXPECT_TRUE(HasNote(t.TakeNotes(), "short of gold; the seat leaves the game and a robot takes it"));
    EXPECT_EQ(t.SeatControl(0), Control::Robot);
    EXPECT_EQ(t.Reconnect(aliceId, alice.token, 0), -1);

    // Bob plays the second hand with three robots; nobody is named again,
    // and alice's client hears nothing more.
    EXPECT_TRUE(t.Finished());
    EXPECT_EQ(t.HandsPlayed(), 2);
    EXPECT_EQ(std::count_if(bob.received.begin(), bob.received.end(), IsLackOfGold), 1);
    const auto toAlice = FramesFor(all, 0);
    EXPECT_TRUE(IsLackOfGold(toAlice.back()));
}

// The table's only player short of gold: the table forgets the game and
// takes logins again.
TEST(ShortOfGold, TheLastPlayerGoingLeavesTheTableWaitingForLogins)
{
    TableConfig c = Quick(3);
    c.shortOfGoldSeats = {true, false, false, false};
    Table t(c);
    SeatPlayer alice;
    t.Login("alice", 0);
    ts_test::Pump(t, {&alice}, 0);
    ASSERT_FALSE(alice.received.empty());
    EXPECT_TRUE(IsLackOfGold(alice.received.back()));
    EXPECT_TRUE(HasNote(t.TakeNotes(), "no player left; the table waits for logins"));
    EXPECT_EQ(t.CurrentPhase(), Phase::Waiting);
    EXPECT_EQ(t.HandsPlayed(), 0);
    // Her client's connection ends afterwards: nothing more happens.
    t.ConnectionLost(0, 10);
    EXPECT_TRUE(t.TakeOutgoing().empty());
    EXPECT_EQ(t.Login("alice", 20).seat, 0);
}
