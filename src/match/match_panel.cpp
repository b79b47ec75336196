/*
 * Builds, resets and drives the main form's two floating panels: the match list with its detail
 * area, and the ranking. BuildMatchPanel lays the controls out once, loading list rows 1-4 and the
 * extra detail lines, and resets their state on every call. WireMatchPanel connects the button
 * handlers and installs PanelEvents on each panel, which passes background mouse and key events to
 * the panel handlers. Control Tags act as shared state: an image's Tag records its look ("0"
 * normal, "1" hover), two Tags serve as drag flags, and page Tags hold the current and last page.
 */
#include "match/match_panel.h"

#include "match/context.h"
#include "match/match.h"
#include "match/match_clock.h"
#include "match/match_list_page.h"
#include "match/match_results.h"
#include "match/match_panel_text.h"
#include "core/numeric.h"
#include "window/control_places.h"
#include "window/main_form.h"
#include "window/pictures.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace match {

namespace {

using platform::Image;
using platform::Label;
using window::MainForm;
using window::Nth;
using window::One;
using window::Place;

// The resource type every picture in these panels is loaded from.
const QString kGif = QStringLiteral("GIF");

// Colours as the controls keep them (0x00BBGGRR).
constexpr int32_t kCaptionGold = 0x32CCFF;  // (255, 204, 50)
constexpr int32_t kDetailText = 0xB2CEF8;   // (248, 206, 178)
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRankingBack = 0x000C1A;  // (26, 12, 0)
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kRulesText = 0x60C5FF;    // (255, 197, 96)
constexpr int32_t kCardText = 0x4E90D9;     // (217, 144, 78)

// Row i sits 65 pixels below row i - 1; with row 0's image at top 55, row 4's image lands at 315.
constexpr float kRowStep = 65;

// The Tag records which look the picture has, so the hover and leave handlers reload a picture
// only when the look changes.
void PictureAndTag(Image& img, int id, const char* tag)
{
    ShowPicture(img, id);
    img.Tag = QString::fromLatin1(tag);
}

// The panel controls that stand on a place of their own.
constexpr Place kPanelPlaces[] = {
    // The close buttons of both panels, the list's title picture and the
    // server time over each.
    {Nth<&MainForm::ImgCloseList, 0>, 592, 8},
    {Nth<&MainForm::ImgCloseList, 1>, 592, 8},
    {One<&MainForm::ImgMatchListName>, 5, 5},
    {One<&MainForm::LblServerTime>, 128, 16},
    {One<&MainForm::LblSortTime>, 344, 16},
    // Row 0 of the list: its image and the name on it.
    {Nth<&MainForm::ImgMatch, 0>, 15, 55},
    {Nth<&MainForm::LblMathName, 0>, 25, 60, 175, 25},
    // The details' title, the sign-up button and status.
    {One<&MainForm::LblShowName>, 377, 22, 196, 24},
    {One<&MainForm::ImgSign>, 496, 360},
    {One<&MainForm::ImgShowSign>, 464, 16},
    // Page controls: the list pages along the bottom of its panel, the
    // ranking vertically with its page text between the arrows.
    {Nth<&MainForm::ImgUppage, 0>, 177, 372},
    {Nth<&MainForm::LblshowPage, 0>, 228, 376},
    {Nth<&MainForm::ImgDownpage, 0>, 280, 372},
    {Nth<&MainForm::ImgUppage, 1>, 310, 256},
    {Nth<&MainForm::LblshowPage, 1>, 280, 282, 50, 45},
    {Nth<&MainForm::ImgDownpage, 1>, 310, 310},
    // The ranking panel: own place, points, behind, rules and time left,
    // and the refresh button.
    {Nth<&MainForm::LblSortInfo, 0>, 486, 80},
    {Nth<&MainForm::LblSortInfo, 1>, 486, 130},
    {Nth<&MainForm::LblSortInfo, 2>, 486, 185, 58, 20},
    {Nth<&MainForm::LblSortInfo, 4>, 356, 244, 241, 96},
    {Nth<&MainForm::LblSortInfo, 3>, 355, 365, 240, 45},
    {One<&MainForm::ImgRefresh>, 560, 368},
};

// The image buttons: the entry buttons of the list and of the ranking, and
// the list's title. Their normal and hover pictures (0: none) and caption;
// the gold ones in larger type.
struct ButtonLook {
    // A member pointer, so one table can drive the three buttons of the form.
    widgets::InodePic MainForm::*button;
    int normal, hover;
    const char* caption;
    bool gold;
};

// ImgMatchListName's caption is only a starting value; ResolveTypes replaces it with the current
// match type's name.
constexpr ButtonLook kButtons[] = {
    {&MainForm::ImgShowMatch, 510, 511, "Kavelin", true},
    {&MainForm::ImgShowSort, 512, 513, " ", false},
    {&MainForm::ImgMatchListName, 520, 0, "Kavelin", true},
};

// The panel interiors keep their size at every scale; only what lies on pic1
// is scaled.
void BuildControls(Context& c)
{
    MainForm& f = *c.MainForm;
    // Besides the entry buttons, sy below 1 adds small 2-pixel gaps under the list's name labels
    // and above the first prize line.
    const float sx = c.game.ScaleX;
    const float sy = c.game.ScaleY;

    // 1-2. The panels hidden; the controls with places of their own.
    f.Pic_matchDetail->hide();
    f.Pic_sortDetail->hide();
    // Each entry resolves its own control on the form and moves it there; entries with four
    // numbers set the size as well.
    for (const Place& p : kPanelPlaces)
        p.control(f).Move(p.left, p.top, p.width, p.height);

    // 3-4, 6-7. The image buttons.
    for (const ButtonLook& look : kButtons) {
        widgets::InodePic& button = f.*look.button;
        button.init();
        button.SetiState(0);
        button.SetMouseOriPic(window::LoadGifPicture(look.normal, kGif));
        if (look.hover)
            button.SetMouseInPic(window::LoadGifPicture(look.hover, kGif));
        button.SetiCaption(QString::fromUtf8(look.caption));
        if (look.gold) {
            button.SetiFontSize(12);
            button.SetiColor(kCaptionGold);
        }
        // Tag "0" marks the normal look for the hover handlers.
        button.Tag = QStringLiteral("0");
        button.refresh();
    }

    // 5. The fold button's offset is the width of picture 510, unscaled.
    widgets::InodePic& show = f.ImgShowMatch;
    widgets::InodePic& sort = f.ImgShowSort;
    // Example: at scale 1.5 x 1.5 the list button sits at (4.5, 345), the fold button 94 pixels to
    // its right, and the ranking button 5 * sy = 7.5 pixels below its bottom.
    show.Move(3 * sx, 230 * sy);
    f.ImgOpenMatchBtn.Move(show.Left + 94, show.Top);
    sort.Move(show.Left, show.Top + show.Height + 5 * sy);
    // Both entry buttons stay hidden until CompleteMatchPanel has a list to show.
    show.SetVisible(false);
    sort.SetVisible(false);
    sort.ZOrder(0);
    show.ZOrder(0);

    // 6-7.
    f.LblServerTime.SetCaption(QString());
    f.LblSortTime.SetCaption(QString());

    // 8. Row 0.
    f.ImgMatch[0].SetVisible(false);
    Label& name = f.LblMathName[0];
    name.Alignment = Label::Center;
    Label& start = f.LblMathStart[0];
    AutoSize(start);
    // The start label sits 2 pixels right of the name and is centred on it vertically: a 25-pixel
    // name at top 60 and a 15-pixel start label give top 65.
    start.Move(name.Left + name.Width + 2, name.Top + (name.Height - start.Height) / 2);
    Label& left = f.LblMathLeft[0];
    left.Alignment = Label::Center;
    // The time-left label spans the name's width directly under it.
    left.Move(name.Left, name.Top + name.Height + (sy < 1 ? 2 : 0), name.Width);
    Label& num = f.LblMathNum[0];
    AutoSize(num);
    // The sign-up count stands under the start label, on the time-left line.
    num.Move(start.Left, left.Top);

    // 9. Rows 1-4, 65 pixels apart, the labels above the row image.
    platform::ControlArray<Label>* const rowLabels[] = {&f.LblMathName, &f.LblMathStart, &f.LblMathLeft, &f.LblMathNum};
    for (int i = 1; i < kListRows; ++i) {
        // Loading element i of each array creates that row's controls. Each row is then placed
        // from the row above it, so every row repeats row 0's offsets.
        f.ImgMatch.Load(i);
        for (platform::ControlArray<Label>* labels : rowLabels)
            labels->Load(i);
        f.ImgMatch[i].ZOrder(0);
        for (platform::ControlArray<Label>* labels : rowLabels)
            (*labels)[i].ZOrder(0);
        f.ImgMatch[i].Move(f.ImgMatch[0].Left, f.ImgMatch[i - 1].Top + kRowStep);
        f.LblMathName[i].Alignment = Label::Center;
        f.LblMathName[i].Move(name.Left, f.LblMathName[i - 1].Top + kRowStep, name.Width, name.Height);
        f.LblMathStart[i].Move(start.Left, f.LblMathStart[i - 1].Top + kRowStep);
        f.LblMathLeft[i].Alignment = Label::Center;
        f.LblMathLeft[i].Move(left.Left, f.LblMathLeft[i - 1].Top + kRowStep, left.Width);
        f.LblMathNum[i].Move(num.Left, f.LblMathNum[i - 1].Top + kRowStep);
    }

    // 10. The detail lines: captions, and their values right of them.
    f.LblShowName.Alignment = Label::Center;
    // Captions for start time, player limit, duration and fee, in the order ShowMatchDetail fills
    // LblShowInfo 0-3.
    static const char* const kTips[] = {"开赛时间：", "人数限制：", "比赛时长：", "报名费用："};
    for (int i = 0; i < 4; ++i) {
        // Element 0 of both arrays exists on the form; elements 1-3 are loaded here.
        if (i > 0) {
            f.LblShowTip.Load(i);
            f.LblShowInfo.Load(i);
        }
        Label& tip = f.LblShowTip[i];
        tip.SetCaption(QString::fromUtf8(kTips[i]));
        AutoSize(tip);
        // The first caption stands at top 53, and each later one 18 pixels below the one before
        // it.
        tip.Move(f.LblShowName.Left, i == 0 ? 53 : f.LblShowTip[i - 1].Top + 18);
        f.LblShowInfo[i].Move(tip.Left + tip.Width, tip.Top);
    }
    for (int i = 0; i < 4; ++i) {
        for (Label* l : {&f.LblShowTip[i], &f.LblShowInfo[i]}) {
            l->ForeColor = kDetailText;
            l->FontSize = 10;
            AutoSize(*l);
        }
        // A value reaches to the panel's edge, whatever its text.
        f.LblShowInfo[i].Width = 612 - f.LblShowInfo[i].Left;
    }

    // 11. The description: 20 pixels below the last detail line at every
    // scale; the panel interior is not scaled, so it never meets the fee line.
    Label& tip3 = f.LblShowTip[3];
    // The description takes the title's width, 3 pixels further right, with a fixed height of 78.
    f.LblNote.Move(f.LblShowName.Left + 3, tip3.Top + tip3.Height + 20, f.LblShowName.Width, 78);
    f.LblNote.FontSize = 10;

    // 12. Prizes.
    f.LblPrizeTip.SetCaption(QStringLiteral("比赛奖励："));
    AutoSize(f.LblPrizeTip);
    f.LblPrizeTip.Move(f.LblShowName.Left, f.LblNote.Top + f.LblNote.Height + 5);
    Label& prize = f.LblPrizeInfo[0];
    prize.FontSize = 10;
    prize.ForeColor = kDetailText;
    prize.SetCaption(QString());
    AutoSize(prize);
    prize.Move(f.LblShowName.Left, f.LblNote.Top + f.LblNote.Height + 9 + (sy < 1 ? 2 : 0));
    prize.Width = 612 - prize.Left;

    // 13. The time left, in large type.
    f.LblShowLeftTime.FontSize = 18;
    // Fixed geometry, like the rest of the panel interior.
    f.LblShowLeftTime.Move(352, 326, 265, 29);

    // 14. The ranking's page text, between its arrows.
    f.LblshowPage[1].Alignment = Label::RightJustify;

    // 15. The ranking panel.
    platform::ListBox& list = *f.ListSort;
    // The ranking list draws white text on the dark ranking colour; ColorFromBgr reads the
    // 0x00BBGGRR constants.
    QPalette pal = list.palette();
    pal.setColor(QPalette::Text, platform::ColorFromBgr(kWhite));
    pal.setColor(QPalette::Base, platform::ColorFromBgr(kRankingBack));
    list.setPalette(pal);
    QFont font = list.font();
    font.setPointSizeF(10);
    list.setFont(font);
    // A fixed 300 x 320 box at (23, 68) inside the ranking panel.
    list.setGeometry(23, 68, 300, 320);
    for (int i : {0, 1, 2})
        f.LblSortInfo[i].ForeColor = kRed;
    f.LblSortInfo[2].Alignment = Label::Center;
    Label& rules = f.LblSortInfo[4];
    rules.ForeColor = kRulesText;
    rules.FontSize = 10;
    rules.Alignment = Label::LeftJustify;
    f.LblSortInfo[3].Alignment = Label::Center;
    // The place and points lines reach the panel's right edge at 612.
    for (int i : {0, 1}) {
        AutoSize(f.LblSortInfo[i]);
        f.LblSortInfo[i].Width = 612 - f.LblSortInfo[i].Left;
    }

    // 16. The status card: lines 0-2 sit where name, start and time left sit
    // on a row image.
    f.LMatchShow->resize(324, 166);
    for (int i = 1; i <= 6; ++i)
        f.LblInfoLMatch.Load(i);
    const Image& row0 = f.ImgMatch[0];
    const Label* const sources[] = {&f.LblMathName[0], &f.LblMathStart[0], &f.LblMathLeft[0]};
    for (int i = 0; i < 3; ++i) {
        const Label& src = *sources[i];
        Label& line = f.LblInfoLMatch[i];
        line.Alignment = src.Alignment;
        line.Move(src.Left - row0.Left, src.Top - row0.Top, src.Width, src.Height);
        line.FontSize = src.FontSize;
        line.ForeColor = src.ForeColor;
    }
    for (int i = 3; i <= 6; ++i) {
        Label& line = f.LblInfoLMatch[i];
        line.FontSize = 14;
        line.ForeColor = kCardText;
        AutoSize(line);
        line.Move(96, 60 + 27 * (i - 3), 324 - 96 - 4);
    }
}

// Returns every panel control to its closed state: contents blank, arrows and buttons with their
// normal looks and tag "0", and the refresh button disabled with tag "2". It runs on every
// BuildMatchPanel call, so nothing shown by an earlier panel survives.
void ResetControls(Context& c)
{
    MainForm& f = *c.MainForm;
    const float sx = c.game.ScaleX;
    const float sy = c.game.ScaleY;

    // 17.
    f.ImgShowMatch.Move(3 * sx, 230 * sy);
    f.ImgOpenMatchBtn.Move(f.ImgShowMatch.Left + 94, f.ImgShowMatch.Top);
    // The fold button appears only with the list, in CompleteMatchPanel.
    f.ImgOpenMatchBtn.SetVisible(false);
    f.ImgOpenMatchBtn.Enabled = false;
    // 18.
    f.LMatchShow->hide();
    for (int i = 0; i < f.LblInfoLMatch.Count(); ++i) {
        f.LblInfoLMatch[i].SetCaption(QString());
        f.LblInfoLMatch[i].SetVisible(false);
    }
    // 19.
    f.ImgUppage[1].Enabled = false;
    f.ImgDownpage[1].Enabled = false;
    f.ImgUppage[1].SetVisible(false);
    f.ImgDownpage[1].SetVisible(false);
    f.LblshowPage[1].SetCaption(QString());
    f.LblshowPage[1].SetVisible(false);
    // 20.
    f.ImgSign.SetVisible(false);
    f.ImgShowSign.SetVisible(false);
    // 21.
    f.ImgUppage[0].Enabled = false;
    f.ImgDownpage[0].Enabled = false;
    // Both arrow pairs get their normal pictures and tag "0", and both page texts read 1/1 again.
    PictureAndTag(f.ImgUppage[0], 537, "0");
    PictureAndTag(f.ImgDownpage[0], 540, "0");
    f.LblshowPage[0].SetCaption(QStringLiteral("1/1"));
    PictureAndTag(f.ImgUppage[1], 529, "0");
    PictureAndTag(f.ImgDownpage[1], 532, "0");
    f.LblshowPage[1].SetCaption(QStringLiteral("1/1"));
    // 22.
    PictureAndTag(f.ImgCloseList[0], 514, "0");
    PictureAndTag(f.ImgCloseList[1], 514, "0");
    // 23.
    f.LblSortInfo[0].Tag.clear();
    f.ImgMatchListName.SetVisible(true);
    // 24.
    for (int i = 0; i < kListRows; ++i) {
        f.LblMathName[i].Tag.clear();
        for (Label* l : {&f.LblMathName[i], &f.LblMathStart[i], &f.LblMathLeft[i], &f.LblMathNum[i]})
            l->SetCaption(QString());
        ShowPicture(f.ImgMatch[i], 522);
        f.ImgMatch[i].Tag = QStringLiteral("0");
    }
    // 25.
    f.LblShowName.SetCaption(QString());
    for (int i = 0; i < 4; ++i) {
        f.LblShowTip[i].SetVisible(false);
        f.LblShowInfo[i].SetCaption(QString());
    }
    for (int i = 0; i < f.LblPrizeInfo.Count(); ++i) {
        f.LblPrizeInfo[i].SetCaption(QString());
        f.LblPrizeInfo[i].SetVisible(false);
    }
    f.LblPrizeTip.SetVisible(false);
    f.LblNote.SetCaption(QString());
    f.LblShowLeftTime.SetCaption(QString());
    f.Pic_matchDetail->Tag.clear();
    // 26.
    f.ListSort->hide();
    // The ranking's instance id is dropped with its rows, so RankedInstance finds none until
    // CompleteMatchPanel sets one.
    f.ListSort->Clear();
    f.ListSort->Tag.clear();
    for (int i = 0; i < 5; ++i)
        f.LblSortInfo[i].SetCaption(QString());
    // 27.
    PictureAndTag(f.ImgRefresh, 554, "2");
    // Tag "2" marks the look set while refresh is disabled; ShownButtonBack leaves a disabled
    // button as it is.
    f.ImgRefresh.Enabled = false;
    f.ImgRefresh.SetVisible(false);
    // 28. The news line: whole pixels are the window's business.
    widgets::MoveWord& news = *f.moveWord1;
    // Rounded to whole pixels: at scale 1.25 the news line is 910 x 31 at (195, 121).
    news.setGeometry(qRound(156 * sx), qRound(97 * sy), qRound(728 * sx), qRound(25 * sy));
    // Smaller type below scale 1.
    news.SetFontSize(sx < 1 ? 10 : 12);
}

} // namespace

