// The built client in hosted play against the table server's small match:
// after the announcement and the download of the document it is given the
// match list, its sign-ups, the server clock and the lead of the automatic
// sign-up; its match clock signs it up by itself shortly before the start;
// it plays the session's two hands, is sent its places, the next session,
// its result, the end and the champion, takes every one of these frames and
// plays on to the end of the game. About a minute and a half.
#include "support/processes.h"
#include "screen_client.h"
#include "x_screen.h"

#include "match/match_panel.h"
#include "platform/gbk.h"
#include "session/startup.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// One row of a ranking: place, nickname, points.
struct RankingRow {
    int place = 0;
    QString name;
    int points = 0;
    bool operator==(const RankingRow&) const = default;
};

std::string Text(const std::vector<RankingRow>& rows)
{
    QStringList out;
    for (const RankingRow& r : rows)
        out << QStringLiteral("%1 %2 %3").arg(r.place).arg(r.name).arg(r.points);
    return out.join(QStringLiteral(", ")).toStdString();
}

// The rows of a ranking in the table server's trace, "... rows=P:NAME:POINTS,..."
// (a ranking frame, or "ranking=" of the note at a session's end), the GBK
// names with their bytes outside printable ASCII written \xNN.
std::vector<RankingRow> ServerRows(const QString& line)
{
    std::vector<RankingRow> rows;
    const qsizetype at = line.indexOf(QStringLiteral(" rows="));
    if (at < 0)
        return rows;
    for (const QString& item : line.mid(at + 6).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        if (parts.size() < 3)
            return {};
        QByteArray name;
        const QString escaped = parts.mid(1, parts.size() - 2).join(QLatin1Char(':'));
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            if (escaped.mid(i, 2) == QStringLiteral("\\x") && i + 4 <= escaped.size()) {
                name += static_cast<char>(escaped.mid(i + 2, 2).toInt(nullptr, 16));
                i += 3;
            } else {
                name += escaped.at(i).toLatin1();
            }
        }
        rows.push_back({parts.first().toInt(), platform::gbk::Decode(name), parts.last().toInt()});
    }
    return rows;
}

// The client's trace of its ranking panel: "ranking panel: BOX | 名次 昵称
// 积分 | P NAME POINTS | ...": the box beside the board, and the rows.
std::pair<QString, std::vector<RankingRow>> ShownRanking(const QString& line)
{
    QStringList parts = line.mid(line.indexOf(QStringLiteral(": ")) + 2).split(QStringLiteral(" | "));
    const QString box = parts.takeFirst();
    std::vector<RankingRow> rows;
    if (!parts.isEmpty() && parts.first() == QStringLiteral("名次 昵称 积分"))
        parts.removeFirst();
    for (const QString& part : parts) {
        const QStringList f = part.split(QLatin1Char(' '));
        if (f.size() >= 3)
            rows.push_back({f.first().toInt(), f.mid(1, f.size() - 2).join(QLatin1Char(' ')), f.last().toInt()});
    }
    return {box, rows};
}

} // namespace

