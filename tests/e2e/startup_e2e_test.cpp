// The built client, started by the stand-in lobby, connects to a scripted
// server on loopback, directly and through a real SOCKS5 proxy, and sends
// its login frame; the lobby sees the client's messages both ways. A proxy
// that breaks off the handshake is reported.
#include "support/processes.h"
#include "support/rfb_client.h"
#include "relay.h"
#include "screen_client.h"
#include "socks_proxy.h"

#include "core/proxy.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using namespace testing_support;

namespace {

// The login frame a client logging in as alice/secret sends first.
QByteArray ExpectedLogin()
{
    QByteArray f(272, '\0');
    f[3] = 18;
    f[14] = 1;
    f.replace(16, 5, "alice");
    f.replace(32, 6, "secret");
    return f;
}

struct Table {
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    QByteArray received;

    Table()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { received += peer->readAll(); });
        });
    }
    int Port() const { return server.serverPort(); }
};

QString LobbyTitle() { return QStringLiteral("E2E Lobby"); }

QString Line(const QString& mode, int port, const QString& proxyHost, int proxyPort, const QString& user,
             const QString& password)
{
    return QStringLiteral("alice$secret$127.0.0.1$%1$本地$%2$%3$%4$%5$%6$0$%7$Table$0$0$")
        .arg(port)
        .arg(mode, proxyHost)
        .arg(proxyPort)
        .arg(user, password, LobbyTitle());
}

std::unique_ptr<Program> StartLobby(const QTemporaryDir& runtime, const QString& line)
{
    return LobbyWithClient(line, IsolatedEnvironment(runtime), LobbyTitle(), QStringLiteral("1280x1024"));
}

// The lobby starting the client through the proxy at `proxyPort` (puser,
// ppass); the client draws on a VNC screen of its own (VncPlatform), where
// the test types, and prints what it shows the player.
std::unique_ptr<Program> StartLobbyOnAScreen(const QTemporaryDir& runtime, int tablePort, int proxyPort)
{
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform(QStringLiteral("1280x1024")));
    env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
    return LobbyWithClient(Line(QStringLiteral("5"), tablePort, QStringLiteral("127.0.0.1"), proxyPort,
                                QStringLiteral("puser"), QStringLiteral("ppass")),
                           env, LobbyTitle(), QStringLiteral("1280x1024"));
}

// Presses Return on the client's screen until the lobby's window is
// restored: the message box that held the start-up is closed and the
// start-up has ended.
bool ReturnUntilTheStartUpEnds(RfbInput& input, Program& lobby)
{
    return WaitFor(
        [&] {
            input.Press(0xFF0D);
            return lobby.WaitForLine(QStringLiteral("syscommand restore E2E Lobby"), 500);
        },
        60000);
}

} // namespace

TEST(StartupEndToEnd, DirectConnectionSendsTheLoginAndLeavesOnTheLobbysWord)
{
    QTemporaryDir runtime;
    Table table;
    auto lobby = StartLobby(runtime, Line(QStringLiteral("0"), table.Port(), QString(), 0, QString(), QString()));
    ASSERT_TRUE(WaitFor([&] { return table.received.size() >= 272; }, 30000)) << lobby->Lines().join('\n').toStdString();
    EXPECT_EQ(table.received.left(272), ExpectedLogin());

    // The lobby's window was restored at start-up, and the client told the
    // main lobby that the connection stands.
    EXPECT_TRUE(lobby->WaitForLine(QStringLiteral("syscommand restore E2E Lobby"), 30000));
    EXPECT_TRUE(lobby->WaitForLine(QStringLiteral("message 0x303 Olvenhall"), 30000));

    // Asked whether a hand is being played, the client says it is idle;
    // told to leave, it sends the leave frame and closes the connection.
    lobby->Write("send 0x465\n");
    EXPECT_TRUE(lobby->WaitForLine(QStringLiteral("message 0x400 Olvenhall"), 30000));
    lobby->Write("send 0x400\n");
    ASSERT_TRUE(WaitFor([&] { return table.received.size() >= 544; }, 30000));
    const QByteArray leave = table.received.mid(272, 272);
    EXPECT_EQ(static_cast<uint8_t>(leave[3]), 16);
    EXPECT_TRUE(WaitFor([&] { return table.peer->state() != QAbstractSocket::ConnectedState; }, 30000));
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}

