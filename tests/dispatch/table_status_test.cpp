// The table status (kind 16): game over, players quitting, the game's start
// and players lacking gold.
#include "core/reconnect.h"
#include "table_fixture.h"

#include "core/exit_windows.h"
#include "platform/web_panel.h"
#include "results/result_forms.h"
#include "session/startup.h"
#include "window/layout.h"
#include "window/main_form.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace dispatch_test;

namespace {

// Views 0-3 hold seat bits 1, 8, 4, 2 after SeatFour(0); nicknames by view.
struct StatusTable : Table {
    // Each test builds its table fresh, so every case starts from the four-seat layout that
    // SeatFour(0) makes.
    StatusTable() { SeatFour(0); }
    // This reads the live nickname. A test that needs a name after a handler may clear it copies
    // the name before delivering the frame.
    QString Nick(int view) const { return client.game.UserInfos[static_cast<std::size_t>(view)].Nickname; }
    // The leave frame went straight to the socket.
    bool LeaveSent() const
    {
        // The loop walks the sent bytes one whole frame at a time, and its bound stops before a
        // trailing partial frame. A match needs 16 in byte 3 and 0 in byte 15.
        for (qsizetype at = 0; at + protocol::kFrameSize <= tcp.sent.size(); at += protocol::kFrameSize)
            if (tcp.sent[at + 3] == 16 && tcp.sent[at + 15] == 0)
                return true;
        return false;
    }
};

} // namespace

// A quit status with mask 15 keeps every seat, so only the steps shared by all sub-codes can act.
// Each field is set before it to the opposite of what those steps must leave.
TEST(Kind16, EveryStatusStopsTheSpeechAnimationAndResetsTheExitWindow)
{
    StatusTable t;
    window::MainForm& f = *t.client.MainForm;
    f.Picture_ani[1]->show();
    f.Timer_ani->SetEnabled(true);
    f.Timer_ani->Tag = QStringLiteral("2");
    t.client.game.PicAniRunning = -1;
    t.client.frmExit->Label1.SetVisible(false);
    t.client.frmExit->Label3.SetCaption(QStringLiteral("x"));
    t.client.frmExit->Label3.SetVisible(true);
    t.Deliver(TableStatusFrame(1, 15));
    EXPECT_TRUE(f.Picture_ani[1]->isHidden());
    EXPECT_FALSE(f.Timer_ani->Enabled());
    EXPECT_EQ(f.Timer_ani->Tag, QStringLiteral("0"));
    EXPECT_EQ(t.client.game.PicAniRunning, 0);
    EXPECT_TRUE(t.client.frmExit->Label1.Visible);
    EXPECT_FALSE(t.client.frmExit->Label3.Visible);
    EXPECT_TRUE(t.client.frmExit->Label3.Caption.isEmpty());
}

// ---- Sub-code 2: the game starts ----

TEST(Kind16, TheGameStartsWithTheBankerAndTheReconnectId)
{
    StatusTable t;
    // Seat mask 4 is the bit that view 2 holds, so view 2 gets the banker mark and the caption
    // shows the wind that the banker rows below pair with 4.
    GameFrame f = TableStatusFrame(2, 4);
    // The reconnect id is written as four little-endian bytes at offset 268 of the frame.
    PutLE(f, 268, 0x12345678, 4);
    // Both fields start away from the values the start must leave, so the checks below prove that
    // the handler writes them.
    t.client.rewards.BuyDeferred = 0;
    t.client.window.ShuffleStep = 3;
    t.Deliver(f);
    EXPECT_FALSE(t.Failed());
    EXPECT_EQ(t.client.MainForm->Zhuang.Caption, QStringLiteral("南"));
    EXPECT_EQ(t.client.game.Players[2].BankerMark, -1);
    EXPECT_EQ(t.client.game.Players[1].BankerMark, 0);
    EXPECT_EQ(t.client.core.ReconnectId, 0x12345678);
    EXPECT_EQ(t.client.game.GameRunning, -1);
    EXPECT_EQ(t.client.rewards.BuyDeferred, -1);
    EXPECT_EQ(t.client.window.ShuffleStep, 0);
    EXPECT_EQ(t.client.game.OtherSeatNames[1], QStringLiteral("dave"));
    EXPECT_EQ(t.client.game.OtherSeatNames[3], QStringLiteral("bob"));
}

