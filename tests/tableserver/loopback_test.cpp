// The server over real sockets on 127.0.0.1: a scripted client logs in,
// follows the seating and plays one hand against three robots to its
// settlement; broken clients are dropped without harm to the others.
#include "helpers.h"
#include "server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using namespace tableserver;
using ts_test::SeatPlayer;

namespace {

template <typename Pred>
bool WaitFor(Pred pred, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A client on a real socket that plays like SeatPlayer.
class ScriptedClient {
public:
    explicit ScriptedClient(quint16 port, std::string name = "alice") : name_(std::move(name))
    {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { Read(); });
    }
    bool Connected() { return WaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, 30000); }
    void Send(const protocol::GameFrame& f) { socket_.write(reinterpret_cast<const char*>(f.data()), protocol::kFrameSize); }
    void SendRaw(const QByteArray& bytes) { socket_.write(bytes); }
    // What was written goes to the system at once.
    void Flush() { socket_.flush(); }
    void Login() { Send(ts_test::LoginFrame(name_)); }
    int Count(int k) const
    {
        const auto kinds = player.Kinds();
        return static_cast<int>(std::count(kinds.begin(), kinds.end(), k));
    }
    bool Closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
    void Abort() { socket_.abort(); }
    // How the trace names the connection.
    QString Peer() const { return QStringLiteral("127.0.0.1:%1").arg(socket_.localPort()); }

    SeatPlayer player;
    bool answer = true;

private:
    void Read()
    {
        buffer_.append(socket_.readAll());
        while (buffer_.size() >= protocol::kFrameSize) {
            protocol::GameFrame f{};
            std::memcpy(f.data(), buffer_.constData(), protocol::kFrameSize);
            buffer_.remove(0, protocol::kFrameSize);
            // The seat is the one whose seat-name frame carries our name.
            if (ts_test::Kind(f) == protocol::MsgSeatName && proto::LoginName(f) == name_)
                player.seat = __builtin_ctz(static_cast<unsigned>(ts_test::SeatOf(f)));
            const auto replies = player.Receive({Outgoing{player.seat, f, 0}});
            if (answer)
                for (const auto& r : replies)
                    Send(r);
        }
    }

    std::string name_;
    QTcpSocket socket_;
    QByteArray buffer_;
};

ServerOptions Options(int hands = 1, int robotWaitMs = 0)
{
    ServerOptions o;
    o.port = 0;
    o.trace = true;
    o.table.seed = 2024;
    o.table.hands = hands;
    o.table.robotWaitMs = robotWaitMs;
    o.table.robotDelayMs = 0;
    return o;
}

struct Traced {
    explicit Traced(const ServerOptions& o) : server(o)
    {
        server.SetTraceSink([this](const QString& line) { lines << line; });
        EXPECT_TRUE(server.Listen());
    }
    int Lines(const QString& prefix) const
    {
        int n = 0;
        for (const QString& l : lines)
            n += l.startsWith(prefix);
        return n;
    }
    TableServer server;
    QStringList lines;
};

// Starts the table server program with `args` and reads the port from its
// first line, which is kept in `out`; 0 when it did not start listening.
quint16 StartProgram(QProcess& p, const QStringList& args, QByteArray& out)
{
    p.start(QStringLiteral(TABLESERVER_PROGRAM), args);
    if (!p.waitForStarted(5000))
        return 0;
    if (!WaitFor([&] {
            out += p.readAllStandardOutput();
            return out.contains('\n');
        }))
        return 0;
    const QByteArray first = out.left(out.indexOf('\n'));
    if (!first.startsWith("tableserver listening on 127.0.0.1:"))
        return 0;
    return static_cast<quint16>(first.mid(first.lastIndexOf(':') + 1).split(' ').first().toUInt());
}

// Starts the program for a game of `hands` hands whose robots act at once,
// with the options `extra` besides; the port as StartProgram reads it.
quint16 StartGame(QProcess& p, int hands, const QStringList& extra, QByteArray& out)
{
    return StartProgram(p,
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--hands"),
                                    QString::number(hands), QStringLiteral("--robot-wait"), QStringLiteral("0"),
                                    QStringLiteral("--robot-delay"), QStringLiteral("0")}
                            + extra,
                        out);
}

// The program refuses the options `args`: it ends with code 2 and an error
// that begins with `error`.
void ExpectRefused(const QStringList& args, const QByteArray& error)
{
    QProcess refused;
    refused.start(QStringLiteral(TABLESERVER_PROGRAM),
                  QStringList{QStringLiteral("--port"), QStringLiteral("0")} + args);
    ASSERT_TRUE(refused.waitForFinished(5000)) << args.join(' ').toStdString();
    EXPECT_EQ(refused.exitCode(), 2) << args.join(' ').toStdString();
    EXPECT_TRUE(refused.readAllStandardError().startsWith(error)) << args.join(' ').toStdString();
}

