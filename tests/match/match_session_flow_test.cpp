// A whole match session between the client's match code and the table
// server's match, in one process: the server's frames go to the client's
// handler, the client's commands (sign-up, time and ranking requests) leave
// through its own send path to the server.
#include "match_fixture.h"

#include "chat/talk_form.h"
#include "core/rings.h"
#include "match/match_list_page.h"
#include "match/match_panel.h"
#include "match/match_results.h"
#include "match/time_texts.h"
#include "table.h"

#include <QFile>

namespace {

constexpr int64_t kEpoch = 1'800'000'000;
constexpr int32_t kMatchId = 101;

struct MatchSessionFlow : match_testing::MatchFixture {
    tableserver::Table table{[] {
        tableserver::TableConfig t;
        t.seed = 7;
        t.match.on = true;
        t.match.epochAtZero = kEpoch;
        t.match.signUpSeconds = 20;
        return t;
    }()};
    int64_t now = 0;
    std::vector<int> kinds; // the match kinds the client was given

    MatchSessionFlow()
    {
        match::MatchState& m = c.match;
        QFile doc(QStringLiteral(TABLESERVER_MATCH_INFO));
        EXPECT_TRUE(doc.open(QIODevice::ReadOnly));
        EXPECT_EQ(match::ReadMatchDocument(doc.readAll(), 1, m.tables), match::DocumentResult::Loaded);
        m.MatchInfoMd5 = QStringLiteral("announced");
        m.MatchInfoUrl = QStringLiteral("http://127.0.0.1/matches.xml");
        m.MatchDataReady = -1;
        // The list page is not drawn here: the panel counts as ready.
        m.MatchPanelReady = -1;
        m.RoomMatchMode = 2;
        c.game.UserInfos[0].Nickname = QStringLiteral("me");
    }

    void Deliver()
    {
        for (const tableserver::Outgoing& o : table.TakeOutgoing()) {
            if (o.seat != 0)
                continue;
            const int kind = o.frame[protocol::frame_byte::Kind];
            if (kind == protocol::MsgLoginReply) {
                c.core.EchoToken = {o.frame[260], o.frame[261]};
            } else if (protocol::IsMatchKind(kind)) {
                kinds.push_back(kind);
                match::HandleMatchFrame(c, o.frame);
                if (kind == protocol::MsgMatchList)
                    c.match.MatchInstances.at(1).TypeIndex = match::FindMatchType(c.match.tables.MatchTypes, kMatchId);
            }
        }
    }

    // What the client queued goes to the server.
    void Send()
    {
        while (c.core.SendRing.HasFrame()) {
            protocol::GameFrame f;
            std::copy_n(c.core.SendRing.FrontFrame(), protocol::kFrameSize, f.begin());
            c.core.SendRing.PopFrame();
            table.ClientFrame(0, f, now);
        }
        Deliver();
    }

    // Runs the table until `done` holds, the server acting for the silent client.
    template <typename Done>
    bool RunUntil(Done done)
    {
        for (int i = 0; i < 20000 && !done(); ++i) {
            const std::optional<int64_t> next = table.NextDeadline();
            now = next ? std::max(now + 1, *next) : now + 1000;
            table.Advance(now);
            Deliver();
        }
        return done();
    }

    match::MatchInstance& In() { return c.match.MatchInstances.at(1); }
    QString History() const
    {
        QString all;
        for (int i = 0; i < c.Talk->Text1->ListCount(); ++i)
            all += c.Talk->Text1->List(i);
        return all;
    }
};

} // namespace