// 0x80000180 has bit 31 set. Comparing through uint32_t shows that the stored id keeps all 32 bits
// instead of the frame being refused as negative.
TEST(Kind16, AReconnectIdWithTheTopBitSetIsKeptAsSent)
{
    StatusTable t;
    GameFrame f = TableStatusFrame(2, 4);
    PutLE(f, 268, 0x80000180u, 4);
    t.Deliver(f);
    EXPECT_FALSE(t.Failed());
    EXPECT_EQ(static_cast<uint32_t>(t.client.core.ReconnectId), 0x80000180u);
}

// Each row is one single seat bit and the wind its banker caption must read.
struct BankerCase {
    int seat;
    const char* wind;
};

class GameStartBanker : public testing::TestWithParam<BankerCase> {};

TEST_P(GameStartBanker, TheBankersWindIsShown)
{
    StatusTable t;
    t.Deliver(TableStatusFrame(2, GetParam().seat));
    EXPECT_EQ(t.client.MainForm->Zhuang.Caption, QString::fromUtf8(GetParam().wind));
}

INSTANTIATE_TEST_SUITE_P(Kind16, GameStartBanker,
                         testing::Values(BankerCase{1, "北"}, BankerCase{2, "西"}, BankerCase{4, "南"},
                                         BankerCase{8, "东"}));

// Each pair is a seat mask and a reconnect id. Masks 0 (no bit), 6 (4+2) and 3 (2+1) are not a
// single seat bit, so none names one banker, and the start is refused even with the plain id 5.
class GameStartBadFields : public testing::TestWithParam<std::pair<int, uint32_t>> {};

TEST_P(GameStartBadFields, TakeTheFailurePath)
{
    StatusTable t;
    GameFrame f = TableStatusFrame(2, GetParam().first);
    PutLE(f, 268, GetParam().second, 4);
    t.Deliver(f);
    // The failure path shows exactly one dialog with this text, trailing space included, and ends
    // the process.
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("fail control16 ")});
    EXPECT_TRUE(t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(Kind16, GameStartBadFields,
                         testing::Values(std::pair{0, 5u}, std::pair{6, 5u}, std::pair{3, 5u}));

// ---- Sub-code 0: game over ----

struct WealthCase {
    // The value is written as four bytes at offset 16 of the game-over frame.
    uint32_t multiplier;
    const char* caption; // nullptr: the labels are hidden
    // The expected label font size is checked only when a caption is given.
    float font;
};

class GameOverWealth : public testing::TestWithParam<WealthCase> {};

TEST_P(GameOverWealth, TheWealthLabelFollowsTheMultiplier)
{
    StatusTable t;
    GameFrame f = TableStatusFrame(0, 0, 1);
    PutLE(f, 16, GetParam().multiplier, 4);
    t.Deliver(f);
    window::MainForm& m = *t.client.MainForm;
    // The handler keeps the raw value as a signed 32-bit number, so the cast makes the comparison
    // hold up to 0x7FFFFFFF.
    EXPECT_EQ(t.client.game.WealthMultiplier, static_cast<int32_t>(GetParam().multiplier));
    // Zero hides both the label and its image, so no caption or font is checked then.
    if (!GetParam().caption) {
        EXPECT_FALSE(m.lbwealth.Visible);
        EXPECT_FALSE(m.Imgwealth.Visible);
        return;
    }
    EXPECT_TRUE(m.lbwealth.Visible && m.Imgwealth.Visible);
    EXPECT_EQ(m.lbwealth.Caption, QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(m.lbwealth.FontSize, GetParam().font);
}

// The caption is a tenth of the multiplier, with the decimal shown only when it is nonzero: 15
// shows 1.5 and 20 shows 2. The short captions use font 16, and the long ones from 12345 and
// 0x7FFFFFFF use 13.
INSTANTIATE_TEST_SUITE_P(Kind16, GameOverWealth,
                         testing::Values(WealthCase{5, "0.5", 16}, WealthCase{15, "1.5", 16}, WealthCase{20, "2", 16},
                                         WealthCase{25, "2.5", 16}, WealthCase{12345, "1234.5", 13},
                                         WealthCase{0, nullptr, 0}, WealthCase{0x7FFFFFFF, "214748364.7", 13}));

// 0x80000000 is one past 0x7FFFFFFF, the last row above. Unlike that row, it sends the handler
// down the failure path.
TEST(Kind16, AWealthOfTwoToTheThirtyFirstTakesTheFailurePath)
{
    StatusTable t;
    GameFrame f = TableStatusFrame(0);
    PutLE(f, 16, 0x80000000u, 4);
    t.Deliver(f);
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("fail control16 ")});
}

