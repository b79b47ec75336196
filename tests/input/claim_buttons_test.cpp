// The claim buttons, the chow and kong choice pictures and the right-button
// pass on the table picture, clicked through real Qt mouse events; the
// answers are read from the bytes the client writes to its socket.
#include "support/mouse.h"
#include "chat/talk_form.h"
#include "protocol/operations.h"
#include "results/result_forms.h"
#include "support/table_fixture.h"
#include "input/claim_input.h"
#include "window/main_form.h"

#include <QTest>
#include <gtest/gtest.h>

using testing_support::DiscardFrame;
using testing_support::PromptFrame;
using testing_support::TableClient;
using testing_support::WordOf;

namespace {

constexpr int kOwnSeat = 1;
constexpr int kLeftSeat = 8;

struct ClaimWindow : TableClient {
    explicit ClaimWindow(std::initializer_list<int> hand)
    {
        // The wild tile; the WildTile kong case below puts this same value in slot 4 of the hand.
        c.table.WildTile = 0x29;
        c.table.PiZiImage = 135;
        GiveOwnHand(hand, 0);
        GiveOtherHand(1, 14, 20);
        // Each button is 50 wide and placed 50 apart from x 358 on, so Operation[k] spans 358+50k
        // to 408+50k (Operation[4]: 558 to 608). The buttons never overlap, so a click at a
        // button's centre reaches that button alone.
        for (int k = 0; k < 5; ++k)
            f.Operation[k].Move(358.0f + 50 * k, 461, 50, 71);
        f.show();
        // Clicks are sent only after the window is exposed, so the mouse events reach a mapped
        // widget.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    ~ClaimWindow() { f.hide(); }

    // Clicks at the control's centre, so the position-based routing on the table picture finds
    // that control.
    void Click(const platform::GraphicControl& control, Qt::MouseButton button = Qt::LeftButton)
    {
        Click(testing_support::CentreOf(control), button);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Every click is a press and a release at the same point on the table picture, each after
        // 20 ms, so a handler that acts on either half sees a whole click.
        QTest::mousePress(f.pic1, button, {}, at, 20);
        QTest::mouseRelease(f.pic1, button, {}, at, 20);
    }
    // The one frame sent since the last look; its operation and tiles.
    std::array<int, 4> OnlyClaim()
    {
        // The frames are taken, so the next call sees only what later clicks send.
        auto sent = TakeSent();
        EXPECT_EQ(sent.size(), 1u);
        // On a wrong count the caller's array comparison fails on the -1 words without reading a
        // frame that is not there.
        if (sent.size() != 1)
            return {-1, -1, -1, -1};
        // Every claim frame carries 7 at byte 3 and the own seat at byte 6. Its first four words
        // are then the operation and three tiles, as in {4, 0x2083, 0x2084, 0x2085} for the lowest
        // chow.
        EXPECT_EQ(sent[0][3], 7);
        EXPECT_EQ(sent[0][6], kOwnSeat);
        return {WordOf(sent[0], 0), WordOf(sent[0], 1), WordOf(sent[0], 2), WordOf(sent[0], 3)};
    }
};

// A bare spot of the table: no control lies there.
const QPoint kCloth(620, 380);

} // namespace

// ---- chow choices ----

struct ChowCase {
    // Index into the six Chi pictures; pictures 2k and 2k+1 stand for the same pair.
    int picture;
    int low, high; // the hand tiles sent with the discard
};

class ChowChoice : public testing::TestWithParam<ChowCase> {};

// Hand tiles 0x83, 0x84, 0x86 and 0x87 with a discarded 0x85 make three chows: 83-84-85, 84-85-86
// and 85-86-87. The chow button therefore sends nothing and shows six pictures, and the picture
// picks the chow.
TEST_P(ChowChoice, EitherPictureOfAPairSendsThatPair)
{
    ClaimWindow w({0x83, 0x84, 0x86, 0x87, 0x41, 0x42, 0x43, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22});
    w.Deliver(DiscardFrame(kLeftSeat, 0x85));
    w.Deliver(PromptFrame(kOwnSeat, 31, protocol::OpChow | protocol::OpPass));
    w.Click(w.f.Operation[0]);
    EXPECT_TRUE(w.TakeSent().empty()) << "three chows wait for a choice";
    for (int k = 0; k < 6; ++k)
        ASSERT_TRUE(w.f.Chi[k].Visible) << k;
    // Phase 1 marks a click that waits for a choice; the picture click below acts in this phase.
    EXPECT_EQ(w.c.game.TurnPhase, 1);

    w.Click(w.f.Chi[GetParam().picture]);
    // Operation 4, then the two hand tiles, then the discard, each with 0x2000 set; for picture 2
    // that is {4, 0x2084, 0x2086, 0x2085}.
    EXPECT_EQ(w.OnlyClaim(), (std::array<int, 4>{4, 0x2000 | GetParam().low, 0x2000 | GetParam().high, 0x2085}));
    for (int k = 0; k < 6; ++k)
        EXPECT_FALSE(w.f.Chi[k].Visible) << k;
    EXPECT_FALSE(w.f.Operation[0].Visible);
    // Answering turns the scheduled decision off, along with hiding every picture and the chow
    // button.
    EXPECT_FALSE(w.c.core.SchedDecision.On);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ChowChoice,
                         testing::Values(ChowCase{0, 0x83, 0x84}, ChowCase{1, 0x83, 0x84}, ChowCase{2, 0x84, 0x86},
                                         ChowCase{3, 0x84, 0x86}, ChowCase{4, 0x86, 0x87}, ChowCase{5, 0x86, 0x87}));

// Moving the phase from 1 to 3 between the button and the picture makes the picture click send
// nothing.
TEST(ChowChoice, NothingOnceTheCountdownHasRunOut)
{
    ClaimWindow w({0x83, 0x84, 0x86, 0x87, 0x41, 0x42, 0x43, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22});
    w.Deliver(DiscardFrame(kLeftSeat, 0x85));
    w.Deliver(PromptFrame(kOwnSeat, 32, protocol::OpChow | protocol::OpPass));
    w.Click(w.f.Operation[0]);
    w.c.game.TurnPhase = 3;
    w.Click(w.f.Chi[0]);
    EXPECT_TRUE(w.TakeSent().empty());
}

// ---- kong choices offered by the kong button ----

TEST(KongChoice, TheKongButtonOffersEachKongAndThePictureSendsIt)
{
    // The hand holds a single 0x15 and four 0x11, so the kong button has two kongs to offer: the
    // special kong built on 0x15 and the concealed kong of 0x11.
    const std::initializer_list<int> hand{0x15, 0x11, 0x11, 0x11, 0x11, 0x21, 0x22,
                                          0x23, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83};
    // Each picture gets a fresh window, since one answer ends the prompt.
    for (int picture : {0, 1}) {
        ClaimWindow w(hand);
        w.Deliver(PromptFrame(kOwnSeat, 33, protocol::OpSpecialKong | protocol::OpConcealedKong | protocol::OpPass));
        // Operation[2] is the kong button; with two kongs open it only shows the choice pictures.
        w.Click(w.f.Operation[2]);
        EXPECT_TRUE(w.TakeSent().empty());
        ASSERT_TRUE(w.f.Gang[0].Visible);
        ASSERT_TRUE(w.f.Gang[1].Visible);
        w.Click(w.f.Gang[picture]);
        const auto claim = w.OnlyClaim();
        if (picture == 0) {
            EXPECT_EQ(claim[0], protocol::OpSpecialKong);
            // The special kong names its tile in the last word, 0x2015 here.
            EXPECT_EQ(claim[3], 0x2015);
        } else {
            EXPECT_EQ(claim[0], protocol::OpConcealedKong);
        }
        // After the send every kong picture and every operation button is hidden.
        for (int k = 0; k < 5; ++k) {
            EXPECT_FALSE(w.f.Gang[k].Visible) << k;
            EXPECT_FALSE(w.f.Operation[k].Visible) << k;
        }
    }
}

// Which kong a choice picture sends, by the hand slot it names: the hand is
// sorted, slots from 4 on.
struct KongCase {
    const char* name;
    std::vector<int> hand;
    // The offered operations mask; pass is added to it in the test.
    int allowed;
    // Stored in KongCandidates[0], as the kong button would leave it.
    int slot;
    int op; // 0: nothing sent
};

class KongPicture : public testing::TestWithParam<KongCase> {};

// The test builds the state the kong button leaves behind: phase 1, a candidate slot and one
// shown, enabled picture set apart from the other controls. Only the picture's own handling of the
// slot is left to decide what is sent.
TEST_P(KongPicture, SendsTheKongItsSlotMakes)
{
    const KongCase& kc = GetParam();
    ClaimWindow w({});
    w.GiveOwnHand(kc.hand, 0);
    w.Deliver(PromptFrame(kOwnSeat, 34, kc.allowed | protocol::OpPass));
    w.c.game.TurnPhase = 1; // the kong button was handled
    w.c.table.KongCandidates[0] = static_cast<int16_t>(kc.slot);
    platform::Image& pic = w.f.Gang[0];
    // 600,380 lies clear of the operation buttons, so the click goes to this picture.
    pic.Move(600, 380, 40, 60);
    pic.SetVisible(true);
    pic.Enabled = true;
    pic.ZOrder(0);
    w.Click(pic);
    auto sent = w.TakeSent();
    if (kc.op == 0) {
        EXPECT_TRUE(sent.empty());
    } else {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(WordOf(sent[0], 0), kc.op);
        // Sending leaves the candidate slot unchanged.
        EXPECT_EQ(w.c.table.KongCandidates[0], kc.slot);
    }
    // The client keeps running in every case, including slots before or past the hand.
    EXPECT_FALSE(w.t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, KongPicture,
    testing::Values(
        KongCase{"RedDragon", {0x15, 0x11, 0x12, 0x13, 0x21}, 64 | 32, 4, 64},
        KongCase{"WildTile", {0x29, 0x11, 0x12, 0x13, 0x21}, 64, 4, 64},
        KongCase{"SingleTileAddedToAPong", {0x11, 0x12, 0x13, 0x21, 0x22}, 64, 5, 64},
        KongCase{"LastSlotDiffersFromTheOneBefore", {0x11, 0x11, 0x12, 0x13, 0x47}, 64, 8, 64},
        KongCase{"LastSlotEqualToTheOneBefore", {0x11, 0x12, 0x13, 0x47, 0x47}, 64, 8, 0},
        KongCase{"FourInHand", {0x11, 0x11, 0x11, 0x11, 0x21}, 64 | 32, 4, 32},
        KongCase{"ThreeInHandExposed", {0x11, 0x11, 0x11, 0x21, 0x22}, 16, 4, 16},
        KongCase{"ThreeInHandButOnlyConcealedAllowed", {0x11, 0x11, 0x11, 0x21, 0x22}, 32, 4, 0},
        KongCase{"SlotOutsideTheHand", {0x11, 0x11, 0x11, 0x11, 0x21}, 32, 17, 0},
        KongCase{"SlotBeforeTheHand", {0x11, 0x11, 0x11, 0x11, 0x21}, 64 | 32, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pass ----

TEST(ClaimPass, RightReleaseOnTheTablePassesOnceWhileThePassButtonShows)
{
    // Two 0x14 in the hand make the later 0x14 discard pongable.
    ClaimWindow w({0x11, 0x12, 0x13, 0x14, 0x14, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82});
    // The spot must be bare, so the release there goes to the table and not to a control.
    ASSERT_EQ(w.f.pic1->ControlAt(kCloth.x(), kCloth.y()), nullptr);
    // With the pass button hidden, the right release has nothing to stand for.
    w.f.Operation[4].SetVisible(false);
    w.Click(kCloth, Qt::RightButton);
    EXPECT_TRUE(w.TakeSent().empty()) << "no pass button, no pass";

    w.Deliver(DiscardFrame(kLeftSeat, 0x14));
    w.Deliver(PromptFrame(kOwnSeat, 35, protocol::OpPong | protocol::OpPass));
    ASSERT_EQ(w.f.pic1->ControlAt(kCloth.x(), kCloth.y()), nullptr);
    w.Click(kCloth, Qt::LeftButton);
    EXPECT_TRUE(w.TakeSent().empty()) << "the left button does not pass";
    w.Click(kCloth, Qt::RightButton);
    // A pass is operation 1 with three zero tiles.
    EXPECT_EQ(w.OnlyClaim(), (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_EQ(w.c.game.TurnPhase, 1);
    EXPECT_EQ(w.c.game.OfferedOps[1], 2) << "the offers are left as they were";
    EXPECT_FALSE(w.c.core.SchedDecision.On);
    EXPECT_FALSE(w.f.Number.Visible);
    for (int k = 0; k < 5; ++k) {
        EXPECT_FALSE(w.f.Operation[k].Visible) << k;
        EXPECT_FALSE(w.f.Operation[k].Enabled) << k;
        // Each button's picture goes back to entry 3k of OperationPicIds; Operation[2], for
        // example, gets entry 6.
        EXPECT_EQ(w.f.Operation[k].PictureId(), w.c.game.PicIds.OperationPicIds[static_cast<std::size_t>(3 * k)].toInt());
    }

    // The buttons are gone: another right release does nothing, and neither
    // does a pong click.
    w.Click(kCloth, Qt::RightButton);
    // Showing the pong button again sends nothing, because the prompt has already been answered.
    w.f.Operation[1].SetVisible(true);
    w.Click(w.f.Operation[1]);
    EXPECT_TRUE(w.TakeSent().empty());
}

TEST(ClaimPass, APassWhileADiscardIsDueKeepsTheCountdownAndSendsNoSecondPass)
{
    // Fourteen tiles with four 0x11 make it the own turn, with a concealed kong on offer.
    ClaimWindow w({0x11, 0x11, 0x11, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82});
    w.Deliver(PromptFrame(kOwnSeat, 36, protocol::OpConcealedKong | protocol::OpPass));
    w.Click(w.f.Operation[4]);
    // Operation[4] is the pass button; pressed with a discard due, it sends the pass but keeps the
    // decision countdown on and sets DiscardDue to -1.
    EXPECT_EQ(w.OnlyClaim(), (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_TRUE(w.c.core.SchedDecision.On);
    EXPECT_EQ(w.c.table.DiscardDue, -1);

    // Already answered: the right release still resets the buttons but sends nothing.
    w.c.game.TurnPhase = 0;
    w.f.Operation[4].SetVisible(true);
    w.Click(kCloth, Qt::RightButton);
    EXPECT_TRUE(w.TakeSent().empty());
    EXPECT_FALSE(w.f.Operation[4].Visible);
}

// ---- the win button and the false win ----

TEST(ClaimWin, AFalseWinAloneSendsAPassAndShowsTheNotice)
{
    ClaimWindow w({0x11, 0x12, 0x13, 0x14, 0x14, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82});
    w.Deliver(DiscardFrame(kLeftSeat, 0x83));
    w.Deliver(PromptFrame(kOwnSeat, 37, protocol::OpWin | protocol::OpPass, 15, 1));
    // The two extra prompt values lead to choice state 2, where only win and pass are open.
    ASSERT_EQ(w.c.game.ChoiceState, 2);
    // Operation[3] is the win button; this hand does not win on 0x83, so a pass goes out in place
    // of a win and the false-win notice is shown.
    w.Click(w.f.Operation[3]);
    EXPECT_EQ(w.OnlyClaim(), (std::array<int, 4>{1, 0, 0, 0})) << "never a win";
    EXPECT_EQ(w.c.game.ZhahuShown, -1);
    EXPECT_TRUE(w.c.frmZhahu->isVisible());
    EXPECT_EQ(w.c.game.TurnPhase, 1);
    // A click on a tile takes the notice away.
    w.Click(QPoint(static_cast<int>(w.f.MJ_Image[0].Left + 10), static_cast<int>(w.f.MJ_Image[0].Top + 10)));
    EXPECT_FALSE(w.c.frmZhahu->isVisible());
    EXPECT_EQ(w.c.game.ZhahuShown, 0);
}

TEST(ClaimWin, AFalseWinWhileMinimisedShowsNoNotice)
{
    ClaimWindow w({0x11, 0x12, 0x13, 0x14, 0x14, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82});
    w.Deliver(DiscardFrame(kLeftSeat, 0x83));
    w.Deliver(PromptFrame(kOwnSeat, 38, protocol::OpWin | protocol::OpPass, 15, 1));
    w.f.showMinimized();
    // The minimised window gets no pointer events, so the handler is called with the win button's
    // index; the pass still goes out but the notice stays hidden.
    input::Operation_Click(w.c, 3); // a minimised window takes no pointer
    EXPECT_EQ(w.OnlyClaim(), (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_FALSE(w.c.frmZhahu->isVisible());
}

TEST(ClaimWin, AFalseWinBesideAPongLeavesThePongOpen)
{
    ClaimWindow w({0x11, 0x12, 0x13, 0x14, 0x14, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82});
    w.Deliver(DiscardFrame(kLeftSeat, 0x14));
    w.Deliver(PromptFrame(kOwnSeat, 39, protocol::OpPong | protocol::OpWin | protocol::OpPass, 15, 1));
    // State 3 leaves pong open beside the false win, so the win click sends nothing. It disables
    // the win button, clears its offer and keeps phase 0, and the pong that follows sends
    // operation 8 with three 0x2014.
    ASSERT_EQ(w.c.game.ChoiceState, 3);
    w.Click(w.f.Operation[3]);
    EXPECT_TRUE(w.TakeSent().empty());
    EXPECT_FALSE(w.f.Operation[3].Enabled);
    EXPECT_EQ(w.c.game.OfferedOps[3], 0);
    EXPECT_EQ(w.c.game.TurnPhase, 0);
    EXPECT_TRUE(w.f.Operation[1].Enabled);
    EXPECT_TRUE(w.c.frmZhahu->isVisible());
    w.Click(w.f.Operation[1]);
    EXPECT_EQ(w.OnlyClaim(), (std::array<int, 4>{8, 0x2014, 0x2014, 0x2014}));
    EXPECT_FALSE(w.c.frmZhahu->isVisible()) << "the pong takes the notice away";
}

TEST(ClaimWin, ARealWinIsSent)
{
    ClaimWindow w({0x11, 0x12, 0x13, 0x14, 0x14, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82});
    w.Deliver(DiscardFrame(kLeftSeat, 0x83));
    // Without the two extra prompt values the win is taken as real and sent.
    w.Deliver(PromptFrame(kOwnSeat, 40, protocol::OpWin | protocol::OpPass));
    w.Click(w.f.Operation[3]);
    EXPECT_EQ(w.OnlyClaim()[0], protocol::OpWin);
    // A second click on the same prompt sends nothing.
    w.Click(w.f.Operation[3]);
    EXPECT_TRUE(w.TakeSent().empty()) << "one answer per prompt";
}
