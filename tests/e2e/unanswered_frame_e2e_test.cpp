// A server that takes the connection and never answers the frame the
// client waits on, as the built client meets it: the login, directly and
// through a real SOCKS5 proxy (microsocks), and a lost link's reconnect
// frame, directly and through the proxy; and a proxy that takes the
// reconnect's connections and never answers its handshake.
// - An unanswered login is told in the table's system line
//   (服务器没有响应！) about 30 seconds after it went out, without a message
//   box; the lobby's 0x303 is then answered as at no table (0x400), never
//   as if a login were still under way (0x466).
// - An unanswered reconnect frame fails its attempt: the client closes that
//   connection about 30 seconds after the frame and the reconnect's next
//   attempt comes back to the table, with no message box and no
//   服务器没有响应！.
// - A silent proxy fails each attempt quietly under the reconnect's own
//   line: 请求代理失败！ never reaches the system line, and its box opens
//   once at most.
//
// The client program is ClientUnderTest(): MJ_TEST_CLIENT runs these tests
// on an older build.
#include "support/processes.h"
#include "screen_client.h"
#include "socks_proxy.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace testing_support;

namespace unanswered_frame {
namespace {

constexpr int kFrameBytes = 272;
// The watch gives the server 30 s; these tests wait for what follows it.
constexpr int kPastTheWatchMs = 90000;
// A lower bound of the watch's 30 s, as a wall clock on a busy machine
// measures it from the test's side.
constexpr qint64 kWatchAtLeastMs = 25000;

enum class Via { Direct, Proxy };

QByteArray ServerFrame(int kind, int result)
{
    QByteArray f(kFrameBytes, '\0');
    f[3] = static_cast<char>(kind);
    f[15] = static_cast<char>(result);
    return f;
}

// One connection to the test's server or proxy, with what it received and
// when it came to an end.
struct Link {
    QTcpSocket* socket = nullptr;
    QByteArray received;
    bool closed = false;
    QElapsedTimer since; // started with the connection
    qint64 closedAfterMs = -1;
    int FirstKind() const { return received.size() >= kFrameBytes ? static_cast<uint8_t>(received[3]) : -1; }
    bool Has(int kind) const
    {
        for (qsizetype at = 0; at + kFrameBytes <= received.size(); at += kFrameBytes)
            if (static_cast<uint8_t>(received[at + 3]) == kind)
                return true;
        return false;
    }
};

// A server on loopback that takes every connection and answers nothing by
// itself: the test writes what it answers.
class SilentServer {
public:
    explicit SilentServer(quint16 port = 0)
    {
        listening_ = server_.listen(QHostAddress::LocalHost, port);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                auto link = std::make_unique<Link>();
                Link* l = link.get();
                l->socket = s;
                l->since.start();
                QObject::connect(s, &QTcpSocket::readyRead, s, [l] { l->received += l->socket->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [l] {
                    l->closed = true;
                    l->closedAfterMs = l->since.elapsed();
                });
                links_.push_back(std::move(link));
            }
        });
    }
    bool Listening() const { return listening_; }
    int Port() const { return server_.serverPort(); }
    int Count() const { return static_cast<int>(links_.size()); }
    Link& operator[](int i) { return *links_[static_cast<std::size_t>(i)]; }
    // Waits until connection `i` has sent `bytes` bytes.
    bool WaitForBytes(int i, int bytes, int timeoutMs)
    {
        return WaitFor([&] { return Count() > i && (*this)[i].received.size() >= bytes; }, timeoutMs);
    }

private:
    QTcpServer server_;
    bool listening_ = false;
    std::vector<std::unique_ptr<Link>> links_;
};

// The stand-in lobby and the client it starts for alice at the game server
// at `serverPort`, through the proxy at `proxyPort` when above 0.
std::unique_ptr<Program> StartClient(const QTemporaryDir& runtime, int serverPort, int proxyPort)
{
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
    const QString connection = proxyPort > 0 ? QStringLiteral("5$127.0.0.1$%1$puser$ppass").arg(proxyPort)
                                             : QStringLiteral("0$$0$$");
    const QString line =
        QStringLiteral("alice$secret$127.0.0.1$%1$本地$%2$0$E2E Lobby$Table$0$0$").arg(serverPort).arg(connection);
    return LobbyWithClient(line, env, QStringLiteral("E2E Lobby"), QStringLiteral("1024x768"), ClientUnderTest());
}

int LastIndex(Program& p) { return static_cast<int>(p.Lines().size()) - 1; }

bool WaitForLine(Program& lobby, const QString& pattern, int from, int timeoutMs)
{
    const QRegularExpression re(pattern);
    return WaitWhileTheClientRuns(lobby, [&] { return LineIndex(lobby.Lines(), re, from) >= 0; }, timeoutMs);
}

