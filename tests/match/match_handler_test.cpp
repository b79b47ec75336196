// The match frames as the handler takes them: sign-ups, sessions, places and
// rankings, the server clock, gold and notices, and the frames it refuses.
#include "match_fixture.h"

#include "chat/talk_form.h"
#include "core/messages.h"
#include "dispatch/dispatcher.h"
#include "match/match_handlers.h"
#include "match/match_list_page.h"
#include "match/match_panel.h"
#include "platform/controls.h"
#include "widgets/marquee.h"

#include <QDateTime>
#include <QTimeZone>
#include <functional>

using protocol::GameFrame;

namespace {

// A match frame built field by field, little-endian.
struct F {
    // Zero-initialised, so every byte that N, B or T does not write reads as 0. Tests rely on this
    // for fields they leave out, such as the confirmation byte of an unconfirmed sign-up.
    GameFrame f{};
    // Byte 3 carries the frame kind. MalformedFramesTakeTheDispatchersFailurePath reads it back
    // through f[3] to build the expected dialog text.
    explicit F(int kind) { f[3] = static_cast<uint8_t>(kind); }
    // Writes the low `bytes` bytes of v starting at offset `at`, least significant first. For
    // example, N(29, 20, 2) puts 0x14 at 29 and 0x00 at 30. It returns *this so fields chain in
    // offset order; callers choose offsets inside the frame.
    F& N(int at, uint64_t v, int bytes = 4)
    {
        // Shifting by 8*i brings byte i of v down, and the uint8_t cast keeps only those 8 bits.
        for (int i = 0; i < bytes; ++i)
            f[static_cast<std::size_t>(at + i)] = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    // A one-byte field, such as a count, a state or a confirmation flag.
    F& B(int at, int v) { return N(at, static_cast<uint64_t>(v), 1); }
    // Copies the GBK bytes of the text with no terminator and no width limit. The zero-filled
    // frame supplies the end, so a name must stay short enough not to run into the next field
    // (ranking names sit in the 32 bytes before their points).
    F& T(int at, const QString& text)
    {
        // Each Chinese character in these tests encodes as two bytes in GBK.
        const QByteArray b = platform::gbk::Encode(text);
        std::copy(b.begin(), b.end(), f.begin() + at);
        return *this;
    }
    // Lets an F be passed straight to Take or used to initialise a GameFrame in the case tables
    // below.
    operator const GameFrame&() const { return f; }
};

// The one instance id the tests list. Its decimal text "7" is what the ranking list's Tag must
// show.
constexpr int32_t kId = 7;

// Seconds of a time of day on 2026-03-04 (UTC).
int32_t Day(int h, int m, int s = 0)
{
    // Built in UTC so the expected "hh:mm:ss" texts do not depend on the machine's zone. Day(23,
    // 59) + 120 is 00:01 of the following day, which the midnight tests use.
    return static_cast<int32_t>(QDateTime(QDate(2026, 3, 4), QTime(h, m, s), QTimeZone::utc()).toSecsSinceEpoch());
}

struct MatchHandler : match_testing::MatchFixture {
    // A reference to the client's match state, so fields set through m are the ones
    // HandleMatchFrame reads.
    match::MatchState& m = c.match;

    MatchHandler()
    {
        m.RoomMatchMode = 1; // "hh:mm:ss" texts
        // A non-empty MD5 and URL stand for an announced document.
        // StatesWithoutTheDocumentAreIgnoredOrTakeTheMatchesOff clears the MD5 to show the other
        // branch.
        m.MatchInfoMd5 = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
        m.MatchInfoUrl = QStringLiteral("http://127.0.0.1/matches.xml");
        // These flags use -1 for set and 0 for clear, and tests read them as booleans (any
        // non-zero is true).
        m.MatchDataReady = m.MatchPanelReady = -1;
        match::MatchType t;
        t.id = kId;
        t.na = QStringLiteral("周赛");
        // Each row holds a place label, the prize text and an empty third column. A result at
        // place 3 must match the second row and give its "500金币".
        t.PrizeRows = {{QStringLiteral("第1名"), QStringLiteral("1000金币"), QString()},
                       {QStringLiteral("第2-3名"), QStringLiteral("500金币"), QString()},
                       {QStringLiteral("第4-10名"), QStringLiteral("100金币"), QString()}};
        // The tests read this type back as MatchTypes[1], for example to copy its PrizeRows into
        // an instance.
        m.tables.MatchTypes.push_back(t);
    }

    // Calls the match handler directly, skipping frame reading and dispatch. The failure-path
    // tests instead go through ReadMsg and DispatchServerMsg on a fresh client.
    void Take(const GameFrame& f) { match::HandleMatchFrame(c, f); }

    // Kind 82 with one instance of id 7 starting at `start`.
    void List(int32_t start, int32_t duration = 1800)
    {
        // Kind 82 layout: byte 16 is the entry count, then 14-byte entries made of id (4 bytes),
        // start (4), duration (4) and prize base (2). So the first entry spans 17..30 and a second
        // would begin at 31.
        Take(F(82).B(16, 1).N(17, kId).N(21, static_cast<uint32_t>(start)).N(25, static_cast<uint32_t>(duration)).N(29, 20, 2));
        // Points the listed instance at the type read as MatchTypes[1], whose prize rows the
        // result and end tests use.
        m.MatchInstances[1].TypeIndex = 1;
    }
    // at() throws if slot 1 is missing, so a test fails loudly rather than reading a default
    // instance.
    match::MatchInstance& In() { return m.MatchInstances.at(1); }

