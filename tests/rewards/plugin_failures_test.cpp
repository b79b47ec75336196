// A prop plug-in that fails at any one of its calls, thrown from the place
// where the client makes that call: the plug-in library of our own, loaded
// by the program's loader, throws at the call named by MJ_PROP_PLUGIN_FAILS.
// The client never lets the failure through, whatever the plug-in throws (a
// std::exception, or an int): the plug-in stops for good and hears nothing
// more, and the client goes on (frames read, keep-alives sent, the hand's
// result and the ready), completes the leave it was making, or, for a call
// made while a frame is handled, takes that frame's failure path.

#include "plugin_table.h"

#include "core/lobby.h"
#include "window/settings_form.h"

#include <algorithm>
#include <iostream>
#include <ostream>

namespace plugin_failures_test {

using protocol::GameFrame;
using rewards_test::Table;
using testing_support::Bytes;
using testing_support::FrameBuilder;
using testing_support::User;

constexpr char kFails[] = "MJ_PROP_PLUGIN_FAILS";
constexpr char kThrows[] = "MJ_PROP_PLUGIN_THROWS";

// ---- what brings the client to a call --------------------------------------------

using Action = void (*)(Table&);

void Nothing(Table&) {}
void Seat(Table& t) { t.Seat(); }

// The hand has started (kind 4): a user who leaves now resets the plug-in's
// seats.
void HandStarted(Table& t)
{
    t.Seat();
    t.Receive(testing_support::HandStartFrame(1, {1, 2, 0, 0}));
}
// The prop result of a drawn hand is in and the local player's boxes are
// offered.
void BoxesOffered(Table& t)
{
    t.Seat();
    t.HandWithPropResult();
    ASSERT_TRUE(t.BoxesOffered());
}
// A hand as the server plays it: it starts, the plug-in's score frame
// comes, the hand ends drawn and the local player's boxes are offered; the
// other seats are ready at once, so the client clears the table while the
// boxes are up.
void BoxesOfferedAfterAWholeHand(Table& t)
{
    t.Seat();
    t.Receive(testing_support::HandStartFrame(1, {1, 2, 0, 0}));
    t.HandWithPropResult();
    ASSERT_TRUE(t.BoxesOffered());
    t.OthersReady();
    ASSERT_EQ(t.c.game.TableCleared, -1);
}
// The player picked a box; its result steps run.
void BoxPicked(Table& t)
{
    BoxesOfferedAfterAWholeHand(t);
    t.PickBox();
    ASSERT_EQ(t.c.rewards.PropTimerOn, -1);
}
// The boxes' countdown ran out and picked a box; its result steps run.
void BoxPickedByTheCountdown(Table& t)
{
    BoxesOfferedAfterAWholeHand(t);
    ASSERT_TRUE(t.RunUntil([&t] { return t.c.rewards.PropTimerOn == -1; }, 7000));
}
// The boxes are offered, then the server says the local player lacks gold:
// the client leaves the table once the hand's result has been shown.
void LacksGoldWhileBoxesOffered(Table& t)
{
    BoxesOffered(t);
    t.Receive(testing_support::TableStatusFrame(3, 15 - 1));
    ASSERT_EQ(t.c.game.PropResultDue, -1);
}
// The same after a hand with a winner.
void LacksGoldWhileBoxesOfASettledHandOffered(Table& t)
{
    t.Seat();
    t.Receive(testing_support::ServerFrame(protocol::MsgPropPluginScore));
    t.SettledHand();
    ASSERT_TRUE(t.BoxesOffered());
    t.Receive(testing_support::TableStatusFrame(3, 15 - 1));
    ASSERT_EQ(t.c.game.PropResultDue, -1);
}
// The link is lost and the reconnect has sent its frame.
void ReconnectSent(Table& t)
{
    t.Seat();
    t.tcp.PeerCloses();
    ASSERT_TRUE(t.RunUntil([&t] { return t.tcp.connects == 2; }, 6000));
    t.tcp.state = platform::TcpLink::Connected;
    t.tcp.sent.clear();
    ASSERT_TRUE(t.RunUntil([&t] { return t.tcp.FramesSent(protocol::CmdReconnect) == 1; }, 1000));
}
// The own user record comes before the seat names: it starts the plug-in.
void OwnRecordFirst(Table& t) { t.Receive(t.Record(0)); }
// The player's F1 minimised the table window.
void MinimisedByF1(Table& t)
{
    t.Seat();
    QTest::keyClick(t.f.pic1, Qt::Key_F1);
    ASSERT_TRUE(t.f.isMinimized());
}
// The label over the own seat, where the seat's layout puts it.
void OwnSeatLabel(Table& t)
{
    t.Seat();
    platform::Label& label = t.f.Proponeself;
    label.Move(300, 560, 110, 120);
    label.SetVisible(true);
    label.Enabled = true;
    label.ZOrder(0);
}
// The pointer rests over the own seat and the plug-in shows its video.
void OwnSeatVideoShown(Table& t)
{
    OwnSeatLabel(t);
    testing_support::MoveOver(t.f.pic1, testing_support::CentreOf(t.f.Proponeself));
    ASSERT_EQ(t.c.rewards.PropOneSelfHover, 1);
}
// Esc opened the exit window.
void ExitWindowOpen(Table& t)
{
    t.Seat();
    QTest::keyClick(t.f.pic1, Qt::Key_Escape);
    ASSERT_TRUE(t.c.frmExit->Visible());
}

// ---- the calls themselves ------------------------------------------------------

// The first user record starts the plug-in; the next ones come once the
// plug-in is no longer told to fail.
void FirstRecordThenTheOthers(Table& t)
{
    t.SeatNames();
    t.Receive(t.Record(0));
    qunsetenv(kFails);
    t.Records(1);
}
void KindFrame44(Table& t) { t.Receive(testing_support::ServerFrame(protocol::MsgPropPlugin)); }
void KindFrame46(Table& t) { t.Receive(testing_support::ServerFrame(protocol::MsgPropPluginScore)); }
// A chat frame that carries a frame of the plug-in's.
void RelayedChatFrame(Table& t)
{
    t.Receive(testing_support::ServerFrame(protocol::MsgChat, {{protocol::frame_byte::RelayLength + 2, 1},
                                                                {protocol::frame_byte::RelayLength + 3, 16}}));
}
void OneTick(Table& t) { t.Step(); }
void KindFrame44AndTick(Table& t)
{
    KindFrame44(t);
    t.Step();
}
void SeatNames(Table& t) { t.SeatNames(); }
void BobLeaves(Table& t)
{
    GameFrame frame = testing_support::Frame(protocol::MsgUserLeft);
    testing_support::Put(frame, protocol::user_left_byte::Name, "bob");
    t.Receive(frame);
}
void LacksGold(Table& t) { t.Receive(testing_support::TableStatusFrame(3, 15 - 1)); }
void OwnSeatQuits(Table& t) { t.Receive(testing_support::TableStatusFrame(1, 15 - 1)); }
void DrawnHand(Table& t) { t.DrawnHand(); }
void SettledHand(Table& t) { t.SettledHand(); }
void HandWithPropResult(Table& t) { t.HandWithPropResult(); }
void SettledHandWithPropResult(Table& t)
{
    KindFrame46(t);
    SettledHand(t);
}
void PickBox(Table& t) { t.PickBox(); }
// The boxes' countdown runs out: it picks a box, which opens.
void CountdownPicksABox(Table& t)
{
    ASSERT_TRUE(t.RunUntil([&t] { return t.c.rewards.PropTimerOn == -1; }, 7000));
}
// The player clicks a box, and a tick runs before the box's opening, which
// waits for the click's handler to return.
void ClickThenATickBeforeTheOpening(Table& t)
{
    t.ClickBox();
    ASSERT_EQ(t.c.rewards.PropMenuOpen, -1);
    t.Step();
    ASSERT_EQ(t.c.rewards.PropTimerOn, 0) << "the box opened before the tick";
    QCoreApplication::processEvents();
}
// The result steps run out.
void BoxResultSteps(Table& t)
{
    ASSERT_TRUE(t.RunUntil([&t] { return !t.c.rewards.PropTimerOn; }, 2000));
}
// The box is picked and its result steps run out.
void PickBoxAndShowItsResult(Table& t)
{
    t.PickBox();
    BoxResultSteps(t);
}
// The first deal of the next hand, while the own hand is empty.
void FirstDeal(Table& t) { t.Receive(testing_support::Frame(protocol::MsgDeal, 1, {0, 0, 0, 0})); }
void ReconnectAccepted(Table& t)
{
    t.Receive(FrameBuilder(protocol::MsgReconnectReply).Byte(protocol::frame_byte::Data + 7, 1));
}
void ReconnectRefused(Table& t) { t.Receive(FrameBuilder(protocol::MsgReconnectReply)); }
// The settings window's sound switch, clicked.
void SoundSwitch(Table& t)
{
    window::ShowSettings(t.c);
    QCoreApplication::processEvents();
    window::SettingsForm& settings = *t.c.VosSet;
    ASSERT_EQ(t.c.window.Sound.SoundOn, -1);
    QTest::mouseClick(&settings, Qt::LeftButton, {}, settings.Command2[2].PaintRect().center().toPoint());
    EXPECT_EQ(t.c.window.Sound.SoundOn, 0);
}
void KeyF1(Table& t) { QTest::keyClick(t.f.pic1, Qt::Key_F1); }
void KeyF2(Table& t) { QTest::keyClick(t.f.pic1, Qt::Key_F2); }
void KeyEsc(Table& t)
{
    QTest::keyClick(t.f.pic1, Qt::Key_Escape);
    EXPECT_TRUE(t.c.frmExit->Visible());
}
// The close picture of the window's title bar, clicked.
void CloseButton(Table& t)
{
    QTest::mouseClick(&t.f, Qt::LeftButton, {}, testing_support::CentreOf(t.f.Imgclose[0]));
    EXPECT_TRUE(t.c.frmExit->Visible());
}
void Restore(Table& t)
{
    t.f.showNormal();
    EXPECT_FALSE(t.f.isMinimized());
}
void PointerOntoOwnSeat(Table& t) { testing_support::MoveOver(t.f.pic1, testing_support::CentreOf(t.f.Proponeself)); }
// The pointer comes onto the own seat while the hand's start is being
// handled: its deal lets events run.
void PointerOntoOwnSeatWhileAFrameWaits(Table& t)
{
    int handled = -1;
    const std::function<void()> events = t.clock.onEvents;
    t.clock.onEvents = [&t, &handled, &events] {
        if (handled < 0) {
            handled = t.c.core.CurMsg.Kind;
            testing_support::MoveOver(t.f.pic1, testing_support::CentreOf(t.f.Proponeself));
        }
        if (events)
            events();
    };
    t.Receive(testing_support::HandStartFrame(1, {1, 2, 0, 0}));
    t.clock.onEvents = events;
    EXPECT_EQ(handled, protocol::MsgHandStart);
}
void PointerBackOverTheTable(Table& t)
{
    const QPoint cloth = t.Cloth();
    ASSERT_NE(cloth, QPoint(-1, -1));
    testing_support::MoveOver(t.f.pic1, cloth);
    EXPECT_EQ(t.c.rewards.PropOneSelfHover, 0);
}
// The exit window's leave button, clicked: the lobby hears that the player
// is back, and the table window goes.
void LeaveButton(Table& t)
{
    core::ExitForm& exit = *t.c.frmExit;
    QTest::mouseClick(&exit, Qt::LeftButton, {}, exit.pbCloseMe.PaintRect().center().toPoint());
    EXPECT_NE(std::find(t.lobby.posted.begin(), t.lobby.posted.end(), core::LobbyMsgIdle), t.lobby.posted.end());
    EXPECT_TRUE(t.f.isMinimized());
}
void LobbyTakesTheTableAway(Table& t)
{
    t.lobby.Send(core::LobbyMsgIdle);
    EXPECT_TRUE(t.f.isMinimized());
}
// The lobby closes the table window.
void LobbyCloses(Table& t) { t.lobby.Send(platform::LobbyLink::kClose); }

// ---- the table ------------------------------------------------------------------

enum class Outcome {
    GoesOn,         // the table goes on without the plug-in
    FrameFails,     // the frame being handled takes its failure path
    StartedAnew,    // the start failed; the next record starts a new object
    ResultAndReady, // the table goes on, and the hand's result and the ready come
    ResultAndLeave, // the hand's result comes, then the client is off the table
    LeaveCompletes, // the client leaves the table, and can log in again
    ProcessEnds,    // the client ends by its own end, the object released
};

// What the plug-in throws at the call.
enum class Thrown {
    StdException, // a std::runtime_error
    Int,          // an int, which is no std::exception
};

struct Row {
    const char* name;
    const char* call;  // as the plug-in writes it down
    Action prepare;    // before the plug-in is told to fail
    Action act;        // makes the call
    Outcome outcome;
    int kind = 0;      // FrameFails: the frame's kind
    Thrown thrown = Thrown::StdException;
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const Row kRows[] = {
    // The start, at the first user record.
    {"Initdll", "Initdll(alice, DLL, dorvak, 1, 0)", Nothing, FirstRecordThenTheOthers, Outcome::StartedAnew},
    {"Initdll_int", "Initdll(alice, DLL, dorvak, 1, 0)", Nothing, FirstRecordThenTheOthers, Outcome::StartedAnew, 0,
     Thrown::Int},
    {"GetBaoInfo", "GetBaoInfo()", Nothing, FirstRecordThenTheOthers, Outcome::StartedAnew},
    // The seats, while a frame is handled.
    {"SetUserinfo_seating", "SetUserinfo(爱丽丝, 1, 0)", Nothing, Seat, Outcome::FrameFails, 20},
    {"rec_state_seated", "rec_state(2, true, 0)", Nothing, Seat, Outcome::FrameFails, 20},
    {"ClearUser_seating_complete", "ClearUser(1)", OwnRecordFirst, SeatNames, Outcome::FrameFails, 3},
    {"ClearUser_user_left", "ClearUser(3)", Seat, BobLeaves, Outcome::FrameFails, 21},
    {"ClearUser_lack_of_gold", "ClearUser(1)", BoxesOffered, LacksGold, Outcome::FrameFails, 16},
    {"rec_state_left_after_hand_start", "rec_state(2, false, 1)", HandStarted, BobLeaves, Outcome::FrameFails, 21},
    {"Ainit_left_after_hand_start", "Ainit(newzqp.xml)", HandStarted, BobLeaves, Outcome::FrameFails, 21},
    // The plug-in's frames, and its outputs on the tick.
    {"Rec_MSG_kind44", "Rec_MSG(44)", Seat, KindFrame44, Outcome::FrameFails, 44},
    {"Rec_MSG_kind44_int", "Rec_MSG(44)", Seat, KindFrame44, Outcome::FrameFails, 44, Thrown::Int},
    {"Rec_MSG_kind46", "Rec_MSG(46)", Seat, KindFrame46, Outcome::FrameFails, 46},
    {"Rec_MSG_relayed_chat", "Rec_MSG(19)", Seat, RelayedChatFrame, Outcome::GoesOn},
    {"CheckSendBuff", "CheckSendBuff()", Seat, OneTick, Outcome::GoesOn},
    {"CheckSendBuff_int", "CheckSendBuff()", Seat, OneTick, Outcome::GoesOn, 0, Thrown::Int},
    {"GetSendBuff", "GetSendBuff()", Seat, KindFrame44AndTick, Outcome::GoesOn},
    // The hand's end.
    {"InitShowEnd_drawn_hand", "InitShowEnd()", Seat, DrawnHand, Outcome::FrameFails, 17},
    {"InitShowEnd_settled_hand", "InitShowEnd()", Seat, SettledHand, Outcome::FrameFails, 17},
    {"GetScoreInfo_drawn_hand", "GetScoreInfo()", Seat, HandWithPropResult, Outcome::ResultAndReady},
    {"GetScoreInfo_settled_hand", "GetScoreInfo()", Seat, SettledHandWithPropResult, Outcome::ResultAndReady},
    {"InitShowNext_hand_without_prop_result", "InitShowNext(false)", Seat, DrawnHand, Outcome::ResultAndReady},
    // The boxes' round, with a box picked by a click and by the countdown.
    {"ShowGif_box_opens", "ShowGif(1, true)", BoxesOfferedAfterAWholeHand, PickBox, Outcome::ResultAndReady},
    {"ShowGif_box_opens_int", "ShowGif(1, true)", BoxesOfferedAfterAWholeHand, PickBox, Outcome::ResultAndReady, 0,
     Thrown::Int},
    {"ShowGif_box_opens_by_the_countdown", "ShowGif(1, true)", BoxesOfferedAfterAWholeHand, CountdownPicksABox,
     Outcome::ResultAndReady},
    {"ShowGif_box_result_shown", "ShowGif(1, false)", BoxPicked, BoxResultSteps, Outcome::ResultAndReady},
    {"ShowGif_box_result_shown_after_the_countdown", "ShowGif(1, false)", BoxPickedByTheCountdown, BoxResultSteps,
     Outcome::ResultAndReady},
    {"ShowGif_box_result_shown_after_the_countdown_int", "ShowGif(1, false)", BoxPickedByTheCountdown,
     BoxResultSteps, Outcome::ResultAndReady, 0, Thrown::Int},
    {"InitShowNext_after_box_result", "InitShowNext(false)", BoxPicked, BoxResultSteps, Outcome::ResultAndReady},
    {"CheckSendBuff_between_box_click_and_opening", "CheckSendBuff()", BoxesOfferedAfterAWholeHand,
     ClickThenATickBeforeTheOpening, Outcome::ResultAndReady},
    {"InitExit_drawn_result_after_lack_of_gold", "InitExit(0)", LacksGoldWhileBoxesOffered, PickBoxAndShowItsResult,
     Outcome::ResultAndLeave},
    {"InitExit_settled_result_after_lack_of_gold", "InitExit(0)", LacksGoldWhileBoxesOfASettledHandOffered,
     PickBoxAndShowItsResult, Outcome::ResultAndLeave},
    {"InitShowNext_first_deal", "InitShowNext(true)", Seat, FirstDeal, Outcome::FrameFails, 1},
    // The link.
    {"rec_state_reconnect_accepted", "rec_state(3, true, 0)", ReconnectSent, ReconnectAccepted,
     Outcome::FrameFails, 29},
    {"InitExit_reconnect_refused", "InitExit(0)", ReconnectSent, ReconnectRefused, Outcome::FrameFails, 29},
    // The player's mouse and keys.
    {"rec_state_sound_switch", "rec_state(1, false, 0)", Seat, SoundSwitch, Outcome::GoesOn},
    {"SetKeyDown_F1", "SetKeyDown(112)", Seat, KeyF1, Outcome::GoesOn},
    {"SetKeyDown_F1_int", "SetKeyDown(112)", Seat, KeyF1, Outcome::GoesOn, 0, Thrown::Int},
    {"SetKeyDown_F2", "SetKeyDown(113)", Seat, KeyF2, Outcome::GoesOn},
    {"setbankstate_Esc", "setbankstate(2)", Seat, KeyEsc, Outcome::GoesOn},
    {"setbankstate_close_button", "setbankstate(2)", Seat, CloseButton, Outcome::GoesOn},
    {"FixBuffPos_restored", "FixBuffPos()", MinimisedByF1, Restore, Outcome::GoesOn},
    {"ShowZqVideo_pointer_on_own_seat", "ShowZqVideo(0, true, 0)", OwnSeatLabel, PointerOntoOwnSeat,
     Outcome::GoesOn},
    {"ShowZqVideo_pointer_on_own_seat_while_a_frame_waits", "ShowZqVideo(0, true, 0)", OwnSeatLabel,
     PointerOntoOwnSeatWhileAFrameWaits, Outcome::GoesOn},
    {"ShowZqVideo_pointer_back_on_table", "ShowZqVideo(0, false, 0)", OwnSeatVideoShown, PointerBackOverTheTable,
     Outcome::GoesOn},
    // Leaving.
    {"UpdataMyProp_exit_window", "UpdataMyProp(false)", ExitWindowOpen, LeaveButton, Outcome::LeaveCompletes},
    {"UpdataMyProp_exit_window_int", "UpdataMyProp(false)", ExitWindowOpen, LeaveButton, Outcome::LeaveCompletes, 0,
     Thrown::Int},
    {"InitExit_lobby_takes_the_table", "InitExit(0)", Seat, LobbyTakesTheTableAway, Outcome::LeaveCompletes},
    {"InitExit_own_seat_quits", "InitExit(0)", Seat, OwnSeatQuits, Outcome::FrameFails, 16},
    {"InitExit_own_lack_of_gold", "InitExit(0)", Seat, LacksGold, Outcome::FrameFails, 16},
    {"InitExit_table_window_unloads", "InitExit(1)", Seat, LobbyCloses, Outcome::ProcessEnds},
    {"InitExit_table_window_unloads_int", "InitExit(1)", Seat, LobbyCloses, Outcome::ProcessEnds, 0, Thrown::Int},
};

class PluginFailures : public ::testing::TestWithParam<Row> {
protected:
    void TearDown() override
    {
        qunsetenv(kFails);
        qunsetenv(kThrows);
    }
};

// The plug-in is stopped for good, and the failing call was the last it
// heard.
void ExpectStoppedAfter(Table& t, const Row& row)
{
    EXPECT_EQ(t.c.rewards.PropPluginState, -1);
    EXPECT_TRUE(t.c.rewards.Failed());
    const QStringList calls = t.Calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last().toStdString(), row.call);
}

void ExpectGoesOn(Table& t)
{
    EXPECT_FALSE(t.process.ended);
    EXPECT_FALSE(t.FrameFailureShown()) << t.dialogs.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(t.ReadsAFrame());
    EXPECT_GE(t.KeepAlivesIn(2 * core::kKeepAliveMs), 2);
}

// The plug-in's controls are put away: no box, no notice, no result steps.
void ExpectControlsPutAway(Table& t)
{
    EXPECT_EQ(t.c.rewards.PropPluginReady, 0);
    EXPECT_FALSE(t.f.LbProp.Visible);
    EXPECT_FALSE(t.f.TimerProp->Enabled());
    EXPECT_FALSE(t.f.ImgProp.Exists(1));
}

TEST_P(PluginFailures, NeverPassesThroughTheClient)
{
    const Row& row = GetParam();
    Table t;
    row.prepare(t);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(t.process.ended);
    const qsizetype before = t.Calls().count(QString::fromUtf8(row.call));

    qputenv(kFails, row.call);
    if (row.thrown == Thrown::Int)
        qputenv(kThrows, "int");
    row.act(t);
    ASSERT_FALSE(HasFatalFailure());
    // The call was made and failed (a failed start is made again by the
    // next record, on a new object).
    EXPECT_EQ(t.Calls().count(QString::fromUtf8(row.call)), before + (row.outcome == Outcome::StartedAnew ? 2 : 1));

    switch (row.outcome) {
    case Outcome::GoesOn:
        ExpectGoesOn(t);
        ExpectStoppedAfter(t, row);
        break;
    case Outcome::FrameFails:
        EXPECT_TRUE(t.dialogs.texts.value(0).startsWith(QStringLiteral("fail control%1").arg(row.kind)))
            << t.dialogs.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(t.process.ended);
        EXPECT_NE(std::find(t.lobby.commands.begin(), t.lobby.commands.end(), platform::LobbyLink::kScRestore),
                  t.lobby.commands.end());
        ExpectStoppedAfter(t, row);
        break;
    case Outcome::StartedAnew: {
        // A new object started at the next record and took the seats that
        // came after the failure.
        EXPECT_GT(t.c.rewards.PropPluginState, 0);
        EXPECT_FALSE(t.c.rewards.Failed());
        const QStringList calls = t.Calls();
        const qsizetype failed = calls.indexOf(QString::fromUtf8(row.call));
        ASSERT_GE(failed, 0);
        EXPECT_EQ(calls.mid(failed + 1, 3).join(QStringLiteral("; ")).toStdString(),
                  "Initdll(alice, DLL, dorvak, 1, 0); GetBaoInfo(); SetUserinfo(鲍勃, 2, 3)");
        ExpectGoesOn(t);
        break;
    }
    case Outcome::ResultAndReady:
        EXPECT_TRUE(t.RunUntil([&t] { return t.ReadySent(); }, 20000));
        EXPECT_TRUE(t.ScoreSheetShown());
        ExpectControlsPutAway(t);
        ExpectGoesOn(t);
        ExpectStoppedAfter(t, row);
        break;
    case Outcome::ResultAndLeave:
        EXPECT_EQ(t.c.game.PropRoundState, 0);
        EXPECT_TRUE(t.ScoreSheetShown());
        ExpectControlsPutAway(t);
        EXPECT_FALSE(t.process.ended);
        EXPECT_FALSE(t.FrameFailureShown());
        EXPECT_FALSE(t.ReadySent());
        ExpectStoppedAfter(t, row);
        break;
    case Outcome::LeaveCompletes:
        EXPECT_FALSE(t.process.ended);
        EXPECT_FALSE(t.FrameFailureShown());
        EXPECT_TRUE(t.LeaveSent());
        EXPECT_FALSE(t.c.core.ReconnectArmed);
        ExpectStoppedAfter(t, row);
        // What the stopped plug-in had up is put away with the table.
        ExpectControlsPutAway(t);
        // The lobby sends the player to a table again: the login goes out.
        t.tcp.sent.clear();
        t.lobby.Send(core::LobbyMsgConnect);
        t.tcp.state = platform::TcpLink::Connected;
        EXPECT_TRUE(t.RunUntil([&t] { return t.tcp.FramesSent(protocol::CmdLogin) == 1; }, 2000));
        EXPECT_FALSE(t.process.ended);
        break;
    case Outcome::ProcessEnds:
        EXPECT_TRUE(t.process.ended);
        EXPECT_FALSE(t.FrameFailureShown());
        EXPECT_TRUE(t.c.rewards.Holds(nullptr));
        EXPECT_EQ(t.Calls().value(t.Calls().size() - 1).toStdString(), row.call);
        break;
    }
    if (HasFailure())
        std::cerr << "the plug-in heard: " << t.Calls().join(QStringLiteral("; ")).toStdString() << "\n";
}

INSTANTIATE_TEST_SUITE_P(EveryCall, PluginFailures, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace plugin_failures_test
