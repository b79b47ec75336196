// The lobby's messages after a reconnect, through a real SOCKS5 proxy
// (microsocks) and directly, and the lobby's 0x400 during the proxy's
// handshake. The hosted client plays at the local table server; in its
// first hand, once it has discarded, its link drops (the proxy ends and
// comes back at the same port; directly, a relay in the test cuts its
// connections) and the client reconnects. Once it has taken the server's
// reconnect reply:
// - the lobby sends it to a table again: after the lobby's 0x400, or while
//   it is seated. The new connection's first frame is a login, never the
//   old table's reconnect frame; the server refuses no reconnect, nothing
//   fails the client and no message box opens; and a whole hand plays at
//   the new table;
// - the lobby asks it to leave if it can (0x303): the client answers as it
//   does without the lost link (0x465 while a hand is played), and between
//   hands it leaves its table and answers 0x400; never 0x466, as if a login
//   were still under way.
// Through the proxy, the lobby's 0x16 to a client at no table and its 0x400
// soon after, during the proxy's handshake: the client holds no seat at the
// new table (it sends no login there, or its leave frame after the login),
// and a later 0x16 logs it in there and a whole hand plays.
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

void PrintTo(Via via, std::ostream* os) { *os << (via == Via::Proxy ? "through the proxy" : "directly"); }

class LeaveIfPossibleAfterAReconnect : public ::testing::TestWithParam<Via> {};

struct HandshakeLeave {
    const char* name;
    int gapMs; // from the lobby's 0x16 to its 0x400
};

void PrintTo(const HandshakeLeave& k, std::ostream* os) { *os << k.name; }

class LeaveDuringTheHandshake : public ::testing::TestWithParam<HandshakeLeave> {};

// The hosted client at the table server, through the SOCKS5 proxy or
// directly through a relay of the test's own. In hand 1, once the client
// has discarded, the link drops (the proxy ends and comes back at its
// port; the relay cuts its connections) and the client reconnects.
class LinkLostInHandOne {
public:
    explicit LinkLostInHandOne(Via via) : via_(via), relay_(static_cast<quint16>(t.ServerPort())) {}

    // Runs until the client shows that it took the server's reconnect
    // reply; `cut` is then the server's trace line at the cut.
    void LoseTheLinkAndComeBack()
    {
        ASSERT_GT(t.ServerPort(), 0);
        ClientSetup setup;
        if (via_ == Via::Proxy) {
            proxy_ = StartProxy(proxyPort_);
            ASSERT_TRUE(proxy_) << "microsocks is installed by scripts/setup";
            setup.proxyPort = proxyPort_;
        } else {
            ASSERT_TRUE(relay_.Listening());
            setup.tablePort = relay_.Port();
        }
        t.StartClient(setup);
        Program& server = t.Server();

        ASSERT_TRUE(t.WaitForLine(server, QStringLiteral("^IN seat=0 kind=2 "), 0, 60000)) << t.Tail();
        cut = t.Lines(server);
        if (via_ == Via::Proxy)
            proxy_.reset();
        else
            relay_.Cut();
        ASSERT_TRUE(t.WaitForLine(server, QStringLiteral("^NOTE seat=0 disconnected"), cut, 30000)) << t.Tail();
        if (via_ == Via::Proxy) {
            proxy_ = StartProxy(proxyPort_, proxyPort_);
            ASSERT_TRUE(proxy_) << "the proxy did not come back at port " << proxyPort_;
        }

        // The client comes back with its reconnect frame, and takes the reply.
        ASSERT_TRUE(t.WaitForLine(server, QStringLiteral("^IN seat=- kind=28 .* reconnect "), cut, 30000)) << t.Tail();
        ASSERT_TRUE(t.WaitForLine(server, QStringLiteral("^OUT seat=0 kind=29 .* reconnectreply result=1"), cut, 30000))
            << t.Tail();
        ASSERT_TRUE(t.WaitForLine(t.Lobby(), QStringLiteral("^system box 0: 正在重连服务器，请等待...！$"), 0, 30000))
            << t.Tail();
    }

    HostedTable t;
    int cut = 0;

private:
    Via via_;
    Relay relay_; // directly, the client connects through it
    int proxyPort_ = 0;
    std::unique_ptr<Program> proxy_;
};


} // namespace
} // namespace proxy_moves

using proxy_moves::AfterReconnect;
using proxy_moves::Back;
using proxy_moves::ConnectAfterAReconnect;
using proxy_moves::HandshakeLeave;
using proxy_moves::LeaveDuringTheHandshake;
using proxy_moves::LeaveIfPossibleAfterAReconnect;
using proxy_moves::LinkLostInHandOne;
using proxy_moves::Via;