    // Joins every line of the talk form's first list with no separator, so the checks below are
    // substring searches over the whole history.
    QString History() const
    {
        QString all;
        for (int i = 0; i < c.Talk->Text1->ListCount(); ++i)
            all += c.Talk->Text1->List(i);
        return all;
    }
};

} // namespace

TEST_F(MatchHandler, TheListReplacesTheInstances)
{
    // Two entries, the second starting at offset 31. Its start 0x80000000 is negative when read as
    // a signed 32-bit value, and the test expects such an entry to get no start text.
    Take(F(82).B(16, 2).N(17, kId).N(21, static_cast<uint32_t>(Day(20, 0))).N(25, 3661).N(29, 30, 2)
             .N(31, 9).N(35, 0x80000000u).N(39, 60));
    ASSERT_EQ(match::CountOf(m.MatchInstances), 2);
    EXPECT_EQ(In().StartText, QStringLiteral("20:00:00"));
    // 3661 seconds is 3600 + 60 + 1, so the text is one hour, one minute and one second.
    EXPECT_EQ(In().DurationText, QStringLiteral("1小时1分1秒"));
    EXPECT_EQ(In().PrizeBase, 30);
    // After a list, SortEntries holds a single entry. The ranking tests show entries are indexed
    // by place, so place p is entry p and slot 0 is this one.
    EXPECT_EQ(In().SortEntries.size(), 1u);
    EXPECT_EQ(m.MatchInstances[2].StartText, QString()); // no start: not listed
}

TEST_F(MatchHandler, AListWithoutEntriesHidesTheButtons)
{
    List(Day(20, 0));
    ButtonsOn();
    // A count of 0 with no entries. The instance keeps its id, but the buttons go off and all
    // three readiness flags clear.
    Take(F(82).B(16, 0));
    EXPECT_EQ(In().Id, kId);
    EXPECT_TRUE(ButtonsOff());
    EXPECT_FALSE(m.MatchDataReady || m.MatchPanelReady || m.MatchInfoDownloading);
}

TEST_F(MatchHandler, ASignUpForTheCurrentSessionCountsAndShowsItsLine)
{
    List(Day(20, 0));
    // Advances the clock so the sign-up's stamp in SignTick comes from a non-zero tick.
    t.clock.Advance(5000);
    // Kind 72 layout: id at 16, session start at 20, confirmation byte at 24, sign count at 25 (2
    // bytes), a 4-byte field at 27, and the reply text from 31.
    Take(F(72).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).B(24, 1).N(25, 48, 2).N(27, 3).T(31, QStringLiteral("报名成功")));
    EXPECT_EQ(In().SignCount, 48);
    EXPECT_EQ(In().SignedUp, 1);
    EXPECT_NE(In().SignTick, 0u);
    EXPECT_TRUE(History().contains(QStringLiteral("报名(20:00:00)：报名成功")));
    ASSERT_EQ(match::CountOf(m.MatchList), 1);
}

TEST_F(MatchHandler, ASignUpForTheNextSessionMakesItCurrentOnce)
{
    List(Day(20, 0));
    In().NextStartText = QStringLiteral("21:00:00");
    In().NextDuration = 600;
    In().NextDurationText = QStringLiteral("10分");
    // The start matches the prepared NextStartText rather than the current 20:00, so the next
    // session's fields move into the current ones.
    Take(F(72).N(16, kId).N(20, static_cast<uint32_t>(Day(21, 0))).B(24, 1).N(25, 5, 2));
    EXPECT_EQ(In().StartText, QStringLiteral("21:00:00"));
    EXPECT_EQ(In().SignedUp, 1);
    EXPECT_EQ(In().SessionState, 0);
    EXPECT_EQ(In().SignCount, 5);
    // The next-session fields are spent: ending this session cannot bring it back.
    EXPECT_EQ(In().NextStartText, QString());
    EXPECT_EQ(In().Duration, 600);
    // Kind 75 layout: id at 16, start at 20, state byte at 24 (1 start, 2 end, 3 closed in these
    // tests), and text from 25. Here it ends the promoted 21:00 session.
    Take(F(75).N(16, kId).N(20, static_cast<uint32_t>(Day(21, 0))).B(24, 2));
    EXPECT_EQ(In().StartText, QString());
    EXPECT_EQ(In().LastStartText, QStringLiteral("21:00:00"));
}

TEST_F(MatchHandler, ALaterSessionJustAfterMidnightIsLater)
{
    List(Day(23, 59));
    // With the server clock at 23:58, a start two minutes after 23:59 counts as later even though
    // its text "00:01:00" sorts earlier.
    m.ServerClock = static_cast<uint32_t>(Day(23, 58));
    // 00:01 of the next day: as plain texts it would sort before 23:59.
    Take(F(72).N(16, kId).N(20, static_cast<uint32_t>(Day(23, 59) + 120)).B(24, 1).N(25, 2, 2));
    EXPECT_EQ(In().StartText, QStringLiteral("00:01:00"));
    EXPECT_EQ(In().SignedUp, 1);
}

TEST_F(MatchHandler, SignUpRepliesThatChangeNothing)
{
    List(Day(20, 0));
    // Unconfirmed: only the line.
    Take(F(72).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).B(24, 0).T(31, QStringLiteral("名额已满")));
    EXPECT_EQ(In().SignedUp, 0);
    EXPECT_TRUE(History().contains(QStringLiteral("名额已满")));
    // An earlier session: nothing changes, the line still shows.
    Take(F(72).N(16, kId).N(20, static_cast<uint32_t>(Day(19, 0))).B(24, 1).N(25, 9, 2).T(31, QStringLiteral("早场")));
    EXPECT_EQ(In().StartText, QStringLiteral("20:00:00"));
    EXPECT_EQ(In().SignCount, 0);
    EXPECT_TRUE(History().contains(QStringLiteral("报名(19:00:00)：早场")));
    // No such instance: no line.
    Take(F(72).N(16, 99).N(20, 0).B(24, 1).T(31, QStringLiteral("无此比赛")));
    EXPECT_FALSE(History().contains(QStringLiteral("无此比赛")));
}

