// 开始 clicked while the server's answer to the login is still on its way
// (the frames to the client come 3 s late): the click counts (the ready
// mark shows) and its ready waits for the login reply. Before it the table
// has no seat and no echo token, and the server refuses a frame sent then
// (unknown echo token). Once the reply is read the ready goes out with its
// token, unless the server has dealt meanwhile (the hand's start takes the
// ready back).
#include "protocol.h"
#include "support/frame_builder.h"
#include "support/mouse.h"
#include "table_on_the_wire.h"
#include "window/main_form.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

using testing_support::HostedClient;

namespace {

struct StartCase {
    const char* name;
    int robotWaitMs; // when the robots come and the server deals
    bool readyDue;   // a ready goes out after the login reply
};
void PrintTo(const StartCase& k, std::ostream* os) { *os << k.name; }

class StartBeforeTheLoginReply : public ::testing::TestWithParam<StartCase>, public HostedClient {};

constexpr int kFrameLateMs = 3000;

} // namespace

TEST_P(StartBeforeTheLoginReply, TheReadyWaitsForTheReply)
{
    const StartCase& k = GetParam();
    server.config.robotWaitMs = k.robotWaitMs;
    server.config.robotDelayMs = 1000; // the first hand lasts well past the flush
    server.NewTable();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunUntil([this] { return t.tcp.FramesSent(protocol::CmdLogin) == 1; }, 5000)) << Said();

    // 0.4 s after the login frame left, the player clicks 开始; the server
    // reads nothing and answers nothing for 3 s.
    clock.Run(400);
    QTest::mouseClick(f.pic1, Qt::LeftButton, {}, testing_support::CentreOf(f.AnNiu[2]), 20);
    EXPECT_TRUE(f.OK[0].Visible) << "the click did not count";
    clock.Run(kFrameLateMs);
    EXPECT_EQ(t.tcp.FramesSent(protocol::CmdReady), 0) << "a ready went out before the login reply";

    // The server takes the login and answers; the client reads its frames.
    ASSERT_TRUE(RunUntil([this] { return server.Sent(protocol::MsgLoginReply) == 1; }, 2000)) << Said();
    if (k.readyDue) {
        ASSERT_TRUE(RunUntil([this] { return t.tcp.FramesSent(protocol::CmdReady) == 1; }, 10000)) << Said();
        // Caught before the server reads it: the token of the frames read.
        const qsizetype at = t.tcp.sent.size() - protocol::kFrameSize;
        ASSERT_EQ(t.tcp.sent[at + protocol::frame_byte::Kind], protocol::CmdReady);
        EXPECT_EQ(static_cast<uint8_t>(t.tcp.sent[at + protocol::frame_byte::EchoToken]), c.core.EchoToken[0]);
        EXPECT_EQ(static_cast<uint8_t>(t.tcp.sent[at + protocol::frame_byte::EchoToken + 1]), c.core.EchoToken[1]);
        EXPECT_NE(c.core.EchoToken, (std::array<uint8_t, 2>{0, 0}));
    } else {
        ASSERT_TRUE(RunUntil([this] { return !Sound() || c.game.Players[0].HandCount > 0; }, 30000)) << Said();
        // Well past the flush's last step (2 s after the click's), inside
        // the hand.
        RunUntil([] { return false; }, 5000);
        ASSERT_EQ(server.written.size(), 1u);
        EXPECT_EQ(std::count(server.written[0].begin(), server.written[0].end(), protocol::CmdReady), 0)
            << "a ready went out for the hand dealt meanwhile";
        EXPECT_EQ(server.handsEnded, 0);
    }
    for (const std::string& r : server.refused)
        EXPECT_EQ(r.find("unknown echo token"), std::string::npos) << r;
    EXPECT_TRUE(Sound()) << Said();
}

INSTANTIATE_TEST_SUITE_P(Login, StartBeforeTheLoginReply,
                         ::testing::Values(StartCase{"TheServerDealsAtOnce", 0, false},
                                           StartCase{"TheRobotsComeLater", 60000, true}),
                         [](const auto& info) { return std::string(info.param.name); });