// The page --ad serves in these tests, and a step that writes it.
const QByteArray kAdPage = "<html><body>ad</body></html>";

bool WriteAdPage(QFile& file)
{
    const bool written = file.open(QIODevice::WriteOnly) && file.write(kAdPage) == kAdPage.size();
    file.close();
    return written;
}

} // namespace

TEST(Loopback, SeatingThenOneHandToTheSettlement)
{
    Traced t(Options());
    int finished = 0;
    QObject::connect(&t.server, &TableServer::finished, [&] { ++finished; });
    ScriptedClient c(t.server.Port());
    ASSERT_TRUE(c.Connected());
    c.Login();
    ASSERT_TRUE(WaitFor([&] { return c.Count(protocol::MsgSettlement) == 16; })) << c.player.Kinds().size();

    const auto kinds = c.player.Kinds();
    const std::vector<int> seating{18, 3, 3, 3, 3, 20, 20, 20, 20, 16, 4, 1, 5, 5, 5, 5, 5, 14};
    ASSERT_GT(kinds.size(), seating.size());
    EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.begin() + static_cast<long>(seating.size())), seating);
    EXPECT_EQ(c.player.seat, 0);
    EXPECT_EQ(c.Count(protocol::MsgSeatResult), 4);
    // The results come after the hands are turned up, and the settlement
    // frames right after the four results.
    const auto firstResult = std::find(kinds.begin(), kinds.end(), protocol::MsgSeatResult) - kinds.begin();
    ASSERT_LT(firstResult + 20, static_cast<long>(kinds.size()) + 1);
    EXPECT_EQ(kinds[static_cast<std::size_t>(firstResult - 1)], protocol::MsgWallReveal);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(kinds[static_cast<std::size_t>(firstResult + i)], protocol::MsgSeatResult);
    for (int i = 4; i < 20; ++i)
        EXPECT_EQ(kinds[static_cast<std::size_t>(firstResult + i)], protocol::MsgSettlement);

    // The game of one hand ends: the game-over status, then the server is done.
    ASSERT_TRUE(WaitFor([&] { return finished == 1; }));
    EXPECT_EQ(c.player.Kinds().back(), protocol::MsgTableStatus);

    // One trace line per frame each way.
    EXPECT_EQ(t.Lines(QStringLiteral("OUT seat=0 ")), static_cast<int>(c.player.received.size()));
    EXPECT_GE(t.Lines(QStringLiteral("IN seat=0 kind=2 ")), 1);
    EXPECT_EQ(t.Lines(QStringLiteral("IN seat=- kind=18 ")), 1);
    EXPECT_TRUE(t.lines.filter(QStringLiteral("OUT seat=0 kind=6 ")).first().contains(QStringLiteral("prompt bit=1")));
}

TEST(Loopback, ClaimPromptsAreAnsweredOverTheSocket)
{
    // A player that takes pongs and wins: whatever it claims goes through
    // and the hand still settles.
    Traced t(Options(2));
    ScriptedClient c(t.server.Port());
    c.player.claimOps = protocol::OpPong | protocol::OpWin;
    ASSERT_TRUE(c.Connected());
    c.Login();
    ASSERT_TRUE(WaitFor([&] { return c.Count(protocol::MsgSettlement) == 32; }));
    EXPECT_EQ(t.Lines(QStringLiteral("NOTE seat=0 refused")), 0);
}