TEST(StartupEndToEnd, ThroughARealSocks5ProxyWithAuthentication)
{
    int proxyPort = 0;
    auto proxy = StartProxy(proxyPort);
    ASSERT_TRUE(proxy) << "microsocks is installed by scripts/setup";
    QTemporaryDir runtime;
    Table table;

    auto lobby = StartLobby(runtime, Line(QStringLiteral("5"), table.Port(), QStringLiteral("127.0.0.1"), proxyPort,
                                          QStringLiteral("puser"), QStringLiteral("ppass")));
    ASSERT_TRUE(WaitFor([&] { return table.received.size() >= 272; }, 30000)) << lobby->Lines().join('\n').toStdString();
    EXPECT_EQ(table.received.left(272), ExpectedLogin());
    EXPECT_TRUE(lobby->WaitForLine(QStringLiteral("message 0x303 Olvenhall"), 30000));
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}

TEST(StartupEndToEnd, WrongProxyPasswordIsReportedAndNothingReachesTheServer)
{
    int proxyPort = 0;
    auto proxy = StartProxy(proxyPort);
    ASSERT_TRUE(proxy);
    QTemporaryDir runtime;
    Table table;
    auto lobby = StartLobby(runtime, Line(QStringLiteral("5"), table.Port(), QStringLiteral("127.0.0.1"), proxyPort,
                                          QStringLiteral("puser"), QStringLiteral("wrong")));
    // The client shows the refusal in a message box, which stays open under
    // the offscreen platform (it notes every message box it shows with this
    // line); the server sees no connection at all.
    EXPECT_TRUE(lobby->WaitForLine(QStringLiteral("propagateSizeHints"), 30000))
        << lobby->Lines().join('\n').toStdString();
    EXPECT_EQ(table.peer, nullptr);
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}

// A command line start-up refuses: the client ends with exit code 1 and one
// stderr line that quotes the field, shows nothing, and restores the lobby
// window named in field 12 even though an earlier field failed.
TEST(StartupEndToEnd, RefusedFieldsEndWithAFailureCodeAndOneLine)
{
    {
        QTemporaryDir runtime;
        const QString line = Line(QStringLiteral("0"), 7000, QString(), 0, QString(), QString())
                                 .replace(QStringLiteral("$7000$"), QStringLiteral("$80a$"));
        auto lobby = StartLobby(runtime, line);
        EXPECT_TRUE(lobby->WaitForLine(QStringLiteral("syscommand restore E2E Lobby"), 30000));
        ASSERT_TRUE(lobby->WaitForExit(15000)) << lobby->Lines().join('\n').toStdString();
        EXPECT_EQ(lobby->ExitCode(), 1);
        EXPECT_TRUE(lobby->Lines().contains(
            QStringLiteral("start-up failed: field 4 (server port): port is not a number: \"80a\"")))
            << lobby->Lines().join('\n').toStdString();
        EXPECT_TRUE(lobby->Lines().contains(QStringLiteral("exited 1")));
    }
    // Bytes passed as they are by the shell: a name in GBK bytes on a UTF-8
    // system (which a QString argument could not carry), and control
    // characters in a name and a location, shown as "?" in the line; a
    // spectator's id that is no number and a proxy without its port, each
    // named by its field.
    const struct {
        const char* line; // printf %b form
        const char* says;
    } raw[] = {
        {"\\0325\\0305$secret$127.0.0.1$7000$x$0$$0$$$0$$Table$0$0$",
         "start-up failed: field 1 (account name): not valid text: \""},
        {"al\\nice$secret$127.0.0.1$7000$x$0$$0$$$0$$Table$0$0$",
         "start-up failed: field 1 (account name): not valid text: \"al?ice\""},
        {"alice$secret$127.0.0.1$7000$\\r\\033[2J$0$$0$$$0$$Table$0$0$",
         "start-up failed: field 5 (location): not valid text: \"??[2J\""},
        // A spectator's line: the watched user's id is its sixth field.
        {"bob$watch$127.0.0.1$7000$x$12a",
         "start-up failed: field 6 (watched user id): not a number: \"12a\""},
        {"alice$secret$127.0.0.1$7000$x$5$127.0.0.1$0$$$0$$Table$0$0$",
         "start-up failed: field 8 (proxy port): no port for a proxy connection: \"0\""},
    };
    for (const auto& k : raw) {
        SCOPED_TRACE(k.line);
        QTemporaryDir runtime;
        Program client(QStringLiteral("/bin/sh"),
                       QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf '%b' \"$1\")\""),
                                   QStringLiteral(MJ_CLIENT_PROGRAM), QString::fromLatin1(k.line)},
                       IsolatedEnvironment(runtime));
        ASSERT_TRUE(client.WaitForExit(15000));
        EXPECT_EQ(client.ExitCode(), 1);
        const QStringList failures = client.Lines().filter(QStringLiteral("start-up failed"));
        ASSERT_EQ(failures.size(), 1) << client.Lines().join('\n').toStdString();
        EXPECT_TRUE(failures[0].startsWith(QString::fromUtf8(k.says))) << failures[0].toStdString();
    }
}

