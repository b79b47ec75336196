// The built client plays four hands against the table server, hosted and
// as a player whose decisions run out, while the server starts the next
// hand before the client's ready countdown (15 s, hosted 3 s) has run out:
// its ready wait is shorter (--ready-wait 1, 3, 8), the link is lost
// between hands (the relay cuts it; the lost seat's ready wait runs out
// meanwhile, and the server deals once the client is back), no seat's
// ready mark reaches the client
// (the relay drops them), or the hand ends in the prop plug-in's
// treasure boxes, whose round ends by itself just after the next hand's
// start (the relay holds the deal until the client shows the sheet) or is
// cut by the deal during its countdown. The hands are shuffled by the
// seed, but for the plug-in's last row, whose preset offers the player a
// single-tile kong at its first turn in every hand.
//
// In every row: no ready refused (the server's trace says "refused
// kind=16 reason=no hand to get ready for" for a ready mid-hand), no other
// frame refused (a table wiped under the hand makes the client's next
// frame wrong), every turn of the player answered by the client (the
// server never says "no answer in time; the server acts for the seat"),
// and the client running, with no failure written. Without the plug-in the
// relay holds each hand's results until the test has looked at the upper
// system box: the lines of the wait before the hand (the prompt after the
// last hand, or the seating's) are gone from it.
#include "support/case_name.h"
#include "support/processes.h"
#include "plugin_program.h"
#include "relay.h"
#include "screen_client.h"

#include "protocol/kinds.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// What happens between two hands.
enum class Between {
    ServerWaits,            // the server deals when its ready wait runs out
    MarksLost,              // the same, and no seat's ready mark reaches the client
    LinkLost,               // the relay cuts the link once the hand has ended
    RoundEndsAfterTheStart, // the deal waits in the relay until the boxes' round has ended by itself
    DealDuringTheBoxes,     // the deal comes during the boxes' countdown
};

struct NextHandCase {
    const char* name;
    bool hosted;
    int readyWait;    // --ready-wait, seconds
    Between between;
    // The server, not the client, readies the seat at every start: the row
    // has the client's ready countdown running into every next hand.
    bool serverReadies;
    const char* preset = ""; // a preset of tools/tableserver/presets; "" shuffled hands
};
void PrintTo(const NextHandCase& k, std::ostream* os) { *os << k.name; }

constexpr int kHandsPlayed = 4;
// Four short hands (--hand-draws 8), most of them drawn.
constexpr int kShortHandsSeed = 4;

bool WithPlugin(const NextHandCase& k)
{
    return k.between == Between::RoundEndsAfterTheStart || k.between == Between::DealDuringTheBoxes;
}

// The starts where the server dealt before the client sent its ready: no
// ready of seat 0 between a hand's end and the next deal.
int StartsTheServerReadied(const QStringList& trace)
{
    static const QRegularExpression end(QStringLiteral("^NOTE seat=\\S+ hand (won|drawn)"));
    static const QRegularExpression deal(QStringLiteral("^OUT seat=0 kind=1 "));
    static const QRegularExpression ready(QStringLiteral("^IN seat=0 kind=16 .* ready "));
    int n = 0;
    for (int e = LineIndex(trace, end); e >= 0; e = LineIndex(trace, end, e + 1)) {
        const int d = LineIndex(trace, deal, e);
        if (d < 0)
            break;
        const int r = LineIndex(trace, ready, e);
        if (r < 0 || r > d)
            ++n;
    }
    return n;
}

// The client showed the hand's sheet from line `from` on: its score window
// opened with it, or the prompt for the next hand was drawn.
bool SheetShownFrom(const QStringList& lines, int from)
{
    static const QRegularExpression sheet(
        QStringLiteral("^(score window shown: .+|system box \\d: 请点击【继续】按钮继续游戏！)"));
    return LineIndex(lines, sheet, from) >= 0;
}

class NextHandEndToEnd : public ::testing::TestWithParam<NextHandCase> {};

} // namespace

