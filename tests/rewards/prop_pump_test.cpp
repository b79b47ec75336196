// The prop plug-in's side of the tick: its messages, the hand's end, the
// treasure-box countdown, and its start through the loader.

#include "core/scheduler.h"

#include "chat/chat_box.h"
#include "chat/seat_handlers.h"
#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "core/rings.h"
#include "protocol/frame.h"
#include "results/hand_score.h"
#include "results/result_forms.h"
#include "rewards/jade.h"
#include "rewards/prop_calls.h"
#include "rewards/prop_pump.h"
#include "support/fake_prop_plugin.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

using testing_support::FakePropPlugin;
using testing_support::TestClient;

namespace {

// A client at a seated table whose prop plug-in runs (mode 1, or 2 with
// treasure boxes) and is scripted by the test.
struct PluginTable : TestClient {
    // Short aliases for the client and its main window that the tests below read and script.
    Client& c = client;
    window::MainForm& f = *client.MainForm;
    // The scripted plug-in: the tests queue its messages in outputs and read back the calls it
    // received.
    std::shared_ptr<FakePropPlugin> plugin = std::make_shared<FakePropPlugin>();

    // Mode 1 runs the plug-in without treasure boxes; TreasureTable passes 2 to get them.
    explicit PluginTable(int16_t mode = 1)
    {
        for (int v = 0; v < 4; ++v) {
            // Each seat gets its own bit: seats 0 to 3 get 1, 2, 4 and 8.
            c.game.Players[static_cast<std::size_t>(v)].SeatBit = static_cast<uint8_t>(1 << v);
            c.game.UserInfos[static_cast<std::size_t>(v)].Nickname = QStringLiteral("玩家%1").arg(v);
        }
        // Input is on, and the plug-in is installed, set to the given mode and marked ready, so
        // the first tick already pumps it.
        c.game.InputEnabled = -1;
        c.rewards.SetPlugin(plugin);
        c.rewards.PropPluginState = mode;
        c.rewards.PropPluginReady = -1;
        tcp.state = platform::TcpLink::Connected;
    }
    // Each call runs one scheduler tick; the treasure tests count these ticks as time, 20 of them
    // to a second.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            core::TimerBong_Timer(c);
    }
    // The hand has ended and its end is handed to the plug-in, as the
    // dispatcher does: its sheet waits on the plug-in, from the hand's end
    // kept for it.
    void HandEnded(bool drawn = false)
    {
        // Marks the hand's end as due for the plug-in, and for a drawn hand also marks the
        // drawn-hand sheet as pending, before the hand is kept for its sheet.
        c.rewards.PropHandEndDue = -1;
        if (drawn)
            c.game.DrawnHandPending = -1;
        results::KeepHandForSheet(c);
    }
    // Queues one message that the fake returns on its next GetSendBuff. The third extra value, 12,
    // is what ANoticeNeedsFourBoxValues later finds as the notice's font size.
    void Output(int16_t type, const QString& text, QByteArray frame = {}, std::vector<int32_t> params = {})
    {
        FakePropPlugin::Output o;
        o.type = type;
        o.text = text;
        o.frame = std::move(frame);
        o.params = std::move(params);
        o.extra = {0, 0, 12, 0xFFFF, 2};
        plugin->outputs.push_back(o);
    }
    // First line of system message box i, or an empty string when that box holds no lines.
    QString Box(int i) const
    {
        const platform::ListBox& box = *f.Sysmsg[static_cast<std::size_t>(i)];
        return box.ListCount() > 0 ? box.List(0) : QString();
    }
    // The tests take the scheduler's SchedReady timer being on as the sign that the hand's result
    // was shown.
    bool ScoreShown() const { return c.core.SchedReady.On; }
};

// ---- messages ------------------------------------------------------------------

TEST(PropPump, NothingIsFetchedForNoOrANegativeCount)
{
    // With a count of 0 or -3 the pump never fetches a message, so the queued line never reaches a
    // box.
    for (int16_t count : {int16_t{0}, int16_t{-3}}) {
        PluginTable t;
        t.Output(0, QStringLiteral("never"));
        t.plugin->sendBuffCount = count;
        t.Tick();
        EXPECT_EQ(t.plugin->Count(QStringLiteral("GetSendBuff")), 0) << count;
        EXPECT_EQ(t.Box(0), QString()) << count;
    }
}