// The game is already stopped, so among the checked fields only StartBlocked changes: InGame keeps
// its -1, and neither the shuffle show nor the ready flag is set.
TEST(Kind16, GameOverOfAGameNotRunningChangesOnlyTheStartAndTheWealth)
{
    StatusTable t;
    GameState& g = t.client.game;
    g.GameRunning = 0;
    g.InGame = -1;
    g.StartBlocked = 0;
    t.Deliver(TableStatusFrame(0, 0, 0, 1));
    EXPECT_EQ(g.StartBlocked, -1);
    EXPECT_EQ(g.InGame, -1);
    EXPECT_EQ(t.client.window.ShuffleShowOn, 0);
    EXPECT_EQ(g.NextGameReady, 0);
}

// A running game ends here with the seat-change show. Game flags clear, the next game is marked
// ready, and the strip, its timer and the second web panel open on the ad file.
TEST(Kind16, GameOverWithTheSeatChangeShow)
{
    StatusTable t;
    GameState& g = t.client.game;
    window::MainForm& f = *t.client.MainForm;
    g.GameRunning = -1;
    g.InGame = -1;
    t.client.window.GameAdFile = QStringLiteral("http://ads.example/spring.gamead");
    g.StartBlocked = 0;
    // The strip is moved away first, so the expected 136 and 520 can only come from the handler.
    f.ImgShuffle.Move(10, 10, 100, 40);
    t.Deliver(TableStatusFrame(0, 0, 1, 1));
    EXPECT_EQ(g.GameRunning, 0);
    EXPECT_EQ(g.InGame, 0);
    EXPECT_EQ(g.NextGameReady, -1);
    EXPECT_EQ(g.StartBlocked, 0);
    EXPECT_EQ(t.client.window.ShuffleShowOn, -1);
    EXPECT_EQ(t.client.window.ShuffleLabelOn, -1);
    EXPECT_TRUE(f.ImgShuffle.Visible && f.LblShuffle.Visible);
    EXPECT_EQ(f.ImgShuffle.Left, 136);
    EXPECT_EQ(f.ImgShuffle.Top, 520);
    EXPECT_EQ(f.LblShuffle.Caption, t.client.window.ShuffleCaptions[0]);
    EXPECT_TRUE(f.TimerShuffle->Enabled());
    EXPECT_EQ(t.client.window.WebBrowser2Panel.Address, t.client.window.GameAdFile);
    EXPECT_EQ(t.client.window.WebBrowser2Panel.Shown, -1);
    // The panel's top 560 is the strip's 520 plus its height of 40, and its height 80 is twice the
    // strip's.
    EXPECT_EQ(t.client.window.WebBrowser2Panel.Top, 560);
    EXPECT_EQ(t.client.window.WebBrowser2Panel.Height, 80);
}

// The parameter is the screen size handed to the start-up sizing.
class SeatChangeShowOnTheTable : public testing::TestWithParam<QSize> {};