TEST(MatchSessionEndToEnd, TheClientTakesAWholeMatchSessionAndPlaysOn)
{
    QTemporaryDir runtime;
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--seed"), QStringLiteral("34"),
                    QStringLiteral("--hands"), QStringLiteral("2"), QStringLiteral("--robot-wait"), QStringLiteral("0"),
                    QStringLiteral("--robot-delay"), QStringLiteral("0"), QStringLiteral("--countdown"),
                    QStringLiteral("2"), QStringLiteral("--match-info"), QStringLiteral(TABLESERVER_MATCH_INFO),
                    QStringLiteral("--match"), QStringLiteral("--match-lead"), QStringLiteral("10"),
                    QStringLiteral("--match-auto-sign"), QStringLiteral("6"),
                    QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("match-info document http://127.0.0.1:"), 30000));
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());

    // Field 11 = 1: hosted play, so the client plays its hands itself.
    const QString line = QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$1$E2E Lobby$Table$0$0$").arg(port);
    const std::unique_ptr<Program> lobbyRun = LobbyWithClient(line, IsolatedEnvironment(runtime));
    Program& lobby = *lobbyRun;

    const bool finished = server.WaitForExit(180000);
    const QStringList trace = server.Lines();
    lobby.Write("quit\n");
    lobby.WaitForExit(30000);
    ASSERT_TRUE(finished) << trace.mid(std::max<qsizetype>(0, trace.size() - 40)).join('\n').toStdString();

    // The match frames the client was sent, in order, up to the game's end.
    QStringList sent;
    static const QRegularExpression kOut(QStringLiteral("^OUT seat=0 kind=(\\d+) "));
    for (const QString& l : trace) {
        if (l.contains(QStringLiteral("game over")))
            break;
        for (const char* failure : {"refused", "dropped", "connection lost", "disconnected"})
            EXPECT_FALSE(l.contains(QLatin1String(failure))) << l.toStdString();
        const QRegularExpressionMatch m = kOut.match(l);
        if (m.hasMatch() && m.captured(1).toInt() >= 72 && m.captured(1).toInt() <= 99)
            sent << m.captured(1);
    }
    EXPECT_TRUE(server.Lines().join('\n').contains(QStringLiteral("NOTE seat=- http GET /matches.xml")));
    // The announcement, then list, sign-ups, clock and the sign-up lead; the
    // client's own sign-up is answered; the start with the ranking, its
    // place and the next session, the ranking and a place after the first
    // hand, then the final ranking, the result, the end and the champion.
    const QString order = sent.join(',');
    EXPECT_TRUE(order.startsWith(QStringLiteral("80,82,74,81,90,"))) << order.toStdString();
    EXPECT_TRUE(order.contains(QStringLiteral("72,87"))) << order.toStdString();
    EXPECT_TRUE(order.contains(QStringLiteral("75,79,77,83"))) << order.toStdString();
    EXPECT_TRUE(order.endsWith(QStringLiteral(",79,78,75,89"))) << order.toStdString();
    // The sign-up came from the client, once, before the start (indexOf
    // matches whole lines).
    const qsizetype signUp = trace.indexOf(QRegularExpression(QStringLiteral("^IN seat=0 kind=72 .*match-sign id=101.*")));
    const qsizetype start = trace.indexOf(QRegularExpression(QStringLiteral("^OUT seat=0 kind=75 .*")));
    EXPECT_GE(signUp, 0);
    EXPECT_LT(signUp, start);
    EXPECT_EQ(trace.filter(QRegularExpression(QStringLiteral("^IN seat=0 kind=72 "))).size(), 1);
}