TEST(Loopback, MalformedFramesDropOnlyTheirClient)
{
    Traced t(Options(0, 60000)); // no robots yet: the table keeps waiting
    ScriptedClient good(t.server.Port(), "good");
    ASSERT_TRUE(good.Connected());
    good.Login();
    ASSERT_TRUE(WaitFor([&] { return good.Count(protocol::MsgLoginReply) == 1; }));

    // A broken header.
    ScriptedClient broken(t.server.Port(), "broken");
    ASSERT_TRUE(broken.Connected());
    auto bad = ts_test::LoginFrame("broken");
    bad[0] = 0xFF;
    broken.Send(bad);
    EXPECT_TRUE(WaitFor([&] { return broken.Closed(); }));

    // A first frame that is no login.
    ScriptedClient stranger(t.server.Port(), "stranger");
    ASSERT_TRUE(stranger.Connected());
    stranger.Send(ts_test::ClientFrame(protocol::CmdKeepAlive, 0, 0, {}, 0));
    EXPECT_TRUE(WaitFor([&] { return stranger.Closed(); }));

    // Half a frame, then gone: the server reads the half frame before the
    // reset and drops it with the connection.
    {
        ScriptedClient shortOne(t.server.Port(), "short");
        ASSERT_TRUE(shortOne.Connected());
        shortOne.SendRaw(QByteArray(100, '\x01'));
        shortOne.Flush();
        shortOne.Abort();
        ASSERT_TRUE(WaitFor([&] { return t.Lines(QStringLiteral("NOTE seat=- discarded 100 bytes")) == 1; }));
    }
    // Garbage of every kind from a logged-in client is refused or ignored.
    const int takenBefore = t.Lines(QStringLiteral("IN seat=0 "));
    for (int k = 0; k < 256; ++k) {
        auto junk = ts_test::ClientFrame(k, 1, 77, {0xFFFF, 0x4FFF, 0x2000, 0xFFFF}, good.player.token);
        for (int i = 16; i < 272; ++i)
            junk[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 7 + k);
        proto::SetToken(junk, good.player.token);
        if (k == protocol::MsgTableStatus)
            junk[15] = 1; // a ready frame, not a leave
        good.Send(junk);
    }
    // Every frame went through the server's hands.
    ASSERT_TRUE(WaitFor([&] { return t.Lines(QStringLiteral("IN seat=0 ")) >= takenBefore + 256; }));
    EXPECT_EQ(t.Lines(QStringLiteral("NOTE seat=0 dropped")), 0);
    EXPECT_FALSE(good.Closed());
    EXPECT_TRUE(t.server.GetTable().Connected(0));

    // The server still takes a new player.
    ScriptedClient late(t.server.Port(), "late");
    ASSERT_TRUE(late.Connected());
    late.Login();
    ASSERT_TRUE(WaitFor([&] { return late.Count(protocol::MsgLoginReply) == 1; }));
    EXPECT_EQ(ts_test::DataLow(late.player.received[0], 3), protocol::LoginAccepted);
    EXPECT_EQ(t.server.GetTable().SeatControl(1), Control::Human);

    // A seated client that sends a broken frame is dropped and its seat
    // counts as lost.
    auto seatedBad = ts_test::ClientFrame(protocol::CmdKeepAlive, 1, 0, {}, good.player.token);
    seatedBad[2] = 1;
    good.Send(seatedBad);
    EXPECT_TRUE(WaitFor([&] { return good.Closed(); }));
    EXPECT_EQ(t.server.GetTable().SeatControl(0), Control::Empty); // before the start the seat is freed
    EXPECT_GE(t.Lines(QStringLiteral("NOTE seat=- dropped: malformed frame header")), 1);
}

TEST(Loopback, LeaveClosesTheConnectionAndFreesTheTable)
{
    ServerOptions o = Options(0);
    o.table.robotDelayMs = 1000;
    Traced t(o);
    ScriptedClient c(t.server.Port());
    c.answer = false;
    ASSERT_TRUE(c.Connected());
    c.Login();
    ASSERT_TRUE(WaitFor([&] { return c.Count(protocol::MsgTurnPrompt) >= 1; }));
    c.Send(ts_test::ClientFrame(protocol::CmdLeaveTable, 1, 0, {0, 0, 0, 0}, 0)); // no echo token in a leave
    ASSERT_TRUE(WaitFor([&] { return c.Closed(); }));
    EXPECT_EQ(t.server.GetTable().CurrentPhase(), Phase::Waiting);
    ScriptedClient next(t.server.Port(), "bob");
    ASSERT_TRUE(next.Connected());
    next.Login();
    ASSERT_TRUE(WaitFor([&] { return next.Count(protocol::MsgSeatName) == 4; }));
    EXPECT_EQ(next.player.seat, 0);
}