// With the table laid out as the start-up lays it out, at either scale: the
// show's strip stands at (136, 520) with its caption on it, and the second
// web panel under it, at its width and twice its height, inside the table.
TEST_P(SeatChangeShowOnTheTable, ThePanelStandsUnderTheStrip)
{
    StatusTable t;
    window::MainForm& f = *t.client.MainForm;
    // Sizing followed by both layout passes repeats the start-up order, so the ScaleX and ScaleY
    // read afterwards are the ones painting uses.
    session::SizeWindow(t.client, GetParam());
    window::LayoutTableControls(t.client);
    window::LayoutPlayControls(t.client);
    const float sx = t.client.game.ScaleX, sy = t.client.game.ScaleY;
    t.client.game.GameRunning = -1;
    t.client.window.GameAdFile = QStringLiteral("http://ads.example/spring.gamead");
    t.Deliver(TableStatusFrame(0, 0, 1, 1));

    ASSERT_TRUE(f.ImgShuffle.Visible);
    // The strip is the unscaled 136, 520, 240 by 40 times the scale factors; the two screen sizes
    // exercise two different pairs of factors.
    EXPECT_EQ(f.ImgShuffle.PaintRect(), QRectF(136 * sx, 520 * sy, 240 * sx, 40 * sy));
    EXPECT_FALSE(f.ImgShuffle.GetPicture().isNull());
    EXPECT_TRUE(f.ImgShuffle.PaintRect().contains(f.LblShuffle.PaintRect())) << "the caption stands off its strip";
    const platform::WebPanel& panel = *f.WebBrowser2;
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.LocationURL(), t.client.window.GameAdFile);
    // A windowed control stands on whole pixels, each value rounded.
    const auto whole = [](float v) { return static_cast<int>(std::lround(v)); };
    EXPECT_EQ(panel.geometry(), QRect(whole(136 * sx), whole(560 * sy), whole(240 * sx), whole(80 * sy)));
    // The panel's whole-pixel rectangle must also fit inside pic1's rectangle.
    EXPECT_TRUE(f.pic1->rect().contains(panel.geometry()));
}

// The name generator yields Screen1280 and Screen800, since a QSize has no printable test name.
INSTANTIATE_TEST_SUITE_P(Screens, SeatChangeShowOnTheTable, testing::Values(QSize(1280, 1024), QSize(800, 600)),
                         [](const auto& info) { return "Screen" + std::to_string(info.param.width()); });

// Even with a running game and the show argument set, a spectator's game only stops: there is no
// shuffle show and no ready flag.
TEST(Kind16, ASpectatorGetsNoSeatChangeShow)
{
    StatusTable t;
    t.client.game.WatchMode = true;
    t.client.game.GameRunning = -1;
    t.Deliver(TableStatusFrame(0, 0, 1, 1));
    EXPECT_EQ(t.client.game.GameRunning, 0);
    EXPECT_EQ(t.client.window.ShuffleShowOn, 0);
    EXPECT_EQ(t.client.game.NextGameReady, 0);
}

// ---- Sub-code 1: players quit ----

TEST(Kind16, NobodyQuittingChangesNothing)
{
    // Mask 15 keeps all four seats, so a quit status with no missing bit leaves InGame and the
    // process as they were.
    StatusTable t;
    t.client.game.InGame = -1;
    t.Deliver(TableStatusFrame(1, 15));
    EXPECT_EQ(t.client.game.InGame, -1);
    EXPECT_FALSE(t.process.ended);
}

// Each row of the quit table gives the seat bits that stay and what must happen to the views whose
// bits are missing.
struct QuitCase {
    const char* name;
    int stays;                  // Seat: the mask of the seats that stay
    std::vector<int> emptied;   // views cleared
    bool ends;                  // the local player quit
    bool watching = false;      // a spectator's table: view 0 is the watched seat
};
// Prints the row's name in gtest output instead of a byte dump.
void PrintTo(const QuitCase& k, std::ostream* os) { *os << k.name; }

class PlayersQuit : public testing::TestWithParam<QuitCase> {};

