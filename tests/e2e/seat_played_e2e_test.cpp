// The built client whose seat the table server moved: alice's client talks
// to the server through a relay of the test, and the server plays her seat
// while she is away, then sends her every frame of it.
//
// - The link is lost: the relay cuts it and refuses her reconnects until
//   the server has moved her seat, while bob, a hosted player at seat 1,
//   keeps the table going (a table where nobody is connected holds still).
//   The server lays her red dragon at her own turn (the two_players_kong
//   preset), pongs a discard for her (seat_pong), ends the hand, readies
//   her seat and deals the next one without her, or plays on in a shuffled
//   hand (seeds).
// - She answers late, alone at the table: the relay holds the server's
//   frames from her prompt on until the server has acted for her
//   (--grace), then lets them all go.
//
// Every row: no failure written by either client, both running, no frame
// of theirs refused by the server (a discard of a tile the seat does not
// hold is refused), alice's own turns answered by her client once she is
// back, a discard of hers in each of the two hands dealt after her return,
// and both clients' sheets of those hands taken.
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

struct SeatPlayedCase {
    const char* name;
    Away away;
    bool hosted;
    const char* preset; // of tools/tableserver/presets; "" for the shuffled hands of `seed`
    int seed;
    // The server's trace line at which alice goes away: the relay cuts her
    // link there (LinkLost). LateAnswer holds from her first prompt instead
    // (after a discard, with `claim`).
    const char* awayAt;
    // The lines, in this order from there on, after which she is back: the
    // relay takes her reconnects again, or lets the frames go.
    std::vector<const char*> backAfter;
    bool claim = false; // LateAnswer: the prompt held is her claim on a discard
};
void PrintTo(const SeatPlayedCase& k, std::ostream* os) { *os << k.name; }

