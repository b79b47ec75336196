/*
 * Fills one page of the match list panel (up to five rows) and its detail area from the match
 * state. InitCurMatchShow clears the page and clamps the page number. It then writes each list row
 * either as a session row, on the labels over the row image, or as a result row, on the one
 * LMatchShow card moved over the row image. ShowMatchDetail fills the detail area for one list
 * row. Control Tags carry state between calls: Pic_matchDetail holds the page, LblshowPage(0) the
 * page count and LblMathStart(i) the list row, and clicks and CompleteMatchPanel read them back.
 */
#include "match/match_list_page.h"

#include "match/context.h"
#include "core/numeric.h"
#include "match/match.h"
#include "match/match_panel_text.h"
#include "match/time_texts.h"
#include "window/main_form.h"
#include "window/pictures.h"

#include <QStringList>
#include <algorithm>

namespace match {

namespace {

using platform::Image;
using platform::Label;
using window::MainForm;


// Every title shown in the list, the card and the detail is this fixed prefix followed by the
// type's na text.
QString MatchTitle(const MatchType& type) { return QStringLiteral("Kavelin") + type.na; }

// True only for a 1-based index inside MatchTypes; 0, negatives and indexes past the count fail,
// so callers may index the table once it passes.
bool KnownType(const MatchState& m, int16_t t) { return t >= 1 && t <= CountOf(m.tables.MatchTypes); }

// The prize of a place among prize rows whose place texts read "第N名" or
// "第a-b名"; "" when none fits.
QString PrizeOfPlace(const PrizeTable& rows, int16_t place)
{
    // Rows are tried in table order and the first row that fits wins.
    for (const PrizeRow& row : rows) {
        const QString& s = row.place;
        if (s.size() < 3)
            continue;
        // Drops the first and last character, the ordinal marks around the number: "第3名" gives "3"
        // and "第4-10名" gives "4-10".
        const QString inner = s.mid(1, s.size() - 2);
        if (inner.isEmpty())
            continue;
        // A range covers both ends, so "4-10" fits places 4 through 10 and place 5 takes that
        // prize; a text with two or more dashes splits into more than two parts and is skipped.
        const QStringList parts = inner.split(QLatin1Char('-'));
        if (parts.size() == 1) {
            if (core::LeadingNumber(parts[0]) == place)
                return row.prize;
        } else if (parts.size() == 2) {
            if (core::LeadingNumber(parts[0]) <= place && place <= core::LeadingNumber(parts[1]))
                return row.prize;
        }
    }
    return QString();
}

// Gives every instance its match type and prizes, then rebuilds the list.
// False at the first instance whose type is unknown.
bool ResolveTypes(Context& c)
{
    MatchState& m = c.match;
    MainForm& f = *c.MainForm;
    // MatchInstances is read 1-based, from index 1 to CountOf.
    for (int16_t i = 1; i <= CountOf(m.MatchInstances); ++i) {
        MatchInstance& inst = m.MatchInstances[static_cast<std::size_t>(i)];
        // The type is looked up by the instance's own Id.
        inst.TypeIndex = FindMatchType(m.tables.MatchTypes, inst.Id);
        // An unknown type stops the loop; earlier instances keep their new TypeIndex, but
        // MatchList is not rebuilt.
        if (inst.TypeIndex < 1)
            return false;
        // The list button and list title are reset on every pass, so they end on the last
        // instance's type name.
        m.panel.CurrentMatchName = m.tables.MatchTypes[static_cast<std::size_t>(inst.TypeIndex)].na;
        f.ImgShowMatch.SetiCaption(QStringLiteral("Kavelin.."));
        f.ImgMatchListName.SetiCaption(m.panel.CurrentMatchName);
        f.ImgShowMatch.refresh();
        f.ImgMatchListName.refresh();
        // Base 0 takes the instance's own PrizeBase, and an empty time text skips the session
        // check; the result is ignored.
        BuildInstancePrizes(m.MatchInstances, m.tables.MatchTypes, inst.Id, 0, QString());
    }
    // The list is rebuilt only after every type has resolved, so its rows carry the TypeIndex
    // values set above.
    m.MatchList = SplitMatchInfo(m.MatchInstances);
    return true;
}

// Blanks the detail area; the prize loop covers every loaded prize line, including lines that
// PrizeLine added earlier.
void ClearDetailArea(MainForm& f)
{
    f.ImgShowSign.SetVisible(false);
    f.ImgSign.SetVisible(false);
    f.LblShowName.SetCaption(QString());
    for (int i = 0; i < 4; ++i)
        f.LblShowInfo[i].SetCaption(QString());
    for (int i = 0; i < f.LblPrizeInfo.Count(); ++i)
        f.LblPrizeInfo[i].SetCaption(QString());
    f.LblNote.SetCaption(QString());
    f.LblShowLeftTime.SetCaption(QString());
    f.LblShowLeftTime.SetVisible(false);
}

// Gives both list arrows their disabled look with tag "0", hides the result card, and blanks every
// screen row and its Tags. A row that InitCurMatchShow leaves unfilled therefore shows nothing and
// carries no stale list row.
void ClearPage(MainForm& f)
{
    for (Image* arrow : {&f.ImgUppage[0], &f.ImgDownpage[0]}) {
        arrow->SetVisible(false);
        arrow->Enabled = false;
        arrow->Tag = QStringLiteral("0");
    }
    ShowPicture(f.ImgUppage[0], 537);
    ShowPicture(f.ImgDownpage[0], 540);
    f.LblshowPage[0].SetVisible(false);
    // The page text falls back to 1/1 and stays hidden until there is more than one page.
    f.LblshowPage[0].SetCaption(QStringLiteral("1/1"));
    f.LMatchShow->hide();
    for (int i = 0; i < f.LblInfoLMatch.Count(); ++i) {
        f.LblInfoLMatch[i].SetCaption(QString());
        f.LblInfoLMatch[i].SetVisible(false);
    }
    for (int l = 0; l < kListRows; ++l) {
        for (Label* lbl : {&f.LblMathName[l], &f.LblMathStart[l], &f.LblMathLeft[l], &f.LblMathNum[l]})
            lbl->SetCaption(QString());
        f.LblMathName[l].Tag.clear();
        f.LblMathStart[l].Tag.clear();
    }
    for (int l = 0; l < kListRows; ++l) {
        ShowPicture(f.ImgMatch[l], 522);
        f.ImgMatch[l].Tag = QStringLiteral("0");
        f.ImgMatch[l].SetVisible(false);
    }
    ClearDetailArea(f);
}

// Writes a session row onto the labels of screen row l. The name's Tag keeps the type id and the
// start label's Tag keeps the list row r, which LblMathStart_Click and CompleteMatchPanel read
// back.
void FillSessionRow(Context& c, int l, int r, const MatchInstance& row, const MatchType& type)
{
    MainForm& f = *c.MainForm;
    f.LblMathName[l].Tag = QString::number(type.id);
    f.LblMathName[l].SetCaption(MatchTitle(type));
    SetAutoCaption(f.LblMathStart[l], row.StartText);
    f.LblMathStart[l].Tag = QString::number(r);
    QString left, num;
    // Time and sign-up count show only while the clock stage is at least 1 and the session is
    // waiting (state 0, time to start) or running (state 1, time to end); any other case leaves
    // both labels blank.
    if (row.ClockStage >= 1 && (row.SessionState == 0 || row.SessionState == 1)) {
        left = (row.SessionState == 0 ? QStringLiteral("距离开赛时间：") : QStringLiteral("距离结束时间："))
               + TimeNumToStr(row.ClockStage, 0, c.match.RoomMatchMode);
        num = QString::number(row.SignCount) + QStringLiteral("人已报名");
    }
    f.LblMathLeft[l].SetCaption(left);
    SetAutoCaption(f.LblMathNum[l], num);
    for (Label* lbl : {&f.LblMathName[l], &f.LblMathStart[l], &f.LblMathLeft[l], &f.LblMathNum[l]}) {
        lbl->SetVisible(true);
        lbl->ZOrder(0);
    }
}

// There is one LMatchShow card, moved onto the row image's top-left; its lines were laid out
// relative to row 0's image, so the card covers the row. A second result row on the same page
// moves it again, so the card shows the later row.
void FillResultRow(Context& c, int l, int r, const MatchInstance& row, const MatchType& type)
{
    MainForm& f = *c.MainForm;
    const Image& bar = f.ImgMatch[l];
    f.LMatchShow->move(qRound(bar.Left), qRound(bar.Top));
    f.LblInfoLMatch[0].Tag = QString::number(type.id);
    f.LblInfoLMatch[0].SetCaption(MatchTitle(type));
    f.LblInfoLMatch[1].SetCaption(row.ChampionStartText);
    f.LblInfoLMatch[1].Tag = QString::number(r);
    f.LblInfoLMatch[2].SetCaption(QStringLiteral("已结束"));
    // Different start texts mean the player's last session is not the one the champion won, so
    // place and prize both read "did not take part".
    if (row.LastStartText != row.ChampionStartText) {
        SetAutoCaption(f.LblInfoLMatch[3], QStringLiteral("未参赛"));
        SetAutoCaption(f.LblInfoLMatch[4], QStringLiteral("未参赛"));
    } else {
        SetAutoCaption(f.LblInfoLMatch[3], QStringLiteral("第") + QString::number(row.Place) + QStringLiteral("名"));
        // An empty prize from PrizeOfPlace shows as "none".
        const QString prize = PrizeOfPlace(row.LastPrizes, row.Place);
        SetAutoCaption(f.LblInfoLMatch[4], prize.isEmpty() ? QStringLiteral("无") : prize);
    }
    SetAutoCaption(f.LblInfoLMatch[5], row.ChampionName);
    SetAutoCaption(f.LblInfoLMatch[6], row.ChampionPrize);
    for (int i = 0; i <= 6; ++i) {
        f.LblInfoLMatch[i].SetVisible(true);
        f.LblInfoLMatch[i].ZOrder(0);
    }
    f.LMatchShow->show();
    f.LMatchShow->raise();
}

// Loads prize line j when it is not there yet, 2 pixels below line j - 1.
Label& PrizeLine(MainForm& f, int j)
{
    if (!f.LblPrizeInfo.Exists(j)) {
        f.LblPrizeInfo.Load(j);
        const Label& above = f.LblPrizeInfo[j - 1];
        f.LblPrizeInfo[j].Move(f.LblPrizeInfo[0].Left, above.Top + above.Height + 2);
    }
    return f.LblPrizeInfo[j];
}

void ShowPrizeLine(MainForm& f, int j, const PrizeRow& row)
{
    Label& line = PrizeLine(f, j);
    // Each prize line reads "place: prize".
    SetAutoCaption(line, row.place + QStringLiteral(": ") + row.prize);
    line.SetVisible(true);
}

} // namespace

void ShowPicture(Image& img, int id) { window::LoadGifResource(id, QStringLiteral("GIF"), img); }

bool InitCurMatchShow(Context& c, int16_t& page)
{
    MatchState& m = c.match;
    MainForm& f = *c.MainForm;
    if (CountOf(m.MatchInstances) <= 0)
        return false;
    // Types are resolved only when instance 1 has none yet; a failure returns before the page is
    // touched.
    if (m.MatchInstances[1].TypeIndex < 1 && !ResolveTypes(c))
        return false;

    ClearPage(f);
    const int count = CountOf(m.MatchList);
    if (count <= 0) {
        f.Pic_matchDetail->Tag.clear();
        return false;
    }
    // The page: below 1 shows page 1, past the last shows the last.
    int p = std::max<int>(page, 1);
    // Example: 12 rows at 5 per page give 3 pages. A page of 7 becomes 3, whose first row is 11,
    // and the loop stops after row 12, leaving screen rows 3-5 as ClearPage left them.
    const int pages = (count + kListRows - 1) / kListRows;
    p = std::min(p, pages);
    page = static_cast<int16_t>(p);
    f.Pic_matchDetail->Tag = QString::number(p);

    const int first = (p - 1) * kListRows + 1;
    for (int l = 0; l < kListRows; ++l) {
        const int r = first + l;
        if (r > count)
            break;
        // The row image shows even when the type is unknown; such a row keeps the blank labels
        // that ClearPage left.
        f.ImgMatch[l].SetVisible(true);
        const MatchInstance& row = m.MatchList[static_cast<std::size_t>(r)];
        if (!KnownType(m, row.TypeIndex))
            continue;
        const MatchType& type = m.tables.MatchTypes[static_cast<std::size_t>(row.TypeIndex)];
        // ChampionKnown 0 marks a session row; any other value marks a result row.
        if (row.ChampionKnown == 0)
            FillSessionRow(c, l, r, row, type);
        else
            FillResultRow(c, l, r, row, type);
    }

    f.LblshowPage[0].Tag = QString::number(pages);
    // With a single page the arrows stay as ClearPage left them, hidden and disabled.
    if (pages > 1) {
        for (Image* arrow : {&f.ImgUppage[0], &f.ImgDownpage[0]}) {
            arrow->SetVisible(true);
            arrow->Enabled = true;
            arrow->Tag = QStringLiteral("0");
        }
        ShowPicture(f.ImgUppage[0], 535);
        ShowPicture(f.ImgDownpage[0], 538);
        f.LblshowPage[0].SetVisible(true);
    }
    SetAutoCaption(f.LblshowPage[0], QString::number(p) + QLatin1Char('/') + QString::number(pages));
    return true;
}

void ShowMatchDetail(Context& c, int16_t row)
{
    MatchState& m = c.match;
    MainForm& f = *c.MainForm;
    f.ImgShowSign.SetVisible(false);
    f.ImgSign.SetVisible(false);
    // The sign button is enabled again here; ImgSign_Click disables it after a click.
    f.ImgSign.Enabled = true;
    f.LblShowName.SetCaption(QString());
    for (int i = 0; i < 4; ++i)
        f.LblShowInfo[i].SetCaption(QString());
    for (int i = 0; i < f.LblPrizeInfo.Count(); ++i)
        f.LblPrizeInfo[i].SetCaption(QString());
    f.LblNote.SetCaption(QString());
    f.LblShowName.Tag.clear();
    f.LblShowLeftTime.SetCaption(QString());
    f.LblShowLeftTime.SetVisible(false);

    // Row 0 is the empty record, so valid rows start at 1.
    if (row < 1 || row > CountOf(m.MatchList))
        return;
    const MatchInstance& r = m.MatchList[static_cast<std::size_t>(row)];
    if (!KnownType(m, r.TypeIndex) || r.ChampionKnown != 0)
        return;
    const MatchType& type = m.tables.MatchTypes[static_cast<std::size_t>(r.TypeIndex)];

    f.LblShowName.Tag = QString::number(row);
    f.LblShowName.SetCaption(MatchTitle(type));
    f.LblShowInfo[0].SetCaption(r.StartText);
    // The second line joins the type's utl and ut with a dash, for example 10-50.
    f.LblShowInfo[1].SetCaption(QString::number(type.utl) + QLatin1Char('-') + QString::number(type.ut));
    f.LblShowInfo[2].SetCaption(r.DurationText);
    f.LblShowInfo[3].SetCaption(type.FeeText);
    f.LblNote.SetCaption(type.des);
    f.LblNote.SetVisible(true);
    f.LblNote.ZOrder(0);
    for (int k = 0; k < 4; ++k) {
        for (Label* l : {&f.LblShowTip[k], &f.LblShowInfo[k]}) {
            l->ZOrder(0);
            l->SetVisible(true);
        }
    }

    // SignedUp 1 shows the signed-up status. SignedUp 0 with a waiting session offers the sign
    // button with tag "0"; with state 1 or 2 it shows a status picture instead. Any other SignedUp
    // value shows neither.
    if (r.SignedUp == 1) {
        ShowPicture(f.ImgShowSign, 526);
        f.ImgShowSign.SetVisible(true);
    } else if (r.SignedUp == 0) {
        if (r.SessionState == 0) {
            ShowPicture(f.ImgSign, 527);
            f.ImgSign.Tag = QStringLiteral("0");
            f.ImgSign.SetVisible(true);
        } else if (r.SessionState == 1 || r.SessionState == 2) {
            ShowPicture(f.ImgShowSign, r.SessionState == 1 ? 542 : 543);
            f.ImgShowSign.SetVisible(true);
        }
    }

    // The instance's own prizes; an empty place text ends them.
    int j = 0;
    for (; j < static_cast<int>(r.Prizes.size()); ++j) {
        if (r.Prizes[static_cast<std::size_t>(j)].place.isEmpty())
            break;
        ShowPrizeLine(f, j, r.Prizes[static_cast<std::size_t>(j)]);
    }
    // Without them, the type's prize rows.
    if (f.LblPrizeInfo[0].Caption.isEmpty()) {
        // The first line's caption is still empty, because the area was cleared above, when the
        // instance has no prize rows or its first place text is empty.
        for (int k = 0; k < static_cast<int>(type.PrizeRows.size()); ++k)
            ShowPrizeLine(f, k, type.PrizeRows[static_cast<std::size_t>(k)]);
    }
    // The caption "比赛奖励：" stays hidden, as the panel's set-up leaves
    // it: the first prize line stands at its place, 4 pixels lower.
}

bool CompleteMatchPanel(Context& c)
{
    MatchState& m = c.match;
    MainForm& f = *c.MainForm;
    // Rebuilt first so the page reflects the instances' current states; InitCurMatchShow rebuilds
    // it again if types must be resolved.
    m.MatchList = SplitMatchInfo(m.MatchInstances);
    int16_t page = 1;
    if (!InitCurMatchShow(c, page)) {
        m.MatchInfoDownloading = m.MatchDataReady = m.MatchPanelReady = 0;
        return false;
    }
    m.MatchPanelReady = -1;
    f.ImgShowMatch.SetVisible(true);
    f.ImgShowMatch.Enabled = true;
    f.ImgShowMatch.ZOrder(0);
    f.ImgOpenMatchBtn.Tag = QStringLiteral("0");
    ShowPicture(f.ImgOpenMatchBtn, 564);
    f.ImgOpenMatchBtn.SetVisible(true);
    f.ImgOpenMatchBtn.Enabled = true;
    f.ImgOpenMatchBtn.ZOrder(0);
    // When several instances run with the player signed up, ListSort's Tag ends on the id of the
    // last one, and that id picks the ranking RankedInstance returns.
    for (int16_t i = 1; i <= CountOf(m.MatchInstances); ++i) {
        const MatchInstance& inst = m.MatchInstances[static_cast<std::size_t>(i)];
        if (!inst.StartText.isEmpty() && inst.SessionState == 1 && inst.SignedUp == 1) {
            f.ImgShowSort.SetVisible(true);
            f.ImgShowSort.Enabled = true;
            f.ImgShowSort.ZOrder(0);
            f.ListSort->Tag = QString::number(inst.Id);
        }
    }
    // LblMathStart(0)'s Tag holds the first row of page 1, so the detail shows list row 1 when
    // that row is a session row.
    ShowMatchDetail(c, TagRow(f.LblMathStart[0].Tag));
    return true;
}

} // namespace match