TEST_F(MatchHandler, SignUpFramesBeforeThePanelIsReadyTakeTheMatchesOff)
{
    for (int kind : {72, 73}) {
        // Reset on each pass because the previous pass cleared these flags.
        m.MatchPanelReady = 0;
        m.MatchDataReady = m.MatchInfoDownloading = -1;
        ButtonsOn();
        // Only the id is filled. With the panel not ready, the handler turns the matches off
        // before looking further into the frame.
        Take(F(kind).N(16, kId));
        EXPECT_TRUE(ButtonsOff()) << kind;
        EXPECT_FALSE(m.MatchDataReady || m.MatchInfoDownloading) << kind;
    }
}

TEST_F(MatchHandler, ASignOffClearsTheSignUp)
{
    List(Day(20, 0));
    In().SignedUp = 1;
    // Kind 73 layout: id at 16, confirmation byte at 24, and text from 25.
    Take(F(73).N(16, kId).B(24, 1).T(25, QStringLiteral("已退赛")));
    EXPECT_EQ(In().SignedUp, 0);
    // The sign-off stamps SignTick even when the clock reads 0.
    EXPECT_NE(In().SignTick, 0u); // at tick 0 too: the automatic sign-up does not sign up again
    EXPECT_TRUE(History().contains(QStringLiteral("已退赛")));
}

TEST_F(MatchHandler, StatesOrderTwoSessionsOfOneInstance)
{
    // A start of -1 leaves the instance with no current session, so the states below decide both
    // current and next.
    List(-1);
    // The states are taken even with MatchInfoLoaded cleared, and they set MatchListReceived.
    m.MatchInfoLoaded = 0;
    // Kind 74 layout: byte 16 is the count, then 9-byte entries made of id (4), start (4) and
    // state (1). The second id sits at 26. The entries arrive out of order, yet 20:00 becomes
    // current and 21:00 next. The state bytes are left at 0 and still mark the player as signed
    // up.
    Take(F(74).B(16, 2).N(17, kId).N(21, static_cast<uint32_t>(Day(21, 0))).N(26, kId).N(30, static_cast<uint32_t>(Day(20, 0))));
    EXPECT_EQ(In().StartText, QStringLiteral("20:00:00"));
    EXPECT_EQ(In().NextStartText, QStringLiteral("21:00:00"));
    EXPECT_EQ(In().SignedUp, 1);
    EXPECT_TRUE(m.MatchListReceived);
}

TEST_F(MatchHandler, StatesOrderSessionsAcrossMidnightByTheServerClock)
{
    List(-1);
    m.ServerClock = static_cast<uint32_t>(Day(23, 50));
    // The server clock at 23:50 places 00:01 of the next day after 23:59, so the 23:59 session
    // becomes the current one.
    Take(F(74).B(16, 2).N(17, kId).N(21, static_cast<uint32_t>(Day(23, 59) + 120)).N(26, kId).N(30, static_cast<uint32_t>(Day(23, 59))));
    EXPECT_EQ(In().StartText, QStringLiteral("23:59:00"));
    EXPECT_EQ(In().NextStartText, QStringLiteral("00:01:00"));
}

TEST_F(MatchHandler, ARunningSignUpShowsTheRankingButton)
{
    List(Day(20, 0));
    c.MainForm->ImgShowSort.SetVisible(false);
    // An entry state of 2 maps to SessionState 1, which shows the ranking button and tags the
    // ranking list with the instance id.
    Take(F(74).B(16, 1).N(17, kId).N(21, static_cast<uint32_t>(Day(20, 0))).B(25, 2));
    EXPECT_EQ(In().SessionState, 1);
    EXPECT_TRUE(c.MainForm->ImgShowSort.Visible);
    EXPECT_EQ(c.MainForm->ListSort->Tag, QStringLiteral("7"));
}

TEST_F(MatchHandler, StatesWithoutTheDocumentAreIgnoredOrTakeTheMatchesOff)
{
    List(Day(20, 0));
    // With data not ready and no download running, the state frame is dropped: the buttons stay on
    // and no sign-up is recorded.
    m.MatchDataReady = m.MatchInfoDownloading = 0;
    ButtonsOn();
    Take(F(74).B(16, 1).N(17, kId).N(21, static_cast<uint32_t>(Day(20, 0))));
    EXPECT_FALSE(ButtonsOff());
    EXPECT_EQ(In().SignedUp, 0);
    m.MatchDataReady = -1;
    // Data is ready but no MD5 is announced, so the same frame takes the matches off instead.
    m.MatchInfoMd5.clear();
    Take(F(74).B(16, 1).N(17, kId).N(21, static_cast<uint32_t>(Day(20, 0))));
    EXPECT_TRUE(ButtonsOff());
}