// ImgMatch holding only its form element means rows 1-4 were never loaded, so layout runs just
// once. WireMatchRows then wires the rows just loaded, which an earlier wiring pass could not
// reach. The reset runs on every call.
void BuildMatchPanel(Context& c)
{
    if (c.MainForm->ImgMatch.Count() == 1) {
        BuildControls(c);
        WireMatchRows(c);
    }
    ResetControls(c);
}


// ---- Handlers ----

namespace {

// Marks a busy flag with the current clock; a reading of 0 becomes 1, because 0 means not busy.
uint32_t BusyTick(Context& c)
{
    const uint32_t now = c.plat.clock.timeGetTime();
    return now == 0 ? 1 : now;
}

// Clears a busy marker when the opening ends, however it ends.
struct BusyMarker {
    // Clearing in the destructor covers every return of the handler, including the early ones.
    uint32_t& marker;
    ~BusyMarker() { marker = 0; }
};

// The instance whose ranking the ranking panel shows (the id in ListSort's
// tag); nullptr for none. Looked up again after every wait: the table may
// be rebuilt meanwhile.
MatchInstance* RankedInstance(Context& c)
{
    // A Tag without a positive id means no ranking has been chosen.
    const int32_t id = TagNumber(c.MainForm->ListSort->Tag);
    if (id <= 0)
        return nullptr;
    const int16_t i = FindMatchInstance(c.match.MatchInstances, id);
    // FindMatchInstance returns 0 when no instance has the id.
    return i > 0 ? &c.match.MatchInstances[static_cast<std::size_t>(i)] : nullptr;
}

// The rectangle a panel opens to: 620 x 400, centred on the table.
QPointF PanelPlace(Context& c)
{
    // Example: a 1024 x 768 table gives the top-left (202, 184).
    const QSize table = c.MainForm->pic1->size();
    return {(table.width() - 620) / 2.0, (table.height() - 400) / 2.0};
}

void SetPageArrows(MainForm& f, bool on)
{
    for (Image* arrow : {&f.ImgUppage[1], &f.ImgDownpage[1]}) {
        arrow->SetVisible(on);
        arrow->Enabled = on;
        if (on)
            arrow->ZOrder(0);
    }
    f.LblshowPage[1].SetVisible(on);
}

void ShowFirstRowDetail(Context& c)
{
    ShowMatchDetail(c, TagRow(c.MainForm->LblMathStart[0].Tag));
}

void ShowListPage(Context& c, int32_t page)
{
    // The 32-bit page is clamped into int16 first, and InitCurMatchShow then clamps it to
    // 1..pages, so 70000 shows the last page.
    int16_t p = static_cast<int16_t>(std::clamp<int32_t>(page, INT16_MIN, INT16_MAX));
    // A failed page build is not reported; the detail call still runs on whatever
    // LblMathStart(0)'s Tag holds.
    InitCurMatchShow(c, p);
    ShowFirstRowDetail(c);
}

// A null widget counts as not shown.
bool IsShown(const QWidget* w) { return w && !w->isHidden(); }

void HideIfShown(QWidget* w)
{
    if (IsShown(w))
        w->hide();
}

// Moves a panel by (dx, dy) on the table.
void MovePanel(platform::PictureBox& panel, float dx, float dy)
{
    // The offsets are rounded to whole pixels before the move.
    panel.move(panel.x() + qRound(dx), panel.y() + qRound(dy));
}

} // namespace

