/*
 * Tests the client's 50 ms scheduler tick (TimerBong_Timer) and what it drives: queued frames sent
 * one per tick, received frames dispatched from the receive ring, the login and keep-alive frames,
 * frames held back across a hand's end, the link watch and reconnect attempts, the decision and
 * ready countdowns, and the exit windows. The Connected fixture puts a TestClient into a logged-in
 * state, and each test then advances the fake clock or delivers bytes through the fake link. Each
 * test reads its results only from the fake link's sent bytes, the lobby's posted messages and
 * commands, the form states and the client's own fields.
 */
#include "core/scheduler.h"

#include "core/countdowns.h"
#include "core/exit_windows.h"
#include "core/messages.h"
#include "core/reconnect.h"
#include "core/rings.h"
#include "results/result_forms.h"
#include "chat/talk_form.h"
#include "support/fake_prop_plugin.h"
#include "support/frame_builder.h"
#include "support/test_client.h"
#include "window/main_form.h"
#include "window/notice_forms.h"
#include "session/leaving.h"

#include <QEventLoop>
#include <QTimer>
#include <stdexcept>
#include <gtest/gtest.h>

using namespace core;
using namespace session;
using namespace protocol;
using testing_support::Bytes;
using testing_support::FrameBuilder;
using testing_support::ServerFrame;
using testing_support::TestClient;

namespace {

// A client that has logged in: connected, seat 2, the scheduler running.
struct Connected : TestClient {
    // Marks the login as already sent and the link as connected, so ticks go straight to sending
    // and receiving; SeatBit 2 is the seat value that later tests compare frame byte 6 against.
    Connected()
    {
        tcp.state = platform::TcpLink::Connected;
        client.core.LoginFrameSent = protocol::CmdLogin;
        client.game.Players[0].SeatBit = 2;
        client.game.InputEnabled = -1;
    }
    // Runs n scheduler ticks back to back; the fake clock is not advanced, so tests that need time
    // to pass call clock.Advance themselves.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            TimerBong_Timer(client);
    }
    // Returns all bytes written to the link since the last call and clears them, so each check
    // sees only the frames sent after the previous one.
    QByteArray TakeSent()
    {
        QByteArray b = tcp.sent;
        tcp.sent.clear();
        return b;
    }
    // Writes the kind at byte 3 and the word big-endian at bytes 8 and 9, then queues the frame
    // unchanged; for example, 1039 (0x040F) gives byte 8 = 4 and byte 9 = 0x0F.
    void Queue(int kind, int word = 0)
    {
        GameFrame f = ServerFrame(kind, {{8, word >> 8}, {9, word & 0xFF}});
        SendRawFrame(client, f);
    }
};

// Frames numbered in their first header word.
QByteArray NumberedFrame(int n) { return Bytes(FrameBuilder(MsgDraw).Word(0, n)); }

// The expected dispatch order for count frames numbered from 0: {0, 1, ..., count-1}.
std::vector<int> Serials(int count)
{
    std::vector<int> v(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n)
        v[static_cast<std::size_t>(n)] = n;
    return v;
}

// Records the number of every frame handed to the dispatcher.
void RecordDispatched(Connected& t, std::vector<int>& taken)
{
    // Replaces the dispatcher, so no frame has any other effect; the number is read from the raw
    // received frame rather than from the command. Both t and taken are captured by reference and
    // must outlive every tick that can dispatch.
    t.client.core.Hooks.Dispatch = [&t, &taken](const GameCmd&) {
        const auto& f = t.client.core.RecvFrame;
        // Big-endian, matching FrameBuilder's Word: bytes 0x01 0x2C give 300.
        taken.push_back(f[frame_byte::Data] << 8 | f[frame_byte::Data + 1]);
    };
}

} // namespace

TEST(Scheduler, FramesGoOutOnePerTickInOrder)
{
    Connected t;
    for (int k : {24, 16, 7}) {
        GameCmd cmd;
        cmd.Kind = static_cast<int16_t>(k);
        SendMsg(t.client, cmd);
    }
    // Each tick writes exactly one 272-byte frame, and the command kind sits at byte 3.
    t.Tick();
    QByteArray first = t.TakeSent();
    ASSERT_EQ(first.size(), 272);
    EXPECT_EQ(first[3], 24);
    t.Tick();
    EXPECT_EQ(t.TakeSent()[3], 16);
    t.Tick();
    EXPECT_EQ(t.TakeSent()[3], 7);
    t.Tick();
    EXPECT_TRUE(t.TakeSent().isEmpty());
    EXPECT_FALSE(t.client.core.SchedSend.On); // switched itself off
    EXPECT_TRUE(t.client.MainForm->TimerBong->Enabled());
}

