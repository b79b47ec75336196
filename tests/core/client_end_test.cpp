// The one end of the client after a box: what the box ends decides whether
// the reconnect ends whatever it stands at or only when it runs, and
// whether the lobby's window comes back; a step of the caller's runs once
// the reconnect has ended and before the box, and the client ends once the
// box is closed.
#include "core/client_end.h"
#include "core/reconnect.h"
#include "support/test_client.h"

#include <gtest/gtest.h>

using core::BoxEnds;
using testing_support::TestClient;
using Link = platform::TcpLink;

namespace {

struct EndCase {
    const char* name;
    BoxEnds what;
    bool reconnectRuns;
    bool reconnectEnds; // disarmed, stopped, its connection closed and no login pending
    bool lobbyRestored;
};
void PrintTo(const EndCase& k, std::ostream* os) { *os << k.name; }

class ClientEnd : public ::testing::TestWithParam<EndCase> {};

} // namespace

TEST_P(ClientEnd, TheBoxComesAloneAndTheClientEndsOnceItIsClosed)
{
    const EndCase& row = GetParam();
    TestClient t;
    core::CoreState& s = t.client.core;
    t.tcp.state = Link::Connected;
    s.ReconnectArmed = true;
    s.LoginPending = true;
    if (row.reconnectRuns)
        core::OpenReconnectWindow(t.client);

    std::vector<std::string> order;
    bool endedAtTheHook = true;
    t.dialogs.onBox = [&](const QString&) {
        order.push_back("box");
        EXPECT_FALSE(t.process.ended);
        EXPECT_TRUE(t.lobby.commands.empty()) << "the lobby's window came back before the box";
        EXPECT_FALSE(core::ReconnectUnderWay(t.client));
        EXPECT_EQ(!s.ReconnectArmed, row.reconnectEnds);
        EXPECT_EQ(t.tcp.state == Link::Closed, row.reconnectEnds);
        EXPECT_EQ(!s.LoginPending, row.reconnectEnds);
    };
    core::EndAfterBox(t.client, row.what, QStringLiteral("text"), [&] {
        order.push_back("hook");
        endedAtTheHook = !core::ReconnectUnderWay(t.client);
    });

    EXPECT_EQ(order, (std::vector<std::string>{"hook", "box"}));
    EXPECT_TRUE(endedAtTheHook) << "the caller's step ran while the reconnect ran";
    EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("text")});
    EXPECT_EQ(t.lobby.commands, row.lobbyRestored ? std::vector<uint32_t>{platform::LobbyLink::kScRestore}
                                                  : std::vector<uint32_t>{});
    EXPECT_TRUE(t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Core, ClientEnd,
    ::testing::Values(EndCase{"TheReconnectRefusedOrItsLastAttempt", BoxEnds::Reconnect, true, true, true},
                      EndCase{"ARefusalWithNoReconnectRunning", BoxEnds::Reconnect, false, true, true},
                      EndCase{"AFrameFailingWhileTheReconnectRuns", BoxEnds::Table, true, true, true},
                      EndCase{"AFrameFailingAtTheTable", BoxEnds::Table, false, false, true},
                      EndCase{"AWatchEndingWhileTheReconnectRuns", BoxEnds::Watch, true, true, false},
                      EndCase{"AWatchEnding", BoxEnds::Watch, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });
