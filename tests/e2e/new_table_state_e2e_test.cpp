// The built client that the lobby sends to a new table (0x16) is there the
// client a fresh start is: nothing of the old table goes with it. Each row
// runs the client the stand-in lobby starts, against the local table server
// or against a scripted one whose bytes the test writes and reads:
// - 开始 at the new table before the robots sit: the client stays there (the
//   old table's "leave after the hand" is gone), and plays once they sit;
// - the new table's login frame carries no echo token and no reconnect id
//   of the old table, also after a direct reconnect there;
// - a reconnect at the new table before its game starts carries id 0;
// - a chat line typed before the new table's login reply is not sent: the
//   login is the new connection's only frame until the reply;
// - the lead of the automatic sign-up that the old table's server told
//   signs the client up for nothing at a table whose server tells none.
//
// Where a row needs to know that the client has taken what was typed or
// clicked before the test goes on, it presses F1 after it: the boss key
// minimises the lobby, which the lobby prints, and the client takes its
// input in order.
//
// MJ_TEST_CLIENT, when set, names the client program instead of the
// build's: a way to run the rows on an older build.
#include "support/case_name.h"
#include "support/frame_builder.h"
#include "support/processes.h"
#include "support/rfb_client.h"
#include "relay.h"
#include "screen_client.h"

#include "protocol/frame.h"
#include "protocol/kinds.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <gtest/gtest.h>

using namespace testing_support;

// Named apart: the end-to-end tests build as one unit, whose anonymous
// namespaces are one.
namespace new_table_state {
namespace {

constexpr int kFrame = protocol::kFrameSize;
constexpr int kToken = protocol::frame_byte::EchoToken;
constexpr int kReconnectId = protocol::frame_byte::ReconnectId;
constexpr uint32_t kOldGameId = 424699745;

const QString kLobbyTitle = QStringLiteral("E2E Lobby");

QString CommandLine(quint16 port)
{
    return QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$0$E2E Lobby$Table$0$0$").arg(port);
}

// ---------------------------------------------------------------- scripted table

QByteArray Token(uint16_t token)
{
    const char bytes[2] = {static_cast<char>(token >> 8), static_cast<char>(token & 0xFF)};
    return QByteArray(bytes, 2);
}

// A frame of the table with its echo token.
QByteArray TableFrame(FrameBuilder frame, uint16_t token)
{
    return Bytes(frame.Echo(token >> 8, token & 0xFF));
}

QByteArray LoginAccepted(uint16_t token)
{
    return TableFrame(FrameBuilder(protocol::MsgLoginReply).Word(1, 8).Word(3, protocol::LoginAccepted), token);
}

// The table status that starts the game, with the player's reconnect id.
QByteArray GameStarts(uint16_t token, uint32_t reconnectId)
{
    FrameBuilder f(protocol::MsgTableStatus);
    f.Seat(1).Word(3, protocol::StatusGameStarts);
    for (int i = 0; i < 4; ++i)
        f.Byte(kReconnectId + i, static_cast<int>((reconnectId >> (8 * i)) & 0xFF));
    return TableFrame(f, token);
}

QByteArray ReconnectAccepted() { return Bytes(FrameBuilder(protocol::MsgReconnectReply).Word(3, 1)); }

// Where two frames differ, byte by byte, for a failure message.
std::string DifferingBytes(const QByteArray& a, const QByteArray& b)
{
    std::string out;
    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.mid(i, 1) != b.mid(i, 1))
            out += " " + std::to_string(i) + ":" + a.mid(i, 1).toHex().toStdString() + "/" +
                   b.mid(i, 1).toHex().toStdString();
    return out;
}

QByteArray Le32(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

// One connection of the scripted table, with what the client wrote on it.
struct Link {
    QTcpSocket* socket = nullptr;
    QByteArray received;
    bool closed = false;

    int Frames() const { return static_cast<int>(received.size() / kFrame); }
    QByteArray Frame(int i) const { return received.mid(i * kFrame, kFrame); }
    static int Kind(const QByteArray& frame) { return static_cast<uint8_t>(frame[protocol::frame_byte::Kind]); }
    // A whole frame of that kind and echo token has come.
    bool Has(int kind, uint16_t token) const
    {
        for (int i = 0; i < Frames(); ++i)
            if (Kind(Frame(i)) == kind && Frame(i).mid(kToken, 2) == Token(token))
                return true;
        return false;
    }
    // Each frame's kind and echo token, for a failure message.
    QString Kinds() const
    {
        QStringList k;
        for (int i = 0; i < Frames(); ++i)
            k << QStringLiteral("%1/%2").arg(Kind(Frame(i))).arg(QString::fromLatin1(Frame(i).mid(kToken, 2).toHex()));
        return k.join(QLatin1Char(','));
    }
    void Send(const QByteArray& frames)
    {
        socket->write(frames);
        socket->flush();
    }
};

// A game server of the test's own: it takes the client's connections and
// keeps what comes on each; the test writes what the table sends.
class ScriptedTable {
public:
    ScriptedTable()
    {
        listening_ = server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                auto link = std::make_unique<Link>();
                Link* l = link.get();
                l->socket = s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [l] { l->received += l->socket->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [l] {
                    l->received += l->socket->readAll();
                    l->closed = true;
                });
                links_.push_back(std::move(link));
            }
        });
    }

    ~ScriptedTable()
    {
        // The sockets go with the server: none reports to a link any more.
        for (auto& l : links_)
            l->socket->disconnect();
    }

    bool Listening() const { return listening_; }
    quint16 Port() const { return server_.serverPort(); }
    int Links() const { return static_cast<int>(links_.size()); }
    Link& At(int n) { return *links_[static_cast<std::size_t>(n)]; }
    // Connection n has brought its first frame.
    bool FirstFrameOn(int n) const { return Links() > n && links_[static_cast<std::size_t>(n)]->Frames() > 0; }
    std::string Summary() const
    {
        std::string s;
        for (std::size_t n = 0; n < links_.size(); ++n)
            s += "connection " + std::to_string(n) + " frames (kind/token): " + links_[n]->Kinds().toStdString() + "\n";
        return s;
    }

