// The built client against the table server's game drawn_on_offer: hand 1
// ends drawn on the pong that seat 0 is offered on its last discard, and
// the server answers that offer for the seat: as the turn's countdown runs
// out (--grace 0), when the frames reach the client late (every frame of
// the server 1.5 s late, --grace 1), or once the seat's link is lost at the
// offer (the hand's end then comes with the frames the reconnect brings).
// The offer ends with the hand: the client, hosted or not, plays hand 2 to
// its end, readies after each hand, sends nothing for the old offer, and
// never fails (a hosted client's offer acting after the table was cleared
// ended it: "AutoPlayStep failed: ShouldClaim: tile code 0 names no tile").
//
// The client program is ClientUnderTest(): MJ_TEST_CLIENT runs these tests
// on another build's client. 20 s (hosted) to 55 s a row.
#include "support/case_name.h"
#include "support/processes.h"
#include "relay.h"
#include "screen_client.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct OfferEndCase {
    const char* name;
    bool hosted;
    int grace;     // --grace, seconds
    int delayMs;   // every frame of the server reaches the client this late
    bool linkLost; // the relay cuts the link as the offer goes out
};
void PrintTo(const OfferEndCase& k, std::ostream* os) { *os << k.name; }

class HandEndsOnTheOffer : public ::testing::TestWithParam<OfferEndCase> {};

} // namespace