TEST(Loopback, ReconnectWithTheIdOfTheGameStart)
{
    ServerOptions o = Options(0);
    o.table.robotDelayMs = 50;
    Traced t(o);
    auto first = std::make_unique<ScriptedClient>(t.server.Port());
    first->answer = false; // keeps its first prompt open
    ASSERT_TRUE(first->Connected());
    first->Login();
    ASSERT_TRUE(WaitFor([&] { return first->Count(protocol::MsgTurnPrompt) >= 1; }));
    uint32_t id = 0;
    for (const auto& f : first->player.received)
        if (ts_test::Kind(f) == protocol::MsgTableStatus)
            id = proto::ReconnectIdOf(f);
    ASSERT_NE(id, 0u);
    const uint16_t token = first->player.token;
    first->Abort();
    ASSERT_TRUE(WaitFor([&] { return !t.server.GetTable().Connected(0); }));

    ScriptedClient wrong(t.server.Port());
    ASSERT_TRUE(wrong.Connected());
    auto bad = ts_test::LoginFrame("alice", protocol::CmdReconnect);
    proto::PutLittle(bad, 268, id ^ 1, 4);
    wrong.Send(bad);
    ASSERT_TRUE(WaitFor([&] { return wrong.Count(protocol::MsgReconnectReply) == 1; }));
    EXPECT_EQ(ts_test::DataLow(wrong.player.received[0], 3), 0);
    EXPECT_TRUE(WaitFor([&] { return wrong.Closed(); }));

    // The client comes back with the table it had: its prompt is still open.
    ScriptedClient back(t.server.Port());
    ASSERT_TRUE(back.Connected());
    back.player = first->player;
    back.player.received.clear();
    auto again = ts_test::LoginFrame("alice", protocol::CmdReconnect);
    proto::PutLittle(again, 268, id, 4);
    proto::SetToken(again, token);
    back.Send(again);
    ASSERT_TRUE(WaitFor([&] { return back.Count(protocol::MsgReconnectReply) == 1; }));
    EXPECT_EQ(ts_test::DataLow(back.player.received[0], 3), 1);
    EXPECT_TRUE(t.server.GetTable().Connected(0));
    // Its answer to the open prompt is taken, and the game goes on.
    const SeatPlayer& p = back.player;
    back.Send(ts_test::ClientFrame(protocol::CmdOperation, 1, p.stamp, {protocol::OpPass, 0, 0, 0}, p.token));
    back.Send(ts_test::ClientFrame(protocol::CmdDiscard, 1, p.stamp, {0, 1, 0, 0x4000 | p.hand.front()}, p.token));
    ASSERT_TRUE(WaitFor([&] { return back.Count(protocol::MsgDiscard) >= 1; }));
    EXPECT_EQ(t.Lines(QStringLiteral("NOTE seat=0 refused")), 0);
}

// A connection that holds no seat is noted when it closes, whether it
// never logged in or left its seat: every connection the trace notes
// ends in the trace.
TEST(Loopback, AConnectionWithoutASeatIsNotedWhenItCloses)
{
    Traced t(Options(0, 60000));
    ScriptedClient silent(t.server.Port(), "silent");
    ASSERT_TRUE(silent.Connected());
    const QString peer = silent.Peer();
    ASSERT_TRUE(WaitFor([&] { return t.lines.contains(QStringLiteral("NOTE seat=- connection from ") + peer); }));
    silent.Abort();
    ASSERT_TRUE(WaitFor([&] { return t.lines.contains(QStringLiteral("NOTE seat=- connection closed ") + peer); }));

    ScriptedClient leaving(t.server.Port(), "leaving");
    ASSERT_TRUE(leaving.Connected());
    const QString leavingPeer = leaving.Peer();
    leaving.Login();
    ASSERT_TRUE(WaitFor([&] { return leaving.Count(protocol::MsgLoginReply) == 1; }));
    leaving.Send(ts_test::ClientFrame(protocol::CmdLeaveTable, 1, 0, {0, 0, 0, 0}, 0));
    ASSERT_TRUE(WaitFor([&] { return leaving.Closed(); }));
    ASSERT_TRUE(WaitFor([&] { return t.lines.contains(QStringLiteral("NOTE seat=- connection closed ") + leavingPeer); }));
    EXPECT_EQ(t.Lines(QStringLiteral("NOTE seat=0 disconnected")), 0);
}

// --relogin-leaves: a seated player logs in on a new connection, as a
// client the lobby sent to another table does. Its old seat is left, the
// connection that held it is dropped, and alone at the table the login
// starts a new game.
TEST(Loopback, ALoginUnderASeatedNameLeavesTheOldSeatWhenAsked)
{
    ServerOptions o = Options(0);
    o.table.robotDelayMs = 1000;
    o.table.reloginLeaves = true;
    Traced t(o);
    ScriptedClient old(t.server.Port());
    old.answer = false;
    ASSERT_TRUE(old.Connected());
    old.Login();
    ASSERT_TRUE(WaitFor([&] { return old.Count(protocol::MsgTurnPrompt) >= 1; }));

    ScriptedClient anew(t.server.Port());
    ASSERT_TRUE(anew.Connected());
    anew.Login();
    ASSERT_TRUE(WaitFor([&] { return old.Closed(); }));
    ASSERT_TRUE(WaitFor([&] { return anew.Count(protocol::MsgSeatName) == 4; }));
    EXPECT_EQ(ts_test::DataLow(anew.player.received[0], 3), protocol::LoginAccepted);
    EXPECT_EQ(anew.player.seat, 0);
    EXPECT_EQ(t.Lines(QStringLiteral("NOTE seat=0 dropped: its player logged in anew")), 1);
    EXPECT_EQ(t.Lines(QStringLiteral("NOTE seat=- no player left; the table waits for logins")), 1);
    EXPECT_TRUE(t.server.GetTable().Connected(0));
}