// The 60-character line adds two entries to the chat history, the empty line adds none, and the
// first box shows only the first 45 characters. The second box stays empty, and the plug-in's
// pending text is cleared.
TEST(PropPump, ASystemLineGoesToTheHistoryAndTheBoxes)
{
    PluginTable t;
    t.Output(0, QString(60, QLatin1Char('p')));
    t.Output(0, QString()); // empty: dropped
    t.Tick();
    EXPECT_EQ(t.c.Talk->Text1->ListCount(), 2);
    EXPECT_EQ(t.Box(0), QString(45, QLatin1Char('p')));
    EXPECT_EQ(t.Box(1), QString());
    EXPECT_EQ(t.c.rewards.PropSendText, QString());
}

// The plug-in's system lines keep the chat history at its last entries.
TEST(PropPump, SystemLinesKeepTheHistoryAtItsLastEntries)
{
    PluginTable t;
    const int lines = chat::kHistoryEntries + 30;
    for (int i = 0; i < lines; ++i)
        t.Output(0, QStringLiteral("line %1").arg(i));
    t.Tick();
    const platform::ListBox& history = *t.c.Talk->Text1;
    ASSERT_EQ(history.ListCount(), chat::kHistoryEntries);
    EXPECT_EQ(history.List(0), QStringLiteral(" line 30"));
    EXPECT_EQ(history.List(history.ListCount() - 1), QStringLiteral(" line %1").arg(lines - 1));
}

TEST(PropPump, ANoticeNeedsFourBoxValues)
{
    // Only exactly four values show the notice. The four values {120, 40, 300, 200} become width,
    // height, left and top, in that order.
    for (std::size_t n : {3u, 4u, 5u}) {
        PluginTable t;
        t.Output(1, QStringLiteral("道具提示"), {}, std::vector<int32_t>(n, 0));
        t.plugin->outputs.back().params = n == 4 ? std::vector<int32_t>{120, 40, 300, 200} : std::vector<int32_t>(n, 7);
        t.Tick();
        if (n == 4) {
            EXPECT_TRUE(t.f.LbProp.Visible);
            EXPECT_EQ(t.f.LbProp.Caption, QStringLiteral("道具提示"));
            EXPECT_EQ(t.f.LbProp.Left, 300);
            EXPECT_EQ(t.f.LbProp.Top, 200);
            EXPECT_EQ(t.f.LbProp.Width, 120);
            EXPECT_EQ(t.f.LbProp.Height, 40);
            EXPECT_EQ(t.f.LbProp.FontSize, 12);
            EXPECT_EQ(t.f.LbProp.Alignment, platform::Label::Center);
            EXPECT_EQ(t.c.rewards.PropSendText, QString());
        } else {
            EXPECT_FALSE(t.f.LbProp.Visible) << n;
            // The text stays for the plug-in's next message.
            EXPECT_EQ(t.c.rewards.PropSendText, QStringLiteral("道具提示")) << n;
        }
    }
}

TEST(PropPump, ANoticeCountsDownOnItsTimer)
{
    PluginTable t;
    // The first timing value, 100, becomes TimerProp's interval, and the second, 3, is how many of
    // its ticks the notice lasts. After two ticks the notice is still up; the third hides it and
    // turns the timer off.
    rewards::ShowPropNotice(t.c, QStringLiteral("x"), {10, 10, 0, 0}, {100, 3, 9, 0, 0});
    EXPECT_EQ(t.f.TimerProp->interval(), 100);
    for (int i = 0; i < 2; ++i)
        rewards::TimerProp_Timer(t.c);
    EXPECT_TRUE(t.f.LbProp.Visible);
    EXPECT_TRUE(t.f.TimerProp->Enabled());
    rewards::TimerProp_Timer(t.c);
    EXPECT_FALSE(t.f.LbProp.Visible);
    EXPECT_FALSE(t.f.TimerProp->Enabled());
}

// Frame lengths one below, at and one above 272; only 272 bytes leads to a queued frame.
class FrameMessage : public ::testing::TestWithParam<int> {};