TEST_P(PlayersQuit, EverySeatOfTheMaskIsHandled)
{
    StatusTable t;
    GameState& g = t.client.game;
    g.WatchMode = GetParam().watching;
    // Three players are seated before the frame, and the count must drop by one for each emptied
    // view.
    g.SeatedCount = 3;
    t.client.core.SchedReady.Start();
    // The nicknames are copied first because the handler clears those of the quitting views.
    std::array<QString, 4> nicks;
    for (int v = 0; v < 4; ++v)
        nicks[static_cast<std::size_t>(v)] = t.Nick(v);
    t.Deliver(TableStatusFrame(1, GetParam().stays));

    // Every quit row stops the ready timer, leaves the game and marks the client to leave after
    // the hand, whichever seat went.
    EXPECT_FALSE(t.client.core.SchedReady.On);
    EXPECT_EQ(g.InGame, 0);
    EXPECT_TRUE(t.client.core.LeaveAfterHand);
    // When bit 1, the local seat in view 0, is missing on a player's table, the client ends at
    // once: the link closes, and no leave frame or dialog is sent.
    if (GetParam().ends) {
        EXPECT_TRUE(t.process.ended);
        EXPECT_EQ(t.tcp.state, platform::TcpLink::Closed);
        EXPECT_FALSE(t.LeaveSent());
        EXPECT_TRUE(t.dialogs.texts.isEmpty());
        return;
    }
    // A spectator is told, and ends once the word is closed.
    EXPECT_EQ(t.process.ended, GetParam().watching);
    EXPECT_EQ(t.dialogs.texts,
              GetParam().watching ? QStringList{QStringLiteral("有用户退出，旁观结束！")} : QStringList{});
    QString names;
    for (int v = 0; v < 4; ++v) {
        const bool gone = std::count(GetParam().emptied.begin(), GetParam().emptied.end(), v) > 0;
        EXPECT_EQ(t.client.MainForm->Nid[v].Caption.isEmpty(), gone) << "view " << v;
        EXPECT_EQ(g.Players[static_cast<std::size_t>(v)].Name.isEmpty(), gone) << "view " << v;
        EXPECT_EQ(t.Nick(v).isEmpty(), gone) << "view " << v;
    }
    // Names in the order of the seat bits 1, 2, 4, 8 (views 0, 3, 2, 1).
    for (int v : {0, 3, 2, 1})
        if (std::count(GetParam().emptied.begin(), GetParam().emptied.end(), v))
            names += nicks[static_cast<std::size_t>(v)] + QStringLiteral(",");
    // Three seated minus the emptied views: for example, two cleared views leave 1.
    EXPECT_EQ(g.SeatedCount, 3 - static_cast<int>(GetParam().emptied.size()));
    window::MainForm& f = *t.client.MainForm;
    // The first system line starts with the quitters' names, each followed by a comma; the notice
    // window repeats the same names inside its own text.
    EXPECT_TRUE(f.Sysmsg[0]->List(0).startsWith(names + QStringLiteral("退出了游戏！ ")));
    EXPECT_EQ(f.Sysmsg[1]->List(0), QStringLiteral("请您退出重新开始游戏."));
    EXPECT_FALSE(t.client.Hero->isHidden());
    EXPECT_EQ(t.client.frmOtherExit->Label1.Caption,
              QStringLiteral("玩家") + names + QStringLiteral("退出了游戏！游戏结束！"));
    EXPECT_FALSE(t.client.frmOtherExit->isHidden());
    // A player still at the table sends the leave frame itself, unlike in the local-quit rows.
    EXPECT_TRUE(t.LeaveSent());
}