// Draws RankedInstance's ranking from ranking row firstRow; DrawSortList yields the current page,
// the page count and the page text. On success the page goes to LblSortInfo(0)'s Tag and the count
// to LblshowPage(1)'s Tag, which TurnPage reads; otherwise the arrows and page text hide.
void ShowRankingPage(Context& c, int16_t firstRow)
{
    MainForm& f = *c.MainForm;
    MatchInstance* inst = RankedInstance(c);
    if (!inst)
        return;
    QString page, pages, text;
    int16_t first = firstRow;
    if (DrawSortList(c, inst->SortEntries, page, pages, text, first)) {
        SetPageArrows(f, true);
        f.LblSortInfo[0].Tag = page;
        f.LblshowPage[1].Tag = pages;
        f.LblshowPage[1].SetCaption(text);
    } else {
        SetPageArrows(f, false);
    }
}

void ImgShowMatch_MouseDown(Context& c)
{
    MatchPanelState& s = c.match.panel;
    // A non-zero marker means an opening is still under way, so a second press returns at once.
    if (s.MatchPanelOpening > 0)
        return;
    s.MatchPanelOpening = BusyTick(c);
    BusyMarker busy{s.MatchPanelOpening};
    MainForm& f = *c.MainForm;
    // A press while the panel already shows closes it.
    if (IsShown(f.Pic_matchDetail)) {
        f.Pic_matchDetail->hide();
        return;
    }
    // Only one of the two panels shows at a time.
    HideIfShown(f.Pic_sortDetail);
    const QPointF to = PanelPlace(c);
    // Reopens at the page stored in the panel's Tag.
    ShowListPage(c, TagNumber(f.Pic_matchDetail->Tag));
    // The panel grows to 620 x 400 at the centred place, starting from the list button's top-left.
    GrowPicture(c, f.Pic_matchDetail, 620, 400, static_cast<float>(to.x()), static_cast<float>(to.y()),
                f.ImgShowMatch.Left, f.ImgShowMatch.Top);
}