TEST_P(FrameMessage, OnlyAWholeFrameIsQueued)
{
    PluginTable t;
    QByteArray frame(GetParam(), '\0');
    frame[3] = 45;
    t.Output(2, {}, frame);
    t.Tick();
    // The send ring counts bytes, so dividing by the frame size gives the number of whole frames
    // waiting.
    const int queued = t.c.core.SendRing.Waiting() / protocol::kFrameSize;
    EXPECT_EQ(queued, GetParam() == 272 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameMessage, ::testing::Values(271, 272, 273));

// Type 3 sets the whisper prefix and type 5 opens the information window. view is the seat that
// the text's leading number names.
struct SeatMessage {
    int16_t type;
    const char* text;
    int view; // -1: nothing happens
};

class SeatMessageTest : public ::testing::TestWithParam<SeatMessage> {};

// The leading number is read after skipping spaces, and any fraction is cut, so "2.5" and " 1
// seat" name seats 2 and 1. Text that does not start with a number does nothing.
TEST_P(SeatMessageTest, TakesTheNumberAtTheStartOfTheText)
{
    PluginTable t;
    const SeatMessage m = GetParam();
    t.Output(m.type, QString::fromLatin1(m.text));
    t.Tick();
    if (m.type == 3) {
        const QString expected = m.view < 0 ? QString()
                                            : QStringLiteral("你对") + t.c.game.UserInfos[m.view].Nickname +
                                                  QStringLiteral("说: ");
        EXPECT_EQ(t.c.chat.WhisperPrefix, expected);
    } else {
        EXPECT_EQ(t.c.Information->Visible(), m.view >= 0);
        if (m.view >= 0) {
            EXPECT_EQ(t.c.Information->Inf[0].Caption, t.c.game.UserInfos[m.view].Nickname);
        }
    }
}

// For type 3, seats 1 and 2 are accepted, while 0, 3 (from "3.5") and 4 are not. For type 5, 0 to
// 3 are accepted, while -1, 4 and a large number are not.
INSTANTIATE_TEST_SUITE_P(Texts, SeatMessageTest,
                         ::testing::Values(SeatMessage{3, "2", 2}, SeatMessage{3, "4", -1}, SeatMessage{3, "0", -1},
                                           SeatMessage{3, "2.5", 2}, SeatMessage{3, "3.5", -1},
                                           SeatMessage{3, " 1 seat", 1}, SeatMessage{3, "x", -1},
                                           SeatMessage{5, "0", 0}, SeatMessage{5, "3", 3}, SeatMessage{5, "-1", -1},
                                           SeatMessage{5, "4", -1}, SeatMessage{5, "99999999", -1}));

// Key codes 112 and 27 act as F1 and Esc; any other code, such as 65, changes nothing. Hosted play
// stays off in every case.
TEST(PropPump, AKeyMessagePressesTheKeyOnTheTable)
{
    struct Case {
        const char* text;
        bool bossKey;    // F1: side windows gone, countdown cut to 0
        bool exitDialog; // Esc: the exit dialog opens
        QStringList told; // what the plug-in hears back from the key
    };
    const Case cases[] = {
        {"112", true, false, {QStringLiteral("SetKeyDown(112)")}},
        {"27", false, true, {QStringLiteral("setbankstate(2)")}},
        {"65", false, false, {}},
    };
    for (const Case& k : cases) {
        PluginTable t;
        // The chat window is shown first so that F1 can be seen to hide it.
        t.c.Talk->Show();
        t.Output(4, QString::fromLatin1(k.text));
        t.Tick();
        EXPECT_EQ(t.c.game.F1Minimized, k.bossKey ? -1 : 0) << k.text;
        EXPECT_EQ(t.c.game.CountdownStart, k.bossKey ? 0 : 8) << k.text;
        EXPECT_EQ(t.c.game.AutoPlay, 0) << k.text << ": hosted play is the player's own choice";
        EXPECT_EQ(t.c.Talk->Visible(), !k.bossKey) << k.text;
        EXPECT_EQ(t.c.frmExit->Visible(), k.exitDialog) << k.text;
        QStringList told;
        // Only the plug-in calls that a key triggers are compared; the pump's other calls to the
        // plug-in are ignored.
        for (const QString& call : t.plugin->calls)
            if (call.startsWith(QStringLiteral("SetKeyDown")) || call.startsWith(QStringLiteral("setbankstate")))
                told << call;
        EXPECT_EQ(told, k.told) << k.text;
    }
}

// Types 6 and -1 are still fetched, two fetches in all, but nothing acts on them, and the last
// text stays in PropSendText.
TEST(PropPump, OtherTypesDoNothing)
{
    PluginTable t;
    t.Output(6, QStringLiteral("1"));
    t.Output(-1, QStringLiteral("1"));
    t.Tick();
    EXPECT_EQ(t.plugin->Count(QStringLiteral("GetSendBuff")), 2);
    EXPECT_EQ(t.c.rewards.PropSendText, QStringLiteral("1"));
}

// A plug-in whose message stops it while more are waiting.
class StoppingPlugin : public FakePropPlugin {
public:
    Client* client = nullptr;
    void GetSendBuff(platform::Picture& picture, QString& text, QByteArray& frame, int16_t& type,
                     std::vector<int32_t>& params, std::array<int32_t, 5>& extra) override
    {
        FakePropPlugin::GetSendBuff(picture, text, frame, type, params, extra);
        client->rewards.PropPluginState = 0;
    }
};

TEST(PropPump, APluginStoppedByAMessageEndsTheTick)
{
    PluginTable t;
    auto stopping = std::make_shared<StoppingPlugin>();
    stopping->client = &t.c;
    t.c.rewards.SetPlugin(stopping);
    FakePropPlugin::Output o;
    o.type = 0;
    o.text = QStringLiteral("first");
    stopping->outputs = {o, o};
    // An emoticon due to end this tick is left for a later tick.
    t.c.chat.DBQS_flag = -1;
    t.c.chat.DBQS_Num = 59;
    t.Tick();
    EXPECT_EQ(stopping->Count(QStringLiteral("GetSendBuff")), 1);
    EXPECT_EQ(t.c.chat.DBQS_flag, -1);
    EXPECT_TRUE(t.f.TimerBong->Enabled());
}

// Records the check and then throws, so the very first call the pump makes fails.
class FailingPlugin : public FakePropPlugin {
public:
    int16_t CheckSendBuff() override
    {
        FakePropPlugin::CheckSendBuff();
        throw std::runtime_error("plug-in gone");
    }
};

// The failure sets state -1 and ready 0, and the plug-in receives no InitExit call. The process
// keeps running and the scheduler timer stays on.
TEST(PropPump, APluginThatFailsIsStoppedAndTheTicksGoOn)
{
    PluginTable t;
    auto failing = std::make_shared<FailingPlugin>();
    t.c.rewards.SetPlugin(failing);
    t.Tick();
    // Stopped for good, and not called again: not even to exit.
    EXPECT_EQ(t.c.rewards.PropPluginState, -1);
    EXPECT_EQ(t.c.rewards.PropPluginReady, 0);
    EXPECT_TRUE(t.c.rewards.Failed());
    EXPECT_EQ(failing->calls, QStringList{QStringLiteral("CheckSendBuff()")});
    EXPECT_FALSE(t.process.ended);
    EXPECT_TRUE(t.f.TimerBong->Enabled());
    t.Tick(); // no longer pumped
    EXPECT_EQ(failing->calls.size(), 1);
}

// A plug-in that is not ready receives no calls at all, not even the count check.
TEST(PropPump, NothingWhileThePluginIsNotReady)
{
    PluginTable t;
    t.c.rewards.PropPluginReady = 0;
    t.Output(0, QStringLiteral("x"));
    t.Tick();
    EXPECT_TRUE(t.plugin->calls.isEmpty());
}

// ---- the hand's end ------------------------------------------------------------

TEST(PropHandEnd, TheResultIsShownOnceWhenTheScoreInfoIsReady)
{
    // Five "not ready" answers and then a ready one: the result appears on the sixth tick. The
    // plug-in is asked six times, its next round is started once with false, and the due flag is
    // cleared.
    PluginTable t;
    t.HandEnded();
    t.c.rewards.PropScoreInfoDue = -1;
    t.plugin->scoreInfoAnswers = {0, 0, 0, 0, 0, 1};
    for (int tick = 1; tick <= 5; ++tick) {
        t.Tick();
        EXPECT_FALSE(t.ScoreShown()) << tick;
    }
    t.Tick();
    EXPECT_TRUE(t.ScoreShown());
    EXPECT_EQ(t.plugin->Count(QStringLiteral("GetScoreInfo")), 6);
    EXPECT_EQ(t.plugin->Count(QStringLiteral("InitShowNext")), 1);
    EXPECT_TRUE(t.plugin->calls.contains(QStringLiteral("InitShowNext(false)")));
    EXPECT_EQ(t.c.rewards.PropHandEndDue, 0);
    // Once the result is out, later ticks no longer ask for the score info.
    t.Tick(3);
    EXPECT_EQ(t.plugin->Count(QStringLiteral("GetScoreInfo")), 6);
}

// Without PropScoreInfoDue, the result comes on the first tick and the plug-in is never asked for
// score info.
TEST(PropHandEnd, WithoutTheScoreFrameTheResultComesAtOnce)
{
    PluginTable t;
    t.HandEnded();
    t.Tick();
    EXPECT_TRUE(t.ScoreShown());
    EXPECT_EQ(t.plugin->Count(QStringLiteral("GetScoreInfo")), 0);
    EXPECT_EQ(t.plugin->Count(QStringLiteral("InitShowNext")), 1);
}

TEST(PropHandEnd, ADrawnHandShowsItsSheetWithThePropChanges)
{
    PluginTable t;
    // The drawn hand's settlement: the base stake 10 in coins.
    for (auto& column : t.c.game.HandResult) {
        column[11] = 10;
        column[13] = 1;
    }
    t.c.game.UserInfos[1].Coins = 100;
    t.HandEnded(true);
    t.c.rewards.PropScoreInfoDue = -1;
    t.plugin->scoreInfoAnswers = {1};
    // The prop text is split at '|' into two sheet lines. Seat 1's 100 coins plus the 20 gained
    // shows as 120.
    t.plugin->scoreInfo.seatNames[1] = QStringLiteral("使用道具|+20金币");
    t.plugin->scoreInfo.coinDelta[1] = 20;
    t.Tick();
    const platform::ListBox& sheet = *t.c.Score->State[1];
    const int lines = sheet.ListCount();
    ASSERT_GE(lines, 5);
    EXPECT_EQ(sheet.List(0), QStringLiteral("      黄  庄"));
    EXPECT_EQ(sheet.List(2), QStringLiteral("   房间底金： 10"));
    EXPECT_EQ(sheet.List(lines - 3), QStringLiteral("使用道具"));
    EXPECT_EQ(sheet.List(lines - 2), QStringLiteral("+20金币"));
    EXPECT_EQ(t.c.Score->State[5]->List(0), QStringLiteral("最终分：20金币"));
    EXPECT_EQ(t.f.Cash[1].Caption, QStringLiteral("120金币"));
    EXPECT_EQ(t.c.game.Countdown, 15);
    EXPECT_TRUE(t.ScoreShown());
}

// A plug-in that is no longer running still lets the result show at once. The emoticon that is due
// is left alone, which shows the tick ended there.
TEST(PropHandEnd, APluginNoLongerRunningEndsTheTickWithTheResult)
{
    PluginTable t;
    t.c.rewards.PropPluginState = 0;
    t.HandEnded();
    t.c.chat.DBQS_flag = -1;
    t.c.chat.DBQS_Num = 59;
    t.Tick();
    EXPECT_TRUE(t.ScoreShown());
    EXPECT_EQ(t.c.rewards.PropHandEndDue, 0);
    EXPECT_EQ(t.c.chat.DBQS_flag, -1); // the rest of the tick was skipped
    EXPECT_TRUE(t.f.TimerBong->Enabled());
}

// ---- treasure boxes ------------------------------------------------------------

struct TreasureTable : PluginTable {
    // Mode 2 with the hand already ended and the score info ready on the first answer, so the
    // first tick lays out the boxes.
    TreasureTable() : PluginTable(2)
    {
        HandEnded();
        c.rewards.PropScoreInfoDue = -1;
        plugin->scoreInfoAnswers = {1};
        platform::PropPlugin::BaoInfo& bao = c.rewards.PropBaoInfo;
        // Fifteen box positions in three rows of five: for k = 7 the position is (100 + 60 * 2,
        // 300 + 80 * 1) = (220, 380).
        for (int k = 0; k < 15; ++k)
            bao.BoxPositions[static_cast<std::size_t>(k)] = {100 + 60 * (k % 5), 300 + 80 * (k / 5)};
        bao.ClosedBoxSize = {50, 50};
        bao.PropNoticePoint = {512, 200};
    }
    // TimerProp's ticks of the box results, to their end.
    void RunResultSteps()
    {
        // Ticks TimerProp until PropTimerOn clears, capped at 20 ticks so a timer that never stops
        // cannot hang the test.
        for (int i = 0; i < 20 && c.rewards.PropTimerOn; ++i)
            rewards::TimerProp_Timer(c);
    }
};

// The countdown runs 100 ticks, the first one included. After 81 ticks the caption shows 5 - 81 /
// 20 = 1. The 100th tick makes the automatic pick, a box from 0 to 4, and hides it.
TEST(Treasure, APlayerWithABoxGetsOneAutomaticPickAtZeroSeconds)
{
    TreasureTable t;
    t.plugin->scoreInfo.seatEntries[0][0] = QStringLiteral("我");
    t.plugin->scoreInfo.coinDelta[0] = 30;
    t.Tick(); // the score info, and the boxes
    ASSERT_EQ(t.c.rewards.TreasureCountdownOn, -1);
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(t.f.ImgProp.Exists(k)) << k;
        EXPECT_TRUE(t.f.ImgProp[k].Visible && t.f.ImgProp[k].Enabled) << k;
    }
    EXPECT_EQ(t.f.LbProp.Caption, QStringLiteral("请选择一个宝箱打开\n5"));
    t.Tick(80);
    EXPECT_EQ(t.f.LbProp.Caption, QStringLiteral("请选择一个宝箱打开\n1"));
    t.Tick(18);
    EXPECT_EQ(t.c.rewards.TreasureCountdownOn, -1);
    EXPECT_FALSE(t.ScoreShown());
    t.Tick(); // five seconds
    EXPECT_EQ(t.c.rewards.TreasureCountdownOn, 0);
    const int16_t pick = t.c.rewards.TreasurePicks[0];
    ASSERT_GE(pick, 0);
    ASSERT_LE(pick, 4);
    ASSERT_TRUE(t.f.ImgProp.Exists(pick));
    EXPECT_FALSE(t.f.ImgProp[pick].Visible);
    // The coins count up on TimerProp first, and only then does the result appear, with the
    // plug-in's next round started once.
    t.RunResultSteps(); // the coins count up on TimerProp, then the result
    EXPECT_TRUE(t.ScoreShown());
    EXPECT_EQ(t.plugin->Count(QStringLiteral("InitShowNext")), 1);
}