// 15-8=7 drops bit 8 (view 1). 5 drops bits 8 and 2 (views 1 and 3). 1 drops 2, 4 and 8 (views 3,
// 2 and 1). 14 drops bit 1 (view 0). On a spectator's table view 0 is the watched seat, so 14
// clears view 0 without the local-quit ending.
INSTANTIATE_TEST_SUITE_P(
    Kind16, PlayersQuit,
    testing::Values(QuitCase{"OneOtherSeat", 15 - 8, {1}, false},
                    QuitCase{"TwoOtherSeatsBothCleared", 15 - 8 - 2, {1, 3}, false},
                    QuitCase{"ThreeOtherSeats", 1, {1, 2, 3}, false}, QuitCase{"TheLocalPlayerAlone", 14, {}, true},
                    QuitCase{"TheLocalPlayerWithAHigherSeat", 15 - 1 - 8, {}, true},
                    QuitCase{"TheLocalPlayerWithALowerSeatWhenSeatedHigh", 15 - 1 - 2, {}, true},
                    QuitCase{"TheSeatASpectatorWatches", 14, {0}, false, true},
                    QuitCase{"TheWatchedSeatAndAnother", 15 - 1 - 8, {0, 1}, false, true}),
    [](const testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

// The clock hook runs on every wait and records the first moment the notice window shows, so the
// test measures the simulated pause before it.
TEST(Kind16, TheQuitWaitsTwoSecondsBeforeTheNotice)
{
    StatusTable t;
    const double before = t.clock.seconds;
    double noticeAt = -1;
    t.clock.onEvents = [&] {
        if (noticeAt < 0 && !t.client.frmOtherExit->isHidden())
            noticeAt = t.clock.seconds;
    };
    // Mask 7 drops only bit 8, which is view 1, making this a plain other-seat quit.
    t.Deliver(TableStatusFrame(1, 15 - 8));
    ASSERT_GE(noticeAt, 0); // the leave frame's own wait saw it
    EXPECT_GE(noticeAt - before, 2.0);
}

// 15-4 drops bit 4, which is view 2. The spectator sees exactly one box, no lobby command is sent,
// and the process ends.
TEST(Kind16, ASpectatorsTableEndsWhenAPlayerQuits)
{
    StatusTable t;
    t.client.game.WatchMode = true;
    t.Deliver(TableStatusFrame(1, 15 - 4));
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("有用户退出，旁观结束！")});
    EXPECT_TRUE(t.lobby.commands.empty()); // the lobby's window is left as it is
    EXPECT_TRUE(t.process.ended);
}

// ---- Sub-code 3 and more: not enough gold ----

TEST(Kind16, OtherSeatsLackingGoldLeaveTheClientAtTheTable)
{
    StatusTable t;
    // The sent bytes are cleared after seating, so only frames sent because of this status count.
    t.tcp.sent.clear();
    // 15-8-4=3 drops bits 8 and 4, which are views 1 and 2. The names follow seat-bit order, 4
    // before 8, so view 2's nickname comes first.
    t.Deliver(TableStatusFrame(3, 15 - 8 - 4));
    EXPECT_EQ(t.client.MainForm->Sysmsg[0]->List(0),
              QStringLiteral("玩家") + t.Nick(2) + QStringLiteral("，") + t.Nick(1) + QStringLiteral("金币不够，退出游戏！"));
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Connected);
    EXPECT_TRUE(t.tcp.sent.isEmpty());
    EXPECT_FALSE(t.process.ended);
    // Other seats lacking gold keep the link and the process; the score window shows and the score
    // is marked pending.
    EXPECT_FALSE(t.client.Score->isHidden());
    EXPECT_EQ(t.client.results.ScorePending, -1);
    EXPECT_EQ(t.client.game.InGame, 0);
}

// Mask 14 under sub-code 4 drops the local seat's bit. The client disarms the reconnect, closes
// the link, stops the watch timer and empties the other seats, yet the process runs on.
TEST(Kind16, TheLocalPlayerLackingGoldLeavesTheTable)
{
    StatusTable t;
    GameState& g = t.client.game;
    const QString own = t.Nick(0);
    g.SeatedCount = 3;
    // The reconnect is armed first, so its clearing can be seen.
    t.client.core.ReconnectArmed = true;
    t.Deliver(TableStatusFrame(4, 15 - 1));
    EXPECT_EQ(t.client.MainForm->Sysmsg[0]->ListCount(), 0); // emptied with the seats
    EXPECT_TRUE(t.client.core.LeaveAfterHand);
    EXPECT_EQ(t.client.frmOtherExit->Label1.Caption, QStringLiteral("您的金币不够，请领取低保或充值后继续游戏！"));
    EXPECT_FALSE(t.client.core.ReconnectArmed);
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Closed);
    EXPECT_FALSE(t.client.core.SchedWatch.On);
    EXPECT_EQ(g.SeatedCount, 0);
    for (int v = 1; v < 4; ++v) {
        EXPECT_TRUE(g.Players[static_cast<std::size_t>(v)].Name.isEmpty());
        EXPECT_TRUE(g.OtherSeatNames[static_cast<std::size_t>(v)].isEmpty());
    }
    // Only views 1 to 3 are emptied, so view 0's own nickname survives.
    EXPECT_EQ(g.UserInfos[0].Nickname, own);
    EXPECT_FALSE(t.process.ended);
}