void ImgShowSort_MouseDown(Context& c)
{
    MatchPanelState& s = c.match.panel;
    // Guards the same way as the list button, with a marker of its own.
    if (s.SortPanelOpening > 0)
        return;
    s.SortPanelOpening = BusyTick(c);
    BusyMarker busy{s.SortPanelOpening};
    MainForm& f = *c.MainForm;
    MatchState& m = c.match;
    if (IsShown(f.Pic_sortDetail)) {
        f.Pic_sortDetail->hide();
        return;
    }
    // Nothing opens without an instance id in ListSort's Tag.
    MatchInstance* inst = RankedInstance(c);
    if (!inst)
        return;
    const int32_t id = inst->Id;
    // Ranking rows count from 1.
    const bool ahead = inst->SortEntries.size() >= 2 && inst->Place != 1;
    // Entry 1 is the leader, and the gap is the leader's points minus the player's: 120 and 95.5
    // give 24.5. With fewer than two entries, or with the player in first place, it reads 0.
    const double behind = ahead ? inst->SortEntries[1].points - inst->Points : 0.0;
    // Format 'g' with 15 digits drops trailing zeros, so a gap of 24.0 shows as 24.
    f.LblSortInfo[2].SetCaption(ahead ? QString::number(behind, 'g', 15) : QStringLiteral("0"));
    const int16_t t = inst->TypeIndex;
    const QString rules = t >= 1 && t <= CountOf(m.tables.MatchTypes)
                              ? m.tables.MatchTypes[static_cast<std::size_t>(t)].rl
                              : QString();
    f.LblSortInfo[4].SetCaption(QStringLiteral("比赛规则：") + rules);
    if (inst->SessionState == 1) {
        // A zero tick means no ranking request is pending, so a request goes out only then;
        // clearing LblSortInfo(0)'s Tag drops the stored ranking page.
        if (m.SortRequestTick == 0) {
            m.SortRequestTick = BusyTick(c);
            f.LblSortInfo[0].Tag.clear();
            SendSortRequest(c, id);
        }
        // The refresh button shows but starts disabled while a session runs.
        PictureAndTag(f.ImgRefresh, 554, "2");
        f.ImgRefresh.Enabled = false;
        f.ImgRefresh.SetVisible(true);
        // The time line shows the running session's start; otherwise it shows the last session's
        // start.
        f.LblSortTime.SetCaption(inst->StartText);
    } else {
        // Outside a running session no request is pending and there is nothing to refresh.
        m.SortRequestTick = 0;
        PictureAndTag(f.ImgRefresh, 554, "2");
        f.ImgRefresh.Enabled = false;
        f.ImgRefresh.SetVisible(false);
        f.LblSortTime.SetCaption(inst->LastStartText);
    }
    f.LblSortTime.SetVisible(true);
    f.LblSortTime.ZOrder(0);
    f.LblSortInfo[3].SetCaption(QString());
    f.LblSortInfo[3].SetVisible(false);

    HideIfShown(f.Pic_matchDetail);
    const QPointF to = PanelPlace(c);
    // When the growth reports false, the ranking is not drawn.
    if (!GrowPicture(c, f.Pic_sortDetail, 620, 400, static_cast<float>(to.x()), static_cast<float>(to.y()),
                     f.ImgShowSort.Left, f.ImgShowSort.Top))
        return;
    // The first page starts at ranking row 1.
    ShowRankingPage(c, 1);
}

