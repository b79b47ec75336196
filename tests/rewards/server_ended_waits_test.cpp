// A step of the seat whose wait the server ended ends with the frame that
// ends it, and nothing is sent for it afterwards: the server plays the seat
// while its link is down and sends the frames it missed at the reconnect,
// and answers for a seat whose own answer comes late.
#include "plugin_table.h"

#include "protocol/operations.h"
#include "support/mouse.h"

#include <ostream>

namespace server_ended_waits_test {

using protocol::GameFrame;
using rewards_test::Table;
using testing_support::DrawFrame;
using testing_support::FrameBuilder;

constexpr int kAlice = 1; // the local seat
constexpr int kDave = 8;  // the seat before it

// The next hand of alice (bit 1), the banker: twelve tiles, the banker's
// two more, and her turn, whose countdown runs `seconds`.
void AliceDealtAndToPlay(Table& t, int seconds)
{
    t.Receive(testing_support::HandStartFrame(kAlice, {3, 3, 0, 0}));
    t.Receive(testing_support::DealFrame(
        12, {0x13, 0x85, 0x21, 0x41, 0x15, 0x89, 0x23, 0x42, 0x11, 0x81, 0x29, 0x47}));
    t.Receive(DrawFrame(kAlice, 0x12));
    t.Receive(DrawFrame(kAlice, 0x24));
    t.Receive(testing_support::PromptFrame(kAlice, 5, protocol::OpPass, seconds));
}

// The server readies alice itself, opens the next hand and deals it.
std::vector<GameFrame> NextHandFrames()
{
    return {testing_support::ReadyFrame("bob"),
            testing_support::ReadyFrame("carol"),
            testing_support::ReadyFrame("dave"),
            testing_support::ReadyFrame("alice"),
            testing_support::TableStatusFrame(2, kAlice),
            testing_support::HandStartFrame(kAlice, {3, 3, 0, 0}),
            testing_support::DealFrame(12, {0x13, 0x85, 0x21, 0x41, 0x15, 0x89, 0x23, 0x42, 0x11, 0x81, 0x29, 0x47}),
            DrawFrame(kAlice, 0x12),
            DrawFrame(kAlice, 0x24),
            testing_support::PromptFrame(kAlice, 9, protocol::OpPass, 30)};
}

// The link goes down and the client reconnects: once its reconnect frame
// went out, the server takes it and sends the frames the seat missed, the
// reply and all of them at once.
void ReconnectWith(Table& t, const std::vector<GameFrame>& missed)
{
    const int connects = t.tcp.connects;
    t.tcp.PeerCloses();
    ASSERT_TRUE(t.RunUntil([&t, connects] { return t.tcp.connects == connects + 1; }, 10000));
    // The server plays the seat meanwhile: time passes before the link is
    // back.
    t.Run(6000);
    t.tcp.state = platform::TcpLink::Connected;
    t.tcp.sent.clear();
    ASSERT_TRUE(t.RunUntil([&t] { return t.tcp.FramesSent(protocol::CmdReconnect) == 1; }, 4000));
    QByteArray bytes = testing_support::Bytes(FrameBuilder(protocol::MsgReconnectReply).Byte(15, 1));
    for (const GameFrame& frame : missed)
        bytes += testing_support::Bytes(frame);
    t.tcp.Arrive(bytes);
    ASSERT_TRUE(t.RunUntil([&t] { return t.tcp.incoming.isEmpty() && !t.c.core.RecvRing.HasFrame(); }, 10000));
}

int AnswersSent(const Table& t)
{
    return t.tcp.FramesSent(protocol::CmdDiscard) + t.tcp.FramesSent(protocol::CmdOperation);
}

bool ChoicesUp(const Table& t)
{
    for (const platform::ControlArray<platform::Image>* choices : {&t.f.Chi, &t.f.Gang})
        for (int k = 0; k < choices->Count(); ++k)
            if ((*choices)[k].Visible || (*choices)[k].Enabled)
                return true;
    return false;
}

enum class Wait {
    // The player's own turn, its countdown at its end when the link goes.
    Decision,
    // The ready countdown after a hand, at its end when the link goes.
    Ready,
    // The reward sequence of the start button, under way when the link
    // goes.
    StartButton,
};

struct Case {
    const char* name;
    Wait wait;
    bool hosted = false;
};
void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

class LinkLost : public ::testing::TestWithParam<Case> {};

TEST_P(LinkLost, TheMissedFramesEndTheWaitAndNothingIsSentForIt)
{
    const Case& k = GetParam();
    Table t(false);
    t.Seat();
    if (k.hosted)
        t.c.game.AutoPlay = -1;
    const GameState& g = t.c.game;
    switch (k.wait) {
    case Wait::Decision: {
        AliceDealtAndToPlay(t, 3);
        ASSERT_TRUE(t.RunUntil([&g] { return g.Countdown == 0; }, 5000));
        ReconnectWith(t, {testing_support::DiscardFrame(kAlice, 0x89, 1).Frame(), DrawFrame(2).Frame()});
        t.Run(10000);
        EXPECT_EQ(AnswersSent(t), 0) << "an answer went out for the turn the server played";
        EXPECT_EQ(g.Players[0].HandCount, 13) << "the server's discard was not taken";
        EXPECT_FALSE(t.c.core.SchedDecision.On);
        break;
    }
    case Wait::Ready:
    case Wait::StartButton:
        t.Receive(testing_support::HandStartFrame(kAlice, {1, 2, 0, 0}));
        t.DrawnHand();
        ASSERT_TRUE(t.c.core.SchedReady.On) << "no ready countdown after the sheet";
        if (k.wait == Wait::StartButton) {
            QTest::mouseClick(t.f.pic1, Qt::LeftButton, {}, testing_support::CentreOf(t.f.AnNiu[2]), 20);
            ASSERT_TRUE(t.c.rewards.FinishPending) << "继续 started no reward sequence";
        } else {
            ASSERT_TRUE(t.RunUntil([&g] { return g.Countdown == 0; }, 20000));
        }
        ReconnectWith(t, NextHandFrames());
        t.Run(20000);
        EXPECT_FALSE(t.ReadySent()) << "a ready for the hand the server dealt";
        EXPECT_EQ(g.Players[0].HandCount, 14) << "the hand under way was cleared";
        EXPECT_TRUE(t.c.core.SchedDecision.On) << "the turn dealt lost its countdown";
        break;
    }
    EXPECT_FALSE(t.FrameFailureShown());
    EXPECT_FALSE(t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(Waits, LinkLost,
                         ::testing::Values(Case{"decision", Wait::Decision},
                                           Case{"decision_hosted", Wait::Decision, true},
                                           Case{"ready", Wait::Ready}, Case{"ready_hosted", Wait::Ready, true},
                                           Case{"start_button", Wait::StartButton}),
                         [](const auto& info) { return std::string(info.param.name); });

// A claim's choices on offer: the frames that bring the decision, the
// operations it offers, the button that puts the choice pictures up, the
// server's answer for the seat, and the tiles' count in the hand after it.
struct OfferCase {
    const char* name;
    std::vector<GameFrame> decision;
    int mask;
    int button; // of Operation: 0 the chow's, 2 the kong's
    GameFrame answer;
    std::vector<std::pair<int, int>> handAfter; // tile code, how many the hand holds
};
void PrintTo(const OfferCase& k, std::ostream* os) { *os << k.name; }

class ClaimOnOffer : public ::testing::TestWithParam<OfferCase> {};

// The choices are up when the server answers for the seat, whose own answer
// comes late: they go with the frame, and a click where one was sends
// nothing. The meld is the server's.
TEST_P(ClaimOnOffer, EndsWithTheServersAnswerForTheSeat)
{
    const OfferCase& k = GetParam();
    Table t(false);
    t.Seat();
    for (const GameFrame& frame : k.decision)
        t.Receive(frame);
    t.Receive(testing_support::PromptFrame(kAlice, 7, protocol::OpPass | k.mask, 10));
    QTest::mouseClick(t.f.pic1, Qt::LeftButton, {}, testing_support::CentreOf(t.f.Operation[k.button]), 20);
    const platform::Image& choice = k.button == 0 ? t.f.Chi[0] : t.f.Gang[0];
    ASSERT_TRUE(choice.Visible) << "no choice";
    const QPoint at = testing_support::CentreOf(choice);
    t.tcp.sent.clear();

    t.Receive(k.answer);
    EXPECT_FALSE(ChoicesUp(t));
    QTest::mouseClick(t.f.pic1, Qt::LeftButton, {}, at, 20);
    t.Run(12000);
    EXPECT_EQ(AnswersSent(t), 0) << "an answer went out for the claim the server answered";
    const table::PlayerRecord& p = t.c.game.Players[0];
    std::vector<int> hand;
    for (int s = p.HandFirst; s < p.HandFirst + p.HandCount; ++s)
        hand.push_back(p.Slots[static_cast<std::size_t>(s)].TileCode & 0xFF);
    for (const auto& [code, count] : k.handAfter)
        EXPECT_EQ(std::count(hand.begin(), hand.end(), code), count) << "tile " << std::hex << code;
    EXPECT_FALSE(t.FrameFailureShown());
    EXPECT_FALSE(t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Claims, ClaimOnOffer,
    ::testing::Values(
        // Dave discards the 5 of dots; alice could chow it with 3 and 4, 4
        // and 6, or 6 and 7. The server's chow: 6 and 7 left the hand, 3
        // and 4 stayed.
        OfferCase{"Chow",
                  {testing_support::HandStartFrame(kDave, {3, 3, 0, 0}),
                   testing_support::DealFrame(12, {0x83, 0x84, 0x86, 0x87, 0x41, 0x42, 0x43, 0x11, 0x12, 0x13, 0x21,
                                                   0x22}),
                   DrawFrame(kAlice, 0x25), DrawFrame(kDave), testing_support::DiscardFrame(kDave, 0x85, 1)},
                  protocol::OpChow,
                  0,
                  testing_support::OperationFrame(kAlice, protocol::OpChow, 0x86, 0x87, 0x85),
                  {{0x86, 0}, {0x87, 0}, {0x83, 1}, {0x84, 1}}},
        // Alice, the banker, is dealt four East winds and three South winds
        // and draws the fourth South: two concealed kongs. The server's is
        // of the Souths: the Easts stayed.
        OfferCase{"Kong",
                  {testing_support::HandStartFrame(kAlice, {3, 3, 0, 0}),
                   testing_support::DealFrame(12, {0x11, 0x11, 0x11, 0x11, 0x12, 0x12, 0x12, 0x41, 0x42, 0x43, 0x21,
                                                   0x22}),
                   DrawFrame(kAlice, 0x23), DrawFrame(kAlice, 0x12)},
                  protocol::OpConcealedKong,
                  2,
                  testing_support::OperationFrame(kAlice, protocol::OpConcealedKong, 0x12, 0x12, 0x12),
                  {{0x12, 0}, {0x11, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace server_ended_waits_test