private:
    QTcpServer server_;
    std::vector<std::unique_ptr<Link>> links_;
    bool listening_ = false;
};

// The client, started by the stand-in lobby, at a scripted table: logged in
// and the game started with the old game's reconnect id, then sent on.
class ScriptedRun {
public:
    ScriptedRun()
    {
        if (table.Listening())
            lobby = LobbyWithClient(CommandLine(table.Port()), IsolatedEnvironment(runtime_), kLobbyTitle,
                                    QStringLiteral("1024x768"), ClientUnderTest());
    }
    ~ScriptedRun()
    {
        if (lobby) {
            lobby->Write("quit\n");
            lobby->WaitForExit(10000);
        }
    }

    std::string Tail() { return table.Summary() + "--- lobby and client:\n" + LastLines(*lobby, 30); }

    bool Wait(const std::function<bool()>& done, int timeoutMs = 30000)
    {
        return WaitWhileTheClientRuns(*lobby, done, timeoutMs);
    }
    bool WaitForFirstFrame(int n) { return Wait([&] { return table.FirstFrameOn(n); }); }

    // Connection n's login is accepted with `token`; true once the client
    // has taken the reply: its first keep-alive, five seconds on, carries
    // the reply's token.
    bool LogIn(int n, uint16_t token)
    {
        table.At(n).Send(LoginAccepted(token));
        return Wait([&] { return table.At(n).Has(protocol::CmdKeepAlive, token); });
    }

    // The fresh client's first table: its login accepted and the game
    // started; true once the client has taken the start.
    bool PlayAtTheFirstTable()
    {
        if (!WaitForFirstFrame(0))
            return false;
        Link& first = table.At(0);
        first.Send(LoginAccepted(0x1011) + GameStarts(0x2021, kOldGameId));
        // Its first keep-alive, five seconds on, carries the start's token.
        return Wait([&] { return first.Has(protocol::CmdKeepAlive, 0x2021); });
    }

