#pragma once

// A hosted client that the stand-in lobby moves between tables at the local
// table server, for the tests of the lobby's messages after a reconnect
// (proxy_moves_e2e_test.cpp) and of the lobby's messages that cross
// another move (lobby_crossings_e2e_test.cpp): the table server with its
// trace, the lobby and the client it starts, and what they read there.
//
// The preset game player_discards makes every hand short: the client deals
// and discards once (its 2 s countdown plays for it), then the robot at
// seat 1 wins on its first draw, 2 s later. Between hands the robots wait
// for the client's ready, which a hosted client sends 3 s after it took the
// score sheet. A login under the player's name leaves its old seat
// (--relogin-leaves), so that a client the lobby sends to a table while it
// is seated starts a new game, as at another table.
//
// The client program is ClientUnderTest(): MJ_TEST_CLIENT runs these tests
// on an older build.
#include "support/processes.h"
#include "support/rfb_client.h"
#include "screen_client.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace hosted_moves {

using namespace testing_support;

// Trace lines of the table server.
inline const QString kConnection = QStringLiteral("^NOTE seat=- connection from ");
inline const QString kFirstFrame = QStringLiteral("^IN seat=- ");
inline const QString kLogin = QStringLiteral("^IN seat=- kind=18 .* login ");
inline const QString kLoggedIn = QStringLiteral("^OUT seat=0 kind=18 .* loginreply result=1 ");
inline const QString kLeaveFrame = QStringLiteral("^IN seat=0 kind=16 .* leave ");
inline const QString kNoLogin = QStringLiteral("first frame is no login");
inline const QString kTableForgotten = QStringLiteral("no player left; the table waits for logins");
// Lines of the lobby: the client's own 0x400, and the lobby's 0x16 sent.
inline const QString kClientLeft = QStringLiteral("^message 0x400 E2E Lobby$");
inline const QString kConnectSent = QStringLiteral("^sent 0x16 ");

struct ClientSetup {
    QString lobbyOption; // "", "--seat-again" or "--keep-client"
    bool screen = false; // on a VNC screen, for the test's clicks
    int tablePort = 0;   // where the client connects; 0: the table server
    int proxyPort = 0;   // above 0: through the SOCKS5 proxy there
};