int CountLines(Program& p, const QString& pattern, int from = 0)
{
    const QRegularExpression re(pattern);
    int n = 0;
    const QStringList lines = p.Lines();
    for (int i = std::max(from, 0); i < lines.size(); ++i)
        n += re.match(lines[i]).hasMatch() ? 1 : 0;
    return n;
}

// The lobby asks the client to leave if it can (0x303); the client's
// answer, or an empty string when none came.
QString LeaveIfPossible(Program& lobby)
{
    static const QRegularExpression answer(QStringLiteral("^message (0x400|0x465|0x466) Olvenhall$"));
    const int asked = LastIndex(lobby);
    lobby.Write("send 0x303\n");
    if (!WaitWhileTheClientRuns(lobby, [&] { return LineIndex(lobby.Lines(), answer, asked) >= 0; }, 30000))
        return QString();
    return answer.match(lobby.Lines()[LineIndex(lobby.Lines(), answer, asked)]).captured(1);
}

void PrintTo(Via via, std::ostream* os) { *os << (via == Via::Proxy ? "through the proxy" : "directly"); }
std::string ViaName(const ::testing::TestParamInfo<Via>& info)
{
    return info.param == Via::Proxy ? "ThroughTheProxy" : "Directly";
}

// The game server, and microsocks in front of it when the row goes through
// the proxy; the client started for them.
class Rig {
public:
    explicit Rig(Via via) : via_(via) {}

    void Start()
    {
        ASSERT_TRUE(server.Listening());
        int proxyPort = 0;
        if (via_ == Via::Proxy) {
            proxy_ = StartProxy(proxyPort);
            ASSERT_TRUE(proxy_) << "microsocks is installed by scripts/setup";
        }
        lobby = StartClient(runtime_, server.Port(), proxyPort);
    }
    std::string Tail() { return LastLines(*lobby, 40); }

    SilentServer server;
    std::unique_ptr<Program> lobby;

private:
    Via via_;
    QTemporaryDir runtime_;
    std::unique_ptr<Program> proxy_;
};

class UnansweredLogin : public ::testing::TestWithParam<Via> {};
class UnansweredReconnectFrame : public ::testing::TestWithParam<Via> {};

} // namespace

TEST_P(UnansweredLogin, TheTableSaysSoAndTheLobbysLeaveIsAnsweredAtNoTable)
{
    Rig run(GetParam());
    run.Start();
    ASSERT_FALSE(HasFatalFailure());
    Program& lobby = *run.lobby;

    ASSERT_TRUE(run.server.WaitForBytes(0, kFrameBytes, 30000)) << run.Tail();
    ASSERT_EQ(run.server[0].FirstKind(), 18) << "the first frame is the login";
    QElapsedTimer sinceLogin;
    sinceLogin.start();

    ASSERT_TRUE(WaitForLine(lobby, QStringLiteral("^system box 0: 服务器没有响应！$"), 0, kPastTheWatchMs))
        << "the unanswered login was not told\n"
        << run.Tail();
    EXPECT_GE(sinceLogin.elapsed(), kWatchAtLeastMs);
    EXPECT_TRUE(WaitFor([&] { return run.server[0].closed; }, 30000)) << "the connection stays open";
    EXPECT_EQ(CountLines(lobby, QStringLiteral("^message box:")), 0) << run.Tail();

    EXPECT_EQ(LeaveIfPossible(lobby), QStringLiteral("0x400")) << run.Tail();
    EXPECT_EQ(CountLines(lobby, QStringLiteral("^exited ")), 0) << run.Tail();
    lobby.Write("quit\n");
    EXPECT_TRUE(lobby.WaitForExit(30000));
}

INSTANTIATE_TEST_SUITE_P(SilentServer, UnansweredLogin, ::testing::Values(Via::Direct, Via::Proxy), ViaName);