TEST(Kind16, TheSystemLineNamesTheLocalPlayerWithoutPlayerWord)
{
    StatusTable t;
    // The seats are emptied right after the line is written, and the box
    // with them: catch the line as it goes in.
    QStringList lines;
    platform::ListBox* box = t.client.MainForm->Sysmsg[0];
    QObject::connect(box->model(), &QAbstractItemModel::rowsInserted, box,
                     [&](const QModelIndex&, int first, int) { lines << box->List(first); });
    t.Deliver(TableStatusFrame(3, 15 - 1));
    // The own seat's line has no leading player word and no comma list; it names only view 0's
    // nickname.
    EXPECT_EQ(lines, QStringList{t.Nick(0) + QStringLiteral("金币不够，退出游戏！")});
}

// The only change from the previous test is the third argument 1, which switches the exit text to
// the room-change wording.
TEST(Kind16, TheRoomChangeTextWhenTheOwnSeatIsToldToMove)
{
    StatusTable t;
    t.Deliver(TableStatusFrame(3, 15 - 1, 1));
    EXPECT_EQ(t.client.frmOtherExit->Label1.Caption, QStringLiteral("您的金币不够，请更换房间或充值后继续游戏！"));
}

// View 0 holds 1500 and the others 20, 30 and 40. After the frame only view 0's value is left, and
// the caption 150 is a tenth of it, at font 12.
TEST(Kind16, TheWealthLabelShowsWhatTheEmptiedTableLeaves)
{
    StatusTable t;
    GameState& g = t.client.game;
    g.WealthMultiplier = 50;
    g.SeatWealth = {1500, 20, 30, 40};
    t.Deliver(TableStatusFrame(3, 15 - 1));
    EXPECT_EQ(t.client.MainForm->lbwealth.Caption, QStringLiteral("150"));
    EXPECT_EQ(t.client.MainForm->lbwealth.FontSize, 12);
    EXPECT_EQ(g.SeatWealth, (std::array<int32_t, 4>{1500, 0, 0, 0}));
}

// A players-quit status read before a lost link, taken while the reconnect
// runs: the reconnect ends before the box, whose wait would let it go on.
TEST(Kind16, ASpectatorsTableEndsWithTheReconnectStoppedBeforeTheBox)
{
    StatusTable t;
    t.client.game.WatchMode = true;
    // Opening the reconnect window makes ReconnectUnderWay true until something ends it.
    core::OpenReconnectWindow(t.client);
    bool underWay = true;
    // onBox runs as the dialog is raised and records whether the reconnect is still running at
    // that moment.
    t.dialogs.onBox = [&](const QString&) { underWay = core::ReconnectUnderWay(t.client); };
    t.Deliver(TableStatusFrame(1, 15 - 4));
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("有用户退出，旁观结束！")});
    EXPECT_FALSE(underWay);
    EXPECT_TRUE(t.process.ended);
}

// A players-quit status read before a lost link ends a spectator's watch:
// the reconnect ends with the watch, before the pause and the notice, whose
// waits would let it make another attempt.
TEST(Kind16, ASpectatorsWatchEndsTheReconnectBeforeThePause)
{
    StatusTable t;
    t.client.game.WatchMode = true;
    t.client.core.ReconnectArmed = true;
    core::OpenReconnectWindow(t.client);
    int waits = 0;
    int reconnectRan = 0;
    // Every wait is counted, and any wait that finds the reconnect running or still armed counts
    // against the test.
    t.clock.onEvents = [&] {
        ++waits;
        if (core::ReconnectUnderWay(t.client) || t.client.core.ReconnectArmed)
            ++reconnectRan;
    };
    // 15-1 drops bit 1, the watched seat, under the quit sub-code.
    t.Deliver(TableStatusFrame(1, 15 - 1));
    // At least one wait must happen, or the zero below would prove nothing.
    EXPECT_GT(waits, 0);
    EXPECT_EQ(reconnectRan, 0) << "the reconnect ran on in the pause";
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("有用户退出，旁观结束！")});
    EXPECT_TRUE(t.process.ended);
}