// Only seat 2 has an entry, so the player waits while another seat's box opens. That opens on the
// 60th tick (1 + 58 + 1), three seconds in, with two seconds left on the caption.
TEST(Treasure, APlayerWithoutABoxSeesTheOthersOpenAtTwoSeconds)
{
    TreasureTable t;
    t.plugin->scoreInfo.seatEntries[1][2] = QStringLiteral("钻石");
    t.Tick();
    ASSERT_EQ(t.c.rewards.TreasureCountdownOn, -1);
    const int16_t pick = t.c.rewards.TreasurePicks[2];
    ASSERT_GE(pick, 0);
    ASSERT_LE(pick, 4);
    ASSERT_TRUE(t.f.ImgProp.Exists(pick));
    EXPECT_EQ(t.f.LbProp.Caption, QStringLiteral("请等待其他玩家打开宝箱\n5"));
    t.Tick(58);
    EXPECT_EQ(t.c.rewards.TreasureCountdownOn, -1);
    t.Tick(); // three seconds: two left
    EXPECT_EQ(t.c.rewards.TreasureCountdownOn, 0);
    EXPECT_FALSE(t.f.ImgProp[pick].Visible);
    t.RunResultSteps();
    EXPECT_TRUE(t.ScoreShown());
}

// With no box entry for any seat, no countdown starts and the result shows on the first tick.
TEST(Treasure, NoSeatTakingPartShowsTheResultAtOnce)
{
    TreasureTable t;
    t.Tick();
    EXPECT_EQ(t.c.rewards.TreasureCountdownOn, 0);
    EXPECT_TRUE(t.ScoreShown());
}