// The 50 ms timer runs on through a tick: a timeout that comes while the
// tick lets events run starts no tick inside it, and a dispatch hold inside
// the tick lets the ticks go on during its pause.
TEST(Scheduler, TheTimerRunsThroughATickAndOnlyADispatchHoldLetsTicksRunInsideIt)
{
    Connected t;
    Client& c = t.client;
    platform::Timer& timer = *c.MainForm->TimerBong;
    // Enabled explicitly so that the test can check that the tick neither stops nor restarts the
    // same timer.
    timer.SetEnabled(true);
    const int timerId = timer.timerId();
    int ticks = 0;
    int ticksInHold = 0;
    bool activeInTick = false;
    c.core.Hooks.TickStart.push_back([&] {
        ++ticks;
        if (ticks != 1)
            return;
        // Taken inside the tick: the timer must still be active while the tick runs.
        activeInTick = timer.isActive();
        // Real events for three of the timer's periods: its timeouts come.
        QEventLoop loop;
        // 170 ms covers three 50 ms periods, so the real timer fires several times while this
        // nested loop runs.
        QTimer::singleShot(170, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(ticks, 1) << "a tick ran inside the tick";
        // A hold's pause: the ticks run (the fake clock's events stand for
        // the timer's timeouts).
        t.clock.onEvents = [&] {
            const int before = ticks;
            TimerBong_Timer(c);
            ticksInHold += ticks - before;
        };
        // Holds dispatch for 0.2 seconds; afterwards DispatchHolds must be back to 0.
        HoldDispatch(c, 0.2f);
        t.clock.onEvents = nullptr;
    });
    TimerBong_Timer(c);
    EXPECT_TRUE(activeInTick) << "the timer was stopped for the tick";
    EXPECT_GT(ticksInHold, 0) << "no tick during the hold";
    EXPECT_EQ(ticks, 1 + ticksInHold);
    EXPECT_EQ(c.core.DispatchHolds, 0);
    EXPECT_TRUE(timer.isActive());
    // The same timer id shows that the timer was left running and was not stopped and started
    // again.
    EXPECT_EQ(timer.timerId(), timerId) << "the timer was restarted";
    // The next tick runs as usual.
    TimerBong_Timer(c);
    EXPECT_EQ(ticks, 2 + ticksInHold);
}

// A failure thrown from a step of the tick goes on to the tick's caller; the
// timer runs on and the next tick runs whole.
TEST(Scheduler, ATickEndedByAFailureLeavesTheNextTickToRun)
{
    Connected t;
    Client& c = t.client;
    platform::Timer& timer = *c.MainForm->TimerBong;
    timer.SetEnabled(true);
    int ticks = 0;
    c.core.Hooks.TickStart.push_back([&] {
        if (++ticks > 1)
            return;
        // Disables the timer before throwing; the assertions after the throw expect the timer
        // active again and TickRunning cleared, so both are restored even when a step fails.
        timer.SetEnabled(false);
        throw std::runtime_error("a step failed");
    });
    EXPECT_THROW(TimerBong_Timer(c), std::runtime_error);
    EXPECT_FALSE(c.core.TickRunning);
    EXPECT_TRUE(timer.isActive());
    t.Queue(MsgDraw);
    // The next tick runs in full, and its send step writes the one queued frame.
    TimerBong_Timer(c);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(t.TakeSent().size(), kFrameSize);
}

TEST(Scheduler, NothingIsSentWhileDisconnectedAndFramesStayQueued)
{
    Connected t;
    t.tcp.state = platform::TcpLink::Closed;
    // With the watch task off, a closed link leaves the reconnect window unopened, so only the
    // send task's behaviour is measured.
    t.client.core.SchedWatch.On = false;
    GameCmd cmd;
    cmd.Kind = CmdKeepAlive;
    SendMsg(t.client, cmd);
    t.Tick(3);
    EXPECT_TRUE(t.TakeSent().isEmpty());
    // The send task turns itself off while the link is closed, but the 272-byte frame stays in the
    // send ring rather than being dropped.
    EXPECT_FALSE(t.client.core.SchedSend.On);
    EXPECT_EQ(t.client.core.SendRing.Waiting(), 272);
    t.tcp.state = platform::TcpLink::Connected;
    SendMsg(t.client, cmd); // the next frame switches the task on again
    t.Tick(2);
    // Two frames of 272 bytes each: the one kept from before and the new one.
    EXPECT_EQ(t.TakeSent().size(), 544);
}

TEST(Scheduler, ReceiveEverySecondTickAndEveryTickWhileBacklogged)
{
    Connected t;
    QByteArray burst;
    for (int i = 0; i < 10; ++i)
        burst += Bytes(ServerFrame(5, {{260, i + 1}}));
    t.tcp.Arrive(burst);
    std::vector<int> tokens;
    for (int tick = 1; tick <= 12; ++tick) {
        const uint8_t before = t.client.core.EchoToken[0];
        t.Tick();
        if (t.client.core.EchoToken[0] != before)
            tokens.push_back(tick);
    }
    // First frame two ticks after the arrival, then one per tick.
    EXPECT_EQ(tokens, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(Scheduler, ArrivalsEvery20msDoNotPostponeTheReceive)
{
    Connected t;
    std::vector<int> taken;
    RecordDispatched(t, taken);
    // A frame every 20 ms for 10 s, the scheduler ticking every 50 ms.
    int arrived = 0;
    // Steps of 10 ms from 0 up to 9990: arrivals at multiples of 20 give 500 frames, and ticks at
    // nonzero multiples of kTickMs give 199 ticks.
    while (t.clock.ms < 10000) {
        if (t.clock.ms % 20 == 0)
            t.tcp.Arrive(NumberedFrame(arrived++));
        if (t.clock.ms % kTickMs == 0 && t.clock.ms > 0)
            t.Tick();
        t.clock.Advance(10);
    }
    ASSERT_EQ(arrived, 500);
    // Taken at the scheduler's pace all along: the first on the second tick
    // after the first arrival, then one per tick, 198 in the 199 ticks.
    EXPECT_EQ(taken.size(), 198u);
    // Drains the rest at one tick per kTickMs; the 60 s bound stops the loop if frames are never
    // taken.
    while (t.client.core.RecvRing.HasFrame() && t.clock.ms < 60000) {
        t.Tick();
        t.clock.Advance(kTickMs);
    }
    EXPECT_EQ(taken, Serials(500));
    EXPECT_FALSE(t.process.ended);
}

TEST(Scheduler, BurstBeyondTheRingIsTakenWholeAndTheClientStays)
{
    Connected t;
    std::vector<int> taken;
    RecordDispatched(t, taken);
    QByteArray burst;
    for (int n = 0; n < 10000; ++n)
        burst += NumberedFrame(n);
    t.tcp.Arrive(burst);
    // The ring keeps one cell free, so kRingSize - 1 bytes are taken and the rest of the 10000
    // frames wait in the fake socket.
    EXPECT_EQ(t.client.core.RecvRing.Waiting(), kRingSize - 1);
    // 100 ticks more than frames is the margin for the receive task's start, and the loop stops as
    // soon as all 10000 frames are taken.
    for (int tick = 0; tick < 10100 && taken.size() < 10000; ++tick)
        t.Tick();
    EXPECT_EQ(taken, Serials(10000));
    EXPECT_TRUE(t.tcp.incoming.isEmpty());
    EXPECT_EQ(t.client.core.RecvRing.Waiting(), 0);
    EXPECT_FALSE(t.process.ended);
    EXPECT_TRUE(t.lobby.commands.empty());
}

TEST(Scheduler, LoginTaskPostsWhileConnectingAndSendsOnceConnected)
{
    TestClient t;
    Client& c = t.client;
    // Byte 3 of the stored login frame is the kind that must appear in the sent frame; the echo
    // token must be stamped at bytes 260 and 261.
    c.core.LoginFrame[3] = 18;
    c.core.EchoToken = {7, 9};
    c.core.SchedLogin.Start();
    t.tcp.state = platform::TcpLink::Connecting;
    for (int i = 0; i < 8; ++i)
        TimerBong_Timer(c);
    EXPECT_EQ(t.lobby.posted, (std::vector<uint32_t>{0x16, 0x16})); // every fourth tick
    EXPECT_TRUE(t.tcp.sent.isEmpty());

    // Received bytes hold the login back.
    t.tcp.state = platform::TcpLink::Connected;
    // One unread byte in the receive ring is enough to keep the login back, even though it is not
    // a whole frame.
    c.core.RecvRing.Append(reinterpret_cast<const uint8_t*>("x"), 1);
    for (int i = 0; i < 4; ++i)
        TimerBong_Timer(c);
    EXPECT_TRUE(t.tcp.sent.isEmpty());
    // Setting Read equal to Write empties the ring without reading, which releases the login.
    c.core.RecvRing.Read = c.core.RecvRing.Write;

    for (int i = 0; i < 4; ++i)
        TimerBong_Timer(c);
    ASSERT_EQ(t.tcp.sent.size(), 272);
    EXPECT_EQ(t.tcp.sent[3], 18);
    EXPECT_EQ(t.tcp.sent[260], 7);
    EXPECT_EQ(t.tcp.sent[261], 9);
    // After sending, the login task turns itself off, marks the login pending and starts the watch
    // task, so later ticks send no second login.
    EXPECT_EQ(t.lobby.posted.back(), 0x303u);
    EXPECT_TRUE(c.core.LoginPending);
    EXPECT_FALSE(c.core.SchedLogin.On);
    EXPECT_TRUE(c.core.SchedWatch.On);
    for (int i = 0; i < 8; ++i)
        TimerBong_Timer(c);
    EXPECT_EQ(t.tcp.sent.size(), 272); // once per connection
}

TEST(Scheduler, KeepAliveEveryFiveSeconds)
{
    Connected t;
    // Calls the keep-alive timer's handler directly; the frame it queues goes out on the next
    // scheduler tick.
    EXPECT_EQ(t.client.MainForm->TimerKeepAlive->interval(), 5000);
    TimerKeepAlive_Timer(t.client);
    t.Tick();
    const QByteArray f = t.TakeSent();
    ASSERT_EQ(f.size(), 272);
    EXPECT_EQ(f[3], 24);
    // Byte 6 carries 2, the SeatBit the fixture gives player 0; with the kind 24 at byte 3, these
    // are the only non-zero bytes (270 of 272 are zero).
    EXPECT_EQ(f[6], 2);
    EXPECT_EQ(f.count('\0'), 270);
}

TEST(Scheduler, PluginFramesAreHeldBackAcrossAHandsEnd)
{
    Connected t;
    CoreState& s = t.client.core;
    s.HoldBackArmed1 = s.HoldBackArmed2 = true;
    // 1032 is 0x0408 and 1039 is 0x040F; the check on sent[9] shows that the first frame sent is
    // the 1039 one, while the 1032 frame is kept in HoldBackFrame1 and disarms the first hold.
    t.Queue(45, 1032); // first range: held
    t.Queue(45, 1039); // a second one goes out
    t.Queue(7, 1032);  // other kinds never wait
    t.Tick(3);
    const QByteArray sent = t.TakeSent();
    ASSERT_EQ(sent.size(), 544);
    EXPECT_EQ(static_cast<uint8_t>(sent[9]), 0x0F);
    EXPECT_EQ(sent[272 + 3], 7);
    EXPECT_EQ(s.HoldBackFrame1[3], 45);
    EXPECT_FALSE(s.HoldBackArmed1);

    // The second range is held only while no hand is played.
    t.client.game.InGame = -1;
    // 3088 is 0x0C10; while InGame is -1, a frame in the second range goes out at once.
    t.Queue(45, 3088);
    t.Tick();
    EXPECT_EQ(t.TakeSent().size(), 272);
    t.client.game.InGame = 0;
    t.Queue(45, 3095);
    t.Tick();
    EXPECT_TRUE(t.TakeSent().isEmpty());
    // The held frame keeps its low byte at 9: 3095 & 0xFF is 0x17.
    EXPECT_EQ(s.HoldBackFrame2[9], 3095 & 0xFF);
}

TEST(Scheduler, LeavingUserIsHeldWhileTheHandsEndIsShown)
{
    Connected t;
    t.client.core.KeepAliveHold = true;
    // Kind 21 with byte 6 = 4 names a seat other than the local one (2); the second frame must not
    // overtake it.
    t.tcp.Arrive(Bytes(ServerFrame(21, {{6, 4}, {260, 0x55}})) + Bytes(ServerFrame(5, {{260, 0x66}})));
    // Six ticks with the hold set dispatch nothing: both 272-byte frames stay in the ring (544),
    // and the keep-alive timer is started.
    t.Tick(6);
    EXPECT_EQ(t.client.core.EchoToken[0], 0); // nothing dispatched
    EXPECT_EQ(t.client.core.RecvRing.Waiting(), 544);
    EXPECT_TRUE(t.client.MainForm->TimerKeepAlive->Enabled());
    t.client.core.KeepAliveHold = false;
    // Once the hold clears, the frames are dispatched in arrival order, one per tick, as their
    // tokens 0x55 and 0x66 show.
    t.Tick();
    EXPECT_EQ(t.client.core.EchoToken[0], 0x55);
    t.Tick();
    EXPECT_EQ(t.client.core.EchoToken[0], 0x66);
}

TEST(Scheduler, LeavingLocalPlayerDoesNotStartTheKeepAlive)
{
    Connected t;
    t.client.core.KeepAliveHold = true;
    // Byte 6 = 2 is the local seat, so the keep-alive timer must stay off.
    t.tcp.Arrive(Bytes(ServerFrame(21, {{6, 2}})));
    t.Tick(2);
    EXPECT_FALSE(t.client.MainForm->TimerKeepAlive->Enabled());
}

TEST(Scheduler, WatchOpensTheReconnectWindowOrEnds)
{
    {
        Connected t;
        t.client.core.SchedWatch.Start();
        t.tcp.state = platform::TcpLink::Closed;
        // With no reconnect armed and a lobby present, a closed link keeps the watch running and
        // the process alive.
        t.Tick(3);
        EXPECT_FALSE(t.process.ended); // no reconnect armed: keeps watching
        EXPECT_TRUE(t.client.core.SchedWatch.On);
        t.client.core.ReconnectArmed = true;
        t.Tick();
        EXPECT_FALSE(t.client.core.SchedWatch.On);
        // The reconnect window is loaded but not shown, and input is turned off.
        EXPECT_TRUE(t.client.frmReconnect->Loaded);
        EXPECT_FALSE(t.client.frmReconnect->isVisible());
        EXPECT_EQ(t.client.game.InputEnabled, 0);
    }
    {
        Connected t;
        t.client.core.SchedWatch.Start();
        t.tcp.state = platform::TcpLink::Closed;
        // With no lobby and no reconnect armed, the watch ends the process on the first tick that
        // sees the closed link.
        t.lobby.exists = false;
        t.Tick();
        EXPECT_TRUE(t.process.ended);
    }
}

TEST(Reconnect, AttemptsWithTheReconnectIdWhileNoConnectionStands)
{
    Connected t;
    Client& c = t.client;
    c.core.ConnectMode = 0;
    c.core.ServerHost = QStringLiteral("127.0.0.1");
    c.core.ServerPort = 7000;
    c.core.LoginFrame[3] = 18;
    c.core.LoginFrame[16] = 'a';
    c.core.ReconnectId = 384;
    c.core.EchoToken = {3, 4};
    t.tcp.state = platform::TcpLink::Closed;
    // Half a frame was received when the link dropped.
    const GameFrame whole = ServerFrame(5);
    c.core.RecvRing.Append(whole.data(), kFrameSize);
    // One whole frame and seven bytes of another: the attempt must cut the ring back to the last
    // whole frame.
    c.core.RecvRing.Append(reinterpret_cast<const uint8_t*>("partial"), 7);

    OpenReconnectWindow(c);
    EXPECT_EQ(c.frmReconnect->lbTime.Caption, QStringLiteral("1 秒后自动重连"));
    TimerReconnect_Timer(c);
    EXPECT_FALSE(c.frmReconnect->TimerReconnect->Enabled());
    EXPECT_TRUE(c.frmReconnect->TimerCount->Enabled());

    TimerCount_Timer(c);
    EXPECT_EQ(c.core.ReconnectTries, 1);
    EXPECT_EQ(t.tcp.connects, 1);
    EXPECT_EQ(t.tcp.port, 7000);
    EXPECT_TRUE(c.core.SchedLogin.On);
    EXPECT_EQ(c.core.RecvRing.Waiting(), 272); // back to the last whole frame
    const GameFrame& f = c.core.LoginFrame;
    // The kind changes from 18 to 28 while the rest of the login frame (byte 16) is kept;
    // ReconnectId 384 is 0x0180, stored low byte first as 0x80, 0x01 at bytes 268 and 269.
    EXPECT_EQ(f[3], 28);
    EXPECT_EQ(f[16], 'a');
    EXPECT_EQ(f[260], 3);
    EXPECT_EQ(f[261], 4);
    EXPECT_EQ(f[268], 0x80);
    EXPECT_EQ(f[269], 0x01);
    EXPECT_EQ(f[270], 0);
    EXPECT_EQ(c.MainForm->Sysmsg[0]->List(0), QStringLiteral("正在重新连接服务器..."));

    // The attempt's connection stands: its reconnect frame waits for the
    // server's answer, and the reconnect makes no other attempt meanwhile.
    t.tcp.state = platform::TcpLink::Connected;
    // A connected link counts as an attempt in progress: no new connection, no extra try counted,
    // the window and its timer kept.
    TimerCount_Timer(c);
    EXPECT_EQ(t.tcp.connects, 1);
    EXPECT_EQ(c.core.ReconnectTries, 1);
    EXPECT_TRUE(c.frmReconnect->Loaded);
    EXPECT_TRUE(c.frmReconnect->TimerCount->Enabled());
}

TEST(Reconnect, GivesUpAfter2001Attempts)
{
    Connected t;
    Client& c = t.client;
    t.tcp.state = platform::TcpLink::Closed;
    // Each TimerCount_Timer call counts one attempt; 2001 calls leave the process running, and the
    // 2002nd gives up.
    c.core.ConnectMode = 3; // attempts that make no connection
    OpenReconnectWindow(c);
    for (int i = 0; i < 2001; ++i)
        TimerCount_Timer(c);
    EXPECT_FALSE(t.process.ended);
    TimerCount_Timer(c);
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("重连失败，请检查您的网络！")});
    // Giving up shows the one dialog, sends 0xF120 to the lobby and ends the process.
    EXPECT_EQ(t.lobby.commands.back(), 0xF120u);
    EXPECT_TRUE(t.process.ended);
}

TEST(Countdowns, DecisionCountsDownAndTimesOutOnce)
{
    Connected t;
    Client& c = t.client;
    t.client.window.Sound.SoundOn = -1;
    c.game.Countdown = 8;
    c.game.CountdownStart = 8;
    c.game.CountdownKindFlag = -1;
    c.game.TurnPhase = 0;
    c.core.SchedDecision.Start();
    c.game.Players[0].HandFirst = 4;
    std::vector<QString> shown;
    std::vector<int32_t> colours;
    // Ten simulated seconds from Countdown 8: the captions read 7, 6, 5, ... down to 0 at index 7,
    // and the digits turn from 0xFF00 to 0xFF when the count reaches 5.
    for (int second = 0; second < 10; ++second) {
        t.clock.Advance(1000);
        t.Tick();
        shown.push_back(c.MainForm->Number.Caption);
        colours.push_back(c.MainForm->Number.ForeColor);
    }
    EXPECT_EQ(shown[0], QStringLiteral("7"));
    EXPECT_EQ(shown[7], QStringLiteral("0"));
    EXPECT_EQ(colours[1], 0xFF00);
    EXPECT_EQ(colours[2], 0xFF);
    EXPECT_EQ(t.sound.createRequests, 6); // 5 down to 0
    // One second after 0 the time-out passes, once.
    EXPECT_FALSE(c.core.SchedDecision.On);
    // The run-out sets TurnPhase 3, restores Countdown from CountdownStart (8) and hides the
    // digits.
    EXPECT_EQ(c.game.TurnPhase, 3);
    EXPECT_EQ(c.game.Countdown, 8);
    EXPECT_FALSE(c.MainForm->Number.Visible);
    t.Tick(2);
    const QByteArray sent = t.TakeSent();
    // Exactly one frame over the whole run: kind 7 with byte 9 = 1, sent by the time-out;
    // TimeoutCount is 1 afterwards.
    ASSERT_EQ(sent.size(), 272);
    EXPECT_EQ(sent[3], 7);
    EXPECT_EQ(sent[9], 1);
    EXPECT_EQ(c.game.TimeoutCount, 1);
}

// The ready countdown starts on the clock in front; green digits, or the
// colour they had; a spectator gets none.
TEST(Countdowns, ReadyCountdownStartsOnTheClock)
{
    constexpr int32_t kRed = 0xFF, kGreen = 0xFF00;
    struct Case {
        const char* what;
        bool watch;
        table::ClockColour colour;
        bool started;
        int32_t foreColour;
    };
    for (const Case& k : {Case{"green", false, table::ClockColour::Green, true, kGreen},
                          Case{"colour kept", false, table::ClockColour::Unchanged, true, kRed},
                          Case{"spectator", true, table::ClockColour::Green, false, kRed}}) {
        Connected t;
        Client& c = t.client;
        window::MainForm& f = *c.MainForm;
        c.game.WatchMode = k.watch;
        f.Number.ForeColor = kRed;
        f.Number.Visible = f.Time_Img.Visible = false;
        const QString before = f.Number.Caption;
        // A spectator gets no countdown: the task stays off, Countdown stays 0 and the caption is
        // unchanged, while the colour and visibility checks still run.
        StartReadyCountdown(c, 10, k.colour);
        EXPECT_EQ(c.core.SchedReady.On, k.started) << k.what;
        EXPECT_EQ(c.game.Countdown, k.started ? 10 : 0) << k.what;
        EXPECT_EQ(f.Number.Caption, k.started ? QStringLiteral("10") : before) << k.what;
        EXPECT_EQ(f.Number.ForeColor, k.foreColour) << k.what;
        EXPECT_EQ(f.Number.Visible, k.started) << k.what;
        EXPECT_EQ(f.Time_Img.Visible, k.started) << k.what;
    }
}

TEST(Countdowns, AnotherSeatsCountdownJustCloses)
{
    Connected t;
    Client& c = t.client;
    // CountdownKindFlag is left unset here, unlike the local player's countdown, so the run-out
    // only closes the task and sends nothing.
    c.game.Countdown = 1;
    c.game.CountdownStart = 8;
    c.core.SchedDecision.Start();
    for (int s = 0; s < 3; ++s) {
        t.clock.Advance(1000);
        t.Tick();
    }
    EXPECT_FALSE(c.core.SchedDecision.On);
    t.Tick(2);
    EXPECT_TRUE(t.TakeSent().isEmpty());
}

TEST(Countdowns, TimeoutLimitPressesF1)
{
    struct Case {
        int limit;
        bool minimized;
        int16_t pluginState;
        bool pressed;
        int pluginF1; // SetKeyDown(112): the countdown's own, then the table's boss key
    };
    // Fields: limit, minimised, plugin state, pressed, plugin F1 calls. F1 is pressed only when
    // the limit is non-zero and the window is not minimised; the plugin gets two SetKeyDown(112)
    // calls only with state 1.
    for (const Case& k : {Case{3, false, 0, true, 0}, Case{0, false, 0, false, 0}, Case{3, true, 0, false, 0},
                          Case{3, false, 1, true, 2}, Case{3, false, -1, true, 0}, Case{0, false, 1, false, 0},
                          Case{3, true, 2, false, 0}}) {
        Connected t;
        Client& c = t.client;
        auto plugin = std::make_shared<testing_support::FakePropPlugin>();
        c.rewards.SetPlugin(plugin);
        c.rewards.PropPluginState = k.pluginState;
        c.game.TimeoutLimit = static_cast<int16_t>(k.limit);
        c.game.F1Minimized = k.minimized ? -1 : 0;
        // One run-out raises the count from 2 to 3, which reaches a limit of 3; a minimised window
        // skips the count.
        c.game.TimeoutCount = 2;
        c.game.CountdownKindFlag = -1;
        c.Talk->Show();
        c.core.SchedDecision.Start();
        t.clock.Advance(1000);
        t.Tick();
        const std::string what = std::to_string(k.limit) + (k.minimized ? " minimised " : " ") +
                                 std::to_string(k.pluginState);
        EXPECT_EQ(c.game.TimeoutCount, k.minimized ? 2 : 3) << what;
        // Lobby command 0xF020 is the sign that the key press was sent.
        EXPECT_EQ(!t.lobby.commands.empty() && t.lobby.commands.back() == 0xF020u, k.pressed) << what;
        EXPECT_EQ(plugin->calls.count(QStringLiteral("SetKeyDown(112)")), k.pluginF1) << what;
        EXPECT_EQ(plugin->Count(QStringLiteral("SetKeyDown")), k.pluginF1) << what;
        if (k.pressed) {
            // The table's boss key: side windows gone, the countdown cut short.
            EXPECT_EQ(c.game.F1Minimized, -1) << what;
            EXPECT_FALSE(c.Talk->Visible()) << what;
            EXPECT_EQ(c.game.CountdownStart, 0) << what;
            EXPECT_EQ(c.game.Countdown, 0) << what;
        } else {
            EXPECT_TRUE(c.Talk->Visible()) << what;
            EXPECT_EQ(c.game.CountdownStart, 8) << what;
        }
    }
}

TEST(Countdowns, OwnRunOutHidesTheFalseWinNotice)
{
    struct Case {
        const char* what;
        int16_t shown;     // ZhahuShown before the run-out
        int16_t kindFlag;  // the local player's own countdown
        int16_t turnPhase;
        bool hidden;       // the notice is gone afterwards
    };
    // The notice is hidden only when all three hold: it is flagged shown, the countdown is the
    // local player's own, and TurnPhase is still 0.
    for (const Case& k : {Case{"own decision open", -1, -1, 0, true}, Case{"flag off, window up", 0, -1, 0, false},
                          Case{"another seat's time", -1, 0, 0, false},
                          Case{"decision already taken", -1, -1, 2, false}}) {
        Connected t;
        Client& c = t.client;
        c.game.ZhahuShown = k.shown;
        c.game.CountdownKindFlag = k.kindFlag;
        c.game.TurnPhase = k.turnPhase;
        c.frmZhahu->Show();
        c.core.SchedDecision.Start();
        t.clock.Advance(1000);
        t.Tick();
        EXPECT_EQ(c.frmZhahu->isVisible(), !k.hidden) << k.what;
        EXPECT_EQ(c.game.ZhahuShown, k.hidden ? 0 : k.shown) << k.what;
    }
}

TEST(Countdowns, StandStillWhileInputIsDisabled)
{
    Connected t;
    Client& c = t.client;
    // With input disabled, three seconds pass and the countdown does not step.
    c.game.InputEnabled = 0;
    c.game.Countdown = 5;
    c.core.SchedDecision.Start();
    t.clock.Advance(3000);
    t.Tick();
    EXPECT_EQ(c.game.Countdown, 5);
}

// The countdowns step by the monotonic millisecond clock: a second of it is
// a step, whatever the local time does meanwhile (midnight, a clock set
// back or forward), and its wrap at 2^32 is no jump.
TEST(Countdowns, StepOncePerSecondOfTheMonotonicClockWhateverTheLocalTimeDoes)
{
    struct Case {
        const char* what;
        uint32_t mark, now;   // the last step and the tick, on the millisecond clock
        double localNow;      // local seconds since midnight at the tick
        bool steps;
    };
    // Only the millisecond difference decides the step, computed with unsigned wrap: 0xFFFFFE00 to
    // 0x1F0 is 512 + 496 = 1008 ms and steps, while to 0x1E0 it is 992 ms and does not.
    const Case cases[] = {
        {"a second on both clocks", 5000, 6000, 101.0, true},
        {"not yet a second", 5000, 5999, 100.999, false},
        {"across midnight", 5000, 5500, 0.3, false},
        {"across midnight, a second on", 5000, 6000, 0.8, true},
        {"local time set back an hour", 5000, 5100, 3600.1, false},
        {"local time set forward an hour", 5000, 5100, 7200.1, false},
        {"local time standing still", 5000, 6000, 100.0, true},
        {"across the millisecond clock's wrap", 0xFFFFFE00u, 0x000001F0u, 101.0, true},
        {"just before the wrap, not yet a second", 0xFFFFFE00u, 0x000001E0u, 100.9, false},
    };
    for (const Case& k : cases) {
        // Both countdown kinds share the same rule, each with its own step mark.
        for (const bool ready : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (ready ? " (ready)" : " (decision)"));
            Connected t;
            Client& c = t.client;
            c.game.Countdown = 5;
            (ready ? c.core.SchedReady : c.core.SchedDecision).Start();
            (ready ? c.game.ReadyStepTick : c.game.DecisionStepTick) = k.mark;
            t.clock.ms = k.now;
            t.clock.seconds = k.localNow;
            t.Tick();
            EXPECT_EQ(c.game.Countdown, k.steps ? 4 : 5);
        }
    }
}