// Toggles the list button. Folding hides it and slides the fold button to the left edge; unfolding
// puts the list button there and the fold button 94 pixels to its right. The picture follows the
// state, and the Tag returns to "0" so the next hover reloads.
void ImgOpenMatchBtn_MouseUp(Context& c)
{
    MainForm& f = *c.MainForm;
    const float left = 3 * c.game.ScaleX;
    f.ImgOpenMatchBtn.Tag = QStringLiteral("0");
    if (f.ImgShowMatch.Visible) {
        ShowPicture(f.ImgOpenMatchBtn, 562);
        f.ImgShowMatch.SetVisible(false);
        f.ImgOpenMatchBtn.Move(left, f.ImgOpenMatchBtn.Top);
    } else {
        ShowPicture(f.ImgOpenMatchBtn, 564);
        f.ImgShowMatch.Move(left, f.ImgShowMatch.Top);
        f.ImgOpenMatchBtn.Move(f.ImgShowMatch.Left + 94, f.ImgOpenMatchBtn.Top);
        f.ImgShowMatch.SetVisible(true);
    }
}

// Index 0 closes the list panel and 1 the ranking panel; any other index does nothing.
void ImgCloseList_Click(Context& c, int16_t index)
{
    MainForm& f = *c.MainForm;
    if (index == 0)
        f.Pic_matchDetail->hide();
    else if (index == 1)
        f.Pic_sortDetail->hide();
}

void Pic_matchDetail_KeyDown(Context& c, int16_t keyCode)
{
    // 27 is the Escape code that PanelEvents passes.
    if (keyCode == 27)
        HideIfShown(c.MainForm->Pic_matchDetail);
}

void Pic_sortDetail_KeyDown(Context& c, int16_t keyCode)
{
    if (keyCode == 27)
        HideIfShown(c.MainForm->Pic_sortDetail);
}

namespace {

void DragPress(Context& c, QString& flag, int16_t button, float x, float y)
{
    // Only the left button starts a drag; the press point, in panel coordinates, is kept for the
    // moves that follow.
    if (button != platform::vbLeftButton)
        return;
    flag = QStringLiteral("1");
    c.match.panel.PanelDragX = x;
    c.match.panel.PanelDragY = y;
}

// One drag step: true when the panel moved. The move repaints by itself;
// nothing waits here, so no event runs while the handler holds the panel.
bool DragMove(Context& c, platform::PictureBox& panel, const QString& flag, int16_t button, float x, float y)
{
    if (flag != QStringLiteral("1") || !(button & platform::vbLeftButton))
        return false;
    const float dx = x - c.match.panel.PanelDragX;
    const float dy = y - c.match.panel.PanelDragY;
    // The panel moves only once the pointer is at least 5 pixels from the press point on one axis
    // or both.
    if (std::abs(dx) < 5 && std::abs(dy) < 5)
        return false;
    // Moving the panel by the pointer's offset brings the pointer back over the press point in
    // panel coordinates, so the saved point stays valid. Example: press at (100, 50) and move to
    // (112, 50); the panel goes 12 pixels right and the pointer is again at (100, 50) inside it.
    MovePanel(panel, dx, dy);
    return true;
}

void DragRelease(Context& c, platform::PictureBox& panel, QString& flag, int16_t button, float x, float y)
{
    // A release counts only with the left button and an active drag.
    if (button != platform::vbLeftButton || flag != QStringLiteral("1"))
        return;
    flag.clear();
    // The last step moves without the 5-pixel threshold, so the panel ends exactly under the
    // pointer.
    MovePanel(panel, x - c.match.panel.PanelDragX, y - c.match.panel.PanelDragY);
}

} // namespace