TEST_F(MatchSessionFlow, SignUpPlayRankAndSeeTheChampion)
{
    ASSERT_EQ(table.Login("me", 0).seat, 0);
    Deliver();
    EXPECT_EQ(kinds, (std::vector<int>{82, 74, 81}));
    ASSERT_EQ(match::CountOf(c.match.MatchInstances), 1);
    const QString first = In().StartText;
    EXPECT_EQ(first, match::TimeNumToStr(static_cast<int32_t>(kEpoch + 20), 1, 2));
    EXPECT_EQ(c.match.ServerClock, static_cast<uint32_t>(kEpoch));

    match::SendMatchSign(c, kMatchId);
    Send();
    EXPECT_EQ(In().SignedUp, 1);
    EXPECT_EQ(In().SignCount, 1);
    EXPECT_TRUE(History().contains(QStringLiteral("报名(") + first + QStringLiteral(")：报名成功，请准时参赛")));
    EXPECT_FALSE(In().Prizes.front().place.isEmpty()); // the prize rows of the match type

    now = 5000;
    match::SendMatchTimeRequest(c);
    ASSERT_NE(c.match.TimeRequestTick, 0u);
    Send();
    EXPECT_EQ(c.match.ServerClock, static_cast<uint32_t>(kEpoch + 5));
    EXPECT_EQ(c.match.TimeRequestTick, 0u);

    // The session starts: the player is in it.
    ASSERT_TRUE(RunUntil([&] { return In().SessionState == 1; }));
    // The next session, announced with the start, waits while this one runs.
    ASSERT_TRUE(RunUntil([&] { return !In().NextStartText.isEmpty(); }));
    EXPECT_EQ(In().StartText, first);
    EXPECT_EQ(c.match.LastStartEndState, 0);
    EXPECT_TRUE(c.MainForm->ImgShowSort.Visible);
    EXPECT_TRUE(History().contains(first + QStringLiteral("比赛开始了！")));

    // A ranking of the four players, the client among them.
    match::SendSortRequest(c, kMatchId);
    Send();
    ASSERT_EQ(In().SortEntries.size(), 5u);
    EXPECT_GE(In().Place, 1);
    EXPECT_EQ(In().SortEntries[static_cast<std::size_t>(In().Place)].nickname, QStringLiteral("me"));

    // Two hands later it ends; the next session becomes current, the
    // champion is named.
    ASSERT_TRUE(RunUntil([&] { return table.Match().Sessions() == 1; }));
    EXPECT_EQ(In().LastStartText, first);
    EXPECT_FALSE(In().StartText.isEmpty());
    EXPECT_NE(In().StartText, first);
    EXPECT_EQ(In().SignedUp, 0);
    EXPECT_EQ(In().ChampionKnown, -1);
    EXPECT_EQ(In().ChampionStartText, first);
    EXPECT_TRUE(History().contains(first + QStringLiteral("比赛结束了！")));
    EXPECT_TRUE(History().contains(QStringLiteral("冠军(") + first + QStringLiteral(")：")));
    const std::vector<int> ending(kinds.end() - 3, kinds.end());
    EXPECT_EQ(ending, (std::vector<int>{78, 75, 89}));
    // The list holds the next session and the result row of the last one.
    EXPECT_EQ(match::CountOf(c.match.MatchList), 2);
}