// A valid line whose lobby title (field 12) no lobby window has: started by
// a lobby that owns other titles, or with no lobby at all, the client ends
// with exit code 1 and one stderr line naming the title, and connects to no
// server.
TEST(StartupEndToEnd, ALobbyTitleThatNoLobbyHasEndsWithAFailureCodeAndOneLine)
{
    const QString says = QStringLiteral("start-up failed: field 12 (lobby title): no lobby window has this title: "
                                        "\"E2E Lobby\"");
    for (const bool withLobby : {true, false}) {
        SCOPED_TRACE(withLobby ? "a lobby owning other titles" : "no lobby");
        QTemporaryDir runtime;
        Table table;
        const QString line = Line(QStringLiteral("0"), table.Port(), QString(), 0, QString(), QString());
        std::unique_ptr<Program> program =
            withLobby ? LobbyWithClient(line, IsolatedEnvironment(runtime), QStringLiteral("Other Lobby"))
                      : std::make_unique<Program>(QStringLiteral(MJ_CLIENT_PROGRAM), QStringList{line},
                                                  IsolatedEnvironment(runtime));
        ASSERT_TRUE(program->WaitForExit(15000)) << LastLines(*program);
        EXPECT_EQ(program->ExitCode(), 1) << LastLines(*program);
        const QStringList lines = program->Lines();
        EXPECT_EQ(lines.filter(QStringLiteral("start-up failed")), QStringList{says}) << LastLines(*program);
        if (withLobby) {
            EXPECT_TRUE(lines.contains(QStringLiteral("exited 1"))) << LastLines(*program);
            EXPECT_TRUE(lines.filter(QStringLiteral("syscommand")).isEmpty()) << LastLines(*program);
        }
        EXPECT_EQ(table.peer, nullptr) << "nothing reaches the server";
        EXPECT_FALSE(table.server.hasPendingConnections());
    }
}

// Qt's own texts are the player's language: the message box of a client
// started without a lobby's line shows its button as 确定, not OK.
TEST(StartupEndToEnd, AMessageBoxOfTheClientNamesItsButtonInChinese)
{
    QTemporaryDir runtime;
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
    Program client(QStringLiteral(MJ_CLIENT_PROGRAM), {}, env);
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("message box buttons: "), 30000)) << LastLines(client);
    const QStringList lines = client.Lines();
    EXPECT_EQ(lines.filter(QStringLiteral("message box")).join(QLatin1Char('\n')).toStdString(),
              "message box: 本游戏需从游戏大厅中启动！\nmessage box buttons: 确定")
        << LastLines(client);
}