// The ranking as the player finds it once the session is over: the client on
// a screen of its own signs up by itself, plays the session's two hands
// (hosted), and after its result the player clicks 排名. The board shows the
// session's final standings (the server's last ranking, sent with the
// result), not its start, and the box beside it agrees: the player's place
// out of the players, its points, and the points behind the leader.
TEST(MatchSessionEndToEnd, TheRankingOpenedAfterTheSessionShowsItsFinalStandings)
{
    QPoint rankingButton;
    {
        TableClient probe;
        session::SizeWindow(probe.c, QSize(1024, 768));
        window::LayoutTableControls(probe.c);
        match::BuildMatchPanel(probe.c);
        rankingButton = probe.f.pic1->pos() + CentreOf(probe.f.ImgShowSort);
    }
    XScreen screen;
    ASSERT_TRUE(screen.Start(QSize(1024, 768), 30000)) << screen.Lines();
    QTemporaryDir runtime;
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--seed"), QStringLiteral("34"),
                    QStringLiteral("--robot-wait"), QStringLiteral("0"), QStringLiteral("--robot-delay"),
                    QStringLiteral("0"), QStringLiteral("--countdown"), QStringLiteral("2"),
                    QStringLiteral("--match-info"), QStringLiteral(TABLESERVER_MATCH_INFO), QStringLiteral("--match"),
                    QStringLiteral("--match-lead"), QStringLiteral("10"), QStringLiteral("--match-auto-sign"),
                    QStringLiteral("6"), QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(server.WaitForLine(QStringLiteral("match-info document http://127.0.0.1:"), 30000));
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty());

    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), screen.Name());
    env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
    // Field 11 = 1: hosted play, so the client plays its hands itself.
    const std::unique_ptr<Program> lobbyRun = LobbyWithClient(
        QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$1$E2E Lobby$Table$0$0$").arg(port), env);
    Program& lobby = *lobbyRun;
    const auto tail = [&] { return LastLines(server, 40) + "\n" + LastLines(lobby, 20); };
    const auto seen = [&](const QString& pattern, int from = 0) {
        return LineIndex(server.Lines(), QRegularExpression(pattern), from);
    };

    // The session's two hands, its result, its end and its champion.
    const QString result = QStringLiteral("^OUT seat=0 kind=78 ");
    ASSERT_TRUE(WaitFor([&] { return seen(result) >= 0; }, 240000)) << tail();
    ASSERT_TRUE(WaitFor([&] { return seen(QStringLiteral("^OUT seat=0 kind=89 "), seen(result)) >= 0; }, 30000))
        << tail();
    // The session's final standings, as the server notes them at its end:
    // the note comes after the frames of the end, so the test waits for it,
    // and for the whole line (a line is whole once another follows it).
    const QRegularExpression ended(QStringLiteral("^NOTE seat=- match session ended "));
    const auto endedLine = [&](const QStringList& lines) {
        const int i = LineIndex(lines, ended);
        return i >= 0 && i + 1 < lines.size() ? i : -1;
    };
    ASSERT_TRUE(WaitFor([&] { return endedLine(server.Lines()) >= 0; }, 30000)) << tail();
    const QStringList trace = server.Lines();
    const int resultAt = LineIndex(trace, QRegularExpression(result));
    const int endedAt = endedLine(trace);
    ASSERT_GE(endedAt, 0) << tail();
    const std::vector<RankingRow> standings =
        ServerRows(QString(trace[endedAt]).replace(QStringLiteral(" ranking="), QStringLiteral(" rows=")));
    ASSERT_EQ(standings.size(), 4u) << trace[endedAt].toStdString();
    ASSERT_NE(standings.front().points, standings.back().points)
        << "the seed's hands moved no points: the test cannot tell the final ranking from the start";
    const QRegularExpressionMatch own =
        QRegularExpression(QStringLiteral(" place=(\\d+) points=(\\d+)")).match(trace[resultAt]);
    ASSERT_TRUE(own.hasMatch()) << trace[resultAt].toStdString();
    const int place = own.captured(1).toInt();
    const int points = own.captured(2).toInt();
    ASSERT_GE(place, 1);
    ASSERT_LE(place, 4);
    EXPECT_EQ(standings[static_cast<std::size_t>(place - 1)], (RankingRow{place, QStringLiteral("alice"), points}));

    // The client has taken the end and the champion: it shows the
    // champion's lines (it reads the server's frames in their order, a while
    // after the server sent them).
    ASSERT_TRUE(lobby.WaitForLine(QStringLiteral("下一场比赛开始接受报名!"), 60000)) << tail();

    // The player clicks 排名: the panel grows open and shows its board.
    std::optional<QRect> table;
    ASSERT_TRUE(WaitFor([&] { return (table = screen.MappedWindow(QStringLiteral("Table"))).has_value(); }, 30000))
        << tail();
    const auto shown = [&] { return lobby.Lines().filter(QStringLiteral("ranking panel: ")); };
    const bool opened = WaitFor(
        [&] {
            if (shown().isEmpty())
                screen.Click(table->topLeft() + rankingButton);
            return WaitFor([&] { return !shown().isEmpty(); }, 5000);
        },
        60000);
    ASSERT_TRUE(opened) << tail();
    // The board is drawn once the panel has grown open.
    WaitFor([&] { return shown().last().contains(QStringLiteral("名次")); }, 5000);
    const auto [box, rows] = ShownRanking(shown().last());
    // What the server sent the player of its places and rankings, for a failure.
    const std::string sent = server.Lines()
                                 .filter(QRegularExpression(QStringLiteral("^OUT seat=0 kind=7[5789] ")))
                                 .join('\n')
                                 .toStdString();
    EXPECT_EQ(Text(rows), Text(standings)) << sent << "\n" << shown().join('\n').toStdString();
    const int behind = place == 1 ? 0 : standings.front().points - points;
    EXPECT_EQ(box, QStringLiteral("%1/4 %2 %3").arg(place).arg(points).arg(behind));

    for (const QString& l : server.Lines())
        for (const char* failure : {"refused", "connection lost", "disconnected"})
            EXPECT_FALSE(l.contains(QLatin1String(failure))) << l.toStdString();
    lobby.Write("quit\n");
    lobby.WaitForExit(30000);
}