    // The link of connection n drops; connection n + 1 brings the
    // reconnect frame.
    bool CutAndReconnect(int n)
    {
        table.At(n).socket->abort();
        return WaitForFirstFrame(n + 1);
    }

    // The lobby's 0x400: the client leaves the table of connection n and
    // closes it.
    bool LeaveAt(int n)
    {
        lobby->Write("send 0x400\n");
        return Wait([&] { return table.At(n).closed; });
    }

    // The lobby's 0x16; true once the new connection, n, has brought its
    // first frame.
    bool ConnectAgain(int n)
    {
        lobby->Write("send 0x16\n");
        return WaitForFirstFrame(n);
    }

    ScriptedTable table;
    std::unique_ptr<Program> lobby;

private:
    QTemporaryDir runtime_;
};

// ---------------------------------------------------------------- login frame

enum class Move {
    LeftThenSent,           // the lobby's 0x400, then its 0x16
    SentWhileSeated,        // the lobby's 0x16 to the seated client
    ReconnectedLeftThenSent // a lost link, the direct reconnect, then 0x400 and 0x16
};

struct LoginCase {
    const char* name;
    Move move;
};

void PrintTo(const LoginCase& k, std::ostream* os) { *os << k.name; }

class NewTableLoginEndToEnd : public ::testing::TestWithParam<LoginCase> {};

} // namespace

