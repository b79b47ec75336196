// The match panels: their layout at both scales, the list page and the
// detail area, the handlers through real mouse events, the match clock
// across midnight and the new year, and the panel growing while it closes.
#include "support/case_name.h"
#include "support/mouse.h"
#include "match/match.h"
#include "match/match_clock.h"
#include "match/match_list_page.h"
#include "match/match_panel.h"

#include "core/lobby.h"
#include "core/rings.h"
#include "core/scheduler.h"
#include "session/leaving.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimeZone>
#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <map>

using namespace testing_support;
using match::MatchInstance;
using match::MatchType;
using match::PrizeRow;

namespace {

// Builds a match type whose player bounds 8 and 64 come out as "8-64" in the detail area. Its fee
// and description texts are the ones DetailOfASessionRow expects, and the prize rows are handed on
// unchanged.
MatchType Type(int32_t id, const QString& name, match::PrizeTable prizes = {})
{
    MatchType t;
    t.id = id;
    t.na = name;
    t.utl = 8;
    t.ut = 64;
    t.FeeText = QStringLiteral("500金币");
    t.des = QStringLiteral("每周一赛");
    t.rl = QStringLiteral("积分高者胜");
    t.PrizeRows = std::move(prizes);
    return t;
}

// Builds a session row of type index 1. State 0 and stage 100 are the defaults, so the row counts
// down before its start. SignCount 12 yields "12人已报名", and the 600-second duration is what the
// clock tests count their remaining minutes from.
MatchInstance Session(int32_t id, const QString& start, uint8_t state = 0, int32_t stage = 100)
{
    MatchInstance r;
    r.Id = id;
    r.TypeIndex = 1;
    r.StartText = start;
    r.SessionState = state;
    r.ClockStage = stage;
    r.SignCount = 12;
    r.Duration = 600;
    r.DurationText = QStringLiteral("10分");
    return r;
}

// Builds a result row. took_part false sets LastStartText a week before the champion's start,
// which the status card shows as "未参赛". The fourth prize text holds two dashes, so it fits no
// place.
MatchInstance Result(int32_t id, int16_t place, bool took_part = true)
{
    MatchInstance r;
    r.Id = id;
    r.TypeIndex = 1;
    r.ChampionKnown = -1;
    r.StartText = QStringLiteral("05-01 20:00:00");
    r.ChampionStartText = QStringLiteral("05-01 20:00:00");
    r.LastStartText = took_part ? r.ChampionStartText : QStringLiteral("04-24 20:00:00");
    r.ChampionName = QStringLiteral("雀神");
    r.ChampionPrize = QStringLiteral("1000金币");
    r.Place = place;
    r.LastPrizes = {{QStringLiteral("第1名"), QStringLiteral("1000金币"), QString()},
                    {QStringLiteral("第2-3名"), QStringLiteral("500金币"), QString()},
                    {QStringLiteral("第4-10名"), QStringLiteral("100金币"), QString()},
                    {QStringLiteral("第11-12-13名"), QStringLiteral("10金币"), QString()}};
    return r;
}

// Each test gets a fresh TestClient. c, f and m are references into it, and they are declared
// after t so that they bind only once t exists.
struct PanelFixture : ::testing::Test {
    TestClient t;
    Client& c = t.client;
    window::MainForm& f = *c.MainForm;
    match::MatchState& m = c.match;

    void SetUp() override { Build(1.0f); }

    void Build(float scale)
    {
        // The scale is set before the panel is built, because LayoutAtBothScales shows the built
        // tops and sizes depend on it.
        c.game.ScaleX = c.game.ScaleY = scale;
        match::InitMatch(c);
        match::BuildMatchPanel(c);
        // Slot 0 of the type table stays empty and the real type sits at index 1, matching the
        // TypeIndex that Session and Result set.
        m.tables.MatchTypes = {MatchType{}, Type(7, QStringLiteral("周赛"),
                                                 {{QStringLiteral("第1名"), QStringLiteral("1000金币"), QString()}})};
    }

    // A list of `rows` session rows over one instance of type 1.
    void List(std::vector<MatchInstance> rows)
    {
        // Slot 0 of both tables stays empty so that rows are 1-based, as ShowMatchDetail(c, 1) and
        // the "1" tags expect. With no rows, instance 1 is still a session so that the type lookup
        // has an entry.
        m.MatchInstances = {MatchInstance{}, rows.empty() ? Session(7, QString()) : rows.front()};
        m.MatchInstances[1].TypeIndex = 1;
        m.MatchList = {MatchInstance{}};
        for (auto& r : rows)
            m.MatchList.push_back(r);
    }
    std::vector<MatchInstance> Sessions(int n)
    {
        std::vector<MatchInstance> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back(Session(100 + i, QStringLiteral("05-0%1 20:00:00").arg(i % 10)));
        return rows;
    }