// Two desktop sessions of one user: two runtime folders, one data folder.
// The second client is a second instance: it shows its message box (Return
// closes it on the client's screen) and ends with the failure code, without
// connecting and without deleting the running client's hand archive.
TEST(StartupEndToEnd, ASecondClientOnTheSameDataFolderIsASecondInstance)
{
    QTemporaryDir runtime, otherRuntime;
    Table first, second;
    const QProcessEnvironment env = IsolatedEnvironment(runtime);
    auto lobby = LobbyWithClient(Line(QStringLiteral("0"), first.Port(), QString(), 0, QString(), QString()), env,
                                 LobbyTitle(), QStringLiteral("1280x1024"));
    ASSERT_TRUE(WaitFor([&] { return first.received.size() >= 272; }, 30000)) << LastLines(*lobby);
    const QString archive = env.value(QStringLiteral("MJCLIENT_DATA_DIR")) + QStringLiteral("/info.zq");
    {
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[juNum:1]\r\nname( 0 )=alice\r\n");
    }

    QProcessEnvironment otherEnv = IsolatedEnvironment(otherRuntime);
    otherEnv.insert(QStringLiteral("MJCLIENT_DATA_DIR"), env.value(QStringLiteral("MJCLIENT_DATA_DIR")));
    otherEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform(QStringLiteral("1280x1024")));
    Program client(QStringLiteral(MJ_CLIENT_PROGRAM),
                   {Line(QStringLiteral("0"), second.Port(), QString(), 0, QString(), QString())}, otherEnv);
    RfbInput input;
    ASSERT_TRUE(input.Connect(VncScreenPort(client.Process().processId()), 30000)) << LastLines(client);
    const bool ended = WaitFor(
        [&] {
            input.Press(0xFF0D);
            return client.WaitForExit(500);
        },
        60000);
    ASSERT_TRUE(ended) << LastLines(client);
    EXPECT_EQ(client.ExitCode(), 1);
    EXPECT_EQ(second.peer, nullptr);
    EXPECT_TRUE(QFile::exists(archive));
    EXPECT_FALSE(ClientEnded(lobby->Lines())) << "the first client runs on";
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}

// The lobby reads what the client sent before it ended, whichever the lobby
// learns first: the record or the end. Here both wait for it at once: the
// lobby is stopped while the client refuses its command line, restores the
// lobby's window and ends, and goes on once the client has ended.
TEST(StartupEndToEnd, TheLobbyReadsWhatTheClientSentJustBeforeItEnded)
{
    QTemporaryDir runtime;
    const QString line = Line(QStringLiteral("0"), 7000, QString(), 0, QString(), QString())
                             .replace(QStringLiteral("$7000$"), QStringLiteral("$80a$"));
    auto lobby = StartLobby(runtime, line);
    ASSERT_TRUE(lobby->WaitForLine(QStringLiteral("started "), 30000)) << lobby->Lines().join('\n').toStdString();
    const pid_t lobbyPid = static_cast<pid_t>(lobby->Process().processId());
    ASSERT_EQ(::kill(lobbyPid, SIGSTOP), 0);
    static const QRegularExpression kStarted(QStringLiteral("^started (\\d+)$"));
    const int at = LineIndex(lobby->Lines(), kStarted);
    ASSERT_GE(at, 0);
    const QString client = kStarted.match(lobby->Lines()[at]).captured(1);
    // Ended, the client waits as a zombie for the stopped lobby to take its
    // exit status.
    const auto ended = [&] {
        const QByteArray stat = FileBytes(QStringLiteral("/proc/%1/stat").arg(client));
        const qsizetype close = stat.lastIndexOf(')');
        return stat.isEmpty() || (close >= 0 && stat.mid(close + 2, 1) == "Z");
    };
    const bool clientEnded = WaitFor(ended, 30000);
    ::kill(lobbyPid, SIGCONT);
    ASSERT_TRUE(clientEnded);
    ASSERT_TRUE(lobby->WaitForExit(30000)) << lobby->Lines().join('\n').toStdString();
    const QStringList lines = lobby->Lines();
    const int restored = lines.indexOf(QStringLiteral("syscommand restore E2E Lobby"));
    const int exited = lines.indexOf(QStringLiteral("exited 1"));
    EXPECT_GE(restored, 0) << lines.join('\n').toStdString();
    EXPECT_GT(exited, restored) << lines.join('\n').toStdString();
}