void Pic_matchDetail_MouseDown(Context& c, int16_t button, float x, float y)
{
    // The list panel keeps its drag flag in ImgShowSign's Tag rather than in its own.
    DragPress(c, c.MainForm->ImgShowSign.Tag, button, x, y);
}

void Pic_matchDetail_MouseMove(Context& c, int16_t button, float x, float y)
{
    MainForm& f = *c.MainForm;
    // A move over the background ends every hover look: row images, sign button, page arrows and
    // close button each return to their normal picture with tag "0", but only when their tag says
    // otherwise.
    f.ImgMatchListName.MouseOut();
    for (int i = 0; i < f.ImgMatch.Count(); ++i) {
        if (TagNumber(f.ImgMatch[i].Tag) != 0)
            PictureAndTag(f.ImgMatch[i], 522, "0");
    }
    if (f.ImgSign.Tag != QStringLiteral("0") && f.ImgSign.Visible && f.ImgSign.Enabled)
        PictureAndTag(f.ImgSign, 527, "0");
    if (f.ImgUppage[0].Enabled && f.ImgUppage[0].Visible && f.ImgUppage[0].Tag != QStringLiteral("0"))
        PictureAndTag(f.ImgUppage[0], 535, "0");
    if (f.ImgDownpage[0].Enabled && f.ImgDownpage[0].Visible && f.ImgDownpage[0].Tag != QStringLiteral("0"))
        PictureAndTag(f.ImgDownpage[0], 538, "0");
    if (f.ImgCloseList[0].Tag != QStringLiteral("0"))
        PictureAndTag(f.ImgCloseList[0], 514, "0");
    DragMove(c, *f.Pic_matchDetail, f.ImgShowSign.Tag, button, x, y);
}

void Pic_matchDetail_MouseUp(Context& c, int16_t button, float x, float y)
{
    DragRelease(c, *c.MainForm->Pic_matchDetail, c.MainForm->ImgShowSign.Tag, button, x, y);
}

void Pic_sortDetail_MouseDown(Context& c, int16_t button, float x, float y)
{
    // The ranking panel keeps its drag flag in its own Tag.
    DragPress(c, c.MainForm->Pic_sortDetail->Tag, button, x, y);
}

void Pic_sortDetail_MouseMove(Context& c, int16_t button, float x, float y)
{
    MainForm& f = *c.MainForm;
    platform::PictureBox& panel = *f.Pic_sortDetail;
    // While dragging, a step under the threshold returns before any hover reset; a step that moves
    // the panel repaints it first.
    if (panel.Tag == QStringLiteral("1") && (button & platform::vbLeftButton)) {
        if (!DragMove(c, panel, panel.Tag, button, x, y))
            return;
        panel.update();
    }
    if (f.ImgCloseList[1].Tag != QStringLiteral("0"))
        PictureAndTag(f.ImgCloseList[1], 514, "0");
    if (f.ImgUppage[1].Enabled && f.ImgUppage[1].Visible && f.ImgUppage[1].Tag != QStringLiteral("0"))
        PictureAndTag(f.ImgUppage[1], 529, "0");
    if (f.ImgDownpage[1].Enabled && f.ImgDownpage[1].Visible && f.ImgDownpage[1].Tag != QStringLiteral("0"))
        PictureAndTag(f.ImgDownpage[1], 532, "0");
    if (f.ImgRefresh.Enabled && f.ImgRefresh.Visible && f.ImgRefresh.Tag != QStringLiteral("0"))
        PictureAndTag(f.ImgRefresh, 552, "0");
}

void Pic_sortDetail_MouseUp(Context& c, int16_t button, float x, float y)
{
    DragRelease(c, *c.MainForm->Pic_sortDetail, c.MainForm->Pic_sortDetail->Tag, button, x, y);
}

namespace {

void TurnPage(Context& c, int16_t index, int step)
{
    MainForm& f = *c.MainForm;
    if (index == 0) {
        // The list page comes from the panel's Tag and the last page from LblshowPage(0)'s Tag;
        // InitCurMatchShow writes both.
        const int32_t cur = TagNumber(f.Pic_matchDetail->Tag);
        const bool can = step > 0 ? cur < TagNumber(f.LblshowPage[0].Tag) : cur > 1;
        if (can)
            ShowListPage(c, cur + step);
        return;
    }
    // Ranking pages need a ranked instance.
    if (index != 1 || !RankedInstance(c))
        return;
    const int32_t cur = TagNumber(f.LblSortInfo[0].Tag);
    // Ranking pages hold 10 rows each. From page 2, the next page starts at row 21 (2 * 10 + 1)
    // and the previous one at row 1 ((2 - 2) * 10 + 1).
    if (step > 0 && cur < TagNumber(f.LblshowPage[1].Tag))
        ShowRankingPage(c, static_cast<int16_t>(std::min<int32_t>(cur * 10 + 1, INT16_MAX)));
    else if (step < 0 && cur > 1)
        ShowRankingPage(c, static_cast<int16_t>(std::min<int32_t>((cur - 2) * 10 + 1, INT16_MAX)));
}

} // namespace

void ImgUppage_Click(Context& c, int16_t index) { TurnPage(c, index, -1); }

void ImgDownpage_Click(Context& c, int16_t index) { TurnPage(c, index, +1); }

void LblMathStart_Click(Context& c, int16_t index)
{
    MainForm& f = *c.MainForm;
    // Every element of screen row index calls this, and the list row comes from that row's
    // start-label Tag.
    if (index < 0 || index >= f.LblMathStart.Count())
        return;
    const MatchState& m = c.match;
    const int32_t row = TagNumber(f.LblMathStart[index].Tag);
    // Row numbers outside 1 to the list size do nothing.
    if (row <= 0 || row > CountOf(m.MatchList))
        return;
    const int16_t t = m.MatchList[static_cast<std::size_t>(row)].TypeIndex;
    if (t >= 1 && t <= CountOf(m.tables.MatchTypes))
        ShowMatchDetail(c, static_cast<int16_t>(row));
}