TEST_F(MatchHandler, AStartHoldsTheNextSessionBackUntilTheEnd)
{
    List(Day(20, 0));
    In().SignedUp = 1;
    // Copied so that the end of the session can keep them as LastPrizes.
    In().Prizes = m.tables.MatchTypes[1].PrizeRows;
    // The player is signed up, so the start is held: LastStartEndState becomes 1 and the ranking
    // button shows.
    Take(F(75).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).B(24, 1).T(25, QStringLiteral("开赛")));
    EXPECT_EQ(m.LastStartEndState, 1);
    EXPECT_EQ(In().SessionState, 1);
    EXPECT_TRUE(c.MainForm->ImgShowSort.Visible);
    EXPECT_TRUE(History().contains(QStringLiteral("20:00:00比赛开始了！")));
    EXPECT_TRUE(History().contains(QStringLiteral("开赛")));

    // Kind 83 layout: id at 16, start at 20, duration at 24. While a session runs, it fills only
    // the next-session fields and resets LastStartEndState to 0.
    Take(F(83).N(16, kId).N(20, static_cast<uint32_t>(Day(21, 0))).N(24, 600));
    EXPECT_EQ(In().StartText, QStringLiteral("20:00:00"));
    EXPECT_EQ(In().NextStartText, QStringLiteral("21:00:00"));
    EXPECT_EQ(m.LastStartEndState, 0);

    // Set so that the end can be seen copying it into LastSignCount.
    In().SignCount = 12;
    Take(F(75).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).B(24, 2));
    EXPECT_TRUE(History().contains(QStringLiteral("20:00:00比赛结束了！")));
    EXPECT_EQ(In().LastStartText, QStringLiteral("20:00:00"));
    EXPECT_EQ(In().LastSignCount, 12);
    EXPECT_EQ(In().LastPrizes, m.tables.MatchTypes[1].PrizeRows);
    EXPECT_EQ(In().StartText, QStringLiteral("21:00:00")); // promoted
    EXPECT_EQ(In().SignedUp, 0);
    EXPECT_EQ(In().NextStartText, QString());
}

TEST_F(MatchHandler, AStartWithoutThePlayerTakesTheSessionOffTheList)
{
    List(Day(20, 0));
    // The player is not signed up, so the start takes the session off: StartText empties and
    // LastStartEndState stays 0.
    Take(F(75).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).B(24, 1));
    EXPECT_EQ(In().StartText, QString());
    EXPECT_EQ(m.LastStartEndState, 0);
    // With no current session, kind 83 fills the current fields directly.
    Take(F(83).N(16, kId).N(20, static_cast<uint32_t>(Day(21, 0))).N(24, 600));
    EXPECT_EQ(In().StartText, QStringLiteral("21:00:00"));
    EXPECT_EQ(In().Duration, 600);
}

TEST_F(MatchHandler, AClosedSessionKeepsNothing)
{
    List(Day(20, 0));
    In().SignedUp = 1;
    In().SignCount = 4;
    c.MainForm->ImgShowSort.SetVisible(true);
    // State 3 clears the count and the sign-up and hides the ranking button, but keeps the
    // session's start text.
    Take(F(75).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).B(24, 3).T(25, QStringLiteral("人数不足")));
    EXPECT_EQ(In().SignCount, 0);
    EXPECT_EQ(In().SignedUp, 0);
    EXPECT_FALSE(c.MainForm->ImgShowSort.Visible);
    EXPECT_EQ(In().StartText, QStringLiteral("20:00:00"));
    EXPECT_TRUE(History().contains(QStringLiteral("人数不足")));
}

TEST_F(MatchHandler, AStartEndForAnotherSessionOnlyShowsItsText)
{
    List(Day(20, 0));
    // An unknown id and an earlier session both only add their text. The current session and
    // LastStartEndState stay as they were.
    Take(F(75).N(16, 99).N(20, static_cast<uint32_t>(Day(20, 0))).B(24, 1).T(25, QStringLiteral("别的比赛")));
    Take(F(75).N(16, kId).N(20, static_cast<uint32_t>(Day(19, 0))).B(24, 2).T(25, QStringLiteral("早场")));
    EXPECT_EQ(In().StartText, QStringLiteral("20:00:00"));
    EXPECT_EQ(m.LastStartEndState, 0);
    EXPECT_TRUE(History().contains(QStringLiteral("别的比赛")));
    EXPECT_TRUE(History().contains(QStringLiteral("早场")));
}

TEST_F(MatchHandler, TheChampionOfTheSessionJustEndedBringsTwoNotices)
{
    List(Day(20, 0));
    In().LastStartText = QStringLiteral("19:00:00");
    // Counts the notices queued on the strip plus the one on show, if any.
    const int before = c.MainForm->moveWord1->Waiting() + (c.MainForm->moveWord1->Current().serial > 0 ? 1 : 0);
    // Kind 89 layout: id at 16, start at 20, champion name from 24, and prize text from 56. The
    // 19:00 start matches LastStartText, which marks it as the session just ended.
    Take(F(89).N(16, kId).N(20, static_cast<uint32_t>(Day(19, 0))).T(24, QStringLiteral("高手")).T(56, QStringLiteral("1000金币")));
    EXPECT_EQ(In().ChampionKnown, -1);
    EXPECT_EQ(In().ChampionName, QStringLiteral("高手"));
    EXPECT_TRUE(History().contains(QStringLiteral("冠军(19:00:00)：高手")));
    EXPECT_TRUE(History().contains(QStringLiteral("冠军奖励：1000金币")));
    EXPECT_TRUE(History().contains(QStringLiteral("下一场比赛开始接受报名!")));
    const int after = c.MainForm->moveWord1->Waiting() + (c.MainForm->moveWord1->Current().serial > 0 ? 1 : 0);
    EXPECT_EQ(after - before, 2);
    // The champion adds a result row to the list next to the session's row.
    EXPECT_EQ(match::CountOf(m.MatchList), 2); // the session and the result row
}

