/*
 * Tests the server message dispatcher: which route a frame's kind byte picks, which kinds take
 * over the echo token, and what reaches a running plug-in. It also covers the failure path, which
 * shows a message, restores the lobby and ends the process, and the hold-back of outgoing plug-in
 * frames between a hand end and the next hand start. Frames enter either through the local
 * Dispatch helper, which fills the receive ring and calls ReadMsg before DispatchServerMsg, or
 * through TableClient::Deliver, which goes through the scheduler. Plug-in tests install a
 * RecordingPlugin that records each kind it receives and can be made to fail.
 */
#include "dispatch/dispatcher.h"

#include "app/client.h"
#include "core/messages.h"
#include "dispatch/hold_back.h"
#include "dispatch/recording_plugin.h"
#include "platform/lobby_link.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using dispatch::Route;
using dispatch::RouteOf;
using testing_support::FrameBuilder;
using testing_support::RecordingPlugin;
using testing_support::TableClient;

namespace {

// Reads the frame into RecvFrame and CurMsg and dispatches it, as the
// scheduler's receive task does.
void Dispatch(Client& c, const protocol::GameFrame& frame)
{
    // One whole frame of kFrameSize bytes goes into the ring, so ReadMsg has a complete frame to
    // take.
    c.core.RecvRing.Append(frame.data(), protocol::kFrameSize);
    core::ReadMsg(c);
    dispatch::DispatchServerMsg(c, c.core.CurMsg);
}

std::shared_ptr<RecordingPlugin> RunPlugin(Client& c)
{
    // The plug-in counts as running with both the object set and PropPluginState 1; state 2 with
    // no object takes the failure path instead.
    auto plugin = std::make_shared<RecordingPlugin>();
    c.rewards.SetPlugin(plugin);
    c.rewards.PropPluginState = 1;
    return plugin;
}

} // namespace

// Every kind has exactly one way: the arms of the table play, the kinds
// whose arms live elsewhere, the match handlers, and the plug-in for all
// the rest.
TEST(Routing, EveryKindHasItsWay)
{
    // The kind is byte 3 of the frame; all 256 values are checked, so an arm added in the
    // dispatcher shows up here as a mismatch.
    const std::set<int> play{1, 2, 5, 6, 7};
    const std::set<int> armed{3, 4, 9, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 29, 40, 41, 66};
    for (int kind = 0; kind <= 255; ++kind) {
        Route expected = Route::Plugin;
        if (play.count(kind))
            expected = Route::TablePlay;
        else if (armed.count(kind))
            expected = Route::OtherArm;
        else if (kind == 46)
            expected = Route::PluginScore;
        else if (kind == 47)
            expected = Route::Match47;
        else if (kind >= 72 && kind <= 99)
            expected = Route::Match;
        EXPECT_EQ(RouteOf(kind), expected) << kind;
    }
}

// A raw kind and whether its frame's echo bytes replace the stored token.
struct EchoCase {
    int kind;
    bool takesToken;
};

class EchoToken : public testing::TestWithParam<EchoCase> {};