void ImgSign_Click(Context& c)
{
    MainForm& f = *c.MainForm;
    // The row is the one ShowMatchDetail noted in LblShowName's Tag.
    const int32_t row = TagNumber(f.LblShowName.Tag);
    if (row <= 0)
        return;
    // The button is disabled before sending; ShowMatchDetail enables it again.
    f.ImgSign.Enabled = false;
    // The instance of the row shown; a row that is gone sends nothing.
    if (row <= CountOf(c.match.MatchList)) {
        const int32_t id = c.match.MatchList[static_cast<std::size_t>(row)].Id;
        if (id >= 0)
            SendMatchSign(c, id);
    }
    // The picture changes, with tag "2", whether or not a request went out.
    PictureAndTag(f.ImgSign, 544, "2");
}

void ImgRefresh_Click(Context& c)
{
    MainForm& f = *c.MainForm;
    MatchInstance* inst = RankedInstance(c);
    // Refresh works only for a running session.
    if (!inst || inst->SessionState != 1)
        return;
    // Sends the same request as opening the ranking does, resetting the pending tick and the
    // stored page first.
    c.match.SortRequestTick = BusyTick(c);
    f.LblSortInfo[0].Tag.clear();
    SendSortRequest(c, inst->Id);
    f.ImgRefresh.Enabled = false;
    PictureAndTag(f.ImgRefresh, 554, "2");
}

namespace {

void Hover(Image& img, int picture)
{
    // Tag "1" means the hover picture already shows, so repeated moves load nothing.
    if (img.Tag != QStringLiteral("1"))
        PictureAndTag(img, picture, "1");
}

} // namespace

void ImgCloseList_MouseMove(Context& c, int16_t index)
{
    if (index == 0 || index == 1)
        Hover(c.MainForm->ImgCloseList[index], 515);
}

void ImgUppage_MouseMove(Context& c, int16_t index)
{
    // Hover pictures: 536 for the list's up arrow (index 0) and 530 for the ranking's (index 1);
    // their normal looks are 535 and 529.
    if (index == 0 || index == 1)
        Hover(c.MainForm->ImgUppage[index], 530 + 6 * (1 - index));
}

void ImgDownpage_MouseMove(Context& c, int16_t index)
{
    // Hover pictures: 539 for the list's down arrow and 533 for the ranking's; their normal looks
    // are 538 and 532.
    if (index == 0 || index == 1)
        Hover(c.MainForm->ImgDownpage[index], 533 + 6 * (1 - index));
}

void ImgRefresh_MouseMove(Context& c) { Hover(c.MainForm->ImgRefresh, 553); }

void ImgSign_MouseMove(Context& c) { Hover(c.MainForm->ImgSign, 528); }

void ImgOpenMatchBtn_MouseMove(Context& c)
{
    MainForm& f = *c.MainForm;
    // The hover picture follows the fold state, as the normal picture does in
    // ImgOpenMatchBtn_MouseUp.
    Hover(f.ImgOpenMatchBtn, f.ImgShowMatch.Visible ? 565 : 563);
}

void ImgMatch_MouseMove(Context& c, int16_t index)
{
    MainForm& f = *c.MainForm;
    if (index < 0 || index >= f.ImgMatch.Count())
        return;
    // Any tag other than 1 loads the hover picture.
    if (TagNumber(f.ImgMatch[index].Tag) != 1)
        PictureAndTag(f.ImgMatch[index], 523, "1");
}

void MatchRow_MouseLeave(Context& c, int16_t index)
{
    MainForm& f = *c.MainForm;
    if (index < 0 || index >= f.ImgMatch.Count())
        return;
    // Moving from the row image onto one of its own labels, or the other way round, keeps the
    // hover look; only leaving every element of the row restores picture 522.
    const platform::GraphicControl* now = f.Pic_matchDetail->PointerControl();
    if (now == &f.ImgMatch[index])
        return;
    for (const auto* row : {&f.LblMathName, &f.LblMathStart, &f.LblMathLeft, &f.LblMathNum})
        if (row->Exists(index) && now == &(*row)[index])
            return;
    if (TagNumber(f.ImgMatch[index].Tag) != 0)
        PictureAndTag(f.ImgMatch[index], 522, "0");
}

// ---- Wiring ----