TEST(StartupEndToEnd, ProxyThatClosesAfterTheGreetingIsReported)
{
    // A scripted proxy: it accepts, reads the client's greeting and closes
    // the connection without a reply.
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost, 0));
    QByteArray greeting;
    QObject::connect(&proxy, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = proxy.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&greeting, peer] {
            greeting += peer->readAll();
            if (greeting.size() >= 4)
                peer->close();
        });
    });
    QTemporaryDir runtime;
    Table table;
    auto lobby = StartLobby(runtime, Line(QStringLiteral("5"), table.Port(), QStringLiteral("127.0.0.1"),
                                          proxy.serverPort(), QStringLiteral("puser"), QStringLiteral("ppass")));
    ASSERT_TRUE(WaitFor([&] { return greeting.size() >= 4; }, 30000)) << lobby->Lines().join('\n').toStdString();
    QElapsedTimer sinceClosed;
    sinceClosed.start();
    EXPECT_EQ(greeting, QByteArray("\x05\x02\x00\x02", 4));
    // The failure shows in a message box (the offscreen platform notes every
    // message box it shows with this line) once the proxy has closed, before
    // the proxy wait could have run out.
    EXPECT_TRUE(lobby->WaitForLine(QStringLiteral("propagateSizeHints"), 30000))
        << lobby->Lines().join('\n').toStdString();
    EXPECT_LT(sinceClosed.elapsed(), core::kProxyConnectWaitMs);
    EXPECT_TRUE(lobby->WaitForLine(QStringLiteral("syscommand restore E2E Lobby"), 30000));
    EXPECT_EQ(table.peer, nullptr);
    EXPECT_FALSE(ClientEnded(lobby->Lines()));
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}

// A proxy port that refuses the connection. Once the player has closed the
// message (Return on the client's screen), the client shows what a lost
// connection before a login shows: the table's system line says what failed
// (no longer "正在连接服务器..."), and the lobby hears 0x16 every 200 ms, as
// while a direct connection is not made. When the lobby's windows go, the
// client ends instead of waiting at its table for ever.
TEST(StartupEndToEnd, ARefusingProxyLeavesTheClosedSocketToTheConnectionWatch)
{
    const int refusing = FreePort(); // nothing listens there
    QTemporaryDir runtime;
    Table table;
    auto lobby = StartLobbyOnAScreen(runtime, table.Port(), refusing);
    RfbInput input;
    ASSERT_TRUE(ConnectToTheClientsScreen(input, *lobby)) << lobby->Lines().join('\n').toStdString();
    ASSERT_TRUE(lobby->WaitForLine(QStringLiteral("message box: 请求代理失败！"), 30000))
        << lobby->Lines().join('\n').toStdString();
    // The refusal's message box comes up while the client starts, before it
    // restores the lobby's window; Return closes it and the start-up goes on.
    ASSERT_TRUE(ReturnUntilTheStartUpEnds(input, *lobby)) << lobby->Lines().join('\n').toStdString();

    // The table shows the failure, and the lobby is told the client has no
    // connection: 0x16, again and again.
    ASSERT_TRUE(lobby->WaitForLine(QStringLiteral("system box 0: 请求代理失败！"), 30000))
        << lobby->Lines().join('\n').toStdString();
    const auto connectPosts = [&] { return lobby->Lines().filter(QStringLiteral("message 0x16 Olvenhall")).size(); };
    ASSERT_TRUE(WaitFor([&] { return connectPosts() >= 3; }, 30000)) << lobby->Lines().join('\n').toStdString();
    const QStringList shown = lobby->Lines().filter(QStringLiteral("system box 0:"));
    EXPECT_EQ(shown.last(), QStringLiteral("system box 0: 请求代理失败！")) << shown.join('\n').toStdString();
    EXPECT_EQ(lobby->Lines().filter(QStringLiteral("message box:")).size(), 1);
    EXPECT_FALSE(ClientEnded(lobby->Lines()));

    lobby->Write("vanish\n");
    EXPECT_TRUE(lobby->WaitForLine(QStringLiteral("exited"), 30000)) << lobby->Lines().join('\n').toStdString();
    EXPECT_EQ(table.peer, nullptr);
}