    void ShowTable()
    {
        // The window must be exposed before any synthetic mouse event or grab, or the events would
        // reach an unmapped widget.
        f.move(40, 30);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    // Hiding the form keeps a shown window from carrying into the next test's client.
    void TearDown() override { f.hide(); }

    // Press sends no release, so the drag and ranking tests can decide when, or whether, the
    // release comes.
    static void Press(QWidget* w, QPoint at) { QTest::mousePress(w, Qt::LeftButton, {}, at); }
    static void Click(QWidget* w, QPoint at)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }
    static void Move(QWidget* w, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // The move event is built by hand so that it can carry a held button; the drag tests need
        // that to tell a drag from a plain move.
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // The frames the client queued, oldest first.
    std::vector<QByteArray> Queued()
    {
        // Draining empties the send ring, so a call whose result is thrown away clears frames
        // queued before the action a test is about to check.
        std::vector<QByteArray> out;
        core::FrameRing& ring = c.core.SendRing;
        while (ring.HasFrame()) {
            out.emplace_back(reinterpret_cast<const char*>(ring.FrontFrame()), protocol::kFrameSize);
            ring.PopFrame();
        }
        return out;
    }
    static int32_t IdOf(const QByteArray& frame)
    {
        // Reads bytes 16 to 19 as a little-endian 32-bit id. For example, the bytes 0x67 0x00 0x00
        // 0x00 give 103.
        return static_cast<int32_t>(static_cast<uint8_t>(frame[16]) | static_cast<uint8_t>(frame[17]) << 8 |
                                    static_cast<uint8_t>(frame[18]) << 16 | static_cast<uint8_t>(frame[19]) << 24);
    }
};

// ---- Layout ----

TEST_F(PanelFixture, LayoutAtBothScales)
{
    // Both scales are checked in one test. At the smaller scale the count and time labels sit 2
    // pixels lower (nudge), while the row tops themselves are not scaled.
    for (float scale : {1.0f, 0.78125f}) {
        SCOPED_TRACE(scale);
        // A fresh client per scale keeps the panel that the fixture built at scale 1 out of the
        // way. Only BuildMatchPanel runs here, with no InitMatch.
        TestClient fresh;
        Client& cc = fresh.client;
        window::MainForm& ff = *cc.MainForm;
        cc.game.ScaleX = cc.game.ScaleY = scale;
        match::BuildMatchPanel(cc);
        const float nudge = scale < 1 ? 2.0f : 0.0f;
        ASSERT_EQ(ff.ImgMatch.Count(), 5);
        EXPECT_EQ(ff.LblShowTip.Count(), 4);
        EXPECT_EQ(ff.LblShowInfo.Count(), 4);
        EXPECT_EQ(ff.LblInfoLMatch.Count(), 7);
        for (int i = 0; i < 5; ++i) {
            // Rows stand 65 pixels apart from 55, so row 4 is at 315. At the smaller scale, row
            // 2's time label is at 85 + 130 + 2 = 217.
            EXPECT_EQ(ff.ImgMatch[i].Top, 55 + 65 * i);
            EXPECT_EQ(ff.LblMathName[i].Top, 60 + 65 * i);
            EXPECT_EQ(ff.LblMathLeft[i].Top, 85 + 65 * i + nudge);
            EXPECT_EQ(ff.LblMathNum[i].Top, 85 + 65 * i + nudge);
            EXPECT_FALSE(ff.ImgMatch[i].Visible);
            EXPECT_EQ(ff.ImgMatch[i].Tag, QStringLiteral("0"));
        }
        // The products handed on unrounded.
        EXPECT_FLOAT_EQ(ff.ImgShowMatch.Left, 3 * scale);
        EXPECT_FLOAT_EQ(ff.ImgShowMatch.Top, 230 * scale);
        // The open button sits 94 unscaled pixels to the right of the match button's scaled left.
        EXPECT_FLOAT_EQ(ff.ImgOpenMatchBtn.Left, 3 * scale + 94);
        EXPECT_FLOAT_EQ(ff.ImgShowSort.Top, ff.ImgShowMatch.Top + ff.ImgShowMatch.Height + 5 * scale);
        // moveWord1 is a widget with integer geometry, so each scaled value is rounded. For
        // example, 156 * 0.78125 = 121.875 gives 122.
        EXPECT_EQ(ff.moveWord1->geometry(), QRect(qRound(156 * scale), qRound(97 * scale), qRound(728 * scale),
                                                  qRound(25 * scale)));
        EXPECT_EQ(ff.moveWord1->FontSize(), scale < 1 ? 10 : 12);
        EXPECT_FLOAT_EQ(ff.LblPrizeInfo[0].Top, ff.LblNote.Top + ff.LblNote.Height + 9 + nudge);
        // The description never meets the fee line.
        EXPECT_GE(ff.LblNote.Top, ff.LblShowTip[3].Top + ff.LblShowTip[3].Height);
        EXPECT_EQ(ff.LblShowTip[0].Caption, QStringLiteral("开赛时间："));
        EXPECT_EQ(ff.LblShowTip[3].Caption, QStringLiteral("报名费用："));
        EXPECT_FALSE(ff.ImgShowMatch.Visible);
        EXPECT_FALSE(ff.ImgOpenMatchBtn.Visible);
        EXPECT_FALSE(ff.ImgOpenMatchBtn.Enabled);
        EXPECT_EQ(ff.LblshowPage[0].Caption, QStringLiteral("1/1"));
        EXPECT_EQ(ff.LblshowPage[1].Caption, QStringLiteral("1/1"));
        EXPECT_FALSE(ff.LblshowPage[1].Visible);
        // Right after the build, the refresh button carries tag "2" and is disabled. The clock
        // later enables it and sets tag "0".
        EXPECT_EQ(ff.ImgRefresh.Tag, QStringLiteral("2"));
        EXPECT_FALSE(ff.ImgRefresh.Enabled);
        EXPECT_TRUE(ff.ImgMatchListName.Visible);
    }
}

// The ranking button as the table shows it: its picture stretched over
// 57 x 65 and no caption of its own. The podium stands in its upper half and
// the word in its lower half; the pointer over it brings the hover picture.
TEST_F(PanelFixture, TheRankingButtonShowsAPodiumAndItsWord)
{
    // The build leaves the ranking button hidden and disabled, so it is turned on before the table
    // is shown.
    f.ImgShowSort.SetVisible(true);
    f.ImgShowSort.Enabled = true;
    ShowTable();
    // The button has no widget of its own. It is drawn on pic1, so the grab takes its 57 x 65
    // rectangle there.
    const QRect area(qRound(f.ImgShowSort.Left), qRound(f.ImgShowSort.Top), 57, 65);
    ASSERT_EQ(QSizeF(f.ImgShowSort.Width, f.ImgShowSort.Height), QSizeF(57, 65));
    // Converting to RGB32 lets whole images be compared with == regardless of the format grab
    // returns.
    const auto shot = [&] { return f.pic1->grab(area).toImage().convertToFormat(QImage::Format_RGB32); };
    // Gold of the podium, and the pale fill of the word's strokes.
    const auto count = [](const QImage& image, int top, int bottom, auto wanted) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                n += wanted(QColor(image.pixel(x, y))) ? 1 : 0;
        return n;
    };
    const auto gold = [](QColor c) { return c.red() >= 235 && c.green() >= 180 && c.blue() <= 150; };
    const auto pale = [](QColor c) { return c.red() >= 240 && c.green() >= 220 && c.blue() >= 150; };
    const QImage normal = shot();
    // Rows 0 to 30 form the upper half and rows 33 to 64 the lower half; rows 31 and 32 are left
    // out as a margin. At least 80 gold and 160 pale pixels must be found.
    EXPECT_GE(count(normal, 0, 31, gold), 80);
    EXPECT_GE(count(normal, 33, 65, pale), 160);
    // No pale pixel in the upper half shows the word's strokes stay below the podium.
    EXPECT_EQ(count(normal, 0, 31, pale), 0);