TEST_P(NextHandEndToEnd, TheHandUnderWayIsPlayedToItsEndByTheClient)
{
    const NextHandCase& k = GetParam();
    const bool plugin = WithPlugin(k);
    QStringList args{QStringLiteral("--port"),        QStringLiteral("0"),
                     QStringLiteral("--seed"),        QString::number(kShortHandsSeed),
                     QStringLiteral("--hands"),       QString::number(kHandsPlayed),
                     QStringLiteral("--robot-wait"),  QStringLiteral("0"),
                     QStringLiteral("--robot-delay"), QStringLiteral("0"),
                     QStringLiteral("--countdown"),   QStringLiteral("2"),
                     QStringLiteral("--hand-draws"),  QStringLiteral("8"),
                     // The robots play at once: at a start the client reads
                     // for seconds before its first prompt.
                     QStringLiteral("--grace"),       QStringLiteral("30"),
                     QStringLiteral("--ready-wait"),  QString::number(k.readyWait),
                     QStringLiteral("--trace")};
    if (plugin)
        args << QStringLiteral("--prop-plugin") << QStringLiteral("0") << QStringLiteral("--prop-score");
    args << PresetOption(k.preset);
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM), args, QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());
    Relay relay(static_cast<quint16>(port.toUInt()));
    ASSERT_TRUE(relay.Listening());

    QTemporaryDir runtime;
    const QString calls = runtime.path() + QStringLiteral("/calls.log");
    QProcessEnvironment env = TracingClientEnvironment(runtime);
    std::unique_ptr<Program> lobbyRun;
    if (plugin) {
        ASSERT_FALSE(PluginProgramFolder().isEmpty()) << "no program folder with the plug-in";
        env.insert(QStringLiteral("MJ_PROP_PLUGIN_LOG"), calls);
        // The box results in two short steps: the round lasts the boxes'
        // countdown (5 s) and the pauses after it.
        env.insert(QStringLiteral("MJ_PROP_PLUGIN_STEPS"), QStringLiteral("50,2"));
        lobbyRun = LobbyWithPluginClient(PluginProgramFolder(), QString::number(relay.Port()), env, k.hosted);
    } else {
        lobbyRun = LobbyWithAlice(QString::number(relay.Port()), k.hosted, env);
    }
    Program& lobby = *lobbyRun;

    const auto said = [&](const QString& pattern) {
        return static_cast<int>(server.Lines().filter(QRegularExpression(pattern)).size());
    };
    const auto tail = [&] {
        std::string out = LastLines(server, 30) + "\n--- lobby and client:\n" + LastLines(lobby, 30);
        if (plugin)
            out += "\n--- the plug-in heard:\n" + FileBytes(calls).right(2000).toStdString();
        return out;
    };
    const auto waitFor = [&](const std::function<bool()>& done, int timeoutMs) {
        return WaitWhileTheClientRuns(lobby, done, timeoutMs);
    };
    const QString handEnded = QStringLiteral("^NOTE seat=\\S+ hand (won|drawn)");
    // What the upper system box showed last (the client prints it when it
    // changes): the wait's lines go at every hand's start.
    const auto systemBoxShown = [&] {
        const QStringList shown = lobby.Lines().filter(QRegularExpression(QStringLiteral("^system box 0: ")));
        return shown.isEmpty() ? QString() : shown.last();
    };
    const QString prompt = QStringLiteral("system box 0: 请点击【继续】按钮继续游戏！");
    const QString seating = QStringLiteral("system box 0: 游戏将在15秒内开始");

    // Without the plug-in each hand's results wait in the relay until the
    // test has seen the hand as the client played it.
    if (!plugin)
        relay.HoldFromKind(protocol::MsgSeatResult);
    for (int hand = 1; hand <= kHandsPlayed; ++hand) {
        ASSERT_TRUE(waitFor([&] { return said(handEnded) >= hand; }, 150000)) << "hand " << hand << "\n" << tail();
        EXPECT_NE(systemBoxShown(), seating) << "hand " << hand;
        if (!plugin) {
            EXPECT_NE(systemBoxShown(), prompt) << "hand " << hand;
        }
        if (hand == kHandsPlayed) {
            relay.Release();
            break;
        }
        switch (k.between) {
        case Between::MarksLost:
            // Nothing but the start ends the wait: neither the client's ready
            // nor the other seats' marks clear the last hand's table.
            relay.DropKind(protocol::MsgPlayerReady);
            [[fallthrough]];
        case Between::ServerWaits:
            relay.Release();
            relay.HoldFromKind(protocol::MsgSeatResult, protocol::MsgDeal);
            break;
        case Between::LinkLost:
            // The results come with the next hand once the client is back.
            relay.Cut();
            relay.Release();
            relay.HoldFromKind(protocol::MsgSeatResult, protocol::MsgDeal);
            ASSERT_TRUE(waitFor([&] { return said(QStringLiteral("^NOTE seat=0 reconnected")) >= hand; }, 30000))
                << tail();
            break;
        case Between::RoundEndsAfterTheStart: {
            // The next deal waits in the relay; the hand's start before it
            // goes on, while the boxes are up (the server's ready wait of
            // 1 s runs out first).
            relay.HoldFromKind(protocol::MsgDeal);
            ASSERT_EQ(said(QStringLiteral("^OUT seat=0 kind=1 ")), hand) << "the next hand was dealt already";
            const int from = static_cast<int>(lobby.Lines().size());
            ASSERT_TRUE(waitFor([&] { return said(QStringLiteral("^OUT seat=0 kind=1 ")) > hand; }, 30000)) << tail();
            ASSERT_TRUE(waitFor([&] { return SheetShownFrom(lobby.Lines(), from); }, 30000)) << tail();
            // The sheet came for the hand under way: no prompt for the next.
            EXPECT_LT(LineIndex(lobby.Lines(), QRegularExpression(QLatin1Char('^') + prompt), from), 0)
                << "hand " << hand;
            relay.Release();
            break;
        }
        case Between::DealDuringTheBoxes:
            break;
        }
    }
    ASSERT_TRUE(waitFor([&] { return said(QStringLiteral("^NOTE seat=- game over")) > 0; }, 30000)) << tail();
    const QStringList trace = server.Lines();
    const QStringList lines = lobby.Lines();
    EXPECT_LT(LineIndex(lines, ClientFailure()), 0) << tail();
    EXPECT_FALSE(ClientGone(lobby)) << tail();

    EXPECT_EQ(said(handEnded), kHandsPlayed);
    for (const QString& line : trace)
        for (const char* fault : {" refused ", "no answer in time", "dropped"})
            EXPECT_FALSE(line.contains(QLatin1String(fault))) << line.toStdString();
    if (k.serverReadies) {
        EXPECT_EQ(StartsTheServerReadied(trace), kHandsPlayed - 1) << "a start the client readied for";
    }
    if (*k.preset && k.hosted) {
        // The hosted client laid its red dragon at every first turn.
        EXPECT_EQ(trace.filter(QRegularExpression(QStringLiteral("^IN seat=0 kind=7 .* op=64 "))).size(), kHandsPlayed)
            << trace.filter(QRegularExpression(QStringLiteral("^IN seat=0 "))).join(QLatin1Char('\n')).toStdString();
    }
    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, NextHandEndToEnd,
    ::testing::Values(
        NextHandCase{"ready_wait_1", false, 1, Between::ServerWaits, true},
        NextHandCase{"ready_wait_1_hosted", true, 1, Between::ServerWaits, true},
        NextHandCase{"ready_marks_lost", false, 1, Between::MarksLost, true},
        NextHandCase{"ready_wait_3", false, 3, Between::ServerWaits, true},
        // The hosted client's 3 s and the server's run out together.
        NextHandCase{"ready_wait_3_hosted", true, 3, Between::ServerWaits, false},
        NextHandCase{"ready_wait_8", false, 8, Between::ServerWaits, true},
        // The hosted client readies first: the wait ends as it always did.
        NextHandCase{"ready_wait_8_hosted", true, 8, Between::ServerWaits, false},
        // The lost seat's ready wait runs out while its link is down.
        NextHandCase{"link_lost", false, 1, Between::LinkLost, true},
        NextHandCase{"link_lost_hosted", true, 1, Between::LinkLost, true},
        NextHandCase{"round_ends_after_the_start", false, 1, Between::RoundEndsAfterTheStart, true},
        NextHandCase{"round_ends_after_the_start_hosted", true, 1, Between::RoundEndsAfterTheStart, true},
        NextHandCase{"deal_during_the_boxes_kong", false, 1, Between::DealDuringTheBoxes, true,
                     "single_kong.preset"},
        NextHandCase{"deal_during_the_boxes_kong_hosted", true, 1, Between::DealDuringTheBoxes, true,
                     "single_kong.preset"}),
    CaseName{});