// Through a proxy whose TCP connection is slow to stand (its accept queue
// is full, so the client's connection waits in the system's retries), the
// lobby asks whether a hand is played and then takes the client off the
// table, while the start-up waits for the proxy. Neither acts then; once the
// start-up has ended the client answers (no hand: 0x400) and leaves: it
// ends the handshake and closes the connection, and no login reaches the
// server.
TEST(StartupEndToEnd, TheLobbysWordDuringASlowProxyConnectionIsActedOnOnceTheStartUpEnds)
{
    int proxyPort = 0;
    auto proxy = StartProxy(proxyPort);
    ASSERT_TRUE(proxy) << "microsocks is installed by scripts/setup";
    Relay slowProxy(static_cast<quint16>(proxyPort));
    ASSERT_TRUE(slowProxy.StallAccepts()) << "the relay's accept queue could not be filled";
    QTemporaryDir runtime;
    Table table;
    // Hosted play (field 11): the client answers the lobby of field 12 for
    // the whole run, where the lobby asked.
    const QString line = Line(QStringLiteral("5"), table.Port(), QStringLiteral("127.0.0.1"), slowProxy.Port(),
                              QStringLiteral("puser"), QStringLiteral("ppass"))
                             .replace(QStringLiteral("$ppass$0$"), QStringLiteral("$ppass$1$"));
    auto lobby = StartLobby(runtime, line);
    ASSERT_TRUE(lobby->WaitForLine(QStringLiteral("linked E2E Lobby"), 30000)) << LastLines(*lobby);
    lobby->Write("send 0x465\nsend 0x400\n");
    ASSERT_TRUE(lobby->WaitForLine(QStringLiteral("sent 0x400 to 1 link(s)"), 30000)) << LastLines(*lobby);
    slowProxy.OpenAccepts();

    ASSERT_TRUE(lobby->WaitForLine(QStringLiteral("message 0x400 E2E Lobby"), 30000)) << LastLines(*lobby);
    ASSERT_TRUE(WaitFor([&] { return slowProxy.ClientClosed(0); }, 30000))
        << "the client's connection stays open\n"
        << LastLines(*lobby);
    EXPECT_EQ(table.peer, nullptr) << "a login reached the server";
    EXPECT_FALSE(ClientEnded(lobby->Lines()));
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}

// The proxy refuses at start-up, and its failure's box holds the start-up
// (the table window is not up yet). The lobby sends the client to a table
// (0x16) while the box is up, and the proxy is there by then. Once the
// player has closed the box (Return on the client's screen) and the
// start-up has ended, the client acts on it: the new connection goes
// through the proxy and logs in.
TEST(StartupEndToEnd, TheLobbysConnectUnderTheProxysFailureBoxIsActedOnOnceTheStartUpEnds)
{
    const int proxyAt = FreePort(); // nothing listens there yet
    QTemporaryDir runtime;
    Table table;
    auto lobby = StartLobbyOnAScreen(runtime, table.Port(), proxyAt);
    RfbInput input;
    ASSERT_TRUE(ConnectToTheClientsScreen(input, *lobby)) << LastLines(*lobby);
    ASSERT_TRUE(lobby->WaitForLine(QStringLiteral("message box: 请求代理失败！"), 30000)) << LastLines(*lobby);
    lobby->Write("send 0x16\n");
    ASSERT_TRUE(lobby->WaitForLine(QStringLiteral("sent 0x16 to 1 link(s)"), 30000)) << LastLines(*lobby);
    int proxyPort = 0;
    auto proxy = StartProxy(proxyPort, proxyAt);
    ASSERT_TRUE(proxy) << "microsocks is installed by scripts/setup";

    ASSERT_TRUE(ReturnUntilTheStartUpEnds(input, *lobby)) << LastLines(*lobby);
    ASSERT_TRUE(WaitFor([&] { return table.received.size() >= 272; }, 30000)) << "no login\n" << LastLines(*lobby);
    EXPECT_EQ(table.received.left(272), ExpectedLogin());
    EXPECT_EQ(lobby->Lines().filter(QStringLiteral("message box:")).size(), 1) << LastLines(*lobby);
    EXPECT_FALSE(ClientEnded(lobby->Lines()));
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}