    // The move is sent with no button held, so only the hover picture can change the grab.
    Move(f.pic1, testing_support::CentreOf(f.ImgShowSort));
    EXPECT_NE(shot(), normal);
}

TEST_F(PanelFixture, ASecondBuildCreatesNothingAndEmptiesTheLoadedPrizeLines)
{
    List({Session(7, QStringLiteral("05-01 20:00:00"))});
    // Three prize rows on the list row make the detail area create three prize labels, which the
    // second build must keep.
    m.MatchList[1].Prizes = {{QStringLiteral("第1名"), QStringLiteral("a"), QString()},
                             {QStringLiteral("第2名"), QStringLiteral("b"), QString()},
                             {QStringLiteral("第3名"), QStringLiteral("c"), QString()}};
    match::ShowMatchDetail(c, 1);
    ASSERT_EQ(f.LblPrizeInfo.Count(), 3);
    // The ranking button's built top is taken before both buttons are moved and the match button's
    // tag is changed, to see which of them the rebuild restores.
    const float showSortTop = f.ImgShowSort.Top;
    f.ImgShowMatch.Move(300, 300);
    f.ImgShowSort.Move(310, 310);
    f.ImgShowMatch.Tag = QStringLiteral("2");

    // The counts staying at 5, 4, 7 and 3 show the rebuild reuses the existing controls instead of
    // adding more.
    match::BuildMatchPanel(c);
    EXPECT_EQ(f.ImgMatch.Count(), 5);
    EXPECT_EQ(f.LblMathName.Count(), 5);
    EXPECT_EQ(f.LblShowTip.Count(), 4);
    EXPECT_EQ(f.LblInfoLMatch.Count(), 7);
    EXPECT_EQ(f.LblPrizeInfo.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(f.LblPrizeInfo[i].Visible);
        EXPECT_TRUE(f.LblPrizeInfo[i].Caption.isEmpty());
    }
    // Only the match button goes back; the ranking button and the caption
    // rotation stay.
    EXPECT_FLOAT_EQ(f.ImgShowMatch.Left, 3);
    // The ranking button stays at the moved 310. The check that its built top differs from 310
    // keeps this from passing by accident.
    EXPECT_FLOAT_EQ(f.ImgShowSort.Top, 310);
    EXPECT_NE(showSortTop, 310);
    EXPECT_EQ(f.ImgShowMatch.Tag, QStringLiteral("2"));
}

// ---- List page ----

TEST_F(PanelFixture, ListPageFillingAndPaging)
{
    // Each case gives the row count, the page asked for, the expected return, the page written
    // back, the visible bars, the page text, and whether the arrows show.
    const struct {
        const char* what;
        int rows;
        int16_t page;
        bool result;
        int16_t shown;
        int bars;
        const char* text;
        bool arrows;
    } cases[] = {
        {"page 0 shows page 1", 7, 0, true, 1, 5, "1/2", true},
        {"a negative page shows page 1", 7, -3, true, 1, 5, "1/2", true},
        {"page 9 of 7 rows shows page 2", 7, 9, true, 2, 2, "2/2", true},
        {"five rows: one page", 5, 1, true, 1, 5, "1/1", false},
        {"no rows", 0, 1, false, 1, 0, "1/1", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        List(Sessions(k.rows));
        // The page is passed by reference and comes back clamped. For example, 7 rows and page 9
        // give page 2, showing rows 6 and 7 as two bars.
        int16_t page = k.page;
        EXPECT_EQ(match::InitCurMatchShow(c, page), k.result);
        int bars = 0;
        for (int l = 0; l < 5; ++l)
            bars += f.ImgMatch[l].Visible ? 1 : 0;
        EXPECT_EQ(bars, k.bars);
        EXPECT_EQ(f.LblshowPage[0].Caption, QString::fromLatin1(k.text));
        EXPECT_EQ(f.ImgUppage[0].Visible, k.arrows);
        EXPECT_EQ(f.ImgDownpage[0].Enabled, k.arrows);
        EXPECT_EQ(f.LblshowPage[0].Visible, k.arrows);
        if (k.result) {
            EXPECT_EQ(page, k.shown);
            // The panel's tag holds the shown page, and the first row's start label holds its
            // 1-based list index: page 2 gives (2 - 1) * 5 + 1 = 6.
            EXPECT_EQ(f.Pic_matchDetail->Tag, QString::number(k.shown));
            EXPECT_EQ(f.LblMathStart[0].Tag, QString::number((k.shown - 1) * 5 + 1));
        } else {
            // With no rows the call returns false and the page tag stays empty, even though the
            // text still reads "1/1".
            EXPECT_TRUE(f.Pic_matchDetail->Tag.isEmpty());
        }
    }
}

TEST_F(PanelFixture, RowTexts)
{
    // The stage is a countdown in seconds: 61 before the start shows "1分1秒", and 59 while running
    // shows "59秒". Stage 0 or state 2 leaves both texts empty.
    const struct {
        const char* what;
        uint8_t state;
        int32_t stage;
        const char* left;
        const char* num;
    } cases[] = {
        {"before the start", 0, 61, "距离开赛时间：1分1秒", "12人已报名"},
        {"running", 1, 59, "距离结束时间：59秒", "12人已报名"},
        {"stage 0", 0, 0, "", ""},
        {"state 2", 2, 100, "", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        List({Session(7, QStringLiteral("05-01 20:00:00"), k.state, k.stage)});
        int16_t page = 1;
        ASSERT_TRUE(match::InitCurMatchShow(c, page));
        // The name caption puts a fixed prefix before the type name "周赛". The tag holds the
        // instance id, 7, not the row index.
        EXPECT_EQ(f.LblMathName[0].Caption, QStringLiteral("Kavelin周赛"));
        EXPECT_EQ(f.LblMathName[0].Tag, QStringLiteral("7"));
        EXPECT_EQ(f.LblMathStart[0].Caption, QStringLiteral("05-01 20:00:00"));
        EXPECT_EQ(f.LblMathLeft[0].Caption, QString::fromUtf8(k.left));
        EXPECT_EQ(f.LblMathNum[0].Caption, QString::fromUtf8(k.num));
    }
}

// The list holds a session and then a result for the same id 7. The result goes to the status card
// instead of a second bar, so row 1's start label gets no tag.
TEST_F(PanelFixture, ResultRowsOnTheStatusCard)
{
    const struct {
        const char* what;
        int16_t place;
        bool tookPart;
        const char* placeText;
        const char* prize;
    } cases[] = {
        {"place 3 in the range 2-3", 3, true, "第3名", "500金币"},
        {"place 1", 1, true, "第1名", "1000金币"},
        {"place 11: no row fits (a place text with two dashes fits none)", 11, true, "第11名", "无"},
        {"another session", 2, false, "未参赛", "未参赛"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        List({Session(7, QStringLiteral("05-08 20:00:00")), Result(7, k.place, k.tookPart)});
        int16_t page = 1;
        ASSERT_TRUE(match::InitCurMatchShow(c, page));
        EXPECT_FALSE(f.LMatchShow->isHidden());
        EXPECT_EQ(f.LMatchShow->pos(), QPoint(15, 120));
        // The status card's tag is the result's list index, 2.
        EXPECT_EQ(f.LblInfoLMatch[1].Tag, QStringLiteral("2"));
        EXPECT_EQ(f.LblInfoLMatch[2].Caption, QStringLiteral("已结束"));
        EXPECT_EQ(f.LblInfoLMatch[3].Caption, QString::fromUtf8(k.placeText));
        EXPECT_EQ(f.LblInfoLMatch[4].Caption, QString::fromUtf8(k.prize));
        EXPECT_EQ(f.LblInfoLMatch[5].Caption, QStringLiteral("雀神"));
        EXPECT_TRUE(f.LblMathStart[1].Tag.isEmpty());
    }
}

// ---- Detail area ----

TEST_F(PanelFixture, DetailOfASessionRow)
{
    // Each case sets SignedUp and the session state. A sign-up button shows only in the open case;
    // the other cases show a stamp picture instead, and 0 means no stamp.
    const struct {
        const char* what;
        uint8_t signedUp;
        uint8_t state;
        bool signButton;
        int stamp; // 0: no stamp
    } cases[] = {
        {"open for sign-up", 0, 0, true, 0},
        {"signed up and running: the signed-up stamp", 1, 1, false, 526},
        {"running, not signed up", 0, 1, false, 542},
        {"ended", 0, 2, false, 543},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        MatchInstance r = Session(7, QStringLiteral("05-01 20:00:00"), k.state);
        r.SignedUp = k.signedUp;
        List({r});
        // The button is disabled first, to show that showing a detail enables it again as an
        // earlier sign-up click had left it.
        f.ImgSign.Enabled = false; // an earlier click
        match::ShowMatchDetail(c, 1);
        // The name tag holds the list index of the row shown in detail.
        EXPECT_EQ(f.LblShowName.Tag, QStringLiteral("1"));
        EXPECT_EQ(f.LblShowName.Caption, QStringLiteral("Kavelin周赛"));
        EXPECT_EQ(f.LblShowInfo[0].Caption, QStringLiteral("05-01 20:00:00"));
        EXPECT_EQ(f.LblShowInfo[1].Caption, QStringLiteral("8-64"));
        EXPECT_EQ(f.LblShowInfo[2].Caption, QStringLiteral("10分"));
        EXPECT_EQ(f.LblShowInfo[3].Caption, QStringLiteral("500金币"));
        EXPECT_EQ(f.LblNote.Caption, QStringLiteral("每周一赛"));
        EXPECT_EQ(f.ImgSign.Visible, k.signButton);
        EXPECT_TRUE(f.ImgSign.Enabled);
        if (k.signButton) {
            EXPECT_EQ(f.ImgSign.Tag, QStringLiteral("0"));
        }
        EXPECT_EQ(f.ImgShowSign.Visible, k.stamp != 0);
        if (k.stamp) {
            EXPECT_EQ(f.ImgShowSign.PictureId(), k.stamp);
        }
        // Without prizes of its own the type's rows show.
        EXPECT_EQ(f.LblPrizeInfo[0].Caption, QStringLiteral("第1名: 1000金币"));
    }
}

// Row 0 is the empty slot, 2 is past the end, -1 is negative, and 1 is a result row. None of them
// fills the detail area or shows the sign-up button.
TEST_F(PanelFixture, DetailOfAResultRowOrNoRowStaysCleared)
{
    List({Result(7, 1)});
    for (int16_t row : {int16_t{0}, int16_t{1}, int16_t{2}, int16_t{-1}}) {
        SCOPED_TRACE(row);
        match::ShowMatchDetail(c, row);
        EXPECT_TRUE(f.LblShowName.Tag.isEmpty());
        EXPECT_TRUE(f.LblShowName.Caption.isEmpty());
        EXPECT_FALSE(f.ImgSign.Visible);
    }
}

// No text of the detail area is drawn over another: the prize lines stand
// where the caption "比赛奖励：" stands, so the caption stays hidden.
TEST_F(PanelFixture, NoTextOfTheDetailAreaIsDrawnOverAnother)
{
    MatchInstance r = Session(7, QStringLiteral("05-01 20:00:00"));
    r.Prizes = {{QStringLiteral("第1名"), QStringLiteral("1000金币"), QString()},
                {QStringLiteral("第2名"), QStringLiteral("500金币"), QString()}};
    List({r});
    match::ShowMatchDetail(c, 1);
    // Each detail line's caption and value stand as one text: the value
    // starts where the caption ended at the design type size.
    std::vector<const platform::Label*> texts = {&f.LblShowName, &f.LblNote, &f.LblPrizeTip, &f.LblShowLeftTime};
    for (int i = 0; i < 4; ++i)
        texts.push_back(&f.LblShowTip[i]);
    for (int i = 0; i < f.LblPrizeInfo.Count(); ++i)
        texts.push_back(&f.LblPrizeInfo[i]);
    // Estimates where a label's text lands inside its box, with word wrap, at the label's own size
    // and weight over the panel's base font.
    const auto drawn = [&](const platform::Label& l) {
        QFont font = f.Pic_matchDetail->font();
        font.setPointSizeF(l.FontSize);
        font.setBold(l.FontBold);
        return QFontMetricsF(font).boundingRect(QRectF(l.Left, l.Top, l.Width, l.Height),
                                                Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, l.Caption);
    };
    ASSERT_TRUE(f.LblPrizeInfo[0].Visible);
    EXPECT_FALSE(f.LblPrizeTip.Visible);
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            const platform::Label& x = *texts[a];
            const platform::Label& y = *texts[b];
            // Hidden or empty labels draw nothing, so they cannot overlap anything.
            if (!x.Visible || !y.Visible || x.Caption.isEmpty() || y.Caption.isEmpty())
                continue;
            // Texts side by side may touch by a fraction of a pixel.
            const QRectF both = drawn(x).intersected(drawn(y));
            // An overlap only counts when it is more than one pixel in both directions.
            EXPECT_FALSE(both.width() > 1 && both.height() > 1)
                << x.Caption.toStdString() << " over " << y.Caption.toStdString();
        }
}

TEST_F(PanelFixture, PrizeLinesStackTwoPixelsApart)
{
    MatchInstance r = Session(7, QStringLiteral("05-01 20:00:00"));
    for (int i = 1; i <= 5; ++i)
        r.Prizes.push_back({QStringLiteral("第%1名").arg(i), QStringLiteral("奖"), QString()});
    // The expected count of 5 after five pushes means the default prize table starts with one row;
    // erasing it leaves the five pushed rows.
    r.Prizes.erase(r.Prizes.begin()); // drop the empty default row
    List({r});
    match::ShowMatchDetail(c, 1);
    ASSERT_EQ(f.LblPrizeInfo.Count(), 5);
    for (int j = 1; j < 5; ++j) {
        EXPECT_TRUE(f.LblPrizeInfo[j].Visible);
        // Each line's top is the previous line's top plus its height plus 2, and all lines share
        // the first line's left.
        EXPECT_FLOAT_EQ(f.LblPrizeInfo[j].Top, f.LblPrizeInfo[j - 1].Top + f.LblPrizeInfo[j - 1].Height + 2);
        EXPECT_FLOAT_EQ(f.LblPrizeInfo[j].Left, f.LblPrizeInfo[0].Left);
    }
}

// ---- Handlers through the mouse ----

struct OpenPanelFixture : PanelFixture {
    // Seven sessions, ids 101 to 107, fill instance slots 1 to 7. The panel is completed and the
    // data marked ready with -1, and the table is shown so that real mouse events reach it.
    void SetUp() override
    {
        PanelFixture::SetUp();
        m.MatchInstances = {MatchInstance{}};
        for (const MatchInstance& s : Sessions(7))
            m.MatchInstances.push_back(s);
        ASSERT_TRUE(match::CompleteMatchPanel(c));
        m.MatchDataReady = -1;
        ShowTable();
    }
    void PressShowMatch() { Click(f.pic1, testing_support::CentreOf(f.ImgShowMatch)); }
    // The running instance 101 with `players` on its ranking, the one the
    // ranking panel opens for.
    MatchInstance& RankedInstance(int players)
    {
        // Instance 1 becomes running instance 101. Its ranking gets an empty slot 0 and then
        // players scoring 99 downward. The ListSort tag names instance 101, which the ranking
        // button opens for; RankingPanelWithoutAKnownInstanceOpensNothing shows that unknown tags
        // open nothing.
        MatchInstance& inst = m.MatchInstances[1];
        inst.Id = 101;
        inst.SessionState = 1;
        inst.SortEntries.resize(1);
        for (int i = 1; i <= players; ++i)
            inst.SortEntries.push_back({QStringLiteral("p%1").arg(i), 100 - i});
        f.ListSort->Tag = QStringLiteral("101");
        return inst;
    }
};

TEST_F(OpenPanelFixture, OpenPageChooseARowAndSignUp)
{
    ASSERT_TRUE(f.ImgShowMatch.Visible);
    PressShowMatch();
    ASSERT_FALSE(f.Pic_matchDetail->isHidden());
    // The panel ends centred in 1024 x 768 at (202, 184), and the opening counter is back to 0
    // once the growth has finished.
    EXPECT_EQ(f.Pic_matchDetail->geometry(), QRect((1024 - 620) / 2, (768 - 400) / 2, 620, 400));
    EXPECT_EQ(m.panel.MatchPanelOpening, 0u);
    // Opening the panel shows the first row in detail.
    EXPECT_EQ(f.LblShowName.Tag, QStringLiteral("1"));

    // The next page, then a row of it.
    Click(f.Pic_matchDetail, testing_support::CentreOf(f.ImgDownpage[0]));
    // Page 2 starts at list index 6, which the detail area shows at once. Clicking the second
    // row's start label selects index 7.
    EXPECT_EQ(f.Pic_matchDetail->Tag, QStringLiteral("2"));
    EXPECT_EQ(f.LblShowName.Tag, QStringLiteral("6"));
    Click(f.Pic_matchDetail, testing_support::CentreOf(f.LblMathStart[1]));
    EXPECT_EQ(f.LblShowName.Tag, QStringLiteral("7"));
    // Forward on the last page does nothing; back returns.
    Click(f.Pic_matchDetail, testing_support::CentreOf(f.ImgDownpage[0]));
    EXPECT_EQ(f.Pic_matchDetail->Tag, QStringLiteral("2"));
    Click(f.Pic_matchDetail, testing_support::CentreOf(f.ImgUppage[0]));
    EXPECT_EQ(f.Pic_matchDetail->Tag, QStringLiteral("1"));
    Click(f.Pic_matchDetail, testing_support::CentreOf(f.ImgUppage[0]));
    EXPECT_EQ(f.Pic_matchDetail->Tag, QStringLiteral("1"));

    // Sign up for the row shown: kind 72 with its instance id.
    Click(f.Pic_matchDetail, QPoint(20, 55 + 65 * 2 + 5)); // the bar of row 2
    ASSERT_EQ(f.LblShowName.Tag, QStringLiteral("3"));
    // Frames queued before the click are drained so that only the sign-up frame is counted.
    Queued();
    ASSERT_TRUE(f.ImgSign.Visible);
    Click(f.Pic_matchDetail, testing_support::CentreOf(f.ImgSign));
    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(frames[0][3]), 72);
    // Row 3 of Sessions carries id 103, and that id goes into the frame.
    EXPECT_EQ(IdOf(frames[0]), 103);
    // After the click, the button carries tag "2", a changed picture, and is disabled.
    EXPECT_EQ(f.ImgSign.Tag, QStringLiteral("2"));
    EXPECT_EQ(f.ImgSign.PictureId(), 544);
    EXPECT_FALSE(f.ImgSign.Enabled);

    // The entry button closes it again.
    PressShowMatch();
    EXPECT_TRUE(f.Pic_matchDetail->isHidden());
}

TEST_F(OpenPanelFixture, HoverPictures)
{
    PressShowMatch();
    // The point (20, 125) lies inside row 1's bar. Hovering sets that bar's tag to "1" and swaps
    // its picture.
    const QPoint bar(20, 55 + 65 + 5);
    Move(f.Pic_matchDetail, bar);
    EXPECT_EQ(f.ImgMatch[1].Tag, QStringLiteral("1"));
    EXPECT_EQ(f.ImgMatch[1].PictureId(), 523);
    Move(f.Pic_matchDetail, testing_support::CentreOf(f.ImgCloseList[0]));
    EXPECT_EQ(f.ImgCloseList[0].PictureId(), 515);
    Move(f.Pic_matchDetail, testing_support::CentreOf(f.ImgDownpage[0]));
    EXPECT_EQ(f.ImgDownpage[0].PictureId(), 539);
    // The background puts them all back.
    Move(f.Pic_matchDetail, QPoint(345, 200));
    EXPECT_EQ(f.ImgMatch[1].Tag, QStringLiteral("0"));
    EXPECT_EQ(f.ImgMatch[1].PictureId(), 522);
    EXPECT_EQ(f.ImgCloseList[0].PictureId(), 514);
    EXPECT_EQ(f.ImgDownpage[0].PictureId(), 538);
    // The close button closes.
    Click(f.Pic_matchDetail, testing_support::CentreOf(f.ImgCloseList[0]));
    EXPECT_TRUE(f.Pic_matchDetail->isHidden());
}

TEST_F(OpenPanelFixture, DraggingBelowFivePixelsWaitsForTheRelease)
{
    PressShowMatch();
    const QPoint start = f.Pic_matchDetail->pos();
    const QPoint at(345, 200);
    // A move of (4, 4) is under the 5-pixel threshold, so the panel stays put until the release,
    // which then applies the offset.
    Press(f.Pic_matchDetail, at);
    Move(f.Pic_matchDetail, at + QPoint(4, 4), Qt::LeftButton);
    EXPECT_EQ(f.Pic_matchDetail->pos(), start);
    QTest::mouseRelease(f.Pic_matchDetail, Qt::LeftButton, {}, at + QPoint(4, 4));
    EXPECT_EQ(f.Pic_matchDetail->pos(), start + QPoint(4, 4));
    EXPECT_TRUE(f.ImgShowSign.Tag.isEmpty());
    const QPoint again(345, 260);
    // A second press followed by a (12, -7) move passes the threshold and moves the panel at once.
    // The total offset becomes (4 + 12, 4 - 7) = (16, -3).
    Press(f.Pic_matchDetail, again);
    Move(f.Pic_matchDetail, again + QPoint(12, -7), Qt::LeftButton);
    EXPECT_EQ(f.Pic_matchDetail->pos(), start + QPoint(16, -3));
}

TEST_F(OpenPanelFixture, RankingPanelOpensOnceWhilePressedAgainDuringTheGrowth)
{
    // Twelve players give a top score of 99. With the row's own 30 points, the gap caption is 69.
    MatchInstance& inst = RankedInstance(12);
    inst.SignedUp = 1;
    inst.Points = 30;
    inst.Place = 3;
    f.ImgShowSort.SetVisible(true);
    f.ImgShowSort.Enabled = true;
    // Drains any earlier frames so the single ranking frame can be counted.
    Queued();
    int pressedAgain = 0;
    // The test clock calls this hook while the growth waits. On the third call it presses the
    // button again, in the middle of the opening.
    t.clock.onEvents = [&] {
        if (pressedAgain++ == 2)
            match::ImgShowSort_MouseDown(c); // a second press while it grows
    };
    Press(f.pic1, testing_support::CentreOf(f.ImgShowSort));
    QTest::mouseRelease(f.pic1, Qt::LeftButton, {}, testing_support::CentreOf(f.ImgShowSort));
    t.clock.onEvents = nullptr;
    // More than two calls show that the second press really came during the growth. Only one
    // request frame still goes out.
    EXPECT_GT(pressedAgain, 2);
    ASSERT_FALSE(f.Pic_sortDetail->isHidden());
    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(frames[0][3]), 79);
    EXPECT_EQ(IdOf(frames[0]), 101);
    EXPECT_EQ(f.LblSortInfo[2].Caption, QStringLiteral("69")); // 99 - 30
    EXPECT_EQ(f.LblSortInfo[4].Caption, QStringLiteral("比赛规则：积分高者胜"));
    // Refresh starts disabled after opening and, as the clock test shows, comes back only some
    // seconds after the request.
    EXPECT_FALSE(f.ImgRefresh.Enabled);
    EXPECT_TRUE(f.ImgRefresh.Visible);
    // Twelve rows: two pages with their arrows.
    EXPECT_TRUE(f.ImgDownpage[1].Visible);
    EXPECT_EQ(f.LblshowPage[1].Caption, QStringLiteral("1/2"));
    // Twelve ranking rows fill two pages, and the down arrow moves to the second.
    Click(f.Pic_sortDetail, testing_support::CentreOf(f.ImgDownpage[1]));
    EXPECT_EQ(f.LblshowPage[1].Caption, QStringLiteral("2/2"));
    // Refresh is off until the clock gives it back.
    Click(f.Pic_sortDetail, testing_support::CentreOf(f.ImgRefresh));
    // Clicking the disabled refresh button queues nothing.
    EXPECT_TRUE(Queued().empty());
    // Esc closes the panel.
    f.Pic_sortDetail->setFocus();
    QTest::keyClick(f.Pic_sortDetail, Qt::Key_Escape);
    EXPECT_TRUE(f.Pic_sortDetail->isHidden());
}

TEST_F(OpenPanelFixture, RankingDrawnFromTheInstanceTableAsItStandsAfterTheGrowth)
{
    // Only the id and the tag are set here. The ranking rows come from the table swapped in during
    // the growth.
    m.MatchInstances[1].Id = 101;
    f.ListSort->Tag = QStringLiteral("101");
    int round = 0;
    t.clock.onEvents = [&] {
        if (++round != 3)
            return;
        // A new instance list arrives while the panel grows: the old table
        // is gone.
        std::vector<MatchInstance> fresh(2);
        fresh[1] = Session(101, QStringLiteral("05-01 20:00:00"));
        fresh[1].SortEntries.resize(1);
        for (int i = 1; i <= 25; ++i)
            fresh[1].SortEntries.push_back({QStringLiteral("p%1").arg(i), 100 - i});
        m.MatchInstances = std::move(fresh);
        m.MatchInstances.shrink_to_fit();
    };
    match::ImgShowSort_MouseDown(c);
    t.clock.onEvents = nullptr;
    ASSERT_FALSE(f.Pic_sortDetail->isHidden());
    EXPECT_EQ(f.LblshowPage[1].Caption, QStringLiteral("1/3"));
}

TEST_F(OpenPanelFixture, RankingPanelWithoutAKnownInstanceOpensNothing)
{
    // An empty tag, "0" and an id with no instance all leave the ranking panel hidden and its
    // opening counter at 0.
    for (const char* tag : {"", "0", "999"}) {
        SCOPED_TRACE(tag);
        f.ListSort->Tag = QString::fromLatin1(tag);
        match::ImgShowSort_MouseDown(c);
        EXPECT_TRUE(f.Pic_sortDetail->isHidden());
        EXPECT_EQ(m.panel.SortPanelOpening, 0u);
    }
}

// ---- The first opening ----

// What a panel holds at the moment it is shown: its place and size, whether
// its background is there, and every part it shows (the visible controls
// with their places, captions and pictures, and its visible child windows).
struct PanelAtShow {
    // The snapshot taken at a Show event: the geometry, whether a background picture is set, and
    // one text line per visible part.
    QRect geometry;
    bool background = false;
    QStringList parts;
};

// Watches one panel through an event filter and records a snapshot at each Show event. Returning
// false lets the panel still handle every event.
class ShowRecorder : public QObject {
public:
    explicit ShowRecorder(platform::PictureBox* panel) : panel_(panel) { panel_->installEventFilter(this); }
    ~ShowRecorder() override { panel_->removeEventFilter(this); }
    std::vector<PanelAtShow> shows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == panel_ && event->type() == QEvent::Show)
            shows.push_back(Take());
        return false;
    }