TEST_P(UnansweredReconnectFrame, TheAttemptFailsAndTheNextOneComesBack)
{
    Rig run(GetParam());
    run.Start();
    ASSERT_FALSE(HasFatalFailure());
    Program& lobby = *run.lobby;
    SilentServer& server = run.server;

    // Logged in; then the server drops the link.
    ASSERT_TRUE(server.WaitForBytes(0, kFrameBytes, 30000)) << run.Tail();
    server[0].socket->write(ServerFrame(18, 1));
    ASSERT_TRUE(WaitForLine(lobby, QStringLiteral("^system box 0: 连接服务器成功！$"), 0, 30000)) << run.Tail();
    const int lost = LastIndex(lobby);
    server[0].socket->abort();

    // The reconnect frame goes out and is left unanswered: meanwhile the
    // reconnect is under way.
    ASSERT_TRUE(server.WaitForBytes(1, kFrameBytes, 30000)) << run.Tail();
    ASSERT_EQ(server[1].FirstKind(), 28) << "the first frame is the reconnect frame";
    EXPECT_EQ(LeaveIfPossible(lobby), QStringLiteral("0x466")) << run.Tail();

    // The client gives the attempt up and makes the next one, which the
    // server takes.
    ASSERT_TRUE(WaitWhileTheClientRuns(lobby, [&] { return server[1].closed; }, kPastTheWatchMs))
        << "the unanswered reconnect frame's connection stays open\n"
        << run.Tail();
    EXPECT_GE(server[1].closedAfterMs, kWatchAtLeastMs);
    ASSERT_TRUE(server.WaitForBytes(2, kFrameBytes, 30000)) << "no next attempt\n" << run.Tail();
    ASSERT_EQ(server[2].FirstKind(), 28);
    server[2].socket->write(ServerFrame(29, 1));
    ASSERT_TRUE(WaitForLine(lobby, QStringLiteral("^system box 0: 正在重连服务器，请等待...！$"), lost, 30000))
        << run.Tail();
    EXPECT_EQ(CountLines(lobby, QStringLiteral("服务器没有响应！"), lost), 0) << run.Tail();
    EXPECT_EQ(CountLines(lobby, QStringLiteral("^message box:"), lost), 0) << run.Tail();

    // Back at its table between hands, the client leaves on the lobby's
    // 0x303.
    EXPECT_EQ(LeaveIfPossible(lobby), QStringLiteral("0x400")) << run.Tail();
    EXPECT_TRUE(WaitFor([&] { return server[2].Has(16); }, 30000)) << "no leave frame\n" << run.Tail();
    EXPECT_EQ(server.Count(), 3) << run.Tail();
    lobby.Write("quit\n");
    EXPECT_TRUE(lobby.WaitForExit(30000));
}

INSTANTIATE_TEST_SUITE_P(SilentServer, UnansweredReconnectFrame, ::testing::Values(Via::Direct, Via::Proxy),
                         ViaName);

// Logged in through microsocks, the client loses its link when the proxy
// ends; a proxy that takes every connection and never answers then listens
// at its port. Each attempt fails quietly once its handshake's time is
// over, and the next comes, under the reconnect's line.
TEST(SilentProxy, EveryReconnectAttemptFailsUnderTheReconnectsLine)
{
    SilentServer server;
    ASSERT_TRUE(server.Listening());
    int proxyPort = 0;
    std::unique_ptr<Program> proxy = StartProxy(proxyPort);
    ASSERT_TRUE(proxy) << "microsocks is installed by scripts/setup";
    QTemporaryDir runtime;
    std::unique_ptr<Program> lobbyRun = StartClient(runtime, server.Port(), proxyPort);
    Program& lobby = *lobbyRun;

    ASSERT_TRUE(server.WaitForBytes(0, kFrameBytes, 30000)) << LastLines(lobby);
    server[0].socket->write(ServerFrame(18, 1));
    ASSERT_TRUE(WaitForLine(lobby, QStringLiteral("^system box 0: 连接服务器成功！$"), 0, 30000)) << LastLines(lobby);
    const int lost = LastIndex(lobby);
    proxy.reset();
    SilentServer silentProxy(static_cast<quint16>(proxyPort));
    ASSERT_TRUE(silentProxy.Listening()) << "port " << proxyPort;

    // Three attempts reach the silent proxy, each after the one before has
    // been given up.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(WaitWhileTheClientRuns(
            lobby, [&] { return silentProxy.Count() > attempt && silentProxy[attempt].received.size() >= 4; }, 60000))
            << "attempt " << attempt << " did not come\n"
            << LastLines(lobby);
        EXPECT_EQ(silentProxy[attempt].received.left(4), QByteArray("\x05\x02\x00\x02", 4)) << "the greeting";
        ASSERT_TRUE(WaitWhileTheClientRuns(lobby, [&] { return silentProxy[attempt].closed; }, 60000))
            << "attempt " << attempt << " was not given up\n"
            << LastLines(lobby);
        EXPECT_EQ(CountLines(lobby, QStringLiteral("^system box 0: 请求代理失败！"), lost), 0)
            << "the reconnect was started over\n"
            << LastLines(lobby);
    }
    EXPECT_LE(CountLines(lobby, QStringLiteral("^message box: 请求代理失败！$"), lost), 1) << LastLines(lobby);
    EXPECT_EQ(CountLines(lobby, QStringLiteral("^system box 0: 正在重新连接服务器...$"), lost), 1) << LastLines(lobby);
    EXPECT_EQ(CountLines(lobby, QStringLiteral("^exited "), lost), 0) << LastLines(lobby);
    lobby.Write("quit\n");
    EXPECT_TRUE(lobby.WaitForExit(30000));
}

} // namespace unanswered_frame