TEST_P(EchoToken, TakenOverByRawKind)
{
    testing_support::TestClient t;
    t.client.core.EchoToken = {0x11, 0x22};
    // Word 3 = 1: a reconnect reply (kind 29) that accepts, so the client stays.
    Dispatch(t.client, FrameBuilder(GetParam().kind).Echo(0xAB, 0xCD).Word(3, 1));
    // 29, 71, 72 and 99 keep the old token while 70, 100, 8, 46 and 255 take the new one; 71 keeps
    // it although RouteOf sends it to the plug-in.
    const std::array<uint8_t, 2> expected =
        GetParam().takesToken ? std::array<uint8_t, 2>{0xAB, 0xCD} : std::array<uint8_t, 2>{0x11, 0x22};
    EXPECT_EQ(t.client.core.EchoToken, expected);
    EXPECT_FALSE(t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EchoToken,
                         testing::Values(EchoCase{29, false}, EchoCase{71, false}, EchoCase{72, false},
                                         EchoCase{99, false}, EchoCase{70, true}, EchoCase{100, true},
                                         EchoCase{8, true}, EchoCase{46, true}, EchoCase{255, true}),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST(PluginFrames, KindsWithoutArmGoToTheRunningPluginOnly)
{
    testing_support::TestClient t;
    // With no plug-in running, kinds without an arm are dropped without ending the client.
    Dispatch(t.client, FrameBuilder(8));
    Dispatch(t.client, FrameBuilder(44));
    EXPECT_FALSE(t.process.ended);

    auto plugin = RunPlugin(t.client);
    for (int kind : {8, 44, 45, 0, 100, 255, 71})
        Dispatch(t.client, FrameBuilder(kind));
    // The plug-in receives every kind listed, in delivery order, including 0 and 71.
    EXPECT_EQ(plugin->kinds, (std::vector<int>{8, 44, 45, 0, 100, 255, 71}));
}

TEST(PluginFrames, ScoreFrameMarksScoreInfoOnlyWhileThePluginRuns)
{
    testing_support::TestClient t;
    // Without a running plug-in the score frame leaves PropScoreInfoDue at 5; with one it sets -1
    // and still passes the frame on.
    t.client.rewards.PropScoreInfoDue = 5;
    Dispatch(t.client, FrameBuilder(46));
    EXPECT_EQ(t.client.rewards.PropScoreInfoDue, 5);

    auto plugin = RunPlugin(t.client);
    t.client.rewards.PropScoreInfoDue = 0;
    Dispatch(t.client, FrameBuilder(46));
    EXPECT_EQ(t.client.rewards.PropScoreInfoDue, -1);
    EXPECT_EQ(plugin->kinds, std::vector<int>{46});
}

TEST(PluginFrames, MatchFramesAndArmedKindsNeverReachThePlugin)
{
    testing_support::TestClient t;
    auto plugin = RunPlugin(t.client);
    for (int kind : {47, 72, 85, 99, 3, 19, 29, 66})
        Dispatch(t.client, FrameBuilder(kind).Seat(1).Word(3, 1)); // well-formed for the arms: 29 accepts
    EXPECT_TRUE(plugin->kinds.empty());
    EXPECT_FALSE(t.process.ended);
}

TEST(PluginFrames, RoutedByByte3AloneWhateverByte2Holds)
{
    testing_support::TestClient t;
    auto plugin = RunPlugin(t.client);
    // Byte 2 is ignored: kind 8 still reaches the plug-in and kind 47 still does not.
    Dispatch(t.client, FrameBuilder(8).Byte(2, 1));
    Dispatch(t.client, FrameBuilder(47).Byte(2, 3));
    EXPECT_EQ(plugin->kinds, std::vector<int>{8});
}

TEST(FailurePath, PluginFailureShowsTheKindRestoresTheLobbyAndEnds)
{
    testing_support::TestClient t;
    RunPlugin(t.client)->fails = true;
    // Kind 45 fails inside the plug-in, yet the failing frame's echo bytes 3 and 4 are still
    // taken.
    Dispatch(t.client, FrameBuilder(45).Echo(3, 4));
    ASSERT_EQ(t.dialogs.texts.size(), 1);
    // The text is a fixed prefix, the kind in decimal and a trailing space.
    EXPECT_EQ(t.dialogs.texts[0], QStringLiteral("fail control45 "));
    EXPECT_EQ(t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScRestore});
    EXPECT_TRUE(t.process.ended);
    EXPECT_EQ(t.client.core.EchoToken, (std::array<uint8_t, 2>{3, 4}));
}

TEST(FailurePath, APluginMarkedRunningWithoutItsObjectFails)
{
    testing_support::TestClient t;
    t.client.rewards.PropPluginState = 2;
    Dispatch(t.client, FrameBuilder(8));
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("fail control8 ")});
    EXPECT_TRUE(t.process.ended);
}