private:
    PanelAtShow Take() const
    {
        // The background counts as present once BackPicture is not null.
        PanelAtShow s{panel_->geometry(), !panel_->BackPicture.isNull(), {}};
        // Visible controls are listed in z order, so a change in stacking also shows up as a
        // difference.
        for (const platform::GraphicControl* control : panel_->ZOrderList()) {
            // The ranking's rows, which the ranking panel prints once it has
            // grown, aside.
            if (!control->Visible || control->Name == QStringLiteral("SortPrint"))
                continue;
            // Each part becomes "name(index) left,top widthxheight", followed by a quoted caption
            // for a label or "#" and the picture id for an image.
            QString part = QStringLiteral("%1(%2) %3,%4 %5x%6")
                               .arg(control->Name)
                               .arg(control->Index)
                               .arg(control->Left)
                               .arg(control->Top)
                               .arg(control->Width)
                               .arg(control->Height);
            if (const auto* label = dynamic_cast<const platform::Label*>(control))
                part += QStringLiteral(" \"%1\"").arg(label->Caption);
            if (const auto* image = dynamic_cast<const platform::Image*>(control))
                part += QStringLiteral(" #%1").arg(image->PictureId());
            s.parts << part;
        }
        // Visible direct child widgets are added by object name.
        for (const QWidget* child : panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(panel_))
                s.parts << child->objectName();
        return s;
    }

    platform::PictureBox* panel_;
};