TEST_P(ConnectAfterAReconnect, TheNewConnectionLogsInAndAWholeHandPlaysThere)
{
    const AfterReconnect& k = GetParam();
    QElapsedTimer clock;
    clock.start();
    LinkLostInHandOne run(k.via);
    run.LoseTheLinkAndComeBack();
    ASSERT_FALSE(HasFatalFailure());
    HostedTable& t = run.t;
    Program& server = t.Server();
    Program& lobby = t.Lobby();
    const int cut = run.cut;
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

TEST_P(LeaveIfPossibleAfterAReconnect, TheClientLeavesBetweenHandsAsWithoutTheLoss)
{
    QElapsedTimer clock;
    clock.start();
    LinkLostInHandOne run(GetParam());
    run.LoseTheLinkAndComeBack();
    ASSERT_FALSE(HasFatalFailure());
    HostedTable& t = run.t;
    Program& server = t.Server();
    Program& lobby = t.Lobby();

    // The lobby asks once the hand under way has ended, and again after the
    // next one while the client answers that a hand is played.
    static const QRegularExpression answer(QStringLiteral("^message (0x400|0x465|0x466) E2E Lobby$"));
    QString answered;
    for (int hand = 1; hand <= 4 && answered != QLatin1String("0x400"); ++hand) {
        ASSERT_TRUE(t.WaitFor([&] { return t.ArchiveHolds(QStringLiteral("[juNum:%1]").arg(hand).toUtf8().constData()); },
                              60000))
            << "hand " << hand << " did not end\n"
            << t.Tail();
        const int asked = t.Lines(lobby);
        lobby.Write("send 0x303\n");
        ASSERT_TRUE(t.WaitFor([&] { return LineIndex(lobby.Lines(), answer, asked) >= 0; }, 30000)) << t.Tail();
        answered = answer.match(lobby.Lines()[LineIndex(lobby.Lines(), answer, asked)]).captured(1);
        ASSERT_NE(answered, QLatin1String("0x466")) << "a login is still under way for the client\n" << t.Tail();
    }
    ASSERT_EQ(answered, QLatin1String("0x400")) << t.Tail();

    // It has left its table, and waits at no table for the lobby.
    ASSERT_TRUE(t.WaitForLine(server, kLeaveFrame, run.cut, 30000)) << "no leave frame\n" << t.Tail();
    ASSERT_TRUE(t.WaitForLine(server, kTableForgotten, run.cut, 30000)) << t.Tail();
    EXPECT_TRUE(t.WaitFor([&] { return t.ArchiveGone(); }, 30000)) << t.Tail();
    t.ExpectNoFailure();
    EXPECT_LT(t.At(lobby, QStringLiteral("^(closing the client|exited|killed by signal)")), 0) << t.Tail();
    std::printf("[ %s ] left on the lobby's 0x303 after %lld ms\n",
                GetParam() == Via::Proxy ? "through the proxy" : "directly", static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(AfterAReconnect, LeaveIfPossibleAfterAReconnect, ::testing::Values(Via::Proxy, Via::Direct),
                         [](const auto& info) { return std::string(info.param == Via::Proxy ? "Proxy" : "Direct"); });

TEST_P(LeaveDuringTheHandshake, NoSeatIsHeldAndALaterConnectPlays)
{
    const HandshakeLeave& k = GetParam();
    QElapsedTimer clock;
    clock.start();
    HostedTable t;
    ASSERT_GT(t.ServerPort(), 0);
    int proxyPort = 0;
    const std::unique_ptr<Program> proxy = StartProxy(proxyPort);
    ASSERT_TRUE(proxy) << "microsocks is installed by scripts/setup";
    t.StartClient({QString(), false, 0, proxyPort});
    Program& server = t.Server();
    Program& lobby = t.Lobby();

    // Between hands (the client has taken hand 1's sheet) the client leaves
    // on the lobby's 0x400, and sits at no table.
    ASSERT_TRUE(t.WaitFor([&] { return t.ArchiveHolds("[juNum:1]"); }, 60000)) << t.Tail();
    lobby.Write("send 0x400\n");
    ASSERT_TRUE(t.WaitForLine(server, kTableForgotten, 0, 30000)) << t.Tail();
    ASSERT_TRUE(t.WaitFor([&] { return t.ArchiveGone(); }, 30000)) << t.Tail();

    // The lobby's 0x16, and its 0x400 `gapMs` later.
    const int mark = t.Lines(server);
    const int asked = t.Lines(lobby);
    lobby.Write(QStringLiteral("send 0x16\nsend 0x400 after %1\n").arg(k.gapMs).toUtf8());
    ASSERT_TRUE(t.WaitForLine(lobby, QStringLiteral("^sent 0x400 "), asked, 30000)) << t.Tail();
    // The client has taken both once it answers a question asked after them.
    ASSERT_TRUE(t.AnswersAtNoTable()) << t.Tail();

    // Every connection the proxy made to the server for it closes, and none
    // held a seat: a login there was followed by its leave frame. The
    // logins are the login frames the server took: a leave can reach it
    // before it has answered the login, which it then never answers.
    const int noted = t.EveryConnectionNoted();
    ASSERT_GE(noted, 0) << t.Tail();
    ASSERT_EQ(t.ConnectionsLeftOpen(mark, noted), "") << "a connection stays open\n" << t.Tail();
    const int logins = t.Count(server, kLogin, mark);
    EXPECT_EQ(t.Count(server, kLeaveFrame, mark), logins) << t.Tail();
    EXPECT_LT(t.At(server, QStringLiteral("^NOTE seat=\\d disconnected$"), mark), 0)
        << "the new table holds the client's seat as a lost link\n"
        << t.Tail();
    EXPECT_EQ(t.Count(lobby, QStringLiteral("^message box:"), asked), 0) << t.Tail();

    // A later 0x16 logs the client in there, and a whole hand plays.
    const int later = t.Lines(server);
    lobby.Write("send 0x16\n");
    ASSERT_TRUE(t.WaitForLine(server, kLoggedIn, later, 30000)) << "no login at the new table\n" << t.Tail();
    t.ExpectAWholeHandAfter(t.At(server, kLoggedIn, later));
    t.ExpectNoFailure();
    EXPECT_EQ(t.Count(server, kFirstFrame, later), 1) << t.Tail();
    std::printf("[ %s ] %d login(s) at the new table before the leave; whole hand after %lld ms\n", k.name, logins,
                static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(ThroughTheProxy, LeaveDuringTheHandshake,
                         ::testing::Values(HandshakeLeave{"0x400 at once", 0}, HandshakeLeave{"0x400 after 15 ms", 15},
                                           HandshakeLeave{"0x400 after 20 ms", 20},
                                           HandshakeLeave{"0x400 after 50 ms", 50}),
                         CaseName{});