// Setting PropMenuOpen stops the countdown within 20 ticks, and the result is still held back.
TEST(Treasure, APickedBoxStopsTheCountdown)
{
    TreasureTable t;
    t.plugin->scoreInfo.seatEntries[0][0] = QStringLiteral("我");
    t.Tick();
    t.c.rewards.PropMenuOpen = -1;
    t.Tick(20);
    EXPECT_EQ(t.c.rewards.TreasureCountdownOn, 0);
    EXPECT_FALSE(t.ScoreShown());
}

// ---- the start through the loader ---------------------------------------------

struct StartCase {
    // what names the case. exists, initdll, bao and input set up the loader, the plug-in's answers
    // and the input flag. state, ready and object are the expected results.
    const char* what;
    bool exists;
    bool initdll;
    bool bao;
    int16_t input;
    int16_t state;
    bool ready;
    bool object;
};

class PluginStart : public ::testing::TestWithParam<StartCase> {};

// The path, user name, key and CmdLineField15 are set so that the Initdll call's arguments can be
// checked; the 7 comes out as its last argument.
TEST_P(PluginStart, EndsInItsState)
{
    TestClient t;
    Client& c = t.client;
    const StartCase s = GetParam();
    c.core.AppPath = QStringLiteral("/opt/mj");
    c.core.UserName = "alice";
    c.core.UserKey = "key";
    c.core.CmdLineField15 = 7;
    c.game.InputEnabled = s.input;
    t.plugins.exists = s.exists;
    t.plugins.next = std::make_unique<FakePropPlugin>();
    t.plugins.next->initdllResult = s.initdll;
    t.plugins.next->baoInfoResult = s.bao;
    FakePropPlugin* plugin = t.plugins.next.get();
    const int16_t r = rewards::InitPropPlugin(c);
    EXPECT_EQ(c.rewards.PropPluginState, s.state) << s.what;
    EXPECT_EQ(c.rewards.PropPluginReady != 0, s.ready) << s.what;
    EXPECT_EQ(r, s.ready ? -1 : 0) << s.what;
    // The plug-in is read only while the client still holds it: one that was
    // let go is gone.
    ASSERT_EQ(!c.rewards.Holds(nullptr), s.object) << s.what;
    if (s.object) {
        ASSERT_TRUE(c.rewards.Holds(plugin)) << s.what;
        EXPECT_EQ(t.plugins.folders.last(), QStringLiteral("/opt/mj"));
        EXPECT_EQ(plugin->calls.value(0), QStringLiteral("Initdll(alice, key, DLL, dorvak, 1, 7)")) << s.what;
    }
}