// Member pointers to the panel and its entry button let the same test run against both panels of
// MainForm.
struct FirstOpening {
    const char* name;
    platform::PictureBox* window::MainForm::*panel;
    widgets::InodePic window::MainForm::*entry;
};
// Lets gtest print a case by its name in failure messages.
void PrintTo(const FirstOpening& k, std::ostream* os) { *os << k.name; }

class PanelFirstOpening : public OpenPanelFixture, public ::testing::WithParamInterface<FirstOpening> {};

// A panel opened for the first time is whole when it first shows: the place,
// the size and the parts of a later opening, its background among them;
// nothing of it is still being made while it grows on the table.
TEST_P(PanelFirstOpening, ShowsThePanelAsALaterOpeningDoes)
{
    const FirstOpening& k = GetParam();
    // The ranking panel opens for a known, running instance.
    RankedInstance(3);
    // RankedInstance is called for both cases. It makes the ranking entry open for instance 101
    // and leaves the match list unaffected.
    widgets::InodePic& entry = f.*k.entry;
    entry.SetVisible(true);
    entry.Enabled = true;
    platform::PictureBox* panel = f.*k.panel;
    // A null background proves the panel has never been shown, so the first recorded Show is a
    // real first opening.
    ASSERT_TRUE(panel->BackPicture.isNull()) << "the panel was shown before";
    ShowRecorder recorder(panel);
    // Each opening clicks the entry to open and clicks it again to close, which gives exactly two
    // Show events.
    for (int opening = 0; opening < 2; ++opening) {
        Click(f.pic1, testing_support::CentreOf(entry));
        ASSERT_FALSE(panel->isHidden()) << k.name;
        Click(f.pic1, testing_support::CentreOf(entry));
        ASSERT_TRUE(panel->isHidden()) << k.name;
    }
    ASSERT_EQ(recorder.shows.size(), 2u) << k.name;
    const PanelAtShow& first = recorder.shows[0];
    const PanelAtShow& later = recorder.shows[1];
    EXPECT_TRUE(first.background) << k.name;
    EXPECT_EQ(first.geometry, later.geometry) << k.name;
    EXPECT_EQ(first.background, later.background) << k.name;
    EXPECT_EQ(first.parts.join(QLatin1Char('\n')).toStdString(), later.parts.join(QLatin1Char('\n')).toStdString())
        << k.name;
}