// The new table's login frame is a fresh client's: byte for byte the first
// login of the run, with zeros for the echo token (bytes 260-261) and the
// reconnect id (bytes 268-271).
TEST_P(NewTableLoginEndToEnd, TheNewTablesLoginIsAFreshClients)
{
    const LoginCase& k = GetParam();
    QElapsedTimer clock;
    clock.start();
    ScriptedRun run;
    ASSERT_TRUE(run.lobby) << "the scripted table does not listen";
    ASSERT_TRUE(run.PlayAtTheFirstTable()) << run.Tail();
    const QByteArray fresh = run.table.At(0).Frame(0);
    ASSERT_EQ(Link::Kind(fresh), protocol::CmdLogin);
    ASSERT_EQ(fresh.mid(kToken, 2), QByteArray(2, '\0'));
    ASSERT_EQ(fresh.mid(kReconnectId, 4), QByteArray(4, '\0'));

    int at = 0; // the connection of the old table
    if (k.move == Move::ReconnectedLeftThenSent) {
        ASSERT_TRUE(run.CutAndReconnect(0)) << run.Tail();
        at = 1;
        const QByteArray again = run.table.At(at).Frame(0);
        ASSERT_EQ(Link::Kind(again), protocol::CmdReconnect) << run.Tail();
        ASSERT_EQ(again.mid(kReconnectId, 4), Le32(kOldGameId));
        run.table.At(at).Send(ReconnectAccepted());
    }
    if (k.move != Move::SentWhileSeated) {
        ASSERT_TRUE(run.LeaveAt(at)) << "the client did not leave\n" << run.Tail();
    }
    ASSERT_TRUE(run.ConnectAgain(at + 1)) << "no connection to the new table\n" << run.Tail();

    const QByteArray login = run.table.At(at + 1).Frame(0);
    EXPECT_EQ(Link::Kind(login), protocol::CmdLogin);
    EXPECT_EQ(login.mid(kToken, 2).toHex().toStdString(), "0000") << "the echo token";
    EXPECT_EQ(login.mid(kReconnectId, 4).toHex().toStdString(), "00000000") << "the reconnect id";
    EXPECT_TRUE(login == fresh) << "bytes unlike the fresh client's login (new/fresh):" << DifferingBytes(login, fresh);
    std::printf("[ %s ] the new table's login after %lld ms\n", k.name, static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(
    EveryMove, NewTableLoginEndToEnd,
    ::testing::Values(LoginCase{"lobby 0x400 then 0x16", Move::LeftThenSent},
                      LoginCase{"lobby 0x16 while seated", Move::SentWhileSeated},
                      LoginCase{"direct reconnect then lobby 0x400 and 0x16", Move::ReconnectedLeftThenSent}),
    CaseName{});

// ---------------------------------------------------------------- reconnect

// The new table's login accepted and its link lost before a game starts
// there: the reconnect frame carries reconnect id 0, as a fresh client's
// would, and the echo token of the new connection's login reply.
TEST(NewTableReconnectEndToEnd, AReconnectBeforeTheNewGameCarriesIdZero)
{
    QElapsedTimer clock;
    clock.start();
    ScriptedRun run;
    ASSERT_TRUE(run.lobby) << "the scripted table does not listen";
    ASSERT_TRUE(run.PlayAtTheFirstTable()) << run.Tail();
    ASSERT_TRUE(run.LeaveAt(0)) << "the client did not leave\n" << run.Tail();
    ASSERT_TRUE(run.ConnectAgain(1)) << "no connection to the new table\n" << run.Tail();
    ASSERT_EQ(Link::Kind(run.table.At(1).Frame(0)), protocol::CmdLogin) << run.Tail();
    ASSERT_TRUE(run.LogIn(1, 0x5051)) << "the new table's login reply was not taken\n" << run.Tail();

    ASSERT_TRUE(run.CutAndReconnect(1)) << "no reconnect\n" << run.Tail();
    const QByteArray again = run.table.At(2).Frame(0);
    EXPECT_EQ(Link::Kind(again), protocol::CmdReconnect);
    EXPECT_EQ(again.mid(kReconnectId, 4).toHex().toStdString(), "00000000") << "the reconnect id";
    EXPECT_EQ(again.mid(kToken, 2), Token(0x5051)) << "not the new connection's echo token";
    std::printf("[ reconnect ] the reconnect frame after %lld ms\n", static_cast<long long>(clock.elapsed()));
}

namespace {

// ---------------------------------------------------------------- the local table server

const QString kLogin = QStringLiteral("^IN seat=- kind=18 .* login ");
const QString kLoginAccepted = QStringLiteral("^OUT seat=0 kind=18 .* loginreply result=1 ");
const QString kLeave = QStringLiteral("^IN seat=0 kind=16 .* leave ");
const QString kRobotQuits = QStringLiteral("robot quits the table");
const QString kTableEmpty = QStringLiteral("no player left; the table waits for logins");
const QString kGameStarts = QStringLiteral("^NOTE seat=- game starts");
const QString kReadyRefused = QStringLiteral("^NOTE seat=0 refused kind=16 reason=no hand to get ready for");
const QString kClientLeft = QStringLiteral("^message 0x400 ");
const QString kLoginUnderWay = QStringLiteral("^message 0x303 ");
const QString kLobbyMinimised = QStringLiteral("^syscommand minimize ");
constexpr uint32_t kF1 = 0xFFBE; // keysyms
constexpr uint32_t kEnter = 0xFF0D;

// How many of `lines` from `from` on match.
int LineCount(const QStringList& lines, const QString& pattern, int from)
{
    const QRegularExpression re(pattern);
    int n = 0;
    for (int i = std::max(from, 0); i < lines.size(); ++i)
        n += re.match(lines[i]).hasMatch() ? 1 : 0;
    return n;
}

// The local table server with the preset game of short hands: the player
// (seat 0, not hosted) discards once when its 2 s run out, a robot wins on
// its first draw, and after that first hand a robot quits the table.
std::unique_ptr<Program> TableServerWhoseRobotQuits(int robotWaitSeconds)
{
    return std::make_unique<Program>(
        QStringLiteral(MJ_TABLESERVER_PROGRAM),
        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--preset"),
                    QStringLiteral(TABLESERVER_PRESETS "/player_discards.preset"), QStringLiteral("--robot-wait"),
                    QString::number(robotWaitSeconds), QStringLiteral("--robot-delay"), QStringLiteral("300"),
                    QStringLiteral("--countdown"), QStringLiteral("2"), QStringLiteral("--robot-quits"),
                    QStringLiteral("1"), QStringLiteral("--trace")},
        QProcessEnvironment::systemEnvironment());
}

// Where the chat line's entry box lies on a screen of `screen`, which the
// table window fills from its corner.
QPoint ChatBoxOnTheScreen(QSize screen)
{
    TableClient probe;
    LayOutForScreen(probe, screen);
    const QWidget& chat = *probe.f.Chat;
    return chat.mapTo(&probe.f, QPoint(0, 0)) + QPoint(chat.width() / 2, chat.height() / 2);
}

// The client on a VNC screen of `screen`, started by the lobby for the
// table server at `port`.
struct ClientOnVnc {
    ClientOnVnc(quint16 port, QSize screen) : chatBox(ChatBoxOnTheScreen(screen))
    {
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        QProcessEnvironment env = IsolatedEnvironment(runtime_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform(size));
        lobby = LobbyWithClient(CommandLine(port), env, kLobbyTitle, size, ClientUnderTest());
    }
    ~ClientOnVnc()
    {
        lobby->Write("quit\n");
        lobby->WaitForExit(10000);
    }

    int LobbyLine(const QString& pattern, int from = 0)
    {
        return LineIndex(lobby->Lines(), QRegularExpression(pattern), from);
    }

    // A click on the chat box and F1 after what was typed or clicked: true
    // once the lobby has been minimised, so the client has taken all that
    // came before.
    bool TakenUpToF1()
    {
        const int before = LineCount(lobby->Lines(), kLobbyMinimised, 0);
        mouse.Click(chatBox);
        mouse.Press(kF1);
        return WaitWhileTheClientRuns(
            *lobby, [&] { return LineCount(lobby->Lines(), kLobbyMinimised, 0) > before; }, 30000);
    }

    // The client has taken the new table's login reply: its lobby hears
    // 0x303 once the login goes out and again once the reply is taken.
    bool LoginReplyTaken(int sentConnect)
    {
        return WaitWhileTheClientRuns(
            *lobby, [&] { return LineCount(lobby->Lines(), kLoginUnderWay, sentConnect) >= 2; }, 30000);
    }

    const QPoint chatBox;
    std::unique_ptr<Program> lobby;
    RfbInput mouse;

private:
    QTemporaryDir runtime_;
};

// ---------------------------------------------------------------- 开始 before the robots sit

struct StartCase {
    const char* name;
    bool cancelFirst; // the notice's 取消 before the lobby's 0x16
};

void PrintTo(const StartCase& k, std::ostream* os) { *os << k.name; }

class NewTableStartEndToEnd : public ::testing::TestWithParam<StartCase> {};

} // namespace

// A robot quits after the first hand: the client shows the notice and
// leaves the table, and the lobby sends it to a new table (0x16) with the
// notice up or after its 取消. The robots sit there only 10 s after the
// login, and the player clicks 开始 meanwhile: as at a fresh client's table,
// the ready that follows is refused (no hand yet) and the client stays: the
// lobby hears of no leave, no leave frame goes out, the server does not see
// it go, and once the robots sit the client plays its turn there.
TEST_P(NewTableStartEndToEnd, StartBeforeTheRobotsSitKeepsTheClientThere)
{
    const StartCase& k = GetParam();
    const TableSpots spots = TableSpotsOnTheScreen();
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<Program> serverRun = TableServerWhoseRobotQuits(10);
    Program& server = *serverRun;
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());
    ClientOnVnc client(static_cast<quint16>(port.toUInt()), QSize(1024, 768));
    Program& lobby = *client.lobby;
    ASSERT_TRUE(ConnectToTheClientsScreen(client.mouse, lobby)) << LastLines(lobby);

    const auto tail = [&] { return LastLines(server, 30) + "\n--- lobby and client:\n" + LastLines(lobby, 30); };
    const auto trace = [&](const QString& pattern, int from = 0) {
        return LineIndex(server.Lines(), QRegularExpression(pattern), from);
    };
    const auto waitFor = [&](const std::function<bool()>& done, int timeoutMs = 30000) {
        return WaitWhileTheClientRuns(lobby, done, timeoutMs);
    };

    // ---- The first table: the robots sit after 10 s, the hand is played,
    // a robot quits, the client leaves.
    ASSERT_TRUE(waitFor([&] { return trace(kRobotQuits) >= 0; }, 90000)) << tail();
    ASSERT_TRUE(waitFor([&] { return trace(kTableEmpty) >= 0; })) << tail();
    if (k.cancelFirst) {
        client.mouse.Click(spots.noticeCancel);
        ASSERT_TRUE(client.TakenUpToF1()) << tail();
    }
    const int reset = trace(kTableEmpty);

    // ---- The new table: its login accepted, and 开始 before the robots sit.
    const int sent = lobby.Lines().size();
    lobby.Write("send 0x16\n");
    ASSERT_TRUE(waitFor([&] { return trace(kLoginAccepted, reset) >= 0; })) << "no login at the new table\n"
                                                                          << tail();
    const int login = trace(kLoginAccepted, reset);
    ASSERT_TRUE(client.LoginReplyTaken(sent)) << tail();
    ASSERT_LT(trace(kGameStarts, login), 0) << "the robots sat before the click\n" << tail();
    const auto answered = [&] { return trace(kReadyRefused, login) >= 0 || client.LobbyLine(kClientLeft, sent) >= 0; };
    const bool clicked = waitFor(
        [&] {
            if (answered())
                return true;
            client.mouse.Click(spots.start);
            return WaitFor(answered, 5000);
        },
        30000);
    EXPECT_LT(client.LobbyLine(kClientLeft, sent), 0) << "开始 sent the client back to the lobby\n" << tail();
    ASSERT_TRUE(clicked) << "no answer to 开始\n" << tail();
    const qint64 clickedAfterMs = clock.elapsed();

    // ---- The robots sit, the game starts, and the client plays its turn.
    ASSERT_TRUE(waitFor([&] { return trace(QStringLiteral("^IN seat=0 kind=2 "), login) >= 0; }, 60000))
        << "the client did not play at the new table\n"
        << tail();
    const QStringList lines = lobby.Lines();
    EXPECT_EQ(lobby.Process().state(), QProcess::Running);
    EXPECT_LT(LineIndex(lines, QRegularExpression(kClientLeft), sent), 0) << tail();
    EXPECT_LT(LineIndex(lines, QRegularExpression(QStringLiteral("^(closing the client|seating the client again)"))),
              0);
    EXPECT_LT(LineIndex(lines, ClientFailure()), 0) << tail();
    EXPECT_LT(trace(kLeave, login), 0) << "a leave frame at the new table";
    EXPECT_LT(trace(QStringLiteral("^NOTE seat=0 (disconnected|left the table|dropped|connection lost)"), login), 0)
        << tail();
    std::printf("[ %s ] 开始 answered after %lld ms, the client's turn at the new table after %lld ms\n", k.name,
                static_cast<long long>(clickedAfterMs), static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(
    NoticeUpOrCancelled, NewTableStartEndToEnd,
    ::testing::Values(StartCase{"lobby 0x16 while the notice is up", false},
                      StartCase{"lobby 0x16 after the notice's Cancel", true}),
    CaseName{});

namespace {

// ---------------------------------------------------------------- a chat line after the 0x16

struct ChatCase {
    const char* name;
    QSize screen;
};

void PrintTo(const ChatCase& k, std::ostream* os) { *os << k.name; }

class NewTableChatEndToEnd : public ::testing::TestWithParam<ChatCase> {};

} // namespace

// A robot quits after the first hand, the client leaves the table, and the
// lobby sends it to a new table (0x16). The relay holds the server's answer
// to the new login back while the player types a line into the chat box
// and presses Enter: a fresh client takes no input before its login reply,
// so nothing goes out; the reply then clears the box. The server refuses
// nothing, the login is the first frame of the new connection and the
// first line the server hears is one typed once the reply was taken.
TEST_P(NewTableChatEndToEnd, ALineTypedBeforeTheLoginReplyIsNotSent)
{
    const ChatCase& k = GetParam();
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<Program> serverRun = TableServerWhoseRobotQuits(0);
    Program& server = *serverRun;
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());
    Relay relay(static_cast<quint16>(port.toUInt()), 1);
    ASSERT_TRUE(relay.Listening());
    ClientOnVnc client(relay.Port(), k.screen);
    Program& lobby = *client.lobby;
    ASSERT_TRUE(ConnectToTheClientsScreen(client.mouse, lobby)) << LastLines(lobby);

    const auto tail = [&] { return LastLines(server, 30) + "\n--- lobby and client:\n" + LastLines(lobby, 30); };
    const auto trace = [&](const QString& pattern, int from = 0) {
        return LineIndex(server.Lines(), QRegularExpression(pattern), from);
    };
    const auto waitFor = [&](const std::function<bool()>& done, int timeoutMs = 30000) {
        return WaitWhileTheClientRuns(lobby, done, timeoutMs);
    };

    // ---- The first table: the hand, the robot quits, the client leaves.
    ASSERT_TRUE(waitFor([&] { return trace(kRobotQuits) >= 0; }, 60000)) << tail();
    ASSERT_TRUE(waitFor([&] { return trace(kTableEmpty) >= 0; })) << tail();
    const int reset = trace(kTableEmpty);

    // ---- The lobby's 0x16; once the new login is out, a line and Enter.
    const int sent = lobby.Lines().size();
    lobby.Write("send 0x16\n");
    ASSERT_TRUE(waitFor([&] { return relay.Connections() >= 2 && trace(kLogin, reset) >= 0; }))
        << "no login at the new table\n"
        << tail();
    client.mouse.Click(client.chatBox);
    client.mouse.Type("hello");
    client.mouse.Press(kEnter);
    ASSERT_TRUE(client.TakenUpToF1()) << tail();
    ASSERT_LT(LineCount(lobby.Lines(), kLoginUnderWay, sent), 2) << "the login reply was taken before the line\n"
                                                              << tail();

    // ---- The login reply; a line typed after it goes out.
    relay.Release();
    ASSERT_TRUE(client.LoginReplyTaken(sent)) << tail();
    client.mouse.Click(client.chatBox);
    client.mouse.Type("again");
    client.mouse.Press(kEnter);
    const QString kChat = QStringLiteral("^IN seat=0 kind=19 ");
    ASSERT_TRUE(waitFor([&] { return trace(kChat, reset) >= 0; })) << "no line after the login reply\n" << tail();

    const QStringList lines = server.Lines();
    const int connection = LineIndex(lines, QRegularExpression(QStringLiteral("^NOTE seat=- connection from ")), reset);
    ASSERT_GE(connection, 0);
    const int first = LineIndex(lines, QRegularExpression(QStringLiteral("^IN ")), connection);
    EXPECT_EQ(first, trace(kLogin, reset)) << "the new connection's first frame is no login: "
                                           << lines.value(first).toStdString();
    const QString chat = lines.value(LineIndex(lines, QRegularExpression(kChat), reset));
    EXPECT_TRUE(chat.endsWith(QStringLiteral(": again"))) << chat.toStdString();
    for (int i = reset; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].contains(QStringLiteral(" refused "))) << lines[i].toStdString();
        EXPECT_FALSE(lines[i].contains(QStringLiteral("hello"))) << lines[i].toStdString();
    }
    std::printf("[ %s ] the line after the login reply heard after %lld ms\n", k.name,
                static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(BothScreens, NewTableChatEndToEnd,
                         ::testing::Values(ChatCase{"1024x768", QSize(1024, 768)},
                                           ChatCase{"800x600", QSize(800, 600)}),
                         CaseName{});

namespace {

// ---------------------------------------------------------------- the sign-up lead of the old table

// The local table server with its small match: a session `lead` seconds
// after the client's login there, and the rest of its arguments.
std::unique_ptr<Program> MatchTable(const QString& lead, const QStringList& more = {})
{
    return std::make_unique<Program>(
        QStringLiteral(MJ_TABLESERVER_PROGRAM),
        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--robot-wait"), QStringLiteral("0"),
                    QStringLiteral("--robot-delay"), QStringLiteral("0"), QStringLiteral("--countdown"),
                    QStringLiteral("2"), QStringLiteral("--match-info"), QStringLiteral(TABLESERVER_MATCH_INFO),
                    QStringLiteral("--match"), QStringLiteral("--match-lead"), lead, QStringLiteral("--trace")} +
            more,
        QProcessEnvironment::systemEnvironment());
}

const QString kLeadTold = QStringLiteral("^OUT seat=0 kind=90 ");
const QString kSignUp = QStringLiteral("^IN seat=0 kind=72 ");
const QString kSessionStarts = QStringLiteral("^OUT seat=0 kind=75 ");

} // namespace

