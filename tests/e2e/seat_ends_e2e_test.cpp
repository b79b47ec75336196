// The built client, hosted, at the table server through a relay, loses its
// link right behind the status that ends its seat: after the first hand the
// player lacks gold (--short-of-gold 0), or the robot of seat 1 quits and
// the game is over (--robot-quits 1). The relay holds the server's frames
// from the hand's settlement on and lets them go with the status behind
// them, then hangs up: the client finds its link lost (and starts its
// reconnect) before it reads the status from its receive ring. The status
// ends the reconnect with the seat: the player reads the notice that tells
// why, and no reconnect reaches the server, whose refusal would put
// 重连服务器失败，退出后请重新入座！ in its place and end the client.
#include "support/case_name.h"
#include "support/processes.h"
#include "relay.h"
#include "screen_client.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct SeatEndRow {
    const char* name;
    QStringList option; // what the table server does after the first hand
    const char* status; // the status in the server's trace
    const char* notice; // the notice window's text
};
void PrintTo(const SeatEndRow& r, std::ostream* os) { *os << r.name; }

class SeatEndsAsTheLinkDrops : public ::testing::TestWithParam<SeatEndRow> {};

} // namespace

TEST_P(SeatEndsAsTheLinkDrops, ThePlayerReadsWhyAndNoReconnectFollows)
{
    const SeatEndRow& row = GetParam();
    QStringList args{QStringLiteral("--port"),        QStringLiteral("0"),   QStringLiteral("--hands"),
                     QStringLiteral("3"),             QStringLiteral("--robot-wait"), QStringLiteral("0"),
                     QStringLiteral("--robot-delay"), QStringLiteral("300"), QStringLiteral("--countdown"),
                     QStringLiteral("2"),             QStringLiteral("--hand-draws"), QStringLiteral("4"),
                     QStringLiteral("--ready-wait"),  QStringLiteral("3"),   QStringLiteral("--seed"),
                     QStringLiteral("11"),            QStringLiteral("--trace")};
    args << row.option;
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM), args, QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty()) << LastLines(server);
    Relay relay(static_cast<quint16>(port.toUInt()));
    ASSERT_TRUE(relay.Listening());
    // The first hand's settlement and all after it wait in the relay.
    relay.HoldFromKind(17);

    QTemporaryDir runtime;
    const std::unique_ptr<Program> lobbyRun =
        LobbyWithAlice(QString::number(relay.Port()), true, TracingClientEnvironment(runtime));
    Program& lobby = *lobbyRun;
    const auto tail = [&] { return LastLines(server, 40) + "\n--- lobby and client:\n" + LastLines(lobby, 30); };
    const auto serverLine = [&](const QString& pattern, int from = 0) {
        return LineIndex(server.Lines(), QRegularExpression(pattern), from);
    };

    // The status goes out behind the hand's end, and waits with it.
    ASSERT_TRUE(WaitWhileTheClientRuns(
        lobby, [&] { return serverLine(QString::fromUtf8(row.status)) >= 0 && relay.Holds(16); }, 120000))
        << tail();
    const int hungUp = static_cast<int>(server.Lines().size());
    const int shownBefore = static_cast<int>(lobby.Lines().size());
    relay.ReleaseAndHangUp();

    // The player reads why the seat ended.
    const QString notice = QStringLiteral("^notice window shown: ") + QString::fromUtf8(row.notice) + QLatin1Char('$');
    ASSERT_TRUE(WaitWhileTheClientRuns(
        lobby, [&] { return LineIndex(lobby.Lines(), QRegularExpression(notice), shownBefore) >= 0; }, 30000))
        << tail();

    // Two of the reconnect's periods (its first attempt would come 4 s
    // after the loss, the next 3 s later): no connection reaches the relay,
    // no reconnect frame the server, and no box ends the client.
    const QRegularExpression box(QStringLiteral("^message box: "));
    const auto goesOn = [&] {
        return relay.Connections() > 1 || serverLine(QStringLiteral("^IN seat=\\S+ kind=28 "), hungUp) >= 0 ||
               LineIndex(lobby.Lines(), box, shownBefore) >= 0 || ClientGone(lobby);
    };
    EXPECT_FALSE(WaitFor(goesOn, 8000)) << "the reconnect went on behind the notice\n" << tail();
    EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << tail();
    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
}

INSTANTIATE_TEST_SUITE_P(
    FirstHand, SeatEndsAsTheLinkDrops,
    ::testing::Values(SeatEndRow{"ShortOfGold",
                                 {QStringLiteral("--short-of-gold"), QStringLiteral("0")},
                                 "^OUT seat=0 kind=16 .* status sub=3 ",
                                 "您的金币不够，请领取低保或充值后继续游戏！"},
                      SeatEndRow{"ARobotQuits",
                                 {QStringLiteral("--robot-quits"), QStringLiteral("1")},
                                 "^OUT seat=0 kind=16 .* status sub=1 ",
                                 "玩家\\S+,退出了游戏！游戏结束！"}),
    CaseName{});