TEST(Countdowns, ReadyCountdownSendsOneReadyCommand)
{
    Connected t;
    Client& c = t.client;
    c.window.Sound.SoundOn = -1;
    c.game.Countdown = 2;
    c.core.SchedReady.Start();
    // A tile in slot 6 shows that the ready step clears the table's tiles.
    c.game.Players[0].Slots[6].TileCode = 0x21;
    for (int s = 0; s < 5; ++s) {
        t.clock.Advance(1000);
        t.Tick();
    }
    const QByteArray sent = t.TakeSent();
    // One ready frame over five seconds: kind 16, byte 6 = 2 (the seat), and bytes 14 and 15 = 0,
    // 1.
    ASSERT_EQ(sent.size(), 272);
    EXPECT_EQ(sent[3], 16);
    EXPECT_EQ(sent[6], 2);
    EXPECT_EQ(sent[14], 0);
    EXPECT_EQ(sent[15], 1);
    EXPECT_FALSE(c.core.SchedReady.On);
    EXPECT_EQ(c.game.TableCleared, -1);
    EXPECT_EQ(c.game.Players[0].Slots[6].TileCode, 0);
    EXPECT_EQ(c.game.AnNiuPressed[2], -1);
    // No sound is requested even with SoundOn set, unlike the decision countdown.
    EXPECT_EQ(t.sound.createRequests, 0); // no sound
}

