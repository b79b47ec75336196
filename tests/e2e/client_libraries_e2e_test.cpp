// The built client starts its table without the browser engine: the engine
// lives in a module beside the program that only a web panel's first page
// loads. And the start-up measurement's hook: the client prints
// "first paint" and ends once its table window has been painted. The table
// also starts without Qt's image plug-ins and its XML library.
#include "support/processes.h"
#include "screen_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QString kLobbyTitle = QStringLiteral("E2E Lobby");

// A game server that takes the connection and counts the bytes sent to it.
struct SilentServer {
    QTcpServer server;
    QByteArray received;
    SilentServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this, peer] { received += peer->readAll(); });
        });
    }
};

std::unique_ptr<Program> StartLobby(int port, const QProcessEnvironment& env)
{
    const QString line = QStringLiteral("alice$secret$127.0.0.1$%1$本地$0$$0$$$0$%2$Table$0$0$").arg(port).arg(kLobbyTitle);
    return LobbyWithClient(line, env, kLobbyTitle, QStringLiteral("1280x1024"));
}

// Starts the client from the lobby at a silent game server, in `env`, waits
// for its login (start-up, the table window included, is through) and reads
// the files it has mapped, one a line; then lets the lobby end it.
void MapsOfLoggedInClient(const QProcessEnvironment& env, QStringList& mapped)
{
    SilentServer table;
    auto lobby = StartLobby(table.server.serverPort(), env);
    const qint64 pid = StartedClientPid(*lobby);
    ASSERT_GT(pid, 0) << lobby->Lines().join('\n').toStdString();
    ASSERT_TRUE(WaitFor([&] { return table.received.size() >= 272; }, 30000)) << lobby->Lines().join('\n').toStdString();

    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    mapped = QString::fromUtf8(maps.readAll()).split(QLatin1Char('\n'));
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}

} // namespace

TEST(ClientLibrariesEndToEnd, TheTableStartsWithoutTheBrowserEngine)
{
    // The module the web panels load lies beside the program.
    EXPECT_TRUE(QFileInfo(QFileInfo(QStringLiteral(MJ_CLIENT_PROGRAM)).dir().filePath(
                              QStringLiteral("mjclient_webengine.so")))
                    .isFile());

    QTemporaryDir runtime;
    QStringList mapped;
    ASSERT_NO_FATAL_FAILURE(MapsOfLoggedInClient(IsolatedEnvironment(runtime), mapped));
    EXPECT_FALSE(mapped.filter(QStringLiteral("libQt6Widgets")).isEmpty()) << "the maps are the client's";
    const QStringList engine = mapped.filter(QStringLiteral("webengine"), Qt::CaseInsensitive);
    EXPECT_TRUE(engine.isEmpty()) << engine.join('\n').toStdString();
}

// The pictures the table starts with need none of Qt's image plug-ins (the
// JPEG one is decoded with the JPEG library itself), and no XML library is
// loaded: the documents are read with the stream reader of QtCore.
TEST(ClientLibrariesEndToEnd, TheTableStartsWithoutImagePlugInsOrQtXml)
{
    QTemporaryDir runtime;
    QStringList mapped;
    ASSERT_NO_FATAL_FAILURE(MapsOfLoggedInClient(IsolatedEnvironment(runtime), mapped));
    EXPECT_FALSE(mapped.filter(QStringLiteral("libQt6Widgets")).isEmpty()) << "the maps are the client's";
    for (const char* library : {"imageformats/", "libQt6Xml"}) {
        const QStringList found = mapped.filter(QLatin1String(library));
        EXPECT_TRUE(found.isEmpty()) << library << ": " << found.join('\n').toStdString();
    }
}

// On a real window system the table is drawn without OpenGL: no GL
// integration, no driver, no shader compiler, until a web panel gets a page.
TEST(ClientLibrariesEndToEnd, OnAnXServerTheTableStartsWithoutOpenGL)
{
    XServer x;
    if (x.Display().isEmpty())
        GTEST_SKIP() << "no Xvfb";
    QTemporaryDir runtime;
    QStringList mapped;
    ASSERT_NO_FATAL_FAILURE(MapsOfLoggedInClient(x.OnThisServer(IsolatedEnvironment(runtime)), mapped));
    EXPECT_FALSE(mapped.filter(QStringLiteral("libqxcb.so")).isEmpty()) << "the client runs on X";
    // (Qt links the small GL dispatch libraries itself; the integration, the
    // vendor library and the driver come only with a context.)
    for (const char* library : {"libqxcb-glx-integration", "libqxcb-egl-integration", "libGLX_mesa", "libEGL_mesa",
                                "_dri.so", "libgallium", "libLLVM", "libglapi", "webengine"}) {
        const QStringList found = mapped.filter(QLatin1String(library), Qt::CaseInsensitive);
        EXPECT_TRUE(found.isEmpty()) << library << ": " << found.join('\n').toStdString();
    }
}

TEST(ClientLibrariesEndToEnd, WithTheFirstPaintHookTheClientPrintsAndEndsAfterShowingItsTable)
{
    QTemporaryDir runtime;
    SilentServer table;
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("MJCLIENT_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    auto lobby = StartLobby(table.server.serverPort(), env);
    ASSERT_TRUE(lobby->WaitForExit(15000)) << lobby->Lines().join('\n').toStdString();
    const QStringList lines = lobby->Lines();
    EXPECT_EQ(lines.filter(QStringLiteral("first paint")).size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("exited 0"))) << lines.join('\n').toStdString();
}