TEST_F(MatchHandler, SignCountsAndPrizeBasesOfTheCurrentSessionOnly)
{
    List(Day(20, 0));
    // Kind 87 layout: id at 16, start at 20, and count at 24 (2 bytes). A start other than the
    // current 20:00 is ignored.
    Take(F(87).N(16, kId).N(20, static_cast<uint32_t>(Day(21, 0))).N(24, 30, 2));
    EXPECT_EQ(In().SignCount, 0);
    Take(F(87).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).N(24, 30, 2).N(26, 5));
    EXPECT_EQ(In().SignCount, 30);
    // An unknown id changes neither the listed count nor the number of list rows.
    Take(F(87).N(16, 99).N(20, 0).N(24, 31, 2));
    EXPECT_EQ(In().SignCount, 30);
    EXPECT_EQ(match::CountOf(m.MatchList), 1);
}

TEST_F(MatchHandler, APrizeBaseRedrawsTheDetailOfTheFirstRowEvenWhenItNamesNone)
{
    List(Day(20, 0));
    window::MainForm& form = *c.MainForm;
    match::BuildMatchPanel(c);
    match::RebuildMatchList(c);
    form.Pic_matchDetail->SetVisible(true);
    // Shows the detail of list row 1, so the name label's Tag becomes "1".
    match::ShowMatchDetail(c, 1);
    ASSERT_EQ(form.LblShowName.Tag, QStringLiteral("1"));
    // The page's first row is a result row: its start label names no row.
    form.LblMathStart[0].Tag.clear();
    // Kind 88 redraws the detail of the page's first row. That row's start label names no row, so
    // the detail empties and the sign button hides.
    Take(F(88).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).N(24, 9));
    EXPECT_EQ(form.LblShowName.Tag, QString());
    EXPECT_EQ(form.LblShowName.Caption, QString());
    EXPECT_FALSE(form.ImgSign.Visible);
}

TEST_F(MatchHandler, ANoticeScrollsOnTheStrip)
{
    const widgets::MoveWord& strip = *c.MainForm->moveWord1;
    const int before = strip.Waiting();
    // Kind 93 carries its text from 16. The padded text still adds one notice.
    Take(F(93).T(16, QStringLiteral("  今晚八点开赛  ")));
    EXPECT_EQ(strip.Waiting(), before + 1);
    // A blank notice adds nothing.
    Take(F(93).T(16, QStringLiteral("   ")));
    EXPECT_EQ(strip.Waiting(), before + 1);
}

TEST_F(MatchHandler, PlacesAndTheSummaryLabels)
{
    List(Day(20, 0));
    In().SignCount = 48;
    // Kind 77 layout: id at 16, start at 20, place at 24, points at 28. A place of 0 shows the
    // no-ranking text while the points label still shows 150.
    Take(F(77).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).N(24, 0).N(28, 150));
    EXPECT_EQ(c.MainForm->LblSortInfo[0].Caption, QStringLiteral("无排名"));
    EXPECT_EQ(c.MainForm->LblSortInfo[1].Caption, QStringLiteral("150"));
    Take(F(77).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).N(24, 3).N(28, 170));
    Take(F(77).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).N(24, 0).N(28, 175));
    EXPECT_EQ(In().Place, 3); // a place of 0 keeps the old one
    // The caption is the place over the instance's SignCount: 3 of 48.
    EXPECT_EQ(c.MainForm->LblSortInfo[0].Caption, QStringLiteral("3/48"));
    EXPECT_TRUE(c.MainForm->ImgShowSort.Visible);
    // Another session of the instance changes nothing.
    Take(F(77).N(16, kId).N(20, static_cast<uint32_t>(Day(19, 0))).N(24, 1).N(28, 9));
    EXPECT_EQ(In().Place, 3);
}

TEST_F(MatchHandler, TheResultNamesThePrizeOfThePlace)
{
    List(Day(20, 0));
    In().Prizes = m.tables.MatchTypes[1].PrizeRows;
    // Kind 78 uses the same layout as 77. Place 3 falls in the second prize row, "第2-3名", so the
    // line names 500金币.
    Take(F(78).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).N(24, 3).N(28, 10));
    EXPECT_TRUE(History().contains(QStringLiteral("恭喜您在20:00:00开始的比赛中取得第3名!")));
    EXPECT_TRUE(History().contains(QStringLiteral("获得500金币!")));
    EXPECT_FALSE(c.MainForm->ImgRefresh.Visible);
    // Place 0: no prize row matches, no lines.
    const QString before = History();
    // No prize row covers place 0, so the history is unchanged and the place label falls back to
    // the no-ranking text.
    Take(F(78).N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).N(24, 0).N(28, 10));
    EXPECT_EQ(History(), before);
    EXPECT_EQ(c.MainForm->LblSortInfo[0].Caption, QStringLiteral("无排名"));
}