namespace {

// A panel button's normal picture again, under the test its panel's moves
// make: shown, enabled and not in its normal look.
void ShownButtonBack(Image& img, int picture)
{
    if (img.Tag != QStringLiteral("0") && img.Visible && img.Enabled)
        PictureAndTag(img, picture, "0");
}

// The pointer and keys on a panel's own background (where no control of
// the panel lies), as the panel's handlers take them.
class PanelEvents : public QObject {
public:
    // The panel becomes the filter's Qt parent, so the filter is deleted with the panel; the plain
    // new in WireMatchPanel relies on that.
    PanelEvents(Context& c, platform::PictureBox* panel, bool isMatchPanel)
        : QObject(panel), c_(c), panel_(panel), match_(isMatchPanel)
    {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events of other objects pass through untouched.
        if (watched != panel_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            OnMouse(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Escape is consumed and closes this panel; mouse events are never consumed and still
            // reach the panel.
            if (key->key() == Qt::Key_Escape) {
                match_ ? Pic_matchDetail_KeyDown(c_, 27) : Pic_sortDetail_KeyDown(c_, 27);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void OnMouse(QMouseEvent* e)
    {
        const QPointF at = e->position();
        const float x = static_cast<float>(at.x());
        const float y = static_cast<float>(at.y());
        // Background means ControlAt finds no control of the panel at that point.
        const bool onBackground = !panel_->ControlAt(x, y);
        const QString& flag = match_ ? c_.MainForm->ImgShowSign.Tag : c_.MainForm->Pic_sortDetail->Tag;
        const bool dragging = flag == QStringLiteral("1");
        int16_t button = 0;
        // Moves carry the set of held buttons, while presses and releases carry the button that
        // changed, each as the platform's button bits.
        if (e->type() == QEvent::MouseMove) {
            if (e->buttons() & Qt::LeftButton)
                button |= platform::vbLeftButton;
            if (e->buttons() & Qt::RightButton)
                button |= platform::vbRightButton;
        } else {
            button = e->button() == Qt::LeftButton    ? platform::vbLeftButton
                     : e->button() == Qt::RightButton ? platform::vbRightButton
                                                      : 0;
        }
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (onBackground)
                match_ ? Pic_matchDetail_MouseDown(c_, button, x, y) : Pic_sortDetail_MouseDown(c_, button, x, y);
            break;
        case QEvent::MouseMove:
            // Moves reach the handler over the background, and over controls too while a drag is
            // on, so a drag does not stall when the pointer crosses a control.
            if (onBackground || dragging)
                match_ ? Pic_matchDetail_MouseMove(c_, button, x, y) : Pic_sortDetail_MouseMove(c_, button, x, y);
            break;
        default:
            // Releases count only while dragging.
            if (dragging)
                match_ ? Pic_matchDetail_MouseUp(c_, button, x, y) : Pic_sortDetail_MouseUp(c_, button, x, y);
            break;
        }
    }

    Context& c_;
    platform::PictureBox* panel_;
    bool match_;
};

} // namespace

void WireMatchPanel(Context& c)
{
    MainForm& f = *c.MainForm;
    // Each handler captures the Context by reference, so the Context must outlive the form's
    // controls; indexes are captured by value.
    f.ImgShowMatch.MouseDown = [&c](int16_t, int16_t, float, float) { ImgShowMatch_MouseDown(c); };
    f.ImgShowSort.MouseDown = [&c](int16_t, int16_t, float, float) { ImgShowSort_MouseDown(c); };
    f.ImgOpenMatchBtn.MouseUp = [&c](int16_t, int16_t, float, float) { ImgOpenMatchBtn_MouseUp(c); };
    f.ImgOpenMatchBtn.MouseMove = [&c](int16_t, int16_t, float, float) { ImgOpenMatchBtn_MouseMove(c); };
    for (int16_t i = 0; i < 2; ++i) {
        f.ImgCloseList[i].Click = [&c, i] { ImgCloseList_Click(c, i); };
        f.ImgCloseList[i].MouseMove = [&c, i](int16_t, int16_t, float, float) { ImgCloseList_MouseMove(c, i); };
        f.ImgUppage[i].Click = [&c, i] { ImgUppage_Click(c, i); };
        f.ImgUppage[i].MouseMove = [&c, i](int16_t, int16_t, float, float) { ImgUppage_MouseMove(c, i); };
        f.ImgDownpage[i].Click = [&c, i] { ImgDownpage_Click(c, i); };
        f.ImgDownpage[i].MouseMove = [&c, i](int16_t, int16_t, float, float) { ImgDownpage_MouseMove(c, i); };
    }
    f.ImgSign.Click = [&c] { ImgSign_Click(c); };
    f.ImgSign.MouseMove = [&c](int16_t, int16_t, float, float) { ImgSign_MouseMove(c); };
    f.ImgRefresh.Click = [&c] { ImgRefresh_Click(c); };
    f.ImgRefresh.MouseMove = [&c](int16_t, int16_t, float, float) { ImgRefresh_MouseMove(c); };
    // Leaving the fold button restores the normal picture for its current fold state.
    f.ImgOpenMatchBtn.MouseLeave = [&c] {
        MainForm& form = *c.MainForm;
        if (form.ImgOpenMatchBtn.Tag != QStringLiteral("0"))
            PictureAndTag(form.ImgOpenMatchBtn, form.ImgShowMatch.Visible ? 564 : 562, "0");
    };
    for (int16_t i = 0; i < 2; ++i) {
        f.ImgCloseList[i].MouseLeave = [&c, i] {
            Image& close = c.MainForm->ImgCloseList[i];
            if (close.Tag != QStringLiteral("0"))
                PictureAndTag(close, 514, "0");
        };
        // Normal pictures are 535 and 538 for the list arrows and 529 and 532 for the ranking
        // arrows.
        f.ImgUppage[i].MouseLeave = [&c, i] { ShownButtonBack(c.MainForm->ImgUppage[i], i == 0 ? 535 : 529); };
        f.ImgDownpage[i].MouseLeave = [&c, i] { ShownButtonBack(c.MainForm->ImgDownpage[i], i == 0 ? 538 : 532); };
    }
    f.ImgSign.MouseLeave = [&c] { ShownButtonBack(c.MainForm->ImgSign, 527); };
    f.ImgRefresh.MouseLeave = [&c] { ShownButtonBack(c.MainForm->ImgRefresh, 552); };
    // Each filter is owned by its panel through the Qt parent.
    new PanelEvents(c, f.Pic_matchDetail, true);
    new PanelEvents(c, f.Pic_sortDetail, false);
    // Wires only the rows that exist at this point; BuildMatchPanel calls WireMatchRows again
    // after loading rows 1-4.
    WireMatchRows(c);
}

void WireMatchRows(Context& c)
{
    MainForm& f = *c.MainForm;
    // Every element of a row, those the layout loads included.
    for (int16_t i = 0; i < f.ImgMatch.Count(); ++i) {
        // All elements of a row share LblMathStart_Click, so a click anywhere on row i selects the
        // list row held in LblMathStart(i)'s Tag.
        f.ImgMatch[i].Click = [&c, i] { LblMathStart_Click(c, i); };
        f.ImgMatch[i].MouseMove = [&c, i](int16_t, int16_t, float, float) { ImgMatch_MouseMove(c, i); };
        f.ImgMatch[i].MouseLeave = [&c, i] { MatchRow_MouseLeave(c, i); };
    }
    // Labels get click and leave handlers but no move handler; the row image drives the hover
    // look.
    for (auto* row : {&f.LblMathName, &f.LblMathStart, &f.LblMathLeft, &f.LblMathNum}) {
        for (int16_t i = 0; i < row->Count(); ++i) {
            (*row)[i].Click = [&c, i] { LblMathStart_Click(c, i); };
            (*row)[i].MouseLeave = [&c, i] { MatchRow_MouseLeave(c, i); };
        }
    }
}

} // namespace match