// 15-1 lacks bit 1 (view 0). 15-1-8 lacks bits 1 and 8 (views 0 then 1). 15-2 lacks bit 2 (view
// 3).
struct GoldCase {
    const char* name;
    int stays;                // Seat: the mask of the seats that stay
    std::vector<int> lacking; // the views that lack gold, in the order of their seat bits
};
void PrintTo(const GoldCase& k, std::ostream* os) { *os << k.name; }

class SpectatorLackingGold : public testing::TestWithParam<GoldCase> {};

// A spectator is told of the watched seat lacking gold as of any other
// seat's: the system line names its player and stays, no exit window asks
// the spectator for gold, the seats keep their names and the connection
// stays as it is; then the watch ends with its box, without the lobby's
// window.
TEST_P(SpectatorLackingGold, IsToldAsOfAnyOtherSeatAndTheWatchEnds)
{
    StatusTable t;
    t.client.game.WatchMode = true;
    t.client.core.ReconnectArmed = true;
    std::array<QString, 4> nicks;
    std::array<QString, 4> shownNames;
    for (int v = 0; v < 4; ++v) {
        nicks[static_cast<std::size_t>(v)] = t.Nick(v);
        shownNames[static_cast<std::size_t>(v)] = t.client.MainForm->Nid[v].Caption;
    }
    t.tcp.sent.clear();
    QStringList lineAtTheBox;
    bool exitWindowAtTheBox = false;
    // The hook captures, at the moment the box appears, the system lines present and whether the
    // exit window shows. A null from IfMade counts as not shown.
    t.dialogs.onBox = [&](const QString&) {
        platform::ListBox& line = *t.client.MainForm->Sysmsg[0];
        for (int n = 0; n < line.ListCount(); ++n)
            lineAtTheBox << line.List(n);
        const core::OtherExitForm* exit = t.client.frmOtherExit.IfMade();
        exitWindowAtTheBox = exit && !exit->isHidden();
    };
    t.Deliver(TableStatusFrame(3, GetParam().stays));

    QStringList names;
    for (int v : GetParam().lacking)
        names << nicks[static_cast<std::size_t>(v)];
    // There must be exactly one line: the player word, then the lacking nicknames joined by the
    // full-width comma, even when the watched seat is among them.
    EXPECT_EQ(lineAtTheBox, QStringList{QStringLiteral("玩家") + names.join(QStringLiteral("，")) +
                                        QStringLiteral("金币不够，退出游戏！")});
    EXPECT_FALSE(exitWindowAtTheBox);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(t.client.MainForm->Nid[v].Caption, shownNames[static_cast<std::size_t>(v)]) << "view " << v;
        EXPECT_FALSE(t.client.game.Players[static_cast<std::size_t>(v)].Name.isEmpty()) << "view " << v;
    }
    EXPECT_EQ(t.tcp.state, platform::TcpLink::Connected);
    EXPECT_TRUE(t.tcp.sent.isEmpty());
    // Sub-code 3 leaves the armed reconnect as it was, and sends no frame.
    EXPECT_TRUE(t.client.core.ReconnectArmed);
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("有用户退出，旁观结束！")});
    EXPECT_TRUE(t.lobby.commands.empty());
    EXPECT_TRUE(t.process.ended);
}

// Views 0-3 hold seat bits 1, 8, 4, 2; the names go in the order of the seat
// bits.
INSTANTIATE_TEST_SUITE_P(Kind16, SpectatorLackingGold,
                         testing::Values(GoldCase{"TheWatchedSeat", 15 - 1, {0}},
                                         GoldCase{"TheWatchedSeatAndAnother", 15 - 1 - 8, {0, 1}},
                                         GoldCase{"AnotherSeat", 15 - 2, {3}}),
                         [](const testing::TestParamInfo<GoldCase>& info) { return std::string(info.param.name); });