TEST_P(HandEndsOnTheOffer, TheClientPlaysTheNextHand)
{
    const OfferEndCase& k = GetParam();
    QStringList args{QStringLiteral("--port"),        QStringLiteral("0"),
                     QStringLiteral("--robot-delay"), QStringLiteral("50"),
                     QStringLiteral("--countdown"),   QStringLiteral("2"),
                     QStringLiteral("--grace"),       QString::number(k.grace),
                     QStringLiteral("--hand-draws"),  QStringLiteral("1"),
                     QStringLiteral("--ready-wait"),  QStringLiteral("30"),
                     QStringLiteral("--robot-ready"), QStringLiteral("3"),
                     QStringLiteral("--hands"),       QStringLiteral("3"),
                     QStringLiteral("--trace")};
    // With the link lost, a spectator keeps the table playing (a table with
    // no client connected holds still): the robots come once both clients
    // are in.
    args << QStringLiteral("--robot-wait") << (k.linkLost ? QStringLiteral("60") : QStringLiteral("0"));
    if (k.linkLost)
        args << QStringLiteral("--clients") << QStringLiteral("2");
    args << PresetOption("drawn_on_offer.preset");
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM), args, QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());
    Relay relay(static_cast<quint16>(port.toUInt()));
    ASSERT_TRUE(relay.Listening());
    relay.DelayToClient(k.delayMs);

    // The spectator (the build's own client) watches the robot at seat 1,
    // straight at the server.
    QTemporaryDir spectatorRuntime;
    std::unique_ptr<Program> spectator;
    if (k.linkLost) {
        QProcessEnvironment env = IsolatedEnvironment(spectatorRuntime);
        env.insert(QStringLiteral("MJCLIENT_SCREEN"), QStringLiteral("1024x768"));
        spectator = std::make_unique<Program>(
            QStringLiteral(MJ_CLIENT_PROGRAM),
            QStringList{QStringLiteral("watcher$watch$127.0.0.1$%1$本地$1001").arg(port)}, env);
        const auto watching = [&] { return !server.Lines().filter(QStringLiteral("a spectator watches")).isEmpty(); };
        ASSERT_TRUE(WaitFor(watching, 30000)) << LastLines(server) << "\n--- spectator:\n" << LastLines(*spectator);
    }

    QTemporaryDir runtime;
    const std::unique_ptr<Program> lobbyRun =
        LobbyWithAlice(QString::number(relay.Port()), k.hosted, TracingClientEnvironment(runtime));
    Program& lobby = *lobbyRun;
    const auto tail = [&] { return LastLines(server, 60) + "\n--- lobby and client:\n" + LastLines(lobby, 30); };
    const auto traced = [&](const QString& pattern, int from = 0) {
        return LineIndex(server.Lines(), QRegularExpression(pattern), from);
    };
    const QString offer = QStringLiteral("^OUT seat=0 kind=6 .* mask=0x09 ");

    if (k.linkLost) {
        // The link goes as the offer goes out: the client has it, or the
        // reconnect brings it with the hand's end.
        ASSERT_TRUE(WaitWhileTheClientRuns(lobby, [&] { return traced(offer) >= 0; }, 60000)) << tail();
        relay.Cut();
    }

    // Hand 2 ends, and the client readies after it by itself (the server's
    // ready wait is 30 s); it has shown both hands' ends.
    const QRegularExpression handEnd(QStringLiteral("^NOTE seat=\\S+ hand (won|drawn)"));
    const QRegularExpression ready(QStringLiteral("^IN seat=0 kind=16 .* ready "));
    const auto readiedAfter = [&](int hand) {
        const QStringList lines = server.Lines();
        int end = -1;
        for (int h = 0; h < hand; ++h)
            if ((end = LineIndex(lines, handEnd, end + 1)) < 0)
                return false;
        return LineIndex(lines, ready, end) >= 0;
    };
    ASSERT_TRUE(WaitWhileTheClientRuns(lobby, [&] { return readiedAfter(2); }, 150000)) << tail();
    const QRegularExpression prompt(QStringLiteral("^system box 0: 请点击【继续】按钮继续游戏！"));
    EXPECT_TRUE(WaitWhileTheClientRuns(lobby, [&] { return lobby.Lines().filter(prompt).size() >= 2; }, 30000))
        << tail();

    const QStringList trace = server.Lines();
    const QStringList lines = lobby.Lines();
    EXPECT_LT(LineIndex(lines, ClientFailure()), 0) << tail();
    EXPECT_LT(LineIndex(lines, QRegularExpression(QStringLiteral("AutoPlayStep failed"))), 0) << tail();
    EXPECT_FALSE(ClientGone(lobby)) << tail();

    // Hand 1 ended on the offer, which the server answered for the seat.
    const int offered = LineIndex(trace, QRegularExpression(offer));
    ASSERT_GE(offered, 0) << tail();
    const int end1 = LineIndex(trace, handEnd, offered);
    ASSERT_GE(end1, 0);
    EXPECT_EQ(LineIndex(trace, handEnd), end1) << "the offer came after hand 1";
    const QString answeredFor = k.linkLost ? QStringLiteral("^NOTE seat=0 connection lost")
                                           : QStringLiteral("^NOTE seat=0 no answer in time");
    const int answered = LineIndex(trace, QRegularExpression(answeredFor), offered);
    EXPECT_TRUE(answered >= 0 && answered < end1) << "the client answered the offer itself";
    if (k.linkLost) {
        // The hand ended while the link was down: its end came with the
        // reconnect.
        EXPECT_GE(LineIndex(trace, QRegularExpression(QStringLiteral("^NOTE seat=0 reconnected")), end1), 0);
    }

    // Between each hand's end and the next deal the client sent its ready
    // and, once the robots' ready marks had come (3 s after the end),
    // no claim, pass or discard: an answer it sent before it saw the hand's
    // end (the frames came late) reaches the server before them.
    const QRegularExpression deal(QStringLiteral("^OUT seat=0 kind=1 "));
    const QRegularExpression mark(QStringLiteral("^OUT seat=0 kind=23 "));
    for (int end = end1, hand = 1; hand <= 2; ++hand) {
        int next = LineIndex(trace, deal, end);
        if (next < 0)
            next = static_cast<int>(trace.size());
        int marks = 0, readies = 0;
        for (int i = end; i < next; ++i) {
            marks += mark.match(trace[i]).hasMatch() ? 1 : 0;
            readies += ready.match(trace[i]).hasMatch() ? 1 : 0;
            if (marks >= 3) {
                EXPECT_FALSE(trace[i].startsWith(QStringLiteral("IN seat=0 kind=7 ")) ||
                             trace[i].startsWith(QStringLiteral("IN seat=0 kind=2 ")))
                    << "after hand " << hand << ": " << trace[i].toStdString();
            }
        }
        EXPECT_EQ(readies, 1) << "after hand " << hand;
        if (hand == 1) {
            ASSERT_LT(next, trace.size());
            end = LineIndex(trace, handEnd, next);
            ASSERT_GE(end, 0);
        }
    }
    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
}

INSTANTIATE_TEST_SUITE_P(
    DrawnOnOffer, HandEndsOnTheOffer,
    ::testing::Values(OfferEndCase{"hosted_grace_0", true, 0, 0, false},
                      OfferEndCase{"hosted_late_frames", true, 1, 1500, false},
                      OfferEndCase{"hosted_link_lost", true, 10, 0, true},
                      OfferEndCase{"grace_0", false, 0, 0, false},
                      OfferEndCase{"link_lost", false, 10, 0, true}),
    CaseName{});