// Logged in through a real proxy, the client loses the proxy: the proxy
// ends, and what answers at its port afterwards hangs up at once. The
// player gets one message for the loss; the reconnect goes on behind it
// every 3 s, quietly, with "正在重新连接服务器..." on the table and 0x16 to
// the lobby while no connection stands, as for a direct connection. Once the
// proxy is back, the reconnect frame reaches the server.
TEST(StartupEndToEnd, AProxyLostAfterTheLoginGivesOneMessageAndTheReconnectGoesOnQuietly)
{
    int proxyPort = 0;
    auto proxy = StartProxy(proxyPort);
    ASSERT_TRUE(proxy) << "microsocks is installed by scripts/setup";
    QTemporaryDir runtime;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    std::vector<QByteArray> received; // per connection
    std::vector<QTcpSocket*> peers;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            const std::size_t at = received.size();
            received.emplace_back();
            peers.push_back(s);
            QObject::connect(s, &QTcpSocket::readyRead, [&, s, at] { received[at] += s->readAll(); });
        }
    });
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
    auto lobby = LobbyWithClient(Line(QStringLiteral("5"), server.serverPort(), QStringLiteral("127.0.0.1"), proxyPort,
                                      QStringLiteral("puser"), QStringLiteral("ppass")),
                                 env, LobbyTitle(), QStringLiteral("1280x1024"));
    ASSERT_TRUE(WaitFor([&] { return !received.empty() && received[0].size() >= 272; }, 30000))
        << lobby->Lines().join('\n').toStdString();

    // The login is accepted: from now on a lost connection is reconnected.
    QByteArray accepted(272, '\0');
    accepted[3] = 18;
    accepted[15] = 1;
    peers[0]->write(accepted);
    ASSERT_TRUE(lobby->WaitForLine(QStringLiteral("system box 0: 连接服务器成功！"), 30000))
        << lobby->Lines().join('\n').toStdString();
    const int before = lobby->Lines().size();

    // The proxy ends; at its port a listener that hangs up on every caller.
    proxy.reset();
    QTcpServer hangUp;
    int attempts = 0;
    QObject::connect(&hangUp, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = hangUp.nextPendingConnection()) {
            ++attempts;
            s->abort();
            s->deleteLater();
        }
    });
    ASSERT_TRUE(WaitFor([&] { return hangUp.listen(QHostAddress::LocalHost, static_cast<quint16>(proxyPort)); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return attempts >= 4; }, 60000)) << attempts << " attempts; " << lobby->Lines().join(QLatin1Char(10)).toStdString();

    const QStringList since = lobby->Lines().mid(before);
    EXPECT_EQ(since.filter(QStringLiteral("message box:")), QStringList{QStringLiteral("message box: 请求代理失败！")})
        << since.join('\n').toStdString();
    EXPECT_GE(since.filter(QStringLiteral("message 0x16 Olvenhall")).size(), 3) << since.join('\n').toStdString();
    EXPECT_EQ(lobby->Lines().filter(QStringLiteral("system box 0:")).last(),
              QStringLiteral("system box 0: 正在重新连接服务器..."));
    EXPECT_FALSE(ClientEnded(since));

    // The proxy comes back: the next attempt carries the reconnect frame.
    hangUp.close();
    proxy = StartProxy(proxyPort, proxyPort);
    ASSERT_TRUE(proxy);
    ASSERT_TRUE(WaitFor([&] { return received.size() >= 2 && received.back().size() >= 272; }, 30000))
        << lobby->Lines().join('\n').toStdString();
    EXPECT_EQ(static_cast<uint8_t>(received.back()[3]), 28);
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}

// A server that floods the client: a burst of 10,000 frames in one write,
// then a frame every 20 ms. The client takes frames at its own pace and
// leaves what does not fit in its ring in the socket; it neither ends nor
// drops the connection.
TEST(StartupEndToEnd, AFloodingServerNeitherEndsTheClientNorLosesTheConnection)
{
    QTemporaryDir runtime;
    Table table;
    auto lobby = StartLobby(runtime, Line(QStringLiteral("0"), table.Port(), QString(), 0, QString(), QString()));
    ASSERT_TRUE(WaitFor([&] { return table.received.size() >= 272; }, 30000)) << lobby->Lines().join('\n').toStdString();

    // Chat lines from another seat: frames every client takes without a reply.
    auto chat = [](int n) {
        QByteArray f(272, '\0');
        f[3] = 19;
        f[6] = 2;
        const QByteArray text = "line " + QByteArray::number(n);
        f.replace(16, text.size(), text);
        f.replace(217, 3, "bob");
        return f;
    };
    QByteArray burst;
    burst.reserve(10000 * 272);
    for (int n = 0; n < 10000; ++n)
        burst += chat(n);
    table.peer->write(burst);
    for (int n = 0; n < 150; ++n) {
        table.peer->write(chat(10000 + n));
        WaitFor([] { return false; }, 20);
    }
    // Asked by the lobby whether a hand is played while the flood is being
    // taken, the client answers: it runs on.
    lobby->Write("send 0x465\n");
    EXPECT_TRUE(lobby->WaitForLine(QStringLiteral("message 0x400 Olvenhall"), 30000))
        << lobby->Lines().join('\n').toStdString();
    EXPECT_FALSE(ClientEnded(lobby->Lines())) << lobby->Lines().join('\n').toStdString();
    EXPECT_EQ(table.peer->state(), QAbstractSocket::ConnectedState);
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}

