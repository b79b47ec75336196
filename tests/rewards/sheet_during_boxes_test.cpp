// The score sheet of a hand whose end waits on the prop plug-in's treasure
// boxes is the hand's as it ended, whatever comes while the boxes are up:
// on the screen and in the hand archive it is the sheet that a table
// without the plug-in shows at the settlement, with the plug-in's own lines
// where the sheet adds them (the logging plug-in gives the local seat
// "使用道具|+30金币" and 30 coins). A leave during the round, the lobby's
// connect message, the next hand's deal and the plug-in's stop end the
// round and show and archive the sheet first. A score or history window
// that a status opens meanwhile opens with the sheet, never empty over the
// boxes.
//
// Both tables are sent the same frames: the sheet of the table without the
// plug-in comes at the settlement, before what comes next, while the table
// with it offers its boxes and gets the same frames while they are up.

#include "plugin_table.h"
#include "support/hand_sheet.h"

#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "session/leaving.h"

#include <QRegularExpression>
#include <ostream>

namespace sheet_during_boxes_test {

using protocol::GameFrame;
using rewards_test::ArchiveBytes;
using rewards_test::MoneyShown;
using rewards_test::Table;

using Sheet = testing_support::HandSheet;
using testing_support::WithPropResult;

// What the score window shows.
Sheet OnScreen(const Table& t) { return rewards_test::ScoreWindowSheet(t); }

// The section of hand 1 in the archive; an archive there is not gives an
// empty sheet.
Sheet Archived(const Table& t) { return testing_support::ArchivedSheet(ArchiveBytes(t)); }

// The money labels of the table without the plug-in, with the local seat's
// 30 coins of the prop result.
QStringList WithPropCoins(QStringList money)
{
    static const QRegularExpression kCoins(QStringLiteral("^(\\d+)金币$"));
    if (const auto m = kCoins.match(money.value(0)); m.hasMatch())
        money[0] = QStringLiteral("%1金币").arg(m.captured(1).toLongLong() + 30);
    return money;
}

// ---- the hand ---------------------------------------------------------------------

// The start of a hand and the plug-in's score frame that follows its deal.
void StartHand(Table& t)
{
    t.Receive(testing_support::HandStartFrame(1, {1, 2, 0, 0}));
    t.Receive(testing_support::ServerFrame(protocol::MsgPropPluginScore));
}

// The seated table's hand as the server plays it: the start, bob's
// self-drawn win of 30 against 10 from each other seat, and the sixteen
// settlement frames.
void PlayHand(Table& t)
{
    StartHand(t);
    t.BobWinsSelfDrawn();
}

// The box results came: their last line, the local seat's item, is in the
// chat history.
bool BoxResultShown(const Table& t)
{
    const platform::ListBox& history = *t.c.Talk->Text1;
    for (int i = 0; i < history.ListCount(); ++i)
        if (history.List(i) == QStringLiteral(" 钻石×1"))
            return true;
    return false;
}

// The round of the boxes is over: nothing of it runs or waits any more.
bool RoundOver(const Table& t)
{
    const rewards::RewardsState& r = t.c.rewards;
    return !r.PropHandEndDue && !r.TreasureCountdownOn && !r.PropTimerOn && !r.TreasureRoundOn;
}

// A result window is open without the hand's sheet: the score window with
// empty columns, or the history window without the hand's row.
bool EmptyWindowOpen(const Table& t)
{
    const results::ScoreForm* score = t.c.Score.IfMade();
    const results::HeroForm* hero = t.c.Hero.IfMade();
    return (score && score->Visible() && score->State[0]->ListCount() == 0) ||
           (hero && hero->Visible() && hero->Num->ListCount() == 0);
}

// The score and history windows open.
struct WindowsOpen {
    bool score = false;
    bool history = false;
};
WindowsOpen OpenWindows(const Table& t)
{
    const results::ScoreForm* score = t.c.Score.IfMade();
    const results::HeroForm* hero = t.c.Hero.IfMade();
    return {score && score->Visible(), hero && hero->Visible()};
}

// ---- what comes while the boxes are up ----------------------------------------------

using During = void (*)(Table&);

void Nothing(Table&) {}

// The status that a player who lost the last of their money gets: the local
// seat (bit 1) is the one that goes (byte 6 = 14, the seats that stay).
void OwnSeatLacksGold(Table& t) { t.Receive(testing_support::TableStatusFrame(3, 14)); }
// The other seats are ready at once: the client clears the table.
void OthersReady(Table& t) { t.OthersReady(); }
void OthersReadyThenOwnSeatLacksGold(Table& t)
{
    OthersReady(t);
    OwnSeatLacksGold(t);
}
// The plug-in fails on a tick of the round (on the table without it the
// tick is only a tick).
void PluginFailsOnATick(Table& t)
{
    qputenv("MJ_PROP_PLUGIN_FAILS", "CheckSendBuff()");
    t.Step();
    qunsetenv("MJ_PROP_PLUGIN_FAILS");
}
void PluginFailsThenOwnSeatLacksGold(Table& t)
{
    PluginFailsOnATick(t);
    OwnSeatLacksGold(t);
}
void PluginFailsThenOthersReadyThenOwnSeatLacksGold(Table& t)
{
    PluginFailsOnATick(t);
    OthersReadyThenOwnSeatLacksGold(t);
}
// Bob (bit 2) quits the game.
void BobQuits(Table& t) { t.Receive(testing_support::TableStatusFrame(1, 15 - 2)); }
// Bob and carol lack gold; the local seat stays.
void OthersLackGold(Table& t) { t.Receive(testing_support::TableStatusFrame(3, 15 - 2 - 4)); }
// The game is over; the next game has no wealth multiplier.
void GameOver(Table& t) { t.Receive(testing_support::TableStatusFrame(0)); }

// Before the hand: the last game ended with a wealth multiplier of 2, which
// the hand's sheet names.
void WealthMultiplier(Table& t)
{
    GameFrame frame = testing_support::TableStatusFrame(0);
    testing_support::PutLE(frame, 16, 20, 4);
    t.Receive(frame);
}

struct DuringCase {
    const char* name;
    During during;
    During before = Nothing; // before the hand, once the seats are taken
};
void PrintTo(const DuringCase& k, std::ostream* os) { *os << k.name; }

// What the table without the plug-in shows and keeps once `during` came
// after the settlement (and `before` before the hand), with the plug-in's
// own lines and coins added: what the table with it must show.
struct Expected {
    Sheet screen, archive;
    QStringList money;
    WindowsOpen opened;
};
void PlayWithoutThePlugin(During before, During during, Expected& out)
{
    Table plain(false);
    plain.Seat();
    before(plain);
    PlayHand(plain);
    ASSERT_EQ(plain.c.rewards.PropPluginState, -1);
    during(plain);
    out.screen = WithPropResult(OnScreen(plain));
    out.archive = WithPropResult(Archived(plain));
    out.money = WithPropCoins(MoneyShown(plain));
    out.opened = OpenWindows(plain);
    ASSERT_FALSE(out.archive.lists[0].isEmpty()) << "no sheet without the plug-in";
}

class SheetDuringBoxes : public ::testing::TestWithParam<DuringCase> {};

TEST_P(SheetDuringBoxes, IsTheHandsAsItEndedOnScreenAndInTheArchive)
{
    const DuringCase& k = GetParam();
    Expected plain;
    ASSERT_NO_FATAL_FAILURE(PlayWithoutThePlugin(k.before, k.during, plain));
    Table t;
    t.Seat();
    k.before(t);
    PlayHand(t);
    ASSERT_TRUE(t.BoxesOffered());
    k.during(t);
    bool emptyWindow = EmptyWindowOpen(t);
    ASSERT_TRUE(t.RunUntil(
        [&t, &emptyWindow] {
            emptyWindow = emptyWindow || EmptyWindowOpen(t);
            return RoundOver(t);
        },
        30000));
    EXPECT_TRUE(BoxResultShown(t)) << "the round ended before its box results";
    EXPECT_EQ(OnScreen(t), plain.screen);
    EXPECT_EQ(Archived(t), plain.archive);
    // The hand is booked into the seats that are still there: a seat
    // emptied meanwhile shows no money.
    EXPECT_EQ(MoneyShown(t), plain.money);
    // A window that the status opened, with the sheet in it at once at the
    // table without the plug-in, opened with the sheet: never empty over
    // the boxes.
    EXPECT_FALSE(emptyWindow);
    EXPECT_TRUE(OpenWindows(t).score || !plain.opened.score);
    EXPECT_TRUE(OpenWindows(t).history || !plain.opened.history);
    EXPECT_FALSE(t.FrameFailureShown());
}

INSTANTIATE_TEST_SUITE_P(
    WhatComes, SheetDuringBoxes,
    ::testing::Values(DuringCase{"nothing", Nothing}, DuringCase{"own_seat_lacks_gold", OwnSeatLacksGold},
                      DuringCase{"others_ready", OthersReady},
                      DuringCase{"others_ready_then_own_seat_lacks_gold", OthersReadyThenOwnSeatLacksGold},
                      DuringCase{"plugin_fails_then_own_seat_lacks_gold", PluginFailsThenOwnSeatLacksGold},
                      DuringCase{"plugin_fails_then_others_ready_then_own_seat_lacks_gold",
                                 PluginFailsThenOthersReadyThenOwnSeatLacksGold},
                      DuringCase{"bob_quits", BobQuits}, DuringCase{"others_lack_gold", OthersLackGold},
                      DuringCase{"game_over", GameOver, WealthMultiplier}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a drawn hand ------------------------------------------------------------------

// A drawn hand's sheet with the plug-in is the drawn sheet ("黄  庄" and the
// plug-in's lines) whatever comes while its boxes are up, as it is when
// nothing comes.
class DrawnSheetDuringBoxes : public ::testing::TestWithParam<DuringCase> {};

void PlayDrawnHand(Table& t)
{
    t.Seat();
    StartHand(t);
    t.DrawnHand();
    ASSERT_TRUE(t.BoxesOffered());
}

TEST_P(DrawnSheetDuringBoxes, IsTheDrawnSheet)
{
    const DuringCase& k = GetParam();
    Sheet screen, archive;
    {
        Table undisturbed;
        PlayDrawnHand(undisturbed);
        ASSERT_TRUE(undisturbed.RunUntil([&undisturbed] { return RoundOver(undisturbed); }, 30000));
        screen = OnScreen(undisturbed);
        archive = Archived(undisturbed);
        ASSERT_EQ(screen.lists[0].value(0), QStringLiteral("      黄  庄"));
        ASSERT_EQ(screen.lists[4], QStringList{QStringLiteral("最终分：30金币")});
    }
    Table t;
    PlayDrawnHand(t);
    k.during(t);
    ASSERT_TRUE(t.RunUntil([&t] { return RoundOver(t); }, 30000));
    EXPECT_TRUE(BoxResultShown(t)) << "the round ended before its box results";
    EXPECT_EQ(OnScreen(t), screen);
    EXPECT_EQ(Archived(t), archive);
}

INSTANTIATE_TEST_SUITE_P(WhatComes, DrawnSheetDuringBoxes,
                         ::testing::Values(DuringCase{"own_seat_lacks_gold", OwnSeatLacksGold},
                                           DuringCase{"others_ready", OthersReady},
                                           DuringCase{"others_ready_then_own_seat_lacks_gold",
                                                      OthersReadyThenOwnSeatLacksGold}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a leave during the round ---------------------------------------------------------

using Leave = void (*)(Table&);

void ExitWindow(Table& t)
{
    session::OpenExitWindow(t.c);
    t.c.frmExit->pbCloseMe.Click();
}
void LobbyTakesTheTable(Table& t) { t.lobby.Send(core::LobbyMsgIdle); }
// The lobby sends the client to another table (0x16).
void LobbySendsElsewhere(Table& t) { t.lobby.Send(core::LobbyMsgConnect); }
void NoticeOkAfterOwnLackOfGold(Table& t)
{
    OwnSeatLacksGold(t);
    t.c.frmOtherExit->imgOK.Click();
}
void StartButtonAfterOwnLackOfGold(Table& t)
{
    OwnSeatLacksGold(t);
    t.f.AnNiu[2].Click();
}
void NoticeOkAfterBobQuits(Table& t)
{
    BobQuits(t);
    t.c.frmOtherExit->imgOK.Click();
}
// The player picked a box and its result steps run: the leave comes
// between two of them.
void ExitWindowDuringTheBoxResult(Table& t)
{
    if (t.allowPlugin) {
        t.PickBox();
        ASSERT_EQ(t.c.rewards.PropTimerOn, -1);
        t.Step();
    }
    ExitWindow(t);
}

struct LeaveCase {
    const char* name;
    Leave leave;
};
void PrintTo(const LeaveCase& k, std::ostream* os) { *os << k.name; }

// What the score window showed, the archive held and the chat history
// told of the box results when the leave emptied the score window (the
// archive and the history go right after it).
struct AtTheLeave {
    Sheet screen, archive;
    bool boxResult = false;
    bool seen = false;
};

void LeaveAndLook(Table& t, Leave leave, AtTheLeave& at)
{
    platform::ListBox& column = *t.c.Score->State[0];
    const QMetaObject::Connection watch =
        QObject::connect(column.model(), &QAbstractItemModel::modelAboutToBeReset, [&t, &at] {
            if (at.seen)
                return;
            at.seen = true;
            at.screen = OnScreen(t);
            at.archive = Archived(t);
            at.boxResult = BoxResultShown(t);
        });
    leave(t);
    QObject::disconnect(watch);
}

class LeaveDuringBoxes : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveDuringBoxes, ShowsAndArchivesTheSheetFirst)
{
    const LeaveCase& k = GetParam();
    AtTheLeave plain, boxes;
    {
        Table t(false);
        t.Seat();
        PlayHand(t);
        LeaveAndLook(t, k.leave, plain);
        ASSERT_TRUE(plain.seen);
        ASSERT_FALSE(plain.archive.lists[0].isEmpty()) << "no sheet without the plug-in";
    }
    Table t;
    t.Seat();
    PlayHand(t);
    ASSERT_TRUE(t.BoxesOffered());
    LeaveAndLook(t, k.leave, boxes);
    ASSERT_TRUE(boxes.seen);
    EXPECT_EQ(boxes.screen, WithPropResult(plain.screen));
    EXPECT_EQ(boxes.archive, WithPropResult(plain.archive));
    // The round ended with the leave, without its box results: nothing of
    // it comes afterwards.
    EXPECT_FALSE(boxes.boxResult);
    EXPECT_TRUE(RoundOver(t));
    EXPECT_FALSE(t.f.TimerProp->Enabled());
    EXPECT_FALSE(t.FrameFailureShown());
    EXPECT_FALSE(t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveDuringBoxes,
                         ::testing::Values(LeaveCase{"exit_window", ExitWindow},
                                           LeaveCase{"lobby_takes_the_table", LobbyTakesTheTable},
                                           LeaveCase{"lobby_sends_the_client_elsewhere", LobbySendsElsewhere},
                                           LeaveCase{"notice_ok_after_own_lack_of_gold", NoticeOkAfterOwnLackOfGold},
                                           LeaveCase{"start_button_after_own_lack_of_gold",
                                                     StartButtonAfterOwnLackOfGold},
                                           LeaveCase{"notice_ok_after_bob_quits", NoticeOkAfterBobQuits},
                                           LeaveCase{"exit_window_during_the_box_result",
                                                     ExitWindowDuringTheBoxResult}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the round cut short at the table ------------------------------------------------

// The twelve tiles the local player is dealt in the next hand.
const std::initializer_list<int> kNextDeal{0x13, 0x85, 0x21, 0x41, 0x15, 0x89, 0x23, 0x42, 0x11, 0x81, 0x29, 0x47};

// The next hand starts and is dealt, and the plug-in's score frame follows
// the deal: the server readied the seat itself (its ready wait ran out, or
// it dealt on a reconnect after a lost link).
void NextHandDealt(Table& t)
{
    t.Receive(testing_support::HandStartFrame(2, {3, 3, 0, 0}));
    t.Receive(testing_support::DealFrame(12, kNextDeal));
    t.Receive(testing_support::ServerFrame(protocol::MsgPropPluginScore));
}
void HostedThenNextHandDealt(Table& t)
{
    t.c.game.AutoPlay = -1;
    NextHandDealt(t);
}
// The link is lost; the reconnect connects again, the server takes it and
// sends what the client missed: the next hand, dealt meanwhile.
void LinkLostThenNextHandDealt(Table& t)
{
    const int connects = t.tcp.connects;
    t.tcp.PeerCloses();
    ASSERT_TRUE(t.RunUntil([&t, connects] { return t.tcp.connects == connects + 1; }, 10000));
    t.tcp.state = platform::TcpLink::Connected;
    t.tcp.sent.clear();
    ASSERT_TRUE(t.RunUntil([&t] { return t.tcp.FramesSent(protocol::CmdReconnect) == 1; }, 2000));
    t.Receive(testing_support::FrameBuilder(protocol::MsgReconnectReply).Byte(15, 1));
    NextHandDealt(t);
}
void PluginFailsThenNextHandDealt(Table& t)
{
    PluginFailsOnATick(t);
    NextHandDealt(t);
}
// Bob's user record comes again; the plug-in refuses it.
void PluginRefusesBobsRecord(Table& t)
{
    qputenv("MJ_PROP_PLUGIN_REFUSES", "SetUserinfo");
    t.Receive(t.Record(1));
    qunsetenv("MJ_PROP_PLUGIN_REFUSES");
}

struct CutCase {
    const char* name;
    During during;
    bool handUnderWay; // the next hand is dealt: no ready for the last one
};
void PrintTo(const CutCase& k, std::ostream* os) { *os << k.name; }

class RoundCutShort : public ::testing::TestWithParam<CutCase> {};

// The hand's sheet comes once, as the table without the plug-in showed it
// at the settlement, and nothing of the round comes after it: no box
// results, no other sheet. At the next deal no ready goes out and the table
// plays the hand dealt (a hosted client's too); after a refusal the ready
// comes as after any sheet.
TEST_P(RoundCutShort, TheSheetIsTheHandsAsItEndedAndNothingOfTheRoundFollows)
{
    const CutCase& k = GetParam();
    Expected plain;
    ASSERT_NO_FATAL_FAILURE(PlayWithoutThePlugin(Nothing, k.during, plain));
    Table t;
    t.Seat();
    PlayHand(t);
    ASSERT_TRUE(t.BoxesOffered());
    k.during(t);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(t.RunUntil([&t] { return RoundOver(t); }, 30000));
    // Long enough for the round's box results, its result steps and any
    // ready countdown to have run out.
    t.Run(20000);
    EXPECT_FALSE(BoxResultShown(t)) << "the round went on after it was cut short";
    EXPECT_EQ(OnScreen(t), plain.screen);
    EXPECT_EQ(Archived(t), plain.archive);
    EXPECT_FALSE(ArchiveBytes(t).contains("[juNum:2]")) << "a sheet of the hand under way";
    EXPECT_EQ(t.ReadySent(), !k.handUnderWay);
    if (k.handUnderWay) {
        EXPECT_EQ(t.c.game.Players[0].HandCount, 12) << "the hand dealt was cleared";
        EXPECT_EQ(t.c.game.InGame, -1);
        // The last hand's winner, whose settlement the table still holds,
        // is not the winner of the hand under way.
        EXPECT_EQ(t.c.game.WinnerView, -1);
    }
    EXPECT_FALSE(t.FrameFailureShown());
    EXPECT_FALSE(t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(
    WhatComes, RoundCutShort,
    ::testing::Values(CutCase{"next_hand_dealt", NextHandDealt, true},
                      CutCase{"hosted_then_next_hand_dealt", HostedThenNextHandDealt, true},
                      CutCase{"link_lost_then_next_hand_dealt", LinkLostThenNextHandDealt, true},
                      CutCase{"plugin_fails_then_next_hand_dealt", PluginFailsThenNextHandDealt, true},
                      CutCase{"plugin_refuses_bobs_record", PluginRefusesBobsRecord, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace sheet_during_boxes_test