// Trace lines of the table server.
const char* const kOwnPrompt = "^OUT seat=0 kind=6 .* prompt bit=1 ";
const char* const kOwnDiscard = "^IN seat=0 kind=2 ";
// Alice's moves as bob, at seat 1, was sent them.
const char* const kKongSeen = "^OUT seat=1 kind=7 .* operation bit=1 op=64 ";
const char* const kPongSeen = "^OUT seat=1 kind=7 .* operation bit=1 op=8 ";
const char* const kDiscardSeen = "^OUT seat=1 kind=2 .* discard bit=1 ";
const char* const kDealSeen = "^OUT seat=1 kind=1 ";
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
    const bool bob = k.away == Away::LinkLost;
    QStringList args{QStringLiteral("--port"),        QStringLiteral("0"),
                     QStringLiteral("--seed"),        QString::number(k.seed),
                     // The game starts once every client of the row has
                     // logged in; the robots take the other seats.
                     QStringLiteral("--robot-wait"),  QStringLiteral("120"),
                     QStringLiteral("--clients"),     bob ? QStringLiteral("2") : QStringLiteral("1"),
                     QStringLiteral("--robot-delay"), QStringLiteral("300"),
                     QStringLiteral("--countdown"),   QStringLiteral("2"),
                     // Between hands the server waits 4 s for a player's
                     // ready (bob's comes at 3 s): a client whose reconnect
                     // the relay takes again, 3 s at most before its next
                     // attempt, is back before the next deal.
                     QStringLiteral("--ready-wait"),  bob ? QStringLiteral("4") : QStringLiteral("1"),
                     QStringLiteral("--hand-draws"),  QStringLiteral("3"),
                     // At a hand's start a client reads for seconds (the
                     // deal) before its prompt: the server waits that long
                     // for a connected player's answer, and for the late
                     // one the relay holds back (about 12 s). Back from a
                     // lost link, alice reads the frames she missed at the
                     // table's pace (about 9 s for a hand): with a short
                     // grace the server would also play her first turn of
                     // the hand it dealt meanwhile, and the row's check of
                     // her own answers would find that turn played for her.
                     QStringLiteral("--grace"),       bob ? QStringLiteral("20") : QStringLiteral("10"),
                     QStringLiteral("--trace")};
    args << PresetOption(k.preset);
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
        LobbyWithAlice(QString::number(relay.Port()), k.hosted, IsolatedEnvironment(aliceRuntime));
    Program& alice = *aliceRun;

    QTemporaryDir bobRuntime;
    const QString bobArchive = bobRuntime.path() + QStringLiteral("/data/info.zq");
    std::unique_ptr<Program> bobRun;
    const auto tail = [&] {
        std::string out = LastLines(server, 40) + "\n--- alice:\n" + LastLines(alice, 30);
        if (bobRun)
            out += "\n--- bob:\n" + LastLines(*bobRun, 15);
        return out;
    };
    const auto bobGone = [&] { return bobRun && ClientGone(*bobRun); };
    // Waits for `done` while both clients run.
    const auto waitFor = [&](const std::function<bool()>& done, int timeoutMs) {
        return WaitFor([&] { return done() || ClientGone(alice) || bobGone(); }, timeoutMs) && done();
    };
    const auto waitForLine = [&](const QString& pattern, int from, int timeoutMs) {
        int at = -1;
        waitFor([&] { return (at = At(server.Lines(), pattern, from)) >= 0; }, timeoutMs);
        return at;
    };

    // Bob (seat 1, hosted, straight to the server) comes once alice is seated.
    ASSERT_GE(waitForLine(QStringLiteral("^OUT seat=0 kind=18 .* loginreply result=1 "), 0, 60000), 0) << tail();
    if (bob) {
        bobRun = LobbyWithClient(QStringLiteral("bob$key$127.0.0.1$%1$本地$0$$0$$$1$E2E Lobby B$Table$0$0$").arg(port),
                                 IsolatedEnvironment(bobRuntime), QStringLiteral("E2E Lobby B"),
                                 QStringLiteral("1024x768"), ClientUnderTest());
    }
    const int starts = waitForLine(QStringLiteral("^NOTE seat=- game starts"), 0, 60000);
    ASSERT_GE(starts, 0) << tail();
    if (bob) {
        ASSERT_GE(At(server.Lines(), QStringLiteral("^OUT seat=1 kind=18 .* loginreply result=1 ")), 0) << tail();
    }

    // Alice goes away, and comes back once the server has done what the
    // row waits for.
    int away = 0;
    if (k.away == Away::LinkLost) {
        away = waitForLine(QString::fromLatin1(k.awayAt), starts, 60000);
        ASSERT_GE(away, 0) << tail();
        // Her client has taken the hand's start, with the reconnect id (a
        // client cut off before it has one cannot come back).
        ASSERT_TRUE(waitFor([&] { return At(alice.Lines(), QStringLiteral("^message 0x467 ")) >= 0; }, 60000))
            << tail();
        relay.Refuse();
        relay.Cut();
    }
    int back = away;
    for (const char* line : k.backAfter) {
        back = waitForLine(QString::fromLatin1(line), back, 60000);
        ASSERT_GE(back, 0) << "no " << line << "\n" << tail();
    }
    int returned = back;
    if (k.away == Away::LinkLost) {
        relay.Accept();
        returned = waitForLine(QStringLiteral("^NOTE seat=0 reconnected"), back, 30000);
        ASSERT_GE(returned, 0) << tail();
    } else {
        relay.Release();
    }

    // The two hands dealt after her return are played to their end, and both
    // clients take their sheets (the hand archive holds a section for each
    // hand taken). A deal among the frames she missed goes to her again at
    // the reconnect: bob's is sent as it is dealt.
    const QString handEnded = QString::fromLatin1(kHandEnded);
    std::vector<int> ends{waitForLine(bob ? QStringLiteral("^OUT seat=1 kind=1 ") : QStringLiteral("^OUT seat=0 kind=1 "),
                                      returned, 90000)};
    for (int hand = 1; hand <= 2 && ends.back() >= 0; ++hand)
        ends.push_back(waitForLine(handEnded, ends.back() + 1, 90000));
    ASSERT_GE(ends.back(), 0) << "the two hands after her return did not end\n" << tail();
    const QByteArray lastSheet =
        QStringLiteral("[juNum:%1]").arg(Count(server.Lines().mid(0, ends.back() + 1), handEnded)).toLatin1();
    ASSERT_TRUE(waitFor(
        [&] { return FileBytes(aliceArchive).contains(lastSheet) && (!bob || FileBytes(bobArchive).contains(lastSheet)); },
        60000))
        << "no " << lastSheet.toStdString() << " taken\n"
        << tail();

    const QStringList trace = server.Lines();
    EXPECT_LT(LineIndex(alice.Lines(), ClientFailure()), 0) << tail();
    EXPECT_FALSE(ClientEnded(alice.Lines())) << tail();
    if (bob) {
        EXPECT_FALSE(ClientGone(*bobRun)) << tail();
    }
    // Nothing refused (a discard of a tile the seat does not hold, a frame
    // for a wait the server ended) and no connection dropped.
    for (const QString& line : trace)
        for (const char* fault : {" refused ", "dropped"})
            EXPECT_FALSE(line.contains(QLatin1String(fault))) << line.toStdString();
    // Once back, alice's client answered every turn of hers by itself, and
    // the server took a discard of hers in each of those two hands.
    EXPECT_LT(At(trace, QString::fromLatin1(kNoAnswer), returned + 1), 0) << tail();
    for (std::size_t hand = 1; hand < ends.size(); ++hand)
        EXPECT_GE(Count(trace.mid(0, ends[hand]), QString::fromLatin1(kOwnDiscard), ends[hand - 1]), 1)
            << "no discard of hers in hand " << hand << " dealt after her return\n"
            << tail();

    alice.Write("quit\n");
    alice.WaitForExit(10000);
    if (bob) {
        bobRun->Write("quit\n");
        bobRun->WaitForExit(10000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Away, SeatPlayedEndToEnd,
    ::testing::Values(
        // Her link is lost at her first turn, which offers her red dragon:
        // the server lays it for her and discards.
        SeatPlayedCase{"kong_at_its_turn", Away::LinkLost, false, "two_players_kong.preset", 1, kOwnPrompt,
                       {kKongSeen, kDiscardSeen}},
        // Her link is lost when the banker's 5D is offered to her: the
        // server pongs it for her and discards.
        SeatPlayedCase{"pong_at_a_claim", Away::LinkLost, true, "seat_pong.preset", 1, kOwnPrompt,
                       {kPongSeen, kDiscardSeen}},
        // Her link is lost once she has discarded: the hand ends, the
        // server readies her seat, deals the next hand and plays her turn
        // in it (the red dragon, then a discard).
        SeatPlayedCase{"across_the_hands_end", Away::LinkLost, true, "two_players_kong.preset", 1, kOwnDiscard,
                       {kHandEnded, kDealSeen, kKongSeen, kDiscardSeen}},
        // Shuffled hands: her link is lost at her first decision, and the
        // server plays her seat to the hand's end (seed 11: a green-dragon
        // kong and discards; seed 14: a red-dragon kong, an exposed kong
        // claimed, discards).
        SeatPlayedCase{"seed_11", Away::LinkLost, false, "", 11, kOwnPrompt, {kHandEnded}},
        SeatPlayedCase{"seed_14", Away::LinkLost, true, "", 14, kOwnPrompt, {kHandEnded}},
        // She alone at the table answers late: the server lays her red
        // dragon, or pongs the banker's 5D, before her client has the prompt.
        SeatPlayedCase{"late_kong", Away::LateAnswer, false, "two_players_kong.preset", 1, "", {kNoAnswer, kKongSent}},
        SeatPlayedCase{"late_pong_hosted", Away::LateAnswer, true, "seat_pong.preset", 1, "", {kNoAnswer, kPongSent},
                       true}),
    CaseName{});

} // namespace seat_played