class HostedTable {
public:
    HostedTable()
        : server_(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--preset"),
                   QStringLiteral(TABLESERVER_PRESETS "/player_discards.preset"), QStringLiteral("--robot-wait"),
                   QStringLiteral("0"), QStringLiteral("--robot-delay"), QStringLiteral("2000"),
                   QStringLiteral("--robot-ready"), QStringLiteral("30"), QStringLiteral("--countdown"),
                   QStringLiteral("2"), QStringLiteral("--trace"), QStringLiteral("--relogin-leaves")},
                  QProcessEnvironment::systemEnvironment()),
          port_(TableServerPort(server_).toInt())
    {
    }

    int ServerPort() const { return port_; }

    void StartClient(const ClientSetup& s)
    {
        QProcessEnvironment env = IsolatedEnvironment(runtime_);
        env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
        if (s.screen)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform());
        // Field 11 = 1: hosted play; the client talks to the lobby of field
        // 12 for the whole run.
        const QString connection = s.proxyPort > 0 ? QStringLiteral("5$127.0.0.1$%1$puser$ppass").arg(s.proxyPort)
                                                   : QStringLiteral("0$$0$$");
        QStringList args{QStringLiteral("--title"), QStringLiteral("E2E Lobby"), QStringLiteral("--title"),
                         QStringLiteral("Olvenhall"), QStringLiteral("--client"), ClientUnderTest(),
                         QStringLiteral("--screen"), QStringLiteral("1024x768")};
        if (!s.lobbyOption.isEmpty())
            args << s.lobbyOption;
        args << QStringLiteral("--")
             << QStringLiteral("alice$key$127.0.0.1$%1$本地$%2$1$E2E Lobby$Table$0$0$")
                    .arg(s.tablePort > 0 ? s.tablePort : port_)
                    .arg(connection);
        lobby_ = std::make_unique<Program>(QStringLiteral(MJ_LOBBY_PROGRAM), args, env);
    }

    ~HostedTable()
    {
        if (lobby_) {
            lobby_->Write("quit\n");
            lobby_->WaitForExit(10000);
        }
    }

    Program& Server() { return server_; }
    Program& Lobby() { return *lobby_; }
    bool ConnectMouse() { return ConnectToTheClientsScreen(mouse, *lobby_); }

    std::string Tail() { return LastLines(server_, 40) + "\n--- lobby and client:\n" + LastLines(*lobby_, 30); }

    static int At(Program& p, const QString& pattern, int from = 0)
    {
        return LineIndex(p.Lines(), QRegularExpression(pattern), from);
    }
    // How many lines match from `from` to before `to` (-1: to the end).
    static int Count(Program& p, const QString& pattern, int from = 0, int to = -1)
    {
        const QStringList lines = p.Lines();
        const QRegularExpression re(pattern);
        int n = 0;
        for (int i = std::max(from, 0); i < (to < 0 ? lines.size() : to); ++i)
            n += re.match(lines[i]).hasMatch() ? 1 : 0;
        return n;
    }
    // The lines printed whole so far: the lines from here on come later.
    static int Lines(Program& p) { return static_cast<int>(p.Lines().size()) - 1; }

    // Waits for `done`, unless the client failed or ended first.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs)
    {
        return WaitWhileTheClientRuns(*lobby_, done, timeoutMs);
    }
    bool WaitForLine(Program& p, const QString& pattern, int from, int timeoutMs)
    {
        return WaitFor([&] { return At(p, pattern, from) >= 0; }, timeoutMs);
    }

    bool ArchiveHolds(const char* section) { return FileBytes(Archive()).contains(section); }
    bool ArchiveGone() { return !QFile::exists(Archive()); }

    // The lobby asks whether a hand is played (0x465), and the client
    // answers 0x400, as at no table: once it has, it has taken every
    // message the lobby sent before the question.
    bool AnswersAtNoTable()
    {
        const int question = Lines(*lobby_);
        lobby_->Write("send 0x465\n");
        return WaitForLine(*lobby_, kClientLeft, question, 30000);
    }

    // Once this returns, the server has noted every connection made to it
    // before: the test's own probe connection comes after them in its
    // listening queue. The index of the probe's line, or -1.
    int EveryConnectionNoted()
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
        if (!probe.waitForConnected(10000))
            return -1;
        const QString line = QStringLiteral("^NOTE seat=- connection from 127\\.0\\.0\\.1:%1$").arg(probe.localPort());
        testing_support::WaitFor([&] { return At(server_, line) >= 0; }, 30000);
        return At(server_, line);
    }

    // The connections the server noted from trace line `from` to before
    // `to` that it has not closed (or dropped as a lost link) within 30 s:
    // their peers, one space between, empty when every one closed.
    std::string ConnectionsLeftOpen(int from, int to)
    {
        static const QRegularExpression connection(kConnection + QStringLiteral("(\\S+)$"));
        const QStringList trace = server_.Lines();
        QStringList open;
        for (int i = std::max(from, 0); i < to; ++i) {
            const QString peer = connection.match(trace[i]).captured(1);
            if (peer.isEmpty())
                continue;
            const QString closed = QStringLiteral("^NOTE seat=\\S+ (connection closed %1|disconnected)$")
                                       .arg(QRegularExpression::escape(peer));
            if (!WaitForLine(server_, closed, i, 30000))
                open << peer;
        }
        return open.join(QLatin1Char(' ')).toStdString();
    }

    // A whole hand at the table the client logged in to at trace line
    // `login`: the client takes its score sheet (the hand archive, which a
    // new table starts without), and the trace shows the game's start, the
    // seating, the deal, the client's discard and the hand's end, with no
    // frame refused or dropped.
    void ExpectAWholeHandAfter(int login)
    {
        ASSERT_TRUE(WaitFor([&] { return ArchiveHolds("[juNum:1]"); }, 60000)) << "no hand taken at the new table\n"
                                                                              << Tail();
        ExpectAWholeHandInTrace(server_.Lines(), login, Tail());
    }

    // Nothing failed the client, it runs on, and no connection began with
    // anything but a login or a reconnect frame.
    void ExpectNoFailure()
    {
        EXPECT_LT(LineIndex(lobby_->Lines(), ClientFailure()), 0) << Tail();
        EXPECT_EQ(lobby_->Process().state(), QProcess::Running) << Tail();
        EXPECT_LT(At(server_, kNoLogin), 0) << Tail();
    }

    RfbInput mouse;

private:
    QString Archive() const { return runtime_.path() + QStringLiteral("/data/info.zq"); }

    Program server_;
    int port_ = 0;
    QTemporaryDir runtime_;
    std::unique_ptr<Program> lobby_;
};

} // namespace hosted_moves