// CaseName turns each parameter's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Panels, PanelFirstOpening,
    ::testing::Values(FirstOpening{"match list", &window::MainForm::Pic_matchDetail, &window::MainForm::ImgShowMatch},
                      FirstOpening{"ranking", &window::MainForm::Pic_sortDetail, &window::MainForm::ImgShowSort}),
    testing_support::CaseName());

// ---- Growing while the panel closes ----

TEST_F(OpenPanelFixture, GrowthStopsWhenThePanelClosesMidway)
{
    // Each case closes or abandons the panel at the fourth event round of its growth: by the close
    // button, by opening the ranking panel, or by flagging the program as closing.
    const struct {
        const char* what;
        std::function<void(PanelFixture&)> close;
    } cases[] = {
        {"the close button", [](PanelFixture& p) { match::ImgCloseList_Click(p.c, 0); }},
        {"the other entry button hides it", [](PanelFixture& p) {
             p.f.ListSort->Tag = QStringLiteral("101");
             p.m.MatchInstances[1].Id = 101;
             match::ImgShowSort_MouseDown(p.c);
         }},
        {"the program closing", [](PanelFixture& p) { p.m.AppClosing = -1; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The closing flag and both panels are reset so that each case starts from a closed state.
        m.AppClosing = 0;
        f.Pic_matchDetail->hide();
        f.Pic_sortDetail->hide();
        int round = 0;
        t.clock.onEvents = [&] {
            if (++round == 4)
                k.close(*this);
        };
        match::ImgShowMatch_MouseDown(c);
        t.clock.onEvents = nullptr;
        EXPECT_TRUE(f.Pic_matchDetail->isHidden());
        // A size short of 620 x 400 shows the growth stopped before its last step, and the opening
        // counter returns to 0.
        EXPECT_NE(f.Pic_matchDetail->size(), QSize(620, 400));
        EXPECT_EQ(m.panel.MatchPanelOpening, 0u);
    }
}

// The lobby takes the client from the table while the panel grows, in its
// first step, before the panel shows: with its 0x400 the growth stops and
// leaves the panel as the leave left it (hidden); its 0x16 is acted on once
// the growth is over, and the new table shows no panel of the old one.
TEST_F(OpenPanelFixture, TheTableLeftInTheGrowthsFirstStepShowsNoPanel)
{
    // Each lobby message arrives on the first event round of the growth. TimerBong_Timer then runs
    // whatever was deferred, and only the connect message leads to a TCP connect.
    for (const uint32_t message : {core::LobbyMsgIdle, core::LobbyMsgConnect}) {
        SCOPED_TRACE(message);
        f.Pic_matchDetail->hide();
        ASSERT_TRUE(f.ImgShowMatch.Visible);
        bool said = false;
        t.clock.onEvents = [&] {
            if (!said) {
                said = true;
                session::MainWndProc(c, message, 0, 0);
            }
        };
        PressShowMatch();
        t.clock.onEvents = nullptr;
        ASSERT_TRUE(said);
        core::TimerBong_Timer(c);
        EXPECT_TRUE(f.Pic_matchDetail->isHidden());
        EXPECT_EQ(t.tcp.connects, message == core::LobbyMsgConnect ? 1 : 0);
        EXPECT_EQ(m.panel.MatchPanelOpening, 0u);
        // The next table's match room.
        m.MatchInstances = {MatchInstance{}};
        for (const MatchInstance& s : Sessions(7))
            m.MatchInstances.push_back(s);
        ASSERT_TRUE(match::CompleteMatchPanel(c));
        m.MatchDataReady = -1;
    }
}

TEST(GrowPicture, APanelDestroyedWhileItGrowsIsNotTouchedAgain)
{
    TestClient t;
    // The box is a child of pic1 and is deleted by the hook on the third round, while it is still
    // growing.
    auto* box = new platform::PictureBox(t.client.MainForm->pic1, QStringLiteral("doomed"));
    QPointer<platform::PictureBox> guard(box);
    int round = 0;
    t.clock.onEvents = [&] {
        if (++round == 3)
            delete box;
    };
    // A false return signals the growth gave up. The null QPointer confirms the delete really took
    // place during the call.
    EXPECT_FALSE(match::GrowPicture(t.client, box, 620, 400, 200, 180, 0, 0));
    EXPECT_TRUE(guard.isNull());
}

TEST(GrowPicture, TenStepsAtLeastTwentyMillisecondsApart)
{
    TestClient t;
    platform::PictureBox* box = t.client.MainForm->Pic_matchDetail;
    std::vector<std::pair<uint32_t, QRect>> steps;
    QRect last;
    // Records a step only when the geometry changed while the panel was visible, together with the
    // clock time.
    t.clock.onEvents = [&] {
        if (box->geometry() != last && !box->isHidden()) {
            last = box->geometry();
            steps.emplace_back(t.clock.ms, last);
        }
    };
    const uint32_t start = t.clock.ms;
    EXPECT_TRUE(match::GrowPicture(t.client, box, 620, 400, 202, 184, 2, 180));
    EXPECT_EQ(box->geometry(), QRect(202, 184, 620, 400));
    EXPECT_FALSE(box->isHidden());
    // At least 200 ms pass, in line with ten steps at least 20 ms apart.
    EXPECT_GE(t.clock.ms - start, 200u);
    ASSERT_EQ(steps.size(), 9u); // the last step shows after the last wait
    // The first step is a tenth of the size, 62 x 40. Its left is 22 = 2 + (202 - 2) / 10, and its
    // top stays at 180, since 180 + 4 / 10 rounds down.
    EXPECT_EQ(steps[0].second, QRect(22, 180, 62, 40));
}

// ---- The match clock ----

struct ClockFixture : PanelFixture {
    // Gives the UTC seconds since the epoch as an unsigned 32-bit server clock.
    static uint32_t At(int y, int mo, int d, int h, int mi, int s)
    {
        return static_cast<uint32_t>(
            QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch());
    }
    // Marks the panel ready and input enabled. It sets the millisecond clock to 5000 and both sync
    // ticks to that value, so the next tick measures from this moment.
    void Start(uint32_t serverClock)
    {
        m.MatchPanelReady = -1;
        c.game.InputEnabled = -1;
        t.clock.ms = 5000;
        m.ServerClock = serverClock;
        m.ClockSyncTick = m.ClockStepTick = t.clock.ms;
    }
    // Signed up to a session that started a minute ago (42 points, second
    // place), the match button on: the clock's first tick.
    void SignedUpToARunningSession()
    {
        MatchInstance r = Session(7, QStringLiteral("05-01 20:00:00"), 1);
        r.SignedUp = 1;
        r.Points = 42;
        r.Place = 2;
        List({r});
        f.ImgShowMatch.Enabled = true;
        Start(At(2026, 5, 1, 20, 1, 0));
        match::MatchTimerTick(c);
    }
};

TEST_F(ClockFixture, CountdownsAcrossMidnightAndTheNewYear)
{
    // Room mode 0 gives starts as month-day-time, and mode 1 as time of day only. For example,
    // 23:59:50 to 00:00:10 is 20 s; a start at 23:59:30 seen at 00:00:30 leaves 600 - 60 = 540.
    const struct {
        const char* what;
        int16_t roomMode;
        uint32_t now;
        const char* start;
        uint8_t state;
        int32_t stage;
        const char* left;
    } cases[] = {
        {"a start just after the new year", 0, At(2026, 12, 31, 23, 59, 50), "01-01 00:00:10", 0, 20,
         "距离开赛时间：20秒"},
        {"a start just after midnight, time of day only", 1, At(2026, 5, 1, 23, 59, 50), "00:00:10", 0, 20,
         "距离开赛时间：20秒"},
        {"running since before the new year", 0, At(2027, 1, 1, 0, 0, 30), "12-31 23:59:30", 1, 540,
         "距离结束时间：9分"},
        {"running since before midnight", 1, At(2026, 5, 2, 0, 1, 0), "23:59:00", 1, 480,
         "距离结束时间：8分"},
        {"a start passed in state 0 shows 3 seconds", 0, At(2026, 5, 1, 20, 0, 5), "05-01 20:00:00", 0, 3,
         "距离开赛时间：3秒"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        m.RoomMatchMode = k.roomMode;
        // Stage 0 is passed in, so the stage checked afterwards is the one this tick computed.
        List({Session(7, QString::fromLatin1(k.start), k.state, 0)});
        int16_t page = 1;
        ASSERT_TRUE(match::InitCurMatchShow(c, page));
        // The list is shown so that the tick writes the row captions.
        f.Pic_matchDetail->show();
        Start(k.now);
        match::MatchTimerTick(c);
        EXPECT_EQ(m.MatchList[1].ClockStage, k.stage);
        EXPECT_EQ(f.LblMathLeft[0].Caption, QString::fromUtf8(k.left));
        f.Pic_matchDetail->hide();
    }
}

// A row drawn before the clock knew its countdown has an empty, zero-wide
// sign-up label; the clock's text then widens it so that it shows.
TEST_F(ClockFixture, TheSignUpCountShowsOnceTheClockFillsIt)
{
    // A row built with stage 0 has an empty count label. In time-of-day mode the 20:00:10 start,
    // seen at 20:00:00, gives the tick a countdown to fill it with.
    m.RoomMatchMode = 1;
    for (uint8_t state : {0, 1}) {
        SCOPED_TRACE(state);
        List({Session(7, QStringLiteral("20:00:10"), state, 0)});
        int16_t page = 1;
        ASSERT_TRUE(match::InitCurMatchShow(c, page));
        ASSERT_EQ(f.LblMathNum[0].Caption, QString());
        f.Pic_matchDetail->show();
        Start(At(2026, 5, 1, 20, 0, 0));
        match::MatchTimerTick(c);
        EXPECT_EQ(f.LblMathNum[0].Caption, QStringLiteral("12人已报名"));
        EXPECT_GT(f.LblMathNum[0].Width, 40);
        f.Pic_matchDetail->hide();
    }
}

TEST_F(ClockFixture, AdvancesOnceASecondAndGivesTheRefreshButtonBack)
{
    List({Session(7, QStringLiteral("05-01 20:00:00"))});
    Start(At(2026, 5, 1, 19, 0, 0));
    match::MatchTimerTick(c);
    // The server time caption is formatted from the UTC server clock.
    EXPECT_EQ(f.LblServerTime.Caption, QStringLiteral("2026-05-01 19:00:00"));
    t.clock.Advance(1000);
    match::MatchTimerTick(c);
    EXPECT_EQ(f.LblServerTime.Caption, QStringLiteral("2026-05-01 19:00:01"));
    // Less than a second after the last step: nothing this tick.
    t.clock.Advance(500);
    match::MatchTimerTick(c);
    EXPECT_EQ(f.LblServerTime.Caption, QStringLiteral("2026-05-01 19:00:01"));
    t.clock.Advance(500);

    f.Pic_sortDetail->show();
    f.ImgRefresh.SetVisible(true);
    f.ImgRefresh.Enabled = false;
    // Fifteen seconds after the request, refresh is still disabled. One more second enables it,
    // resets its tag and picture, and clears the request tick to 0.
    m.SortRequestTick = t.clock.ms;
    t.clock.Advance(15000);
    match::MatchTimerTick(c);
    EXPECT_FALSE(f.ImgRefresh.Enabled);
    t.clock.Advance(1000);
    match::MatchTimerTick(c);
    EXPECT_TRUE(f.ImgRefresh.Enabled);
    EXPECT_EQ(f.ImgRefresh.Tag, QStringLiteral("0"));
    EXPECT_EQ(f.ImgRefresh.PictureId(), 552);
    EXPECT_EQ(m.SortRequestTick, 0u);
}

TEST_F(ClockFixture, AutomaticSignUpOnceWithinTheLead)
{
    List({Session(7, QStringLiteral("05-01 20:00:00"))});
    // A lead of 60 seconds, starting 61 s before the start: the first tick sends nothing. The
    // three ticks within the lead send exactly one sign-up frame, for id 7.
    m.AutoSignLead = 60;
    Start(At(2026, 5, 1, 19, 58, 59)); // 61 s before
    match::MatchTimerTick(c);
    EXPECT_TRUE(Queued().empty());
    for (int i = 0; i < 3; ++i) {
        t.clock.Advance(1000);
        match::MatchTimerTick(c);
    }
    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(frames[0][3]), 72);
    EXPECT_EQ(IdOf(frames[0]), 7);
}

TEST_F(ClockFixture, TimeIsAskedForOnlyWithTheListOpen)
{
    List({Session(7, QStringLiteral("05-01 20:00:00"))});
    int16_t page = 1;
    ASSERT_TRUE(match::InitCurMatchShow(c, page));
    Start(At(2026, 5, 1, 19, 0, 0));
    // After 181 s, a tick with the list hidden queues nothing. Once the list is shown, the next
    // tick queues one frame.
    t.clock.Advance(181000);
    match::MatchTimerTick(c);
    EXPECT_TRUE(Queued().empty());
    f.Pic_matchDetail->show();
    t.clock.Advance(1000);
    match::MatchTimerTick(c);
    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(frames[0][3]), 81);
}

// A time request whose answer went with the old connection: the login that
// follows starts with none pending, so the clock asks again three minutes
// after its last time frame instead of never.
TEST_F(ClockFixture, ARequestLostWithTheOldConnectionDoesNotStopTheResyncAfterALogin)
{
    List({Session(7, QStringLiteral("05-01 20:00:00"))});
    int16_t page = 1;
    ASSERT_TRUE(match::InitCurMatchShow(c, page));
    Start(At(2026, 5, 1, 19, 0, 0));
    f.Pic_matchDetail->show();
    // The first request goes out and sets a nonzero request tick, which the tick would otherwise
    // treat as pending.
    t.clock.Advance(181000);
    match::MatchTimerTick(c);
    ASSERT_EQ(Queued().size(), 1u);
    ASSERT_NE(m.TimeRequestTick, 0u);

    // The connection drops unanswered; the server accepts the login again.
    match::InitMatch(c);
    EXPECT_EQ(m.TimeRequestTick, 0u);
    match::BuildMatchPanel(c);
    m.tables.MatchTypes = {MatchType{}, Type(7, QStringLiteral("周赛"), {})};
    List({Session(7, QStringLiteral("05-01 20:00:00"))});
    ASSERT_TRUE(match::InitCurMatchShow(c, page));
    m.MatchPanelReady = -1;
    f.Pic_matchDetail->show();
    t.clock.Advance(1000);
    // With nothing pending, the first tick after the login asks again and sets the tick anew.
    match::MatchTimerTick(c);
    const auto frames = Queued();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(frames[0][3]), 81);
    EXPECT_NE(m.TimeRequestTick, 0u);
}