TEST_F(MatchHandler, RankingFramesFillTheBoardPageByPage)
{
    List(Day(20, 0));
    c.game.UserInfos[0].Nickname = QStringLiteral("玩家4");
    c.MainForm->Pic_sortDetail->SetVisible(true);
    auto ranking = [&](int first, int n) {
        F f(79);
        // Kind 79 layout: id at 16, start at 20, first place at 24 and row count at 26 (2 bytes
        // each). Rows are 36 bytes: a name from 28+36k and 4-byte points at 60+36k. Place p gets
        // 1000 - p points.
        f.N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).N(24, static_cast<uint64_t>(first), 2).N(26, static_cast<uint64_t>(n), 2);
        for (int k = 0; k < n; ++k)
            f.T(28 + 36 * k, QStringLiteral("玩家%1").arg(first + k)).N(60 + 36 * k, static_cast<uint64_t>(1000 - first - k));
        Take(f);
    };
    window::MainForm& form = *c.MainForm;
    ranking(1, 6);
    // The row named like the player's nickname sets the player's place, 4, and points, 1000 - 4 =
    // 996.
    EXPECT_EQ(In().Place, 4);
    EXPECT_EQ(In().Points, 996);
    // Six rows fit on one page of ten, so there is no page label or up button.
    EXPECT_FALSE(form.LblshowPage[1].Visible);
    EXPECT_FALSE(form.ImgUppage[1].Visible);
    // The gap to the leader: place 1 holds 999 points and the player 996.
    EXPECT_EQ(form.LblSortInfo[2].Caption, QStringLiteral("3")); // 999 - 996
    ranking(7, 6);
    EXPECT_TRUE(form.ImgDownpage[1].Visible);
    // Twelve places make two pages of ten.
    EXPECT_EQ(form.LblshowPage[1].Caption, QStringLiteral("1/2"));
    const std::size_t drawn = m.SortPrint.Lines.size();
    ranking(13, 6);
    ranking(19, 6);
    // Twenty-four places make three pages. The new rows lie past the shown first page, so nothing
    // is redrawn.
    EXPECT_EQ(form.LblshowPage[1].Caption, QStringLiteral("1/3"));
    EXPECT_EQ(m.SortPrint.Lines.size(), drawn); // not redrawn
    ranking(1, 3);
    // A ranking that starts again at place 1 replaces the list: slot 0 plus places 1 to 3 makes 4
    // entries.
    EXPECT_EQ(In().SortEntries.size(), 4u);
}

