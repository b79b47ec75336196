// The built client whose seat the table server moved: alice's client talks
// to the server through a relay of the test, and the server plays her seat
// while she is away, then sends her every frame of it.
//
// - The link is lost: the relay cuts it and refuses her reconnects until
//   the server has moved her seat, while another client keeps the table
//   going (a table where nobody is connected holds still): bob, a hosted
//   player at seat 1, or a spectator watching her seat. The server lays
//   her red dragon at her own turn (the single_kong preset), pongs a
//   discard for her (seat_pong), ends the hand, readies her seat and deals
//   the next one without her, or plays on in a shuffled hand (seeds).
// - She answers late: the relay holds the server's frames from her prompt
//   on until the server has acted for her (--grace), then lets them all go.
//
// Every row: no failure written by either client, both running, no frame
// of theirs refused by the server (a discard of a tile the seat does not
// hold is refused), alice's own turns answered by her client once she is
// back, and the hands after it (two at least) played to their end, their
// sheets taken by the client.
#include "support/case_name.h"
#include "support/processes.h"
#include "relay.h"
#include "screen_client.h"

#include "protocol/kinds.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <vector>

using namespace testing_support;

// A namespace of its own: the folder's files are built as one unit.
namespace seat_played {

// How the server comes to move alice's seat.
enum class Away {
    LinkLost,   // the relay cuts her link and refuses her reconnects for a while
    LateAnswer, // the relay holds what the server sends her from a prompt on
};

// Who else is at the table.
enum class Other { Nobody, Player, Spectator };

struct SeatPlayedCase {
    const char* name;
    Away away;
    Other other;
    bool hosted;
    const char* preset; // of tools/tableserver/presets; "" for the shuffled hands of `seed`
    int seed;
    // The server's trace line at which alice goes away: the relay cuts her
    // link there (LinkLost). LateAnswer holds from her first prompt instead
    // (after a discard, with `claim`).
    const char* away_at;
    // The lines, in this order from there on, after which she is back: the
    // relay takes her reconnects again, or lets the frames go.
    std::vector<const char*> back_after;
    int hands; // the hands played in all: the one she was away in, and the next two
    bool claim = false;
};
void PrintTo(const SeatPlayedCase& k, std::ostream* os) { *os << k.name; }

// Trace lines of the table server.
const char* const kOwnPrompt = "^OUT seat=0 kind=6 .* prompt bit=1 ";
const char* const kOwnDiscard = "^IN seat=0 kind=2 ";
// Alice's moves as the other client was sent them (bob is seat 1, a
// spectator 4).
const char* const kKongSeen = "^OUT seat=[1-9] kind=7 .* operation bit=1 op=64 ";
const char* const kPongSeen = "^OUT seat=[1-9] kind=7 .* operation bit=1 op=8 ";
const char* const kDiscardSeen = "^OUT seat=[1-9] kind=2 .* discard bit=1 ";
const char* const kDealSeen = "^OUT seat=[1-9] kind=1 ";
const char* const kHandEnded = "^NOTE seat=\\S+ hand (won|drawn)";
// The server acting for her late answer, and the moves it sent her.
const char* const kNoAnswer = "^NOTE seat=0 no answer in time";
const char* const kKongSent = "^OUT seat=0 kind=7 .* operation bit=1 op=64 ";
const char* const kPongSent = "^OUT seat=0 kind=7 .* operation bit=1 op=8 ";

class SeatPlayedEndToEnd : public ::testing::TestWithParam<SeatPlayedCase> {};

int At(const QStringList& lines, const QString& pattern, int from = 0)
{
    return LineIndex(lines, QRegularExpression(pattern), from);
}

int Count(const QStringList& lines, const QString& pattern, int from = 0)
{
    const QRegularExpression re(pattern);
    int n = 0;
    for (int i = std::max(from, 0); i < lines.size(); ++i)
        n += re.match(lines[i]).hasMatch() ? 1 : 0;
    return n;
}

TEST_P(SeatPlayedEndToEnd, TheClientTakesWhatTheServerDidForItsSeatAndPlaysOn)
{
    const SeatPlayedCase& k = GetParam();
    const int clients = k.other == Other::Nobody ? 1 : 2;
    QStringList args{QStringLiteral("--port"),        QStringLiteral("0"),
                     QStringLiteral("--seed"),        QString::number(k.seed),
                     // The game starts once every client of the row has
                     // logged in; the robots take the other seats.
                     QStringLiteral("--robot-wait"),  QStringLiteral("120"),
                     QStringLiteral("--clients"),     QString::number(clients),
                     QStringLiteral("--robot-delay"), QStringLiteral("300"),
                     QStringLiteral("--countdown"),   QStringLiteral("2"),
                     QStringLiteral("--ready-wait"),  QStringLiteral("1"),
                     QStringLiteral("--hand-draws"),  QStringLiteral("8"),
                     QStringLiteral("--trace")};
    // A late answer: the server acts for the seat 3 s after the countdown;
    // the client, given the prompt as the server acts, answers its next
    // prompt in time.
    args << QStringLiteral("--grace") << (k.away == Away::LateAnswer ? QStringLiteral("3") : QStringLiteral("10"));
    if (*k.preset)
        args << QStringLiteral("--preset") << QStringLiteral(TABLESERVER_PRESETS "/") + QString::fromLatin1(k.preset);
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM), args, QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());
    Relay relay(static_cast<quint16>(port.toUInt()));
    ASSERT_TRUE(relay.Listening());
    if (k.away == Away::LateAnswer)
        relay.HoldFromKind(protocol::MsgTurnPrompt, k.claim ? protocol::MsgDiscard : -1);

    // Alice through the relay, hosted or as a player whose decisions run out.
    QTemporaryDir aliceRuntime;
    const QString aliceArchive = aliceRuntime.path() + QStringLiteral("/data/info.zq");
    const std::unique_ptr<Program> aliceRun =
        LobbyWithClient(QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$%2$E2E Lobby$Table$0$0$")
                            .arg(QString::number(relay.Port()), k.hosted ? QStringLiteral("1") : QStringLiteral("0")),
                        IsolatedEnvironment(aliceRuntime), QStringLiteral("E2E Lobby"), QStringLiteral("1024x768"),
                        ClientUnderTest());
    Program& alice = *aliceRun;

    QTemporaryDir otherRuntime;
    std::unique_ptr<Program> otherRun;
    const auto tail = [&] {
        std::string out = LastLines(server, 40) + "\n--- alice:\n" + LastLines(alice, 30);
        if (otherRun)
            out += "\n--- the other client:\n" + LastLines(*otherRun, 15);
        return out;
    };
    // Waits for `done` while both clients run.
    const auto waitFor = [&](const std::function<bool()>& done, int timeoutMs) {
        return WaitFor(
                   [&] {
                       return done() || ClientGone(alice) ||
                              (otherRun && (LineIndex(otherRun->Lines(), ClientFailure()) >= 0 ||
                                            otherRun->Process().state() != QProcess::Running));
                   },
                   timeoutMs) &&
               done();
    };
    const auto waitForLine = [&](const QString& pattern, int from, int timeoutMs) {
        int at = -1;
        waitFor([&] { return (at = At(server.Lines(), pattern, from)) >= 0; }, timeoutMs);
        return at;
    };

    // Bob (seat 1, hosted, straight to the server) or a spectator watching
    // alice's seat (user id 1000) comes once alice is seated.
    ASSERT_GE(waitForLine(QStringLiteral("^OUT seat=0 kind=18 .* loginreply result=1 "), 0, 60000), 0) << tail();
    QProcessEnvironment otherEnv = IsolatedEnvironment(otherRuntime);
    if (k.other == Other::Player) {
        otherRun = LobbyWithClient(QStringLiteral("bob$key$127.0.0.1$%1$本地$0$$0$$$1$E2E Lobby B$Table$0$0$").arg(port),
                                   otherEnv, QStringLiteral("E2E Lobby B"), QStringLiteral("1024x768"),
                                   ClientUnderTest());
    } else if (k.other == Other::Spectator) {
        otherEnv.insert(QStringLiteral("MJCLIENT_SCREEN"), QStringLiteral("1024x768"));
        otherRun = std::make_unique<Program>(ClientUnderTest(),
                                             QStringList{QStringLiteral("watcher$watch$127.0.0.1$%1$本地$1000").arg(port)},
                                             otherEnv);
    }
    const int starts = waitForLine(QStringLiteral("^NOTE seat=- game starts"), 0, 60000);
    ASSERT_GE(starts, 0) << tail();
    if (k.other == Other::Player) {
        ASSERT_GE(At(server.Lines(), QStringLiteral("^OUT seat=1 kind=18 .* loginreply result=1 ")), 0) << tail();
    }

    // Alice goes away, and comes back once the server has done what the
    // row waits for.
    int away = 0;
    if (k.away == Away::LinkLost) {
        away = waitForLine(QString::fromLatin1(k.away_at), starts, 60000);
        ASSERT_GE(away, 0) << tail();
        relay.Refuse();
        relay.Cut();
    }
    int back = away;
    for (const char* line : k.back_after) {
        back = waitForLine(QString::fromLatin1(line), back, 60000);
        ASSERT_GE(back, 0) << "no " << line << "\n" << tail();
    }
    int returned = 0;
    if (k.away == Away::LinkLost) {
        // Her client tried at least once while refused.
        ASSERT_TRUE(waitFor([&] { return relay.Refused() > 0; }, 30000)) << tail();
        relay.Accept();
        returned = waitForLine(QStringLiteral("^NOTE seat=0 reconnected"), back, 30000);
        ASSERT_GE(returned, 0) << tail();
    } else {
        relay.Release();
        returned = back;
    }

    // The hands to the row's last, each sheet taken by alice's client (and
    // by bob's).
    const QString lastSheet = QStringLiteral("[juNum:%1]").arg(k.hands);
    const QString bobArchive = otherRuntime.path() + QStringLiteral("/data/info.zq");
    ASSERT_TRUE(waitFor(
        [&] {
            return FileBytes(aliceArchive).contains(lastSheet.toLatin1()) &&
                   (k.other != Other::Player || FileBytes(bobArchive).contains(lastSheet.toLatin1()));
        },
        150000))
        << tail();

    const QStringList trace = server.Lines();
    EXPECT_LT(LineIndex(alice.Lines(), ClientFailure()), 0) << tail();
    EXPECT_FALSE(ClientEnded(alice.Lines())) << tail();
    EXPECT_EQ(alice.Process().state(), QProcess::Running);
    if (otherRun) {
        EXPECT_LT(LineIndex(otherRun->Lines(), ClientFailure()), 0) << tail();
        EXPECT_EQ(otherRun->Process().state(), QProcess::Running) << tail();
    }
    // Nothing refused (a discard of a tile the seat does not hold, a frame
    // for a wait the server ended) and no connection dropped.
    for (const QString& line : trace)
        for (const char* fault : {" refused ", "dropped"})
            EXPECT_FALSE(line.contains(QLatin1String(fault))) << line.toStdString();
    // Once back, alice's client answered every turn of hers by itself, and
    // the server took a discard of hers in each hand after the one she came
    // back in.
    EXPECT_LT(At(trace, QString::fromLatin1(kNoAnswer), returned + 1), 0) << tail();
    const QString handEnded = QString::fromLatin1(kHandEnded);
    int end = At(trace, handEnded, returned);
    ASSERT_GE(end, 0);
    for (int hand = 1; hand <= 2; ++hand) {
        const int next = At(trace, handEnded, end + 1);
        ASSERT_GE(next, 0) << "hand " << hand << " after her return";
        EXPECT_GE(Count(trace.mid(0, next), QString::fromLatin1(kOwnDiscard), end), 1)
            << "no discard of hers in hand " << hand << " after her return";
        end = next;
    }

    alice.Write("quit\n");
    alice.WaitForExit(10000);
    if (k.other == Other::Player) {
        otherRun->Write("quit\n");
        otherRun->WaitForExit(10000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Away, SeatPlayedEndToEnd,
    ::testing::Values(
        // Her link is lost at her first turn, which offers her red dragon:
        // the server lays it for her and discards.
        SeatPlayedCase{"kong_at_its_turn", Away::LinkLost, Other::Player, false, "single_kong.preset", 1, kOwnPrompt,
                       {kKongSeen, kDiscardSeen}, 3},
        SeatPlayedCase{"kong_at_its_turn_hosted", Away::LinkLost, Other::Player, true, "single_kong.preset", 1,
                       kOwnPrompt, {kKongSeen, kDiscardSeen}, 3},
        // Her link is lost when the banker's 5D is offered to her: the
        // server pongs it for her and discards.
        SeatPlayedCase{"pong_at_a_claim", Away::LinkLost, Other::Spectator, true, "seat_pong.preset", 1, kOwnPrompt,
                       {kPongSeen, kDiscardSeen}, 3},
        // Her link is lost once she has discarded: the hand ends, the
        // server readies her seat, deals the next hand and plays her turn
        // in it (the red dragon, then a discard).
        SeatPlayedCase{"across_the_hands_end", Away::LinkLost, Other::Player, true, "single_kong.preset", 1,
                       kOwnDiscard, {kHandEnded, kDealSeen, kKongSeen, kDiscardSeen}, 4},
        // Shuffled hands: her link is lost at her first decision, and the
        // server plays her seat to the hand's end.
        SeatPlayedCase{"seed_11", Away::LinkLost, Other::Player, false, "", 11, kOwnPrompt, {kHandEnded}, 3},
        SeatPlayedCase{"seed_13", Away::LinkLost, Other::Player, true, "", 13, kOwnPrompt, {kHandEnded}, 3},
        SeatPlayedCase{"seed_14", Away::LinkLost, Other::Player, false, "", 14, kOwnPrompt, {kHandEnded}, 3},
        // She alone at the table answers late: the server lays her red
        // dragon, or pongs the banker's 5D, before her client has the prompt.
        SeatPlayedCase{"late_kong", Away::LateAnswer, Other::Nobody, false, "single_kong.preset", 1, "",
                       {kNoAnswer, kKongSent}, 3},
        SeatPlayedCase{"late_kong_hosted", Away::LateAnswer, Other::Nobody, true, "single_kong.preset", 1, "",
                       {kNoAnswer, kKongSent}, 3},
        SeatPlayedCase{"late_pong_hosted", Away::LateAnswer, Other::Nobody, true, "seat_pong.preset", 1, "",
                       {kNoAnswer, kPongSent}, 3, true}),
    CaseName{});

} // namespace seat_played