TEST_F(ClockFixture, CaptionsOfARunningMatchRotateEveryFifteenSeconds)
{
    SignedUpToARunningSession();
    // A running, signed-up session gives five captions. The name caption is cut to "Kavelin..".
    EXPECT_EQ(m.ShowMatchCaptions.size(), 5);
    EXPECT_EQ(f.ImgShowMatch.iCaption(), QStringLiteral("Kavelin.."));
    QStringList seen;
    // Sixty one-second ticks record each caption change, and the five captions appear in order,
    // one per 15 seconds.
    for (int s = 0; s < 60; ++s) {
        t.clock.Advance(1000);
        match::MatchTimerTick(c);
        if (seen.isEmpty() || seen.back() != f.ImgShowMatch.iCaption())
            seen << f.ImgShowMatch.iCaption();
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Kavelin.."), QStringLiteral("42积分"), QStringLiteral("第2名"),
                                 QStringLiteral("剩9分结束"), QStringLiteral("点击查看排名")}));
}

// Seated and idle, the clock turns every second but the match button
// changes only when its caption turns: the seconds between draw nothing on
// it, and a caption that comes round again looks as it did.
TEST_F(ClockFixture, TheMatchButtonIsDrawnOnlyWhenItsCaptionTurns)
{
    SignedUpToARunningSession();
    // QImage::cacheKey changes whenever the image is modified, so an unchanged key means the
    // button was not redrawn on that tick.
    qint64 drawn = f.ImgShowMatch.SurfaceImage().cacheKey();
    // copy() detaches the stored face, so later drawing on the surface cannot alter it.
    std::map<QString, QImage> faces{{f.ImgShowMatch.iCaption(), f.ImgShowMatch.SurfaceImage().copy()}};
    int turns = 0;
    for (int s = 0; s < 100; ++s) {
        SCOPED_TRACE(s);
        const QString before = f.ImgShowMatch.iCaption();
        t.clock.Advance(1000);
        match::MatchTimerTick(c);
        const QString caption = f.ImgShowMatch.iCaption();
        const qint64 now = f.ImgShowMatch.SurfaceImage().cacheKey();
        if (caption == before) {
            EXPECT_EQ(now, drawn);
            continue;
        }
        ++turns;
        EXPECT_NE(now, drawn);
        drawn = now;
        const QImage face = f.ImgShowMatch.SurfaceImage();
        // A caption seen before must give a pixel-identical face.
        const auto seen = faces.find(caption);
        if (seen != faces.end())
            EXPECT_EQ(seen->second, face) << caption.toStdString();
        else
            faces.emplace(caption, face.copy());
    }
    // A hundred seconds at one turn per 15 seconds give at least six turns, going past all five
    // captions.
    EXPECT_GE(turns, 6); // round the five captions and on
}

} // namespace