TEST(Program, OptionsTraceAndEnd)
{
    const QString program = QStringLiteral(TABLESERVER_PROGRAM);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the tableserver program is not built";
    QProcess p;
    QByteArray out;
    const quint16 port =
        StartGame(p, 1, {QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--trace")}, out);
    ASSERT_NE(port, 0) << out.constData();
    ScriptedClient c(port);
    ASSERT_TRUE(c.Connected());
    c.Login();
    ASSERT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(p.exitCode(), 0);
    out += p.readAllStandardOutput();
    EXPECT_TRUE(out.contains("OUT seat=0 kind=17 "));
    EXPECT_TRUE(out.contains("IN seat=- kind=18 "));
    EXPECT_EQ(c.Count(protocol::MsgSettlement), 16);

    QProcess bad;
    bad.start(program, {QStringLiteral("--port"), QStringLiteral("99999")});
    ASSERT_TRUE(bad.waitForFinished(5000));
    EXPECT_NE(bad.exitCode(), 0);
}

// --prop-plugin and --prop-score: the seat named gets user records that
// allow the plug-in and, after its deal, the plug-in's score frame; the
// trace names both. A seat list that names no seat 0-3, or --prop-score
// without a seat, is refused.
TEST(Program, PropPluginOptions)
{
    const QString program = QStringLiteral(TABLESERVER_PROGRAM);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the tableserver program is not built";
    QProcess p;
    QByteArray out;
    const quint16 port = StartGame(p, 1,
                                     {QStringLiteral("--prop-plugin"), QStringLiteral("0"),
                                      QStringLiteral("--prop-score"), QStringLiteral("--trace")},
                                     out);
    ASSERT_NE(port, 0) << out.constData();
    ScriptedClient c(port);
    ASSERT_TRUE(c.Connected());
    c.Login();
    ASSERT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(p.exitCode(), 0);
    out += p.readAllStandardOutput();
    EXPECT_EQ(c.Count(protocol::MsgPropPluginScore), 1);
    int records = 0;
    for (const auto& f : c.player.received)
        if (ts_test::Kind(f) == protocol::MsgUserInfo) {
            ++records;
            EXPECT_EQ(f[protocol::user_info_byte::NoPlugin], 0);
        }
    EXPECT_EQ(records, 4);
    EXPECT_EQ(out.count(" | userinfo "), 4);
    EXPECT_EQ(out.count(" prop-plugin\n"), 4);
    EXPECT_TRUE(out.contains("OUT seat=0 kind=46 ")) << out.constData();
    EXPECT_TRUE(out.contains(" | prop-score\n"));

    const QStringList bad[] = {
        {QStringLiteral("--prop-plugin"), QStringLiteral("4")},
        {QStringLiteral("--prop-plugin"), QStringLiteral("0,x")},
        {QStringLiteral("--prop-plugin"), QString()},
        {QStringLiteral("--prop-score")},
    };
    for (const QStringList& args : bad)
        ExpectRefused(args, "tableserver: --prop-");
}

// --short-of-gold: after the hand the client of the seat named is told
// that it lacks gold, and with no other player the table waits for logins
// again; the trace names the seats that go. A seat list that names no seat
// 0-3 is refused.
TEST(Program, ShortOfGoldOption)
{
    const QString program = QStringLiteral(TABLESERVER_PROGRAM);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the tableserver program is not built";
    QProcess p;
    QByteArray out;
    const quint16 port =
        StartGame(p, 0, {QStringLiteral("--short-of-gold"), QStringLiteral("0"), QStringLiteral("--trace")}, out);
    ASSERT_NE(port, 0) << out.constData();
    ScriptedClient c(port);
    ASSERT_TRUE(c.Connected());
    c.Login();
    // The server's note and the status frame it sent: the frame may come in
    // after the note is printed.
    const auto statusIn = [&c] {
        return std::any_of(c.player.received.begin(), c.player.received.end(), [](const protocol::GameFrame& f) {
            return ts_test::Kind(f) == protocol::MsgTableStatus && ts_test::DataLow(f, 3) == protocol::StatusLacksGold;
        });
    };
    ASSERT_TRUE(WaitFor([&] {
        out += p.readAllStandardOutput();
        return out.contains("no player left; the table waits for logins") && statusIn();
    }, 60000)) << out.constData();
    p.kill();
    p.waitForFinished(5000);
    ASSERT_FALSE(c.player.received.empty());
    const protocol::GameFrame& last = c.player.received.back();
    EXPECT_EQ(ts_test::Kind(last), protocol::MsgTableStatus);
    EXPECT_EQ(ts_test::DataLow(last, 3), protocol::StatusLacksGold);
    EXPECT_EQ(last[protocol::frame_byte::Seat], 14);
    EXPECT_EQ(c.Count(protocol::MsgSettlement), 16);
    EXPECT_TRUE(out.contains(" | status sub=3 bit=14 short-of-gold=1\n")) << out.constData();
    EXPECT_TRUE(out.contains("NOTE seat=0 short of gold; the seat leaves the game and a robot takes it"));

    for (const QString& seats : {QStringLiteral("4"), QStringLiteral("x"), QString()})
        ExpectRefused({QStringLiteral("--short-of-gold"), seats}, "tableserver: --short-of-gold");
}

// --ready-wait: between hands a player whose client does not ready counts
// as ready that long after the settlement, and the next hand is dealt then
// (the robots are ready at once). A wait that is no number of seconds from
// 0 to 3600 is refused.
TEST(Program, ReadyWaitOption)
{
    const QString program = QStringLiteral(TABLESERVER_PROGRAM);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the tableserver program is not built";
    QProcess p;
    QByteArray out;
    const quint16 port = StartGame(p, 2, {QStringLiteral("--ready-wait"), QStringLiteral("2"), QStringLiteral("--trace")}, out);
    ASSERT_NE(port, 0) << out.constData();
    ScriptedClient c(port);
    c.player.autoReady = false;
    ASSERT_TRUE(c.Connected());
    c.Login();
    ASSERT_TRUE(WaitFor([&c] { return c.Count(protocol::MsgSettlement) == 16; }, 20000));
    QElapsedTimer sinceTheSettlement;
    sinceTheSettlement.start();
    // Well before the 30 s a silent client gets without the option.
    ASSERT_TRUE(WaitFor([&c] { return c.Count(protocol::MsgHandStart) == 2; }, 20000));
    // The settlement came in after the server's clock started: some of the
    // two seconds may have passed before it.
    EXPECT_GE(sinceTheSettlement.elapsed(), 1000);
    ASSERT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(p.exitCode(), 0);
    out += p.readAllStandardOutput();
    // The client sent no ready: the server readied the seat itself.
    EXPECT_FALSE(out.contains("IN seat=0 kind=16 ")) << out.constData();
    EXPECT_EQ(c.Count(protocol::MsgSettlement), 32);

    for (const QString& wait : {QStringLiteral("-1"), QStringLiteral("3601"), QStringLiteral("x")})
        ExpectRefused({QStringLiteral("--ready-wait"), wait}, "tableserver: --ready-wait");
    for (const QString& grace : {QStringLiteral("-1"), QStringLiteral("3601"), QStringLiteral("x")})
        ExpectRefused({QStringLiteral("--grace"), grace}, "tableserver: --grace");
    for (const QString& draws : {QStringLiteral("-1"), QStringLiteral("1001"), QStringLiteral("x")})
        ExpectRefused({QStringLiteral("--hand-draws"), draws}, "tableserver: --hand-draws");
}

// --ad: the page is served on the server's web port under its name and
// under that name with .gamead, the second line of the output gives its
// address, and the login reply names it. A file that cannot be read, whose
// name does not go into an address as it is or is the match-info
// document's, and --ad-logins without --ad or a number, are refused.
TEST(Program, AdOption)
{
    const QString program = QStringLiteral(TABLESERVER_PROGRAM);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the tableserver program is not built";
    QTemporaryDir dir;
    const QByteArray& page = kAdPage;
    QFile file(dir.filePath(QStringLiteral("ad.html")));
    ASSERT_TRUE(WriteAdPage(file));
    QProcess p;
    QByteArray out;
    const quint16 port = StartProgram(p, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--ad"), file.fileName()}, out);
    ASSERT_NE(port, 0) << out.constData();
    ASSERT_TRUE(WaitFor([&] {
        out += p.readAllStandardOutput();
        return out.count('\n') >= 2;
    }));
    const QByteArray second = out.split('\n').at(1);
    ASSERT_TRUE(second.startsWith("advertisement http://127.0.0.1:")) << out.constData();
    const QUrl ad(QString::fromLatin1(second.mid(second.indexOf(' ') + 1)));
    EXPECT_EQ(ad.path(), QStringLiteral("/ad.html"));

    for (const QByteArray& path : {QByteArray("/ad.html"), QByteArray("/ad.html.gamead")}) {
        QTcpSocket web;
        web.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(ad.port()));
        QByteArray answer;
        QObject::connect(&web, &QTcpSocket::readyRead, [&] { answer += web.readAll(); });
        web.write("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(WaitFor([&] { return web.state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << path.constData();
        EXPECT_TRUE(answer.contains("\r\nContent-Type: text/html\r\n")) << path.constData();
        EXPECT_TRUE(answer.endsWith(page)) << path.constData();
    }

    ScriptedClient c(port);
    ASSERT_TRUE(c.Connected());
    c.Login();
    ASSERT_TRUE(WaitFor([&c] { return c.Count(protocol::MsgLoginReply) == 1; }));
    const protocol::GameFrame& reply = c.player.received.front();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.data()) + 16), ad.toString().toStdString());
    p.kill();
    p.waitForFinished();

    ExpectRefused({QStringLiteral("--ad"), dir.filePath(QStringLiteral("missing.html"))}, "tableserver: cannot read");
    QFile spaced(dir.filePath(QStringLiteral("an ad.html")));
    ASSERT_TRUE(spaced.open(QIODevice::WriteOnly));
    spaced.close();
    ExpectRefused({QStringLiteral("--ad"), spaced.fileName()}, "tableserver: --ad");
    ExpectRefused({QStringLiteral("--ad"), file.fileName(), QStringLiteral("--match-info"), file.fileName()},
                  "tableserver: --ad");
    ExpectRefused({QStringLiteral("--ad-logins"), QStringLiteral("1")}, "tableserver: --ad-logins");
    ExpectRefused({QStringLiteral("--ad"), file.fileName(), QStringLiteral("--ad-logins"), QStringLiteral("x")},
                  "tableserver: --ad-logins");
}

