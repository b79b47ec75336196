// A direct connection that fails before the login reply, as the player and
// the lobby meet it: the built client, started by the stand-in lobby with an
// address that fails, shows on its table what failed in place of
// "正在连接服务器...", the lobby hears 0x16 every 200 ms, and a 0x16 from the
// lobby tries again, which logs in once the server is there.
#include "support/processes.h"
#include "screen_client.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QString Line(const QString& host, int port)
{
    return QStringLiteral("alice$secret$%1$%2$本地$0$$0$$$0$E2E Lobby$Table$0$0$").arg(host).arg(port);
}

std::unique_ptr<Program> StartClient(const QTemporaryDir& runtime, const QString& host, int port)
{
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
    return LobbyWithClient(Line(host, port), env);
}

int ConnectPosts(Program& lobby) { return lobby.Lines().filter(QStringLiteral("message 0x16 Olvenhall")).size(); }

// From the next 0x16 the lobby hears, the milliseconds until it has heard
// `count` more; -1 when they did not come.
qint64 MsForConnectPosts(Program& lobby, int count)
{
    const int before = ConnectPosts(lobby);
    if (!WaitFor([&] { return ConnectPosts(lobby) > before; }, 30000))
        return -1;
    const int first = ConnectPosts(lobby);
    QElapsedTimer timer;
    timer.start();
    if (!WaitFor([&] { return ConnectPosts(lobby) >= first + count; }, 30000))
        return -1;
    return timer.elapsed();
}

struct FailingAddress {
    const char* name;
    QString host; // at a port where nothing listens
    QString shown;
};
void PrintTo(const FailingAddress& c, std::ostream* os) { *os << c.name; }

class FailingAddressTest : public ::testing::TestWithParam<FailingAddress> {};

} // namespace

TEST_P(FailingAddressTest, TheTableSaysWhatFailedAndTheLobbyHears0x16Every200ms)
{
    const FailingAddress& p = GetParam();
    QTemporaryDir runtime;
    auto lobby = StartClient(runtime, p.host, FreePort());
    const QString failure = QStringLiteral("system box 0: ") + p.shown;
    ASSERT_TRUE(lobby->WaitForLine(failure, 30000)) << LastLines(*lobby);

    // The lobby is told, again and again, that no connection stands: twenty
    // times at the login task's pace of 200 ms (allowing for a slow machine).
    constexpr int kPosts = 20;
    const qint64 ms = MsForConnectPosts(*lobby, kPosts);
    ASSERT_GE(ms, 0) << LastLines(*lobby);
    EXPECT_GE(ms, kPosts * 150) << "faster than every 200 ms";
    EXPECT_LE(ms, kPosts * 1000) << "slower than every 200 ms";

    // The failure stays on the table, shown once, without a message box, and
    // the client waits for the lobby.
    const QStringList lines = lobby->Lines();
    const QStringList shown = lines.filter(QStringLiteral("system box 0:"));
    EXPECT_EQ(shown.last(), failure) << shown.join('\n').toStdString();
    EXPECT_EQ(shown.filter(p.shown).size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("message box:")).isEmpty()) << LastLines(*lobby);
    EXPECT_TRUE(lines.filter(QStringLiteral("message 0x303")).isEmpty()) << LastLines(*lobby);
    EXPECT_FALSE(ClientEnded(lines)) << LastLines(*lobby);
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}

INSTANTIATE_TEST_SUITE_P(
    ConnectionFailureEndToEnd, FailingAddressTest,
    ::testing::Values(
        FailingAddress{"refused", QStringLiteral("127.0.0.1"), QStringLiteral("连接服务器失败！")},
        FailingAddress{"empty_address", QString(), QStringLiteral("找不到服务器！")},
        FailingAddress{"too_long_for_a_host_name", QString(300, QLatin1Char('a')), QStringLiteral("找不到服务器！")}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing listens at the server's port when the client starts; then the
// table server comes up there, and the lobby's 0x16 makes the client try
// again: it logs in.
TEST(ConnectionFailureEndToEnd, TheLobbysWordTriesAgainAndLogsInOnceTheServerIsThere)
{
    QTemporaryDir runtime;
    const int port = FreePort();
    auto lobby = StartClient(runtime, QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(lobby->WaitForLine(QStringLiteral("system box 0: 连接服务器失败！"), 30000)) << LastLines(*lobby);

    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM), QStringList{QStringLiteral("--port"), QString::number(port)},
                   QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(TableServerPort(server), QString::number(port)) << LastLines(server);
    // The client waits for the lobby: it makes no attempt of its own.
    ASSERT_GE(MsForConnectPosts(*lobby, 5), 0) << LastLines(*lobby);
    EXPECT_TRUE(lobby->Lines().filter(QStringLiteral("message 0x303")).isEmpty()) << LastLines(*lobby);

    lobby->Write("send 0x16\n");
    ASSERT_TRUE(lobby->WaitForLine(QStringLiteral("system box 0: 连接服务器成功！"), 30000)) << LastLines(*lobby);
    EXPECT_TRUE(lobby->WaitForLine(QStringLiteral("message 0x303 Olvenhall"), 30000)) << LastLines(*lobby);
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}
