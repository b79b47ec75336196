// A decision of the local seat that is still open when its hand ends: a
// claim offered on the hand's last discard that the server answered for the
// seat, the chow or kong pictures up, a discard due, another seat's thinking
// time. The hand's end ends it: nothing of it stays on the table, and its
// countdown never acts in the wait between hands or in the next hand.
#include "table_fixture.h"
#include "table_on_the_wire.h"

#include "app/client.h"
#include "core/scheduler.h"
#include "protocol.h"
#include "support/drawn_table.h"
#include "support/table_fixture.h"
#include "support/table_parts.h"
#include "window/main_form.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string>

using protocol::GameFrame;
using testing_support::TableClient;

namespace {

// ---------------------------------------------------------------------------
// The table server's game of drawn_on_offer.preset: hand 1 ends drawn on the
// pong offered to seat 0, which the server answers for the seat.

constexpr int kOfferHandMs = 120000;

tableserver::Preset DrawnOnOfferPreset()
{
    QFile file(QStringLiteral(TABLESERVER_PRESETS "/drawn_on_offer.preset"));
    std::string error;
    const std::optional<tableserver::Preset> p =
        file.open(QIODevice::ReadOnly) ? tableserver::ParsePreset(file.readAll().toStdString(), error) : std::nullopt;
    EXPECT_TRUE(p) << error;
    return p.value_or(tableserver::Preset{});
}

struct DrawnOfferCase {
    const char* name;
    bool hosted;
    int graceMs;     // the server's grace after a turn's countdown
    int readyWaitMs; // the server's ready wait between hands
    bool linkLost;   // the link is lost while the pong is on offer
};
void PrintTo(const DrawnOfferCase& k, std::ostream* os) { *os << k.name; }

class DrawnOnTheOffer : public ::testing::TestWithParam<DrawnOfferCase>, public testing_support::HostedClient {};

TEST_P(DrawnOnTheOffer, TheOfferEndsWithTheHandAndTheClientPlaysTheNextHand)
{
    const DrawnOfferCase& k = GetParam();
    tableserver::TableConfig& config = server.config;
    config.preset = DrawnOnOfferPreset();
    config.hands = 2;
    config.handDraws = 1;
    config.graceMs = k.graceMs;
    config.readyWaitMs = k.readyWaitMs;
    config.robotDelayMs = 50;
    server.NewTable();
    QString line = testing_support::kHostedLine;
    if (!k.hosted)
        line.replace(QStringLiteral("$1$Olvenhall$"), QStringLiteral("$0$Olvenhall$"));
    ASSERT_TRUE(session::Form_Load(c, line, QSize(1280, 1024)));

    // The pong on seat 1's 5D, the hand's last discard.
    ASSERT_TRUE(RunUntil([this] { return !Sound() || (c.game.OfferedOps[1] == 2 && c.core.SchedDecision.On); },
                         kOfferHandMs))
        << Said();
    ASSERT_TRUE(Sound()) << Said();
    ASSERT_EQ(c.game.CountdownKindFlag, -1);
    ASSERT_TRUE(f.Operation[1].Visible);
    if (k.linkLost) {
        // A spectator keeps the table playing: the server answers for the
        // seat, and the reconnect brings the hand's end.
        server.Watch();
        t.tcp.PeerCloses();
        ASSERT_TRUE(RunUntil([this] { return !Sound() || server.reconnects == 1; }, kOfferHandMs)) << Said();
        EXPECT_EQ(server.handsEnded, 1) << "the hand did not end while the link was down";
    }

    // The hand's end, as the client takes it: the ready countdown runs, the
    // decision is over and its buttons gone.
    ASSERT_TRUE(RunUntil([this] { return !Sound() || c.core.SchedReady.On; }, kOfferHandMs)) << Said();
    ASSERT_TRUE(Sound()) << Said();
    EXPECT_EQ(server.handsEnded, 1);
    EXPECT_FALSE(c.core.SchedDecision.On);
    for (int b = 0; b < 5; ++b)
        EXPECT_FALSE(f.Operation[b].Visible) << b;
    const std::size_t writtenBefore = server.written.back().size();
    ASSERT_TRUE(RunUntil([&] { return !Sound() || server.Sent(protocol::MsgDeal) >= 2; }, kOfferHandMs)) << Said();
    // Between the hand's end and the next deal the client sent its ready
    // (unless the server dealt first) and its keep-alives, nothing else.
    const std::vector<int>& written = server.written.back();
    for (std::size_t i = writtenBefore; i < written.size(); ++i)
        EXPECT_TRUE(written[i] == protocol::CmdReady || written[i] == protocol::CmdKeepAlive)
            << "frame " << i << " of kind " << written[i];

    // The next hand, played to its end, its sheet shown.
    ASSERT_TRUE(RunUntil([this] { return !Sound() || HandsShown(2); }, kOfferHandMs)) << Said();
    EXPECT_TRUE(Sound()) << Said();
    EXPECT_TRUE(server.refused.empty()) << server.refused.front();
    EXPECT_EQ(server.handsEnded, 2);
    EXPECT_EQ(server.reconnects, k.linkLost ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    HandOne, DrawnOnTheOffer,
    ::testing::Values(
        // The server answers for the seat as the countdown runs out.
        DrawnOfferCase{"hosted", true, 0, 30000, false}, DrawnOfferCase{"not_hosted", false, 0, 30000, false},
        // The link is lost at the offer: the server answers for the seat,
        // and the hand's end comes with the frames the reconnect brings.
        DrawnOfferCase{"hosted_link_lost", true, 10000, 30000, true},
        DrawnOfferCase{"not_hosted_link_lost", false, 10000, 30000, true},
        // The server deals the next hand before the ready countdown ends.
        DrawnOfferCase{"hosted_next_hand_dealt_first", true, 0, 1000, false},
        DrawnOfferCase{"not_hosted_next_hand_dealt_first", false, 0, 1000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Each decision the local seat can have open, ended by each way a hand ends
// for the client.

// Views 0-3 hold seat bits 1, 8, 4, 2; alice plays seat 0.
constexpr int kSeatBeforeAlice = 8;

enum class OpenDecision { PongOffer, ChowPictures, KongPictures, DiscardDue, OtherSeatsTime };
enum class HandEnding {
    HandsTurnedUp,    // kind 15
    SeatResults,      // kinds 9, then 17
    SettlementsFirst, // kinds 17, then 9
    OnlySeatResults,  // kinds 9 alone: each kind ends the decision by itself
    OnlySettlements,  // kinds 17 alone
    WonOnTheDiscard,  // another seat's win (kind 7), then the results
    UserLeft,         // kind 21 while the game runs
    PlayersQuit,      // kind 16, sub-code 1
    ShortOfGold,      // kind 16, sub-code 3, another seat
    GameOver,         // kind 16, sub-code 0
    ServerNotice,     // kind 22
    // The next hand comes before the last one's end (a server that sends no
    // end): its start, or the snapshot of a running hand, its header or a
    // seat frame.
    NextHandStarts,   // kind 4
    SnapshotHeader,   // kind 41
    SnapshotSeat,     // kind 40
};

struct OpenAtEndCase {
    OpenDecision open;
    HandEnding ending;
    bool hosted;
};

const char* OpenDecisionName(OpenDecision o)
{
    switch (o) {
    case OpenDecision::PongOffer: return "PongOffer";
    case OpenDecision::ChowPictures: return "ChowPictures";
    case OpenDecision::KongPictures: return "KongPictures";
    case OpenDecision::DiscardDue: return "DiscardDue";
    case OpenDecision::OtherSeatsTime: return "OtherSeatsTime";
    }
    return "";
}
const char* HandEndingName(HandEnding e)
{
    switch (e) {
    case HandEnding::HandsTurnedUp: return "HandsTurnedUp";
    case HandEnding::SeatResults: return "SeatResults";
    case HandEnding::SettlementsFirst: return "SettlementsFirst";
    case HandEnding::OnlySeatResults: return "OnlySeatResults";
    case HandEnding::OnlySettlements: return "OnlySettlements";
    case HandEnding::WonOnTheDiscard: return "WonOnTheDiscard";
    case HandEnding::UserLeft: return "UserLeft";
    case HandEnding::PlayersQuit: return "PlayersQuit";
    case HandEnding::ShortOfGold: return "ShortOfGold";
    case HandEnding::GameOver: return "GameOver";
    case HandEnding::ServerNotice: return "ServerNotice";
    case HandEnding::NextHandStarts: return "NextHandStarts";
    case HandEnding::SnapshotHeader: return "SnapshotHeader";
    case HandEnding::SnapshotSeat: return "SnapshotSeat";
    }
    return "";
}
void PrintTo(const OpenAtEndCase& k, std::ostream* os)
{
    *os << OpenDecisionName(k.open) << " " << HandEndingName(k.ending) << (k.hosted ? " hosted" : "");
}

// Alice seated at seat 0 in a hand, its tiles dealt, the wild tile named.
struct SeatedInAHand : TableClient {
    explicit SeatedInAHand(bool hosted)
    {
        const std::array<testing_support::User, 4> users = dispatch_test::FourUsers(0);
        c.game.Players[0].Name = "alice";
        c.core.UserName = "alice";
        for (int i = 0; i < 4; ++i)
            Deliver(testing_support::SeatNameFrame(1 << i, users[static_cast<std::size_t>(i)].account));
        for (const testing_support::User& u : users)
            Deliver(testing_support::UserFrame(u));
        c.game.AutoPlay = hosted ? -1 : 0;
        c.game.CountdownStart = hosted ? 2 : 8;
        c.game.GameRunning = -1;
        c.game.InGame = -1;
        c.game.HandUnderWay = -1;
        c.table.WildTile = 0x29;
        c.table.PiZiImage = 135;
        for (int v = 1; v <= 3; ++v)
            GiveOtherHand(v, 13, 20 * v);
    }

    // Time passes, 50 ms a tick, the scheduler running.
    void Run(int ms)
    {
        for (int passed = 0; passed < ms; passed += 50) {
            t.clock.Advance(50);
            core::TimerBong_Timer(c);
        }
    }

    void OpenIt(OpenDecision open)
    {
        switch (open) {
        case OpenDecision::PongOffer:
            GiveOwnHand({0x25, 0x25, 0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x17, 0x11, 0x12, 0x13});
            Deliver(testing_support::DiscardFrame(kSeatBeforeAlice, 0x25, 1));
            Deliver(testing_support::PromptFrame(1, 77, 0x09, 2));
            break;
        case OpenDecision::ChowPictures:
            GiveOwnHand({0x83, 0x84, 0x86, 0x87, 0x41, 0x42, 0x43, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22});
            Deliver(testing_support::DiscardFrame(kSeatBeforeAlice, 0x85, 0));
            Deliver(testing_support::PromptFrame(1, 12, 0x05, 8));
            f.Operation[0].Click();
            break;
        case OpenDecision::KongPictures:
            GiveOwnHand({0x15, 0x43, 0x43, 0x43, 0x43, 0x81, 0x82, 0x83, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22});
            Deliver(testing_support::PromptFrame(1, 23, 0x61, 8));
            f.Operation[2].Click();
            break;
        case OpenDecision::DiscardDue:
            GiveOwnHand({0x15, 0x43, 0x43, 0x44, 0x45, 0x81, 0x82, 0x83, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22});
            Deliver(testing_support::PromptFrame(1, 31, 0, 8));
            break;
        case OpenDecision::OtherSeatsTime:
            GiveOwnHand({0x25, 0x25, 0x83, 0x84, 0x86, 0x41, 0x42, 0x43, 0x17, 0x17, 0x11, 0x12, 0x13});
            Deliver(testing_support::PromptFrame(kSeatBeforeAlice, 40, 0, 8));
            break;
        }
    }

    static constexpr std::array<int, 4> kBitOfView = {1, 8, 4, 2};

    // The four seat results: a drawn hand, or the left seat's win.
    void SeatResults(bool won)
    {
        for (int v = 0; v < 4; ++v) {
            const int64_t a = won ? (v == 1 ? 30 : v == 0 ? -30 : 0) : 0;
            Deliver(testing_support::SeatResultFrame(kBitOfView[static_cast<std::size_t>(v)],
                                                     static_cast<uint64_t>(a < 0 ? -a : a), a < 0 ? 0 : 1, 0));
        }
    }

    // The sixteen settlement frames.
    void Settlements()
    {
        for (int v = 0; v < 4; ++v)
            for (int k = 0; k < 4; ++k)
                Deliver(testing_support::SettlementFrame(
                    kBitOfView[static_cast<std::size_t>(v)], k,
                    k == 2 ? std::array<int, 4>{0, 0, 0, 10}
                           : (k == 3 ? std::array<int, 4>{0, 1, 1, 0} : std::array<int, 4>{})));
    }

    // Both, in the order asked for.
    void Results(bool won, bool settlementsFirst)
    {
        if (settlementsFirst) {
            Settlements();
            SeatResults(won);
        } else {
            SeatResults(won);
            Settlements();
        }
    }

    void End(HandEnding ending)
    {
        switch (ending) {
        case HandEnding::HandsTurnedUp:
            Deliver(testing_support::Frame(protocol::MsgWallReveal, kSeatBeforeAlice, {0x11, 0x12, 0x13, 0x14}));
            break;
        case HandEnding::SeatResults:
            Results(false, false);
            break;
        case HandEnding::SettlementsFirst:
            Results(false, true);
            break;
        case HandEnding::OnlySeatResults:
            SeatResults(false);
            break;
        case HandEnding::OnlySettlements:
            Settlements();
            break;
        case HandEnding::WonOnTheDiscard:
            Deliver(testing_support::OperationFrame(kSeatBeforeAlice, protocol::OpWin));
            Results(true, false);
            break;
        case HandEnding::UserLeft: {
            GameFrame left = testing_support::Frame(protocol::MsgUserLeft, kSeatBeforeAlice, {0, 1, 0, 0});
            testing_support::Put(left, protocol::user_left_byte::Name, QByteArray("bob"));
            Deliver(left);
            break;
        }
        case HandEnding::PlayersQuit:
            Deliver(testing_support::TableStatusFrame(protocol::StatusPlayersQuit, 15 - kSeatBeforeAlice));
            break;
        case HandEnding::ShortOfGold:
            Deliver(testing_support::TableStatusFrame(3, 15 - kSeatBeforeAlice));
            break;
        case HandEnding::GameOver:
            Deliver(testing_support::TableStatusFrame(protocol::StatusGameOver));
            break;
        case HandEnding::ServerNotice: {
            GameFrame notice = testing_support::FrameBuilder(protocol::MsgServerNotice);
            testing_support::PutGbk(notice, protocol::server_notice_byte::Text, QStringLiteral("服务器维护"));
            Deliver(notice);
            break;
        }
        case HandEnding::NextHandStarts:
            Deliver(testing_support::HandStartFrame(kSeatBeforeAlice, {2, 3, 4, 5}));
            break;
        case HandEnding::SnapshotHeader:
            Deliver(dispatch_test::HeaderFrame(kSeatBeforeAlice, 5, 7, 0x29, 0x28));
            break;
        case HandEnding::SnapshotSeat:
            Deliver(dispatch_test::SeatFrame(kSeatBeforeAlice, 0, 0, 0, {}, {}));
            break;
        }
    }
};

class DecisionAtTheHandsEnd : public ::testing::TestWithParam<OpenAtEndCase> {};

TEST_P(DecisionAtTheHandsEnd, EndsWithTheHandAndNeverActsAfterIt)
{
    const OpenAtEndCase& k = GetParam();
    SeatedInAHand table(k.hosted);
    Client& c = table.c;
    window::MainForm& f = table.f;
    table.OpenIt(k.open);
    ASSERT_TRUE(c.core.SchedDecision.On);
    ASSERT_TRUE(table.TakeSent().empty());

    table.End(k.ending);
    EXPECT_FALSE(table.t.process.ended);
    EXPECT_FALSE(c.core.SchedDecision.On);
    EXPECT_EQ(c.table.DiscardDue, 0);
    for (int b = 0; b < 5; ++b)
        EXPECT_FALSE(f.Operation[b].Visible || f.Operation[b].Enabled) << "button " << b;
    for (int p = 0; p < f.Chi.Count(); ++p)
        EXPECT_FALSE(f.Chi[p].Visible) << "chow picture " << p;
    for (int p = 0; p < f.Gang.Count(); ++p)
        EXPECT_FALSE(f.Gang[p].Visible) << "kong picture " << p;
    // The clock shows the ready countdown where one runs, and nothing else.
    EXPECT_EQ(f.Number.Visible, c.core.SchedReady.On);
    const int16_t ready = c.game.Countdown;

    // The decision's time passes, and then the ready's: nothing goes out but
    // the ready (or the leave of a table whose game is over), and the
    // ready's clock stays up until it does.
    bool clockGone = false;
    int readies = 0;
    for (int s = 0; s < 20; ++s) {
        const bool readyRuns = c.core.SchedReady.On;
        table.Run(1000);
        clockGone = clockGone || (readyRuns && c.core.SchedReady.On && !f.Number.Visible);
        for (const GameFrame& sent : table.TakeSent()) {
            const int kind = sent[protocol::frame_byte::Kind];
            EXPECT_EQ(kind, protocol::CmdReady) << "a frame of kind " << kind << " went out after the hand's end";
            // The ready's last word is 1, the leave's 0.
            readies += kind == protocol::CmdReady && testing_support::WordOf(sent, 3) == 1 ? 1 : 0;
        }
    }
    EXPECT_FALSE(table.t.process.ended);
    EXPECT_FALSE(clockGone);
    const bool readyDue = k.ending == HandEnding::SeatResults || k.ending == HandEnding::SettlementsFirst ||
                          k.ending == HandEnding::WonOnTheDiscard || k.ending == HandEnding::UserLeft;
    EXPECT_EQ(readies, readyDue ? 1 : 0) << "the ready countdown started at " << ready;
}

std::vector<OpenAtEndCase> AllOpenAtEndCases()
{
    std::vector<OpenAtEndCase> cases;
    for (OpenDecision o : {OpenDecision::PongOffer, OpenDecision::ChowPictures, OpenDecision::KongPictures,
                           OpenDecision::DiscardDue, OpenDecision::OtherSeatsTime})
        for (HandEnding e : {HandEnding::HandsTurnedUp, HandEnding::SeatResults, HandEnding::SettlementsFirst,
                             HandEnding::WonOnTheDiscard, HandEnding::UserLeft, HandEnding::PlayersQuit,
                             HandEnding::ShortOfGold, HandEnding::GameOver, HandEnding::ServerNotice,
                             HandEnding::OnlySeatResults, HandEnding::OnlySettlements, HandEnding::NextHandStarts,
                             HandEnding::SnapshotHeader, HandEnding::SnapshotSeat})
            for (bool hosted : {false, true})
                cases.push_back({o, e, hosted});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ways, DecisionAtTheHandsEnd, ::testing::ValuesIn(AllOpenAtEndCases()), [](const auto& info) {
    return std::string(OpenDecisionName(info.param.open)) + "_" + HandEndingName(info.param.ending) +
           (info.param.hosted ? "_hosted" : "");
});

} // namespace

namespace {

// What a client is left with: its table drawn and its state of the table.
struct LeftWith {
    std::vector<std::string> drawn;
    testing_support::TableParts parts;
};

// Alice is offered a pong on the hand's last discard and passes it with a
// click, or leaves it open (`passed` then names what the passing client was
// left with), then the drawn hand's end comes; `afterMs` later the client's
// table is taken.
LeftWith DrawnHandAfterTheOffer(bool hosted, const LeftWith* passed, int afterMs)
{
    SeatedInAHand table(hosted);
    table.OpenIt(OpenDecision::PongOffer);
    if (!passed)
        table.f.Operation[4].Click();
    table.TakeSent();
    table.End(HandEnding::SeatResults);
    table.Run(afterMs);
    if (passed) {
        // What may differ from the passing client: the offer's own record,
        // kept until the seat's next prompt whoever answered it, and the
        // hand's working tile size, which the click set (every layout sets
        // it before it lays tiles).
        GameState& g = table.c.game;
        g.OfferedOps = passed->parts.game.OfferedOps;
        g.OpSent = passed->parts.game.OpSent;
        g.TurnPhase = passed->parts.game.TurnPhase;
        table.c.table.TileWidth[0] = passed->parts.table.TileWidth[0];
        table.c.table.TileHeight[0] = passed->parts.table.TileHeight[0];
    }
    LeftWith left{testing_support::DrawnTable(table.c), testing_support::TablePartsOf(table.c)};
    // The passing client's ring held its pass too.
    if (passed)
        left.parts.core.SendRing = passed->parts.core.SendRing;
    return left;
}

} // namespace

// The hand's end that ends an offer left open leaves the client as a hand's
// end after the offer was passed: the same table drawn, the same state, at
// the hand's end and once the ready has gone out.
TEST(OfferOpenAtTheHandsEnd, LeavesTheTableAsAHandEndAfterTheOfferWasPassed)
{
    for (bool hosted : {false, true})
        for (int afterMs : {0, 20000}) {
            SCOPED_TRACE(std::string(hosted ? "hosted" : "not hosted") + ", " + std::to_string(afterMs) + " ms after");
            const LeftWith passed = DrawnHandAfterTheOffer(hosted, nullptr, afterMs);
            const LeftWith open = DrawnHandAfterTheOffer(hosted, &passed, afterMs);
            EXPECT_EQ(testing_support::Difference(open.drawn, passed.drawn), "");
            EXPECT_EQ(testing_support::PartsThatDiffer(open.parts, passed.parts), "");
        }
}