TEST(FailurePath, TheFailDetailOfTheCallFollowsTheKind)
{
    testing_support::TestClient t;
    RunPlugin(t.client)->fails = true;
    // A FailDetail left from before the call does not show: nothing follows the trailing space.
    t.client.dispatch.FailDetail = QStringLiteral("left over");
    Dispatch(t.client, FrameBuilder(44));
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("fail control44 ")});
}

TEST(FailurePath, WithoutTheLobbyWindowTheClientEndsAtOnce)
{
    testing_support::TestClient t;
    // Without a lobby window no restore command is sent, yet the process still ends.
    t.lobby.exists = false;
    RunPlugin(t.client)->fails = true;
    Dispatch(t.client, FrameBuilder(8));
    EXPECT_TRUE(t.process.ended);
    EXPECT_TRUE(t.lobby.commands.empty());
}

// The receive task of the scheduler hands each frame to the dispatcher.
TEST(FailurePath, AFailingFrameThroughTheSchedulerIsConsumed)
{
    TableClient table;
    // Kind 1 with word 1 set to 14 fails at the table; the scheduler still empties the ring of it
    // and the echo token is taken.
    table.Deliver(FrameBuilder(1).Word(1, 14).Echo(9, 9));
    EXPECT_EQ(table.t.dialogs.texts, QStringList{QStringLiteral("fail control1 ")});
    EXPECT_TRUE(table.t.process.ended);
    EXPECT_FALSE(table.c.core.RecvRing.HasFrame());
    EXPECT_EQ(table.c.core.EchoToken, (std::array<uint8_t, 2>{9, 9}));
}

namespace {

// What the dispatcher's box that ends the client ends when no reconnect
// runs: a refused reconnect is over whatever it stands at (its connection
// closed, disarmed, no login pending), a frame failing at the table ends
// the table alone (its link and armed reconnect stay as they were).
struct BoxEndCase {
    const char* name;
    std::function<protocol::GameFrame()> frame;
    QString text;
    // True when the failure must close the connection, disarm the reconnect and clear the pending
    // login before the box shows.
    bool reconnectEnds;
};
// Lets gtest print a case by its name, since the std::function member has no printer.
void PrintTo(const BoxEndCase& k, std::ostream* os) { *os << k.name; }

class EndingBoxWithNoReconnect : public ::testing::TestWithParam<BoxEndCase> {};

} // namespace