namespace {

// The resident memory of a process in KiB, from /proc; 0 when unknown.
qint64 ResidentKiB(qint64 pid)
{
    const QByteArray status = FileBytes(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

// A logged-in client whose server writes frames as fast as it can. The
// client takes its frames at its own pace and reads from the connection no
// further ahead than its receive ring and a small socket buffer, so the
// flood meets back-pressure: the server gets few bytes out, the client's
// memory stays where it was, and its keep-alives keep coming.
TEST(StartupEndToEnd, AFloodingServerMeetsBackPressureAndTheKeepAlivesGoOn)
{
    QTemporaryDir runtime;
    Table table;
    auto lobby = StartLobby(runtime, Line(QStringLiteral("0"), table.Port(), QString(), 0, QString(), QString()));
    ASSERT_TRUE(WaitFor([&] { return table.received.size() >= 272; }, 30000)) << lobby->Lines().join('\n').toStdString();
    const QStringList started = lobby->Lines().filter(QStringLiteral("started "));
    ASSERT_EQ(started.size(), 1);
    const qint64 pid = started[0].section(QLatin1Char(' '), 1, 1).toLongLong();

    // The login is accepted (the keep-alives start) and the lobby hears so.
    QByteArray accepted(272, '\0');
    accepted[3] = 18;
    accepted[15] = 1;
    table.peer->write(accepted);
    ASSERT_TRUE(WaitFor([&] { return lobby->Lines().filter(QStringLiteral("message 0x303 Olvenhall")).size() >= 2; },
                        30000))
        << lobby->Lines().join('\n').toStdString();
    const qint64 baseline = ResidentKiB(pid);
    ASSERT_GT(baseline, 0);

    // Frames of a kind the client drops (no plug-in runs), written as fast as
    // the connection takes them; a client that never pushes back makes the
    // writer stop at 1 GiB, so that the test fails without taking the
    // machine's memory.
    QByteArray block;
    for (int n = 0; n < 256; ++n) {
        QByteArray f(272, '\0');
        f[3] = static_cast<char>(200);
        block += f;
    }
    constexpr qint64 kStop = qint64(1) << 30;
    qint64 written = 0;
    QTcpSocket* peer = table.peer;
    const auto pump = [&] {
        while (peer->state() == QAbstractSocket::ConnectedState && peer->bytesToWrite() < 4 * block.size() &&
               written + peer->bytesToWrite() < kStop)
            peer->write(block);
    };
    QObject::connect(peer, &QTcpSocket::bytesWritten, [&](qint64 n) {
        written += n;
        pump();
    });
    const int sent = table.received.size();
    const auto keepAlives = [&] {
        int n = 0;
        for (int at = sent; at + 272 <= table.received.size(); at += 272)
            n += table.received[at + 3] == 24 ? 1 : 0;
        return n;
    };
    pump();

    // Three keep-alives (about 15 s) with the flood going on all the while.
    qint64 peak = baseline;
    ASSERT_TRUE(WaitFor(
        [&] {
            peak = std::max(peak, ResidentKiB(pid));
            return keepAlives() >= 3;
        },
        120000))
        << written << " bytes out; " << lobby->Lines().join('\n').toStdString();
    peak = std::max(peak, ResidentKiB(pid));
    EXPECT_LT(written, qint64(128) << 20) << "the client read ahead without bound";
    EXPECT_LT(peak - baseline, 64 * 1024) << "resident " << baseline << " KiB, then " << peak << " KiB";
    EXPECT_EQ(peer->state(), QAbstractSocket::ConnectedState);
    EXPECT_FALSE(ClientEnded(lobby->Lines()));
    lobby->Write("quit\n");
    EXPECT_TRUE(lobby->WaitForExit(30000));
}