// --seat-change: after the hand the client is shown the seat-change show,
// and the trace says so; --ad-answers: the requests for the page's .gamead
// address are answered in turn as the list says, the last answer again
// after it, while the page's own address always answers the page. A list
// without --ad or with another word, and a count that is no number, are
// refused.
TEST(Program, SeatChangeAndAdAnswersOptions)
{
    const QString program = QStringLiteral(TABLESERVER_PROGRAM);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the tableserver program is not built";
    QTemporaryDir dir;
    const QByteArray& page = kAdPage;
    QFile file(dir.filePath(QStringLiteral("ad.html")));
    ASSERT_TRUE(WriteAdPage(file));
    QProcess p;
    QByteArray out;
    const quint16 port =
        StartGame(p, 2,
                  {QStringLiteral("--ad"), file.fileName(), QStringLiteral("--ad-answers"),
                   QStringLiteral("404,reset,never,page"), QStringLiteral("--seat-change"), QStringLiteral("1"),
                   QStringLiteral("--ready-wait"), QStringLiteral("0"), QStringLiteral("--trace")},
                  out);
    ASSERT_NE(port, 0) << out.constData();
    ASSERT_TRUE(WaitFor([&] {
        out += p.readAllStandardOutput();
        return out.contains("\nadvertisement ");
    })) << out.constData();
    const QByteArray line = out.mid(out.indexOf("\nadvertisement ") + 15);
    const QUrl ad(QString::fromLatin1(line.left(line.indexOf('\n'))));
    ASSERT_EQ(ad.path(), QStringLiteral("/ad.html")) << out.constData();

    // One request each on a connection of its own, in order: the answer's
    // bytes once the server has closed the connection or, for a request it
    // holds, once the next request has been answered.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    const auto ask = [&](const QByteArray& path, QByteArray& answer, bool& closed) {
        auto web = std::make_unique<QTcpSocket>();
        web->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(ad.port()));
        QTcpSocket* s = web.get();
        QObject::connect(s, &QTcpSocket::readyRead, [s, &answer] { answer += s->readAll(); });
        QObject::connect(s, &QTcpSocket::disconnected, [&closed] { closed = true; });
        QObject::connect(s, &QTcpSocket::errorOccurred, [&closed] { closed = true; });
        web->write("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        held.push_back(std::move(web));
    };
    struct Asked {
        QByteArray answer;
        bool closed = false;
    };
    const QByteArray show = "/ad.html.gamead";
    const std::array<QByteArray, 6> paths{show, show, show, show, show, "/ad.html"};
    std::array<Asked, 6> asked{};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Asked& a = asked[i];
        ask(paths[i], a.answer, a.closed);
        if (i != 2) {
            ASSERT_TRUE(WaitFor([&a] { return a.closed; })) << i;
        }
    }
    EXPECT_TRUE(asked[0].answer.startsWith("HTTP/1.1 404 Not Found\r\n")) << asked[0].answer.constData();
    EXPECT_TRUE(asked[0].answer.contains("\r\nContent-Type: text/html\r\n"));
    EXPECT_TRUE(asked[0].answer.endsWith("404 Not Found</body></html>")) << asked[0].answer.constData();
    EXPECT_TRUE(asked[1].answer.isEmpty()) << "reset: " << asked[1].answer.constData();
    EXPECT_TRUE(asked[2].answer.isEmpty()) << "held: " << asked[2].answer.constData();
    EXPECT_FALSE(asked[2].closed) << "the held request was let go";
    for (std::size_t i = 3; i < asked.size(); ++i) {
        EXPECT_TRUE(asked[i].answer.startsWith("HTTP/1.1 200 OK\r\n")) << paths[i].constData();
        EXPECT_TRUE(asked[i].answer.endsWith(page)) << paths[i].constData();
    }

    // The seat-change show after each of the two hands but the last, which
    // ends the game.
    ScriptedClient c(port);
    ASSERT_TRUE(c.Connected());
    c.Login();
    ASSERT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000));
    out += p.readAllStandardOutput();
    int shows = 0;
    for (const protocol::GameFrame& f : c.player.received)
        shows += ts_test::Kind(f) == protocol::MsgTableStatus && ts_test::DataLow(f, 3) == protocol::StatusGameOver &&
                 ts_test::DataLow(f, 2) == 1;
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(out.count(" | status sub=0 bit=0 seat-change\n"), 1) << out.constData();
    EXPECT_TRUE(out.contains("NOTE seat=- seat-change show\n")) << out.constData();
    for (const char* answer : {"404", "reset", "never", "page"})
        EXPECT_TRUE(out.contains(QByteArray("NOTE seat=- http GET /ad.html.gamead answered ") + answer + "\n"))
            << answer;
    EXPECT_TRUE(out.contains("NOTE seat=- http GET /ad.html\n")) << out.constData();

    ExpectRefused({QStringLiteral("--ad-answers"), QStringLiteral("404")}, "tableserver: --ad-answers");
    for (const QString& list : {QStringLiteral("404,slow"), QStringLiteral("404,"), QString()})
        ExpectRefused({QStringLiteral("--ad"), file.fileName(), QStringLiteral("--ad-answers"), list},
                      "tableserver: --ad-answers");
    for (const QString& every : {QStringLiteral("-1"), QStringLiteral("x")})
        ExpectRefused({QStringLiteral("--seat-change"), every}, "tableserver: --seat-change");
}