TEST_P(EndingBoxWithNoReconnect, EndsWhatItsFrameEnds)
{
    const BoxEndCase& row = GetParam();
    TableClient table;
    core::CoreState& s = table.c.core;
    // Both flags start set so the box callback can tell whether the failure path cleared them.
    s.ReconnectArmed = true;
    s.LoginPending = true;
    bool connected = false, armed = false, loginPending = false;
    // Samples link and reconnect state at the moment the box shows, before the process ends.
    table.t.dialogs.onBox = [&](const QString&) {
        connected = table.t.tcp.state == platform::TcpLink::Connected;
        armed = s.ReconnectArmed;
        loginPending = s.LoginPending;
    };
    Dispatch(table.c, row.frame());
    EXPECT_EQ(table.t.dialogs.texts, QStringList{row.text});
    EXPECT_EQ(connected, !row.reconnectEnds) << "the connection under the box";
    EXPECT_EQ(armed, !row.reconnectEnds) << "the reconnect armed under the box";
    EXPECT_EQ(loginPending, !row.reconnectEnds) << "a login pending under the box";
    EXPECT_EQ(table.t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScRestore});
    EXPECT_TRUE(table.t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(
    FailurePath, EndingBoxWithNoReconnect,
    ::testing::Values(BoxEndCase{"AReconnectRefused",
                                 [] { return FrameBuilder(protocol::MsgReconnectReply).Byte(15, 0).Frame(); },
                                 QStringLiteral("重连服务器失败，退出后请重新入座！"), true},
                      BoxEndCase{"AFrameFailingAtTheTable", [] { return FrameBuilder(1).Word(1, 14).Frame(); },
                                 QStringLiteral("fail control1 "), false}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A plug-in frame as the send task sees it: kind 45 and a first word.
protocol::GameFrame PluginFrame(int word, int marker)
{
    // Byte 6 is cleared so the release can be seen writing the seat bit, and byte 20 marks the
    // frame so held and sent copies can be told apart.
    return FrameBuilder(45).Word(0, word).Byte(6, 0).Byte(20, marker);
}

} // namespace

TEST(HoldBack, HandEndHoldsTheFirstFrameUntilTheNextHandStarts)
{
    TableClient table(2);
    Client& c = table.c;
    c.core.EchoToken = {7, 8};
    // Arming sets both flags; the first frame with word 1032 is held in slot 1, which disarms that
    // slot, so the second goes straight out.
    dispatch::ArmHoldBack(c);
    for (int marker : {1, 2}) {
        auto frame = PluginFrame(1032, marker);
        core::SendRawFrame(c, frame);
    }
    auto sent = table.TakeSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][20], 2);
    EXPECT_FALSE(c.core.HoldBackArmed1);
    EXPECT_TRUE(c.core.HoldBackArmed2);

    // The released frame takes the echo token current at release, 5 and 6, not the 7 and 8 from
    // when it was held; the slot's kind byte is then zeroed.
    c.core.EchoToken = {5, 6};
    dispatch::ReleaseHeldFrames(c);
    sent = table.TakeSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][20], 1);
    EXPECT_EQ(sent[0][6], 4); // the local player's seat bit
    EXPECT_EQ(sent[0][260], 5);
    EXPECT_EQ(sent[0][261], 6);
    EXPECT_EQ(c.core.HoldBackFrame1[3], 0);

    // Released once only.
    dispatch::ReleaseHeldFrames(c);
    EXPECT_TRUE(table.TakeSent().empty());
}

TEST(HoldBack, TheSecondSortIsKeptWhileItsFlagIsStillArmed)
{
    TableClient table;
    Client& c = table.c;
    dispatch::ArmHoldBack(c);
    // Word 3088 is held in slot 2 and clears HoldBackArmed2.
    auto frame = PluginFrame(3088, 9);
    core::SendRawFrame(c, frame);
    EXPECT_TRUE(table.TakeSent().empty());
    EXPECT_FALSE(c.core.HoldBackArmed2);

    // Armed again by another hand end before the hand start: the held frame
    // is dropped.
    dispatch::ArmHoldBack(c);
    // Re-arming emptied the held frame, so the release sends nothing; it clears HoldBackArmed1 and
    // leaves HoldBackArmed2 set.
    dispatch::ReleaseHeldFrames(c);
    EXPECT_TRUE(table.TakeSent().empty());
    EXPECT_FALSE(c.core.HoldBackArmed1);
    EXPECT_TRUE(c.core.HoldBackArmed2);
}

TEST(HoldBack, LoginReplyDisarmsAndEmptiesBoth)
{
    testing_support::TestClient t;
    Client& c = t.client;
    dispatch::ArmHoldBack(c);
    // Both slots get a kind first, so the test shows DisarmHoldBack zeroing the whole frames and
    // not only the flags.
    c.core.HoldBackFrame1[3] = 45;
    c.core.HoldBackFrame2[3] = 45;
    dispatch::DisarmHoldBack(c);
    EXPECT_FALSE(c.core.HoldBackArmed1);
    EXPECT_FALSE(c.core.HoldBackArmed2);
    EXPECT_EQ(c.core.HoldBackFrame1, protocol::GameFrame{});
    EXPECT_EQ(c.core.HoldBackFrame2, protocol::GameFrame{});
}
