// The lobby's 0x16 after a reconnect, through a real SOCKS5 proxy
// (microsocks) and directly. The hosted client plays at the local table
// server; in its first hand, once it has discarded, its link drops (the
// proxy ends and comes back at the same port; directly, a relay in the test
// cuts its connections) and the client reconnects. Once it has taken the
// server's reconnect reply, the lobby sends it to a table again: after the
// lobby's 0x400, or while it is seated. The new connection's first frame is
// a login, never the old table's reconnect frame; the server refuses no
// reconnect, nothing fails the client and no message box opens; and a
// whole hand plays at the new table.
#include "support/case_name.h"
#include "hosted_moves.h"
#include "relay.h"
#include "socks_proxy.h"

#include <QElapsedTimer>
#include <cstdio>
#include <vector>

using namespace testing_support;
using namespace hosted_moves;

namespace proxy_moves {
namespace {

enum class Via { Proxy, Direct };
enum class Back {
    LeaveThenConnect,   // the lobby's 0x400, then once the client has left, its 0x16
    ConnectWhileSeated, // the lobby's 0x16 to the seated client
};

struct AfterReconnect {
    const char* name;
    Via via;
    Back back;
};

void PrintTo(const AfterReconnect& k, std::ostream* os) { *os << k.name; }

class ConnectAfterAReconnect : public ::testing::TestWithParam<AfterReconnect> {};

} // namespace
} // namespace proxy_moves

using proxy_moves::AfterReconnect;
using proxy_moves::Back;
using proxy_moves::ConnectAfterAReconnect;
using proxy_moves::Via;

TEST_P(ConnectAfterAReconnect, TheNewConnectionLogsInAndAWholeHandPlaysThere)
{
    const AfterReconnect& k = GetParam();
    QElapsedTimer clock;
    clock.start();
    HostedTable t;
    ASSERT_GT(t.ServerPort(), 0);
    int proxyPort = 0;
    std::unique_ptr<Program> proxy;
    // Directly, the client connects through a relay, which cuts the link.
    Relay relay(static_cast<quint16>(t.ServerPort()));
    ClientSetup setup;
    if (k.via == Via::Proxy) {
        proxy = StartProxy(proxyPort);
        ASSERT_TRUE(proxy) << "microsocks is installed by scripts/setup";
        setup.proxyPort = proxyPort;
    } else {
        ASSERT_TRUE(relay.Listening());
        setup.tablePort = relay.Port();
    }
    t.StartClient(setup);
    Program& server = t.Server();
    Program& lobby = t.Lobby();

    // In hand 1, once the client has discarded, the link drops.
    ASSERT_TRUE(t.WaitForLine(server, QStringLiteral("^IN seat=0 kind=2 "), 0, 60000)) << t.Tail();
    const int cut = t.Lines(server);
    if (k.via == Via::Proxy)
        proxy.reset();
    else
        relay.Cut();
    ASSERT_TRUE(t.WaitForLine(server, QStringLiteral("^NOTE seat=0 disconnected"), cut, 30000)) << t.Tail();
    if (k.via == Via::Proxy) {
        proxy = StartProxy(proxyPort, proxyPort);
        ASSERT_TRUE(proxy) << "the proxy did not come back at port " << proxyPort;
    }

    // The client comes back with its reconnect frame, and takes the reply.
    ASSERT_TRUE(t.WaitForLine(server, QStringLiteral("^IN seat=- kind=28 .* reconnect "), cut, 30000)) << t.Tail();
    ASSERT_TRUE(t.WaitForLine(server, QStringLiteral("^OUT seat=0 kind=29 .* reconnectreply result=1"), cut, 30000))
        << t.Tail();
    ASSERT_TRUE(t.WaitForLine(lobby, QStringLiteral("^system box 0: 正在重连服务器，请等待...！$"), 0, 30000))
        << t.Tail();
    const int shownFrom = t.Lines(lobby);
    const qint64 backAfterMs = clock.elapsed();

    // ---- The lobby sends the client to a table again.
    if (k.back == Back::LeaveThenConnect) {
        lobby.Write("send 0x400\n");
        ASSERT_TRUE(t.WaitForLine(server, kTableForgotten, cut, 30000)) << t.Tail();
        ASSERT_TRUE(t.WaitFor([&] { return t.ArchiveGone(); }, 30000)) << t.Tail();
    }
    const int sent = t.Lines(server);
    lobby.Write("send 0x16\n");

    // The new connection's first frame is the login.
    ASSERT_TRUE(t.WaitForLine(server, kFirstFrame, sent, 30000)) << "nothing on a new connection\n" << t.Tail();
    const QString first = server.Lines()[t.At(server, kFirstFrame, sent)];
    ASSERT_TRUE(QRegularExpression(kLogin).match(first).hasMatch()) << first.toStdString() << "\n" << t.Tail();
    ASSERT_TRUE(t.WaitForLine(server, kLoggedIn, sent, 30000)) << "no login at the new table\n" << t.Tail();
    const int login = t.At(server, kLoggedIn, sent);

    t.ExpectAWholeHandAfter(login);
    t.ExpectNoFailure();
    EXPECT_LT(t.At(server, QStringLiteral("reconnectreply result=0")), 0) << t.Tail();
    EXPECT_EQ(t.Count(lobby, QStringLiteral("^message box:"), shownFrom), 0) << t.Tail();
    EXPECT_EQ(t.Count(server, kFirstFrame, sent), 1) << "more than one connection at the new table\n" << t.Tail();
    std::printf("[ %s ] reconnected after %lld ms, whole hand at the new table after %lld ms\n", k.name,
                static_cast<long long>(backAfterMs), static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(
    AfterAReconnect, ConnectAfterAReconnect,
    ::testing::Values(AfterReconnect{"through the proxy the lobby 0x400 then 0x16", Via::Proxy, Back::LeaveThenConnect},
                      AfterReconnect{"through the proxy the lobby 0x16 while seated", Via::Proxy,
                                     Back::ConnectWhileSeated},
                      AfterReconnect{"directly the lobby 0x16 while seated", Via::Direct, Back::ConnectWhileSeated}),
    CaseName{});