TEST(ExitWindows, WarningsByMoment)
{
    struct Case {
        bool animating, inGame;
        int16_t round;
        bool blocked;
        bool q, warn2, warn3;
        QString line2;
    };
    // Fields: animating, in game, round, blocked, then the expected visibility of Label1, Label2
    // and Label3 and the Label2 caption. While the animation runs only Label3 shows; from round 2,
    // Label2 shows unless the start is blocked.
    const Case cases[] = {
        {true, true, 1, false, false, false, true, QString()},
        {false, false, 0, false, true, false, false, QString()},
        {false, false, 2, false, true, true, false, QStringLiteral("您未打完一圈，逃跑会扣分！")},
        {false, false, 2, true, true, false, false, QString()},
        {false, true, 1, false, true, true, false, QStringLiteral("游戏正在进行，逃跑会扣分！")},
    };
    for (const Case& k : cases) {
        TestClient t;
        Client& c = t.client;
        c.game.PicAniRunning = k.animating ? -1 : 0;
        c.game.InGame = k.inGame ? -1 : 0;
        c.game.RoundNo = k.round;
        c.game.StartBlocked = k.blocked ? -1 : 0;
        c.Score->Show();
        // Opening the window hides the score window; calling again toggles the exit window closed.
        OpenExitWindow(c);
        EXPECT_TRUE(c.frmExit->Visible());
        EXPECT_FALSE(c.Score->Visible());
        EXPECT_EQ(c.frmExit->Label1.Visible, k.q);
        EXPECT_EQ(c.frmExit->Label2.Visible, k.warn2);
        EXPECT_EQ(c.frmExit->Label3.Visible, k.warn3);
        if (k.warn2) {
            EXPECT_EQ(c.frmExit->Label2.Caption, k.line2);
        }
        EXPECT_EQ(c.frmExit->pbCloseMe.PictureId(), 130);
        OpenExitWindow(c); // pressed again: hidden
        EXPECT_FALSE(c.frmExit->Visible());
    }
}

TEST(ExitWindows, LeaveSendsTheLeaveFrameAndHandsBackToTheLobby)
{
    Connected t;
    Client& c = t.client;
    OpenExitWindow(c);
    c.frmReconnect->Loaded = true;
    // Leaving sends one kind-16 frame, unloads the reconnect window, sets AppClosing, sends 0xF120
    // to the lobby and minimises the main form instead of ending.
    frmExit_pbCloseMe_Click(c);
    const QByteArray sent = t.TakeSent();
    ASSERT_EQ(sent.size(), 272);
    EXPECT_EQ(sent[3], 16);
    EXPECT_FALSE(c.frmExit->Visible());
    EXPECT_FALSE(c.frmReconnect->Loaded);
    EXPECT_EQ(c.match.AppClosing, -1);
    EXPECT_EQ(t.lobby.commands.back(), 0xF120u);
    EXPECT_FALSE(t.process.ended);
    EXPECT_TRUE(c.MainForm->isMinimized());

    Connected gone;
    gone.lobby.exists = false;
    // Without a lobby, the same click ends the process.
    frmExit_pbCloseMe_Click(gone.client);
    EXPECT_TRUE(gone.process.ended);
}

TEST(ExitWindows, NoticeLeavesNowOrAfterTheHand)
{
    Connected t;
    Client& c = t.client;
    c.game.RoundNo = 3;
    // Showing the notice sends the kind-16 frame at once, before either button is pressed.
    ShowOtherExit(c, QStringLiteral("您的金币不够，请更换房间或充值后继续游戏！"));
    EXPECT_TRUE(c.frmOtherExit->Visible());
    EXPECT_EQ(c.frmOtherExit->Label1.Caption, QStringLiteral("您的金币不够，请更换房间或充值后继续游戏！"));
    EXPECT_EQ(t.TakeSent()[3], 16);
    // Cancel defers the leave to the end of the hand: LeaveAfterHand is set and RoundNo is reset
    // to 0.
    frmOtherExit_imgCancel_Click(c);
    EXPECT_TRUE(c.core.LeaveAfterHand);
    EXPECT_EQ(c.game.RoundNo, 0);
    EXPECT_FALSE(c.frmOtherExit->Visible());

    Connected now;
    ShowOtherExit(now.client, QStringLiteral("x"));
    // OK leaves now: 0xF120 goes to the lobby and the link is closed.
    frmOtherExit_imgOK_Click(now.client);
    EXPECT_FALSE(now.client.frmOtherExit->Visible());
    EXPECT_EQ(now.lobby.commands.back(), 0xF120u);
    EXPECT_EQ(now.tcp.state, platform::TcpLink::Closed);
}