TEST_F(MatchHandler, TheServerClockIsTakenWhileTheDocumentIsThere)
{
    t.clock.Advance(777);
    m.TimeRequestTick = 5;
    // Kind 81 carries the server time at 16. It clears the pending request tick and sets the sync
    // tick to the step tick.
    Take(F(81).N(16, 1'800'000'000));
    EXPECT_EQ(m.ServerClock, 1'800'000'000u);
    EXPECT_EQ(m.TimeRequestTick, 0u);
    EXPECT_EQ(m.ClockSyncTick, m.ClockStepTick);
    // Without the document and with no download running, a later clock frame is dropped and the
    // pending request stays.
    m.MatchDataReady = 0;
    m.TimeRequestTick = 9;
    Take(F(81).N(16, 5));
    EXPECT_EQ(m.ServerClock, 1'800'000'000u);
    EXPECT_EQ(m.TimeRequestTick, 9u);
    // Kind 90 carries the auto sign-up lead at 16. It is taken here even though data is not ready.
    Take(F(90).N(16, 60));
    EXPECT_EQ(m.AutoSignLead, 60);
    Take(F(90).N(16, 0));
    EXPECT_EQ(m.AutoSignLead, 0);
}

TEST_F(MatchHandler, GoldChangesNeverGoBelowZero)
{
    c.game.UserInfos[0].Coins = 300;
    // Kind 91 layout: direction byte at 16 (0 adds, 1 takes away), an 8-byte amount at 17, and the
    // line's format text from 25. The caption follows the new balance of 300 + 500.
    Take(F(91).N(17, 500, 8).T(25, QStringLiteral("奖励%d金币，共%D")));
    EXPECT_EQ(c.game.UserInfos[0].Coins, 800);
    EXPECT_EQ(c.MainForm->Cash[0].Caption, QStringLiteral("800金币"));
    EXPECT_TRUE(History().contains(QStringLiteral("奖励500金币，共500")));
    // Taking 5000 from 800 stops at 0 instead of going negative.
    Take(F(91).B(16, 1).N(17, 5000, 8).T(25, QStringLiteral("扣除%d")));
    EXPECT_EQ(c.game.UserInfos[0].Coins, 0);
    EXPECT_EQ(c.MainForm->Cash[0].Caption, QStringLiteral("0金币"));
    EXPECT_TRUE(History().contains(QStringLiteral("扣除5000")));

    c.game.UserInfos[0].Account = "me";
    c.game.UserInfos[2].Account = "robot2";
    c.game.UserInfos[2].Coins = 100;
    // Kind 92 adds the amount to the seat whose account matches the text at 25, so robot2 goes
    // from 100 to 140.
    Take(F(92).N(17, 40, 8).T(25, QStringLiteral("robot2")));
    EXPECT_EQ(c.game.UserInfos[2].Coins, 140);
    EXPECT_EQ(c.MainForm->Cash[2].Caption, QStringLiteral("140金币"));
    Take(F(92).N(17, 40, 8).T(25, QStringLiteral("me")));
    // Addressed to the player's own account, the 40 is not added and the balance stays at 0.
    EXPECT_EQ(c.game.UserInfos[0].Coins, 0);
}

TEST_F(MatchHandler, IgnoredKindsChangeNothing)
{
    List(Day(20, 0));
    const QString before = History();
    for (int kind : {76, 84, 96, 97, 98, 99}) {
        F f(kind);
        // Every body byte is set to 0xFF, so any field these kinds might read would be extreme.
        std::fill(f.f.begin() + 16, f.f.end(), 0xFF);
        Take(f);
    }
    EXPECT_EQ(History(), before);
    EXPECT_EQ(In().StartText, QStringLiteral("20:00:00"));
}

TEST_F(MatchHandler, StandingsClearTheSeatsAndShowTheTable)
{
    c.game.GamePhase = 3;
    c.game.Players[1].SeatBit = 2;
    c.core.SeatNames[1] = "x";
    m.RoomMatchMode = 2;
    c.MainForm->TimerKeepAlive->SetEnabled(true);
    c.core.SchedWatch.On = true;
    // Kind 47 is decoded directly: the value at 16 goes to an info label, the row count sits at
    // 24, and each row holds a name at 28, a value at 48 and a sort place at 52. Taking standings
    // resets the game phase, seat bits and names, and stops the keep-alive timer and the schedule
    // watch.
    match::MsgDecode_47(c, F(47).N(16, 12).N(24, 1).T(28, QStringLiteral("甲")).N(48, 30).N(52, 2));
    EXPECT_EQ(c.MainForm->lbl_matchinfo[2].Caption, QStringLiteral("12"));
    EXPECT_EQ(m.MatchStandings[0].username, QStringLiteral("甲"));
    EXPECT_EQ(m.MatchStandings[0].match_sort, 2);
    EXPECT_EQ(c.game.GamePhase, 0);
    EXPECT_EQ(c.game.Players[1].SeatBit, 0);
    EXPECT_TRUE(c.core.SeatNames[1].isEmpty());
    EXPECT_FALSE(c.MainForm->TimerKeepAlive->Enabled());
    EXPECT_FALSE(c.core.SchedWatch.On);
}

// While the document downloads (or a stored copy is read) the gate stands
// open: places, results, rankings and the server clock are taken.
TEST_F(MatchHandler, PlaceRankingAndClockFramesAreReadWhileTheDocumentDownloads)
{
    const uint32_t start = static_cast<uint32_t>(Day(20, 0));
    const struct {
        const char* what;
        GameFrame frame;
        std::function<bool(const match::MatchInstance&, const match::MatchState&)> taken;
    } cases[] = {
        {"77, a place", F(77).N(16, kId).N(20, start).N(24, 3).N(28, 170),
         [](const match::MatchInstance& in, const match::MatchState&) { return in.Place == 3 && in.Points == 170; }},
        {"78, a result", F(78).N(16, kId).N(20, start).N(24, 2).N(28, 90),
         [](const match::MatchInstance& in, const match::MatchState&) { return in.Place == 2 && in.Points == 90; }},
        {"79, a ranking", F(79).N(16, kId).N(20, start).N(24, 1, 2).N(26, 1, 2).T(28, QStringLiteral("甲")).N(60, 5),
         [](const match::MatchInstance& in, const match::MatchState&) { return in.SortEntries.size() == 2u; }},
        {"81, the server clock", F(81).N(16, 1'800'000'000),
         [](const match::MatchInstance&, const match::MatchState& s) { return s.ServerClock == 1'800'000'000u; }},
    };
    // Each case lists afresh and zeroes the fields it checks, so no case sees another's result.
    for (const auto& k : cases) {
        List(Day(20, 0));
        In().Place = 0;
        In().Points = 0;
        In().SortEntries.clear();
        m.ServerClock = 0;
        m.MatchDataReady = 0;
        // Data not ready but a download running: the state these frames must still be read in.
        m.MatchInfoDownloading = -1;
        Take(k.frame);
        EXPECT_TRUE(k.taken(In(), m)) << k.what;
    }
}

TEST_F(MatchHandler, PlaceAndRankingFramesAreNotReadWhileTheMatchesAreOff)
{
    List(Day(20, 0));
    // Data not ready and no download: frames of these kinds are dropped before any of their fields
    // are checked.
    m.MatchDataReady = m.MatchInfoDownloading = 0;
    const uint32_t start = static_cast<uint32_t>(Day(20, 0));
    const struct {
        const char* what;
        GameFrame frame;
    } cases[] = {
        {"77, id with its top bit set", F(77).N(16, 0x80000007u).N(20, start).N(24, 1)},
        {"77, place past 32767", F(77).N(16, kId).N(20, start).N(24, 40000)},
        {"78, points with its top bit set", F(78).N(16, kId).N(20, start).N(24, 1).N(28, 0xFFFFFFFFu)},
        {"79, seven rows", F(79).N(16, kId).N(20, start).N(24, 1, 2).N(26, 7, 2)},
        {"79, time with its top bit set", F(79).N(16, kId).N(20, 0x90000000u).N(24, 1, 2).N(26, 1, 2)},
        {"79, well formed", F(79).N(16, kId).N(20, start).N(24, 1, 2).N(26, 1, 2).T(28, QStringLiteral("甲")).N(60, 5)},
    };
    for (const auto& k : cases) {
        // A fresh client per case, so no frame's effect or failure carries into the next.
        testing_support::TestClient fresh;
        fresh.client.match.MatchInstances = m.MatchInstances;
        fresh.client.match.RoomMatchMode = m.RoomMatchMode;
        // The frame enters through the receive ring and is read and dispatched like one from the
        // network.
        fresh.client.core.RecvRing.Append(k.frame.data(), protocol::kFrameSize);
        core::ReadMsg(fresh.client);
        dispatch::DispatchServerMsg(fresh.client, fresh.client.core.CurMsg);
        // Even frames that take the failure path when read, such as seven ranking rows, neither
        // end the process nor open a dialog here.
        EXPECT_FALSE(fresh.process.ended) << k.what;
        EXPECT_TRUE(fresh.dialogs.texts.isEmpty()) << k.what;
        EXPECT_EQ(fresh.client.match.MatchInstances[1].Place, 0) << k.what;
        EXPECT_EQ(fresh.client.match.MatchInstances[1].SortEntries.size(), 1u) << k.what;
        EXPECT_TRUE(fresh.client.MainForm->ListSort->Tag.isEmpty()) << k.what;
    }
}

TEST_F(MatchHandler, RankingRowsOfOthersPastPlace32767AreTaken)
{
    List(Day(20, 0));
    c.game.UserInfos[0].Nickname = QStringLiteral("我");
    c.MainForm->Pic_sortDetail->SetVisible(true);
    F f(79);
    // Three rows from place 32766 fill places 32766 to 32768. The player's name is not among them,
    // so Place stays 0.
    f.N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).N(24, 32766, 2).N(26, 3, 2);
    for (int k = 0; k < 3; ++k)
        f.T(28 + 36 * k, QStringLiteral("他%1").arg(k)).N(60 + 36 * k, static_cast<uint64_t>(10 - k));
    Take(f);
    ASSERT_EQ(In().SortEntries.size(), 32769u);
    EXPECT_EQ(In().SortEntries[32768].nickname, QStringLiteral("他2"));
    EXPECT_EQ(In().Place, 0);
    // 32768 places at ten per page make 3277 pages, and no current page has been drawn yet.
    EXPECT_EQ(c.MainForm->LblshowPage[1].Caption, QStringLiteral("/3277")); // no page drawn yet
    // The last page of such a ranking draws its rows past 32767.
    QString current, pages, label;
    // Asks for the page holding place 32767. The last page starts at 3276 * 10 + 1, so first comes
    // back as 32761.
    int16_t first = 32767;
    EXPECT_TRUE(match::DrawSortList(c, In().SortEntries, current, pages, label, first));
    EXPECT_EQ(label, QStringLiteral("3277/3277"));
    EXPECT_EQ(first, 32761);
    ASSERT_FALSE(m.SortPrint.Lines.empty());
    // The last drawn row is place 32768, whose points are 10 - 2 = 8.
    EXPECT_EQ(m.SortPrint.Lines.back().text, QStringLiteral("8"));
}

// The player's own row may lie at place 32767, the last its 16 bits hold;
// at 32768 it takes the failure path (MalformedFramesTakeTheDispatchersFailurePath).
TEST_F(MatchHandler, TheOwnRowAtPlace32767IsTaken)
{
    List(Day(20, 0));
    c.game.UserInfos[0].Nickname = QStringLiteral("我");
    F f(79);
    f.N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).N(24, 32767, 2).N(26, 2, 2);
    // The own row at 32767 is followed by another row at 28 + 36 = 64, which holds place 32768.
    f.T(28, QStringLiteral("我")).N(60, 12).T(64, QStringLiteral("他")).N(96, 11);
    EXPECT_NO_THROW(Take(f));
    EXPECT_TRUE(t.dialogs.texts.isEmpty());
    EXPECT_FALSE(t.process.ended);
    EXPECT_EQ(In().Place, 32767);
    EXPECT_EQ(In().Points, 12);
    ASSERT_EQ(In().SortEntries.size(), 32769u);
    EXPECT_EQ(In().SortEntries[32768].nickname, QStringLiteral("他"));
}

TEST_F(MatchHandler, AnEmptyNicknameIsNobodysPlace)
{
    // Before the player's nickname is known, empty rows past 32767 are taken
    // as others' rows, and no row gives the player a place.
    List(Day(20, 0));
    c.game.UserInfos[0].Nickname.clear();
    F f(79);
    f.N(16, kId).N(20, static_cast<uint32_t>(Day(20, 0))).N(24, 32767, 2).N(26, 2, 2);
    // Only the first row is named, so the second, at place 32768, has an empty name that must not
    // match the empty nickname.
    f.T(28, QStringLiteral("他")).N(60, 9);
    Take(f);
    EXPECT_TRUE(t.dialogs.texts.isEmpty());
    ASSERT_EQ(In().SortEntries.size(), 32769u);
    EXPECT_TRUE(In().SortEntries[32768].nickname.isEmpty());
    EXPECT_EQ(In().Place, 0);
}

TEST_F(MatchHandler, MalformedFramesTakeTheDispatchersFailurePath)
{
    List(Day(20, 0));
    const uint32_t start = static_cast<uint32_t>(Day(20, 0));
    const GameFrame frames[] = {
        F(72).N(16, 0x80000007u).B(24, 1),
        F(79).N(16, kId).N(20, start).N(24, 1, 2).N(26, 7, 2),
        // The player's own row at place 32768.
        F(79).N(16, kId).N(20, start).N(24, 32767, 2).N(26, 2, 2).T(28, QStringLiteral("他")).T(64, QStringLiteral("我")),
        F(47).N(24, 5),
        F(81).N(16, 0xFFFFFFFFu),
        F(74).B(16, 29).N(17, kId).N(21, start),
        F(82).B(16, 19).N(17, kId).N(21, start),
    };
    for (const GameFrame& f : frames) {
        testing_support::TestClient fresh;
        // Each fresh client gets the announced document and the listed instances, so every frame
        // gets past the gates to where it is checked.
        fresh.client.match.MatchDataReady = fresh.client.match.MatchPanelReady = -1;
        fresh.client.match.MatchInfoMd5 = m.MatchInfoMd5;
        fresh.client.match.MatchInfoUrl = m.MatchInfoUrl;
        fresh.client.match.MatchInstances = m.MatchInstances;
        fresh.client.match.RoomMatchMode = m.RoomMatchMode;
        fresh.client.game.UserInfos[0].Nickname = QStringLiteral("我");
        fresh.client.core.RecvRing.Append(f.data(), protocol::kFrameSize);
        core::ReadMsg(fresh.client);
        dispatch::DispatchServerMsg(fresh.client, fresh.client.core.CurMsg);
        // The expected dialog is the fixed text followed by the kind from byte 3 and a trailing
        // space, and it must be the only dialog.
        EXPECT_EQ(fresh.dialogs.texts, QStringList{QStringLiteral("fail control%1 ").arg(f[3])}) << int(f[3]);
        EXPECT_TRUE(fresh.process.ended) << int(f[3]);
    }
}