// The first table's server tells the client to sign up by itself 6 s before
// a match session (kind 90), and the client does so there. The lobby then
// sends it to a table whose server tells no such lead (0x16; a relay joins
// the new connection to the second server): as a fresh client there, the
// client signs up for nothing before the session starts, 30 s after its
// login (the match document, the same file, is the one it stored).
TEST(NewTableMatchEndToEnd, TheOldTablesSignUpLeadSignsNothingAtTheNewTable)
{
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<Program> first =
        MatchTable(QStringLiteral("10"), {QStringLiteral("--match-auto-sign"), QStringLiteral("6")});
    const std::unique_ptr<Program> second = MatchTable(QStringLiteral("30"));
    const QString firstPort = TableServerPort(*first);
    const QString secondPort = TableServerPort(*second);
    ASSERT_FALSE(firstPort.isEmpty());
    ASSERT_FALSE(secondPort.isEmpty());
    Relay relay(firstPort.toUShort());
    ASSERT_TRUE(relay.Listening());
    QTemporaryDir runtime;
    const std::unique_ptr<Program> lobbyRun = LobbyWithClient(CommandLine(relay.Port()), IsolatedEnvironment(runtime),
                                                              kLobbyTitle, QStringLiteral("1024x768"), ClientUnderTest());
    Program& lobby = *lobbyRun;
    const auto tail = [&] {
        return "--- the first table:\n" + LastLines(*first, 20) + "\n--- the second table:\n" + LastLines(*second, 30) +
               "\n--- lobby and client:\n" + LastLines(lobby, 20);
    };
    const auto at = [](Program& server, const QString& pattern, int from = 0) {
        return LineIndex(server.Lines(), QRegularExpression(pattern), from);
    };
    const auto waitFor = [&](const std::function<bool()>& done, int timeoutMs = 30000) {
        return WaitWhileTheClientRuns(lobby, done, timeoutMs);
    };

    // ---- The first table tells the lead, and the client signs up there
    // by itself: it holds the lead.
    ASSERT_TRUE(waitFor([&] { return at(*first, kLeadTold) >= 0; })) << tail();
    ASSERT_TRUE(waitFor([&] { return at(*first, kSignUp, at(*first, kLeadTold)) >= 0; }))
        << "the client did not sign up at the table that told the lead\n"
        << tail();

    // ---- The new table, until its session starts.
    relay.JoinLaterTo(secondPort.toUShort());
    lobby.Write("send 0x16\n");
    ASSERT_TRUE(waitFor([&] { return at(*second, kLoginAccepted) >= 0; })) << "no login at the new table\n" << tail();
    ASSERT_TRUE(waitFor([&] { return at(*second, kSessionStarts) >= 0 || at(*second, kSignUp) >= 0; }, 90000))
        << tail();
    const QStringList trace = second->Lines();
    const int starts = LineIndex(trace, QRegularExpression(kSessionStarts));
    const int signUp = LineIndex(trace, QRegularExpression(kSignUp));
    EXPECT_LT(signUp, 0) << "the client signed up at the new table: " << trace.value(signUp).toStdString() << "\n"
                         << tail();
    EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << tail();
    std::printf("[ sign-up lead ] the new table's session %s after %lld ms\n",
                starts >= 0 ? "started" : "not started", static_cast<long long>(clock.elapsed()));
}

} // namespace new_table_state
