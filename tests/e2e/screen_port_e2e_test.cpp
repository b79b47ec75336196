// The ports of the programs the tests start to listen for them: a client's
// VNC screen and the SOCKS5 proxy bind a port the system picks as they bind
// it (port 0), and the test finds it by the program's process. A port the
// test picked first (FreePort) and handed over was free only when picked:
// on a busy machine another process could take it before the program bound
// it, and the test then waited for a screen that never came. Here that
// port and the VNC platform's own default (5900) are held by other
// listeners while the programs start.
#include "screen_client.h"
#include "socks_proxy.h"
#include "support/listening_port.h"
#include "support/processes.h"
#include "support/rfb_client.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace {

// Listeners of the test's own on the port a test would have picked and on
// the VNC platform's default (unless another program holds that already).
struct HeldPorts {
    QTcpServer picked, standard;
    HeldPorts()
    {
        EXPECT_TRUE(picked.listen(QHostAddress::Any, static_cast<quint16>(FreePort())));
        standard.listen(QHostAddress::Any, 5900);
    }
    bool Holds(int port) const { return port == picked.serverPort() || port == 5900; }
};

// A client started without a lobby's command line, on a VNC screen: it says
// in a message box that it needs the lobby, and ends once that is closed.
struct LoneClient {
    QTemporaryDir runtime;
    std::unique_ptr<Program> client;
    LoneClient()
    {
        QProcessEnvironment env = IsolatedEnvironment(runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform());
        env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
        client = std::make_unique<Program>(QStringLiteral(MJ_CLIENT_PROGRAM), QStringList{}, env);
    }
};

} // namespace

// Two clients at once, while the ports are held: each screen is found on a
// port of its own, and Return typed there closes that client's box and
// ends it.
TEST(ScreenPortEndToEnd, EachClientsScreenIsOnThePortItBoundItself)
{
    const HeldPorts held;
    LoneClient first, second;
    const int firstPort = VncScreenPort(first.client->Process().processId());
    const int secondPort = VncScreenPort(second.client->Process().processId());
    ASSERT_GT(firstPort, 0) << LastLines(*first.client);
    ASSERT_GT(secondPort, 0) << LastLines(*second.client);
    EXPECT_NE(firstPort, secondPort);
    EXPECT_FALSE(held.Holds(firstPort)) << firstPort;
    EXPECT_FALSE(held.Holds(secondPort)) << secondPort;
    for (LoneClient* c : {&first, &second}) {
        Program& client = *c->client;
        EXPECT_FALSE(client.Lines().join('\n').contains(QLatin1String("QVncServer could not connect")))
            << LastLines(client);
        RfbInput input;
        ASSERT_TRUE(input.Connect(c == &first ? firstPort : secondPort, 30000)) << LastLines(client);
        ASSERT_TRUE(client.WaitForLine(QStringLiteral("message box: 本游戏需从游戏大厅中启动！"), 30000))
            << LastLines(client);
        const bool ended = WaitFor(
            [&] {
                input.Press(0xFF0D);
                return client.WaitForExit(500);
            },
            60000);
        EXPECT_TRUE(ended) << LastLines(client);
    }
}

// The proxy, started while the ports are held, answers a SOCKS5 greeting
// on the port it bound: it asks for the user and password.
TEST(ScreenPortEndToEnd, TheProxyIsOnThePortItBoundItself)
{
    const HeldPorts held;
    int port = 0;
    const std::unique_ptr<Program> proxy = StartProxy(port);
    ASSERT_TRUE(proxy) << "microsocks is installed by scripts/setup";
    EXPECT_FALSE(held.Holds(port)) << port;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    ASSERT_TRUE(socket.waitForConnected(10000));
    socket.write(QByteArray("\x05\x01\x02", 3));
    ASSERT_TRUE(WaitFor([&] { return socket.bytesAvailable() >= 2 || socket.waitForReadyRead(50); }, 10000));
    EXPECT_EQ(socket.read(2), QByteArray("\x05\x02", 2));
}