// The session as a player with the list open sees it: the ranking counts the
// robots that play it, the next session lies past this one's time, and at
// the end the result card stands over the result row until the next session
// starts, a sign-up lead later.
TEST_F(MatchSessionFlow, TheResultStaysListedUntilTheNextSessionStarts)
{
    window::MainForm& f = *c.MainForm;
    match::BuildMatchPanel(c);
    ASSERT_EQ(table.Login("me", 0).seat, 0);
    Deliver();
    match::SendMatchSign(c, kMatchId);
    Send();
    int16_t page = 1;
    ASSERT_TRUE(match::InitCurMatchShow(c, page));
    f.Pic_matchDetail->SetVisible(true);

    ASSERT_TRUE(RunUntil([&] { return In().SessionState == 1; }));
    EXPECT_EQ(In().SignCount, 4);
    ASSERT_GE(In().Place, 1);
    EXPECT_EQ(f.LblSortInfo[0].Caption, QString::number(In().Place) + QStringLiteral("/4"));
    // The length the list and the ranking count down is the server's, and
    // the next session starts a lead past it.
    EXPECT_EQ(In().Duration, tableserver::MatchConfig{}.duration);
    const auto moment = [&](const QString& text) { return match::TimeTextMoment(text, c.match.ServerClock).value_or(0); };
    const QString first = In().StartText;
    ASSERT_FALSE(In().NextStartText.isEmpty());
    EXPECT_EQ(moment(In().NextStartText), moment(first) + In().Duration + 20);

    ASSERT_TRUE(RunUntil([&] { return table.Match().Sessions() == 1; }));
    const int64_t endedAt = now;
    ASSERT_TRUE(f.LMatchShow->Visible());
    EXPECT_EQ(f.LblInfoLMatch[1].Caption, first);
    EXPECT_EQ(f.LblInfoLMatch[2].Caption, QStringLiteral("已结束"));
    EXPECT_EQ(f.LblInfoLMatch[3].Caption, QStringLiteral("第") + QString::number(In().Place) + QStringLiteral("名"));
    EXPECT_FALSE(f.LblInfoLMatch[4].Caption.isEmpty());
    EXPECT_EQ(f.LblInfoLMatch[5].Caption, In().ChampionName);

    // Nothing takes it away before the next session starts.
    ASSERT_TRUE(RunUntil([&] { return !f.LMatchShow->Visible(); }));
    EXPECT_GE(now - endedAt, 20'000);
    EXPECT_EQ(table.Match().CurrentStage(), tableserver::MatchRun::Stage::Running);
}

// The ranking the player opens once the session is over is its final one:
// the server sends the final rows before the result, while the session is
// still the client's current one, so neither the refresh (gone with the
// result) nor a request is needed to bring it up to date. The box beside
// it agrees with the rows.
TEST_F(MatchSessionFlow, TheRankingOpenedAfterTheSessionIsItsFinalOne)
{
    window::MainForm& f = *c.MainForm;
    match::BuildMatchPanel(c);
    ASSERT_EQ(table.Login("me", 0).seat, 0);
    Deliver();
    match::SendMatchSign(c, kMatchId);
    Send();

    // At the start every player of the session stands at 1000.
    ASSERT_TRUE(RunUntil([&] { return In().SessionState == 1; }));
    ASSERT_EQ(In().SortEntries.size(), 5u);
    for (std::size_t p = 1; p <= 4; ++p)
        EXPECT_EQ(In().SortEntries[p].points, 1000);

    ASSERT_TRUE(RunUntil([&] { return table.Match().Sessions() == 1; }));
    const std::vector<tableserver::MatchEntrant>& standings = table.Match().LastRanking();
    ASSERT_EQ(standings.size(), 4u);
    ASSERT_NE(standings.front().points, standings.back().points) << "a session whose hands moved no points";
    const std::vector<int> ending(kinds.end() - 4, kinds.end());
    EXPECT_EQ(ending, (std::vector<int>{79, 78, 75, 89}));

    match::ImgShowSort_MouseDown(c);
    ASSERT_FALSE(f.Pic_sortDetail->isHidden());
    EXPECT_FALSE(f.ImgRefresh.Visible);
    EXPECT_EQ(c.match.SortRequestTick, 0u);
    // The board: its header, then the four players as the session ended.
    const std::vector<match::PrintedText>& board = c.match.SortPrint.Lines;
    ASSERT_EQ(board.size(), 3u + 3u * 4u);
    int ownPlace = 0;
    for (std::size_t p = 1; p <= 4; ++p) {
        const tableserver::MatchEntrant& e = standings[p - 1];
        const QString name = platform::gbk::Decode(QByteArray::fromStdString(e.nickname));
        EXPECT_EQ(board[3 * p].text, QString::number(p));
        EXPECT_EQ(board[3 * p + 1].text, name);
        EXPECT_EQ(board[3 * p + 2].text, QString::number(e.points));
        if (name == QStringLiteral("me"))
            ownPlace = static_cast<int>(p);
    }
    ASSERT_GT(ownPlace, 0);
    const int32_t own = standings[static_cast<std::size_t>(ownPlace - 1)].points;
    EXPECT_EQ(f.LblSortInfo[0].Caption, QString::number(ownPlace) + QStringLiteral("/4"));
    EXPECT_EQ(f.LblSortInfo[1].Caption, QString::number(own));
    EXPECT_EQ(f.LblSortInfo[2].Caption, QString::number(ownPlace == 1 ? 0 : standings.front().points - own));
}