TEST(Program, PresetGameOverTheSocket)
{
    const QString program = QStringLiteral(TABLESERVER_PROGRAM);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the tableserver program is not built";
    QProcess p;
    QByteArray out;
    const quint16 port = StartGame(
        p, 2, {QStringLiteral("--preset"), QStringLiteral(TABLESERVER_PRESETS "/client_win.preset")}, out);
    ASSERT_NE(port, 0) << out.constData();
    ScriptedClient c(port);
    c.player.claimOps = protocol::OpWin;
    ASSERT_TRUE(c.Connected());
    c.Login();
    ASSERT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(p.exitCode(), 0);
    // Seat 0 won on a discard (20), then self-drawn as the banker (90).
    std::vector<int64_t> won;
    for (const auto& f : c.player.received)
        if (ts_test::Kind(f) == protocol::MsgSeatResult && ts_test::SeatOf(f) == 1)
            won.push_back(ts_test::ResultAmount(f));
    EXPECT_EQ(won, (std::vector<int64_t>{20, 90}));
}

TEST(Program, ABadPresetIsRefusedWithItsLine)
{
    const QString program = QStringLiteral(TABLESERVER_PROGRAM);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the tableserver program is not built";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("bad.preset"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hand\nbanker 1\ndice 1 2 3 9\n");
    f.close();
    struct Case {
        QString path;
        QByteArray error;
    };
    for (const Case& c : {Case{file, "tableserver: preset " + file.toUtf8() + ": line 3: a die must be a number from 1 to 6"},
                          Case{dir.filePath(QStringLiteral("missing.preset")), "tableserver: cannot read the preset "}}) {
        QProcess p;
        p.start(program, {QStringLiteral("--preset"), c.path});
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(p.readAllStandardError().startsWith(c.error)) << c.path.toStdString();
    }
}