// A missing plug-in or disabled input gives state -1. A plug-in that refuses Initdll gives state 0
// and is let go. Without box info the state is 1, and with it the state is 2.
INSTANTIATE_TEST_SUITE_P(Cases, PluginStart,
                         ::testing::Values(StartCase{"no plug-in", false, true, true, -1, -1, false, false},
                                           StartCase{"input not allowed", true, true, true, 0, -1, false, false},
                                           StartCase{"with boxes", true, true, true, -1, 2, true, true},
                                           StartCase{"without boxes", true, true, false, -1, 1, true, true},
                                           StartCase{"refused", true, false, true, -1, 0, false, false}));

// With ScaleY at 0.78125, Initdll's fifth argument becomes 2 instead of 1.
TEST(PluginStartScale, TheSmallLayoutTellsScaleTwo)
{
    TestClient t;
    t.client.game.InputEnabled = -1;
    t.client.game.ScaleY = 0.78125f;
    t.plugins.exists = true;
    t.plugins.next = std::make_unique<FakePropPlugin>();
    FakePropPlugin* plugin = t.plugins.next.get();
    rewards::InitPropPlugin(t.client);
    ASSERT_TRUE(t.client.rewards.Holds(plugin));
    EXPECT_TRUE(plugin->calls.value(0).endsWith(QStringLiteral(", 2, 0)")));
}

// Exiting with Contain turns off the state, the ready flag and the box countdown, and hides the
// notice. It calls InitExit(0) and keeps the plug-in object.
TEST(PluginExit, StopsThePumpAndKeepsTheObject)
{
    PluginTable t;
    t.c.rewards.TreasureCountdownOn = -1;
    t.f.LbProp.SetVisible(true);
    rewards::ExitPropPlugin(t.c, 0, state::PluginFailure::Contain);
    EXPECT_EQ(t.c.rewards.PropPluginState, 0);
    EXPECT_EQ(t.c.rewards.PropPluginReady, 0);
    EXPECT_EQ(t.c.rewards.TreasureCountdownOn, 0);
    EXPECT_FALSE(t.f.LbProp.Visible);
    EXPECT_TRUE(t.plugin->calls.contains(QStringLiteral("InitExit(0)")));
    EXPECT_FALSE(t.c.rewards.Holds(nullptr));
}

} // namespace
