/*
 * Builds the three result windows (score sheet, hand history, player card) as fixed-size,
 * half-transparent forms and connects them to the client context. ResultWindow gives all three a
 * FormLoad step that runs only on the first show, and lets a press on the form, on a marked
 * control or on a list viewport move the window through WindowDrag. ScoreForm keeps its eight
 * lists on the same selected and top row through FollowList. HeroForm keeps its grade lists and
 * hand list on one row, and turns a double click into HandChosen, which WireResultForms routes
 * through OpenHandSheet to the results.LoadHandSheet hook. The free functions hide, empty and
 * refill both windows for the seats.
 */
#include "results/result_forms.h"
#include "results/player_card.h"

#include "window/pictures.h"

#include "results/hand_archive.h"

#include "results/context.h"
#include "core/user_info.h"
#include "platform/resources.h"
#include "window/main_form.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace results {

namespace {

// Alpha of a half-transparent window, of 255.
constexpr int kWindowAlpha = 200;

// Every list of the result windows is made here, placed in window pixels with no frame; the caller
// keeps only the raw pointer.
platform::ListBox* MakeList(QWidget* owner, const QString& name, int left, int top, int width, int height)
{
    auto* list = new platform::ListBox(owner, name);
    list->setGeometry(left, top, width, height);
    // One row per scroll step, so that the scroll position is the top row.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setFrameShape(QFrame::NoFrame);
    return list;
}

// Centres a window over the table picture, in screen pixels.
void CentreOverTable(Context& c, QWidget& w)
{
    const platform::PictureBox& table = *c.MainForm->pic1;
    const QPoint origin = table.mapToGlobal(QPoint(0, 0));
    w.move(origin.x() + (table.width() - w.width()) / 2, origin.y() + (table.height() - w.height()) / 2);
}

} // namespace

// ---- rows kept in step ----

int ClampedRow(const platform::ListBox& list, int row)
{
    // A negative row (no selection) stays -1. A row past the end becomes the last row: row 7 in a
    // 5-row list gives 4. An empty list gives min(row, -1) = -1, so nothing is selected.
    if (row < 0)
        return -1;
    return std::min(row, list.ListCount() - 1);
}

// With ScrollPerItem, the bar's value counts rows, so it is the index of the top visible row.
int TopIndex(const platform::ListBox& list) { return list.verticalScrollBar()->value(); }

void SetTopIndex(platform::ListBox& list, int row)
{
    // When ClampedRow gives -1 (a negative row or an empty list), the list scrolls to row 0. Row
    // 12 in a 5-row list scrolls to row 4.
    list.verticalScrollBar()->setValue(std::max(0, ClampedRow(list, row)));
}

// ---- ResultWindow ----

ResultWindow::ResultWindow(const QString& name, QWidget* owner, int width, int height, int background,
                           bool formDrags)
    : platform::Form(name, owner), formDrags_(formDrags)
{
    // The sizes passed in match the background pictures' sizes, so the picture fills the window
    // exactly.
    setFixedSize(width, height);
    // Only the picture number is captured; the form loads the picture when it calls this source.
    BackPictureSource = [background] { return window::LoadGifPicture(background, QStringLiteral("GIF")); };
    // Half transparent; a window system without it shows the window opaque.
    setWindowOpacity(kWindowAlpha / 255.0);
}

void ResultWindow::showEvent(QShowEvent* event)
{
    platform::Form::showEvent(event);
    if (loaded_)
        return;
    // The flag is set before FormLoad runs, so a show caused inside FormLoad does not run it a
    // second time.
    loaded_ = true;
    if (FormLoad)
        FormLoad();
}

void ResultWindow::DragFrom(platform::GraphicControl& control)
{
    // The press was already recorded by mousePressEvent before the form passed it on to this
    // control, so this only marks that press as the start of a drag.
    control.MouseDown = [this](int16_t, int16_t, float, float) { drag_.DragFromPress(); };
}

void ResultWindow::DragFrom(QAbstractScrollArea& list)
{
    // Mouse events reach the viewport, not the scroll area. The QPointer entries become null if a
    // viewport is destroyed, and a null entry never matches a watched object.
    list.viewport()->installEventFilter(this);
    dragLists_.emplace_back(list.viewport());
}

void ResultWindow::mousePressEvent(QMouseEvent* event)
{
    // The press is recorded before the form dispatches it, so a control's MouseDown set by
    // DragFrom can start a drag from this same press.
    drag_.Press(event->globalPosition().toPoint(), event->button());
    platform::Form::mousePressEvent(event);
    const QPointF p = event->position();
    // Only windows made with formDrags drag from their bare background; InformationForm passes
    // false.
    if (formDrags_ && !ControlAt(static_cast<float>(p.x()), static_cast<float>(p.y())))
        drag_.DragFromPress();
}

void ResultWindow::mouseMoveEvent(QMouseEvent* event)
{
    // While WindowDrag is pending, following or handed to the system, the move belongs to the drag
    // and the controls never see it.
    if (drag_.MoveTo(event->globalPosition().toPoint(), event->buttons()) != platform::WindowDrag::Moved::NoDrag)
        return;
    platform::Form::mouseMoveEvent(event);
}

void ResultWindow::mouseReleaseEvent(QMouseEvent* event)
{
    drag_.Release();
    platform::Form::mouseReleaseEvent(event);
}

bool ResultWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Watched objects other than registered viewports, such as HeroForm's grade viewports, go to
    // the form's own filter.
    const bool dragList = std::find(dragLists_.begin(), dragLists_.end(), watched) != dragLists_.end();
    if (!dragList)
        return platform::Form::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The list takes the press as any click and selects its row.
        auto* e = static_cast<QMouseEvent*>(event);
        // Unlike a control, a list arms the drag on every press, and returning false lets the list
        // still select the pressed row.
        drag_.Press(e->globalPosition().toPoint(), e->button());
        drag_.DragFromPress();
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        switch (drag_.MoveTo(e->globalPosition().toPoint(), e->buttons())) {
        case platform::WindowDrag::Moved::NoDrag: return false;
        // Moves are swallowed while the window follows the pointer, so the list does not
        // drag-select rows under it.
        case platform::WindowDrag::Moved::Pending:
        case platform::WindowDrag::Moved::Followed: return true;
        case platform::WindowDrag::Moved::SystemTook: break;
        }
        // The window system took the mouse: the list sees no release.
        QMouseEvent release(QEvent::MouseButtonRelease, e->position(), e->globalPosition(), drag_.Button(),
                            Qt::NoButton, e->modifiers());
        // The synthetic release carries the button of the original press, so the list ends the
        // press it began.
        QCoreApplication::sendEvent(watched, &release);
        return true;
    }
    case QEvent::MouseButtonRelease:
        drag_.Release();
        return false;
    default:
        return false;
    }
}

// ---- ScoreForm ----

ScoreForm::ScoreForm(QWidget* owner)
    : ResultWindow(QStringLiteral("Score"), owner, 640, 480, kScoreBackground, true),
      Tou(this, QStringLiteral("Tou"), 4), ID(this, QStringLiteral("ID"), 4), Image1(this, QStringLiteral("Image1"), 2)
{
    setWindowTitle(QStringLiteral("战绩板"));
    // The sheet comes by itself at a hand's end: a question the player has
    // open (leave the table, report a cheater) stays in front of it.
    OpensBehindQuestions = true;
    // Avatars and names step 160 pixels per column, while the lists step 160 and then 156, so each
    // list starts right under its column's avatar.
    static constexpr int kAvatarLeft[4] = {8, 168, 328, 488};
    static constexpr int kNameLeft[4] = {56, 216, 376, 536};
    static constexpr int kListLeft[4] = {8, 168, 324, 480};
    for (int i = 0; i < 4; ++i) {
        Tou[i].Stretch = true;
        Tou[i].Move(kAvatarLeft[i], 32, 45, 41);
        // Wide enough for a name up to the next column's avatar: at 38
        // pixels every name was cut after three characters ("机器人1" to
        // "机器人"), so the columns of two robots could not be told apart.
        ID[i].Move(kNameLeft[i], 40, kNameWidth, 14);
        ID[i].ForeColor = kLightYellow;
        ID[i].Caption = QStringLiteral("玩家%1").arg(i);
        DragFrom(Tou[i]);
        DragFrom(ID[i]);
    }
    for (int k = 0; k < 8; ++k) {
        const bool footer = k >= 4;
        // Lists 0-3 are the sheet columns (top 86, 326 high), and lists 4-7 are the footers (top
        // 422, 50 high) under the same column k % 4.
        platform::ListBox* list = MakeList(this, QStringLiteral("State"), kListLeft[k % 4], footer ? 422 : 86, 150,
                                           footer ? 50 : 326);
        State[static_cast<std::size_t>(k)] = list;
        // A line wider than its column (the sheet's "====" line) is cut at
        // the column's edge: a horizontal scroll bar would take the room of
        // the last line.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        DragFrom(*list);
        connect(list, &QListWidget::currentRowChanged, this, [this, k](int row) {
            // Row -1 comes from a list being cleared or losing its selection; it is not passed on,
            // so clearing one list does not clear the others.
            if (row >= 0)
                State_Click(k);
        });
        connect(list, &QListWidget::itemClicked, this, [this, k] { State_Click(k); });
        // Scrolling one list scrolls the others too.
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, k] { State_Scroll(k); });
    }
    Image1[0].Move(598, 8, 19, 21);
    Image1[1].Move(618, 8, 21, 21);
    for (int i = 0; i < 2; ++i)
        Image1[i].Click = [this] { Hide(); };
}

void ScoreForm::State_Click(int k) { FollowList(k); }
void ScoreForm::State_Scroll(int k) { FollowList(k); }

void ScoreForm::FollowList(int k)
{
    // following_ stops re-entry: the SetListIndex and SetTopIndex calls below emit
    // currentRowChanged and valueChanged, which land here again.
    if (following_ || k < 0 || k >= static_cast<int>(State.size()))
        return;
    following_ = true;
    const platform::ListBox& source = *State[static_cast<std::size_t>(k)];
    const int row = source.ListIndex();
    const int top = TopIndex(source);
    // The lists before k, and the sheet columns after it: a footer never
    // moves with a list to its left.
    const int count = static_cast<int>(State.size());
    for (int i = 0; i < count; ++i) {
        // With 8 lists, count - 5 is 3, so only footers to the right of k are skipped. For k=1,
        // columns 0, 2 and 3 follow and footers 4-7 stay. For k=5, lists 0-4 follow and 6-7 stay.
        if (i == k || (i > k && i > count - 5))
            continue;
        platform::ListBox& list = *State[static_cast<std::size_t>(i)];
        // Shorter lists stop at their last row: row 20 selects row 11 in a 12-row list.
        list.SetListIndex(ClampedRow(list, row));
        SetTopIndex(list, top);
    }
    following_ = false;
}

// ---- HeroForm ----

HeroForm::HeroForm(QWidget* owner)
    : ResultWindow(QStringLiteral("Hero"), owner, 655, 454, kHeroBackground, true),
      Tou(this, QStringLiteral("Tou"), 4), ID(this, QStringLiteral("ID"), 4), sumScore(this, QStringLiteral("sumScore"), 4),
      Num(MakeList(this, QStringLiteral("Num"), 6, 76, 123, 310)), Image1(this, QStringLiteral("Image1"), 2)
{
    setWindowTitle(QStringLiteral("英雄榜"));
    static constexpr int kGradeLeft[4] = {134, 262, 392, 528};
    static constexpr int kAvatarLeft[4] = {136, 264, 392, 528};
    static constexpr int kNameLeft[4] = {176, 304, 432, 568};
    static constexpr int kSumLeft[4] = {144, 272, 400, 536};
    for (int i = 0; i < 4; ++i) {
        Grade[static_cast<std::size_t>(i)] = MakeList(this, QStringLiteral("Grade"), kGradeLeft[i], 76, 124, 310);
        Tou[i].Stretch = true;
        Tou[i].Move(kAvatarLeft[i], 24, 41, 41);
        ID[i].Move(kNameLeft[i], 32, 80, 16);
        ID[i].ForeColor = kLightYellow;
        ID[i].Caption = QStringLiteral("玩家%1").arg(i);
        sumScore[i].Move(kSumLeft[i], 408, 113, 25);
        sumScore[i].ForeColor = kRed;
        sumScore[i].Alignment = platform::Label::Center;
        DragFrom(Tou[i]);
        DragFrom(ID[i]);
    }
    Add(&Label1);
    Add(&Label2);
    Label1.Caption = QStringLiteral("点击查看明细");
    Label1.ForeColor = kLightYellow;
    Label1.Move(16, 32, 110, 16);
    DragFrom(Label1);
    Label2.Caption = QStringLiteral("输赢总分：");
    Label2.ForeColor = kRed;
    Label2.Move(32, 408, 100, 20);
    Image1[0].Move(608, 8, 21, 17);
    Image1[1].Move(630, 8, 19, 17);
    for (int i = 0; i < 2; ++i)
        Image1[i].Click = [this] { Hide(); };

    for (int k = 0; k < 4; ++k) {
        platform::ListBox* list = Grade[static_cast<std::size_t>(k)];
        // A press copies its row to the other grade lists and to the hand list.
        connect(list, &QListWidget::itemPressed, this, [this, k] { Grade_MouseDown(k); });
        // The viewport filter catches double clicks for eventFilter below.
        list->viewport()->installEventFilter(this);
    }
    connect(Num, &QListWidget::itemPressed, this, [this] { Num_MouseDown(); });
    Num->viewport()->installEventFilter(this);
}

void HeroForm::Grade_MouseDown(int k)
{
    if (k < 0 || k >= static_cast<int>(Grade.size()))
        return;
    const int row = Grade[static_cast<std::size_t>(k)]->ListIndex();
    for (int i = 0; i < static_cast<int>(Grade.size()); ++i)
        if (i != k)
            Grade[static_cast<std::size_t>(i)]->SetListIndex(ClampedRow(*Grade[static_cast<std::size_t>(i)], row));
    // Num gets the row clamped to its own length, the same way as the grade lists.
    Num->SetListIndex(ClampedRow(*Num, row));
}

void HeroForm::Num_MouseDown()
{
    const int row = Num->ListIndex();
    for (platform::ListBox* list : Grade)
        list->SetListIndex(ClampedRow(*list, row));
}

void HeroForm::ChooseHand(const platform::ListBox& list)
{
    const int row = list.ListIndex();
    // Row 0 is hand 1, so a double click with no selection asks for hand 0.
    if (HandChosen)
        HandChosen(static_cast<int16_t>(row < 0 ? 0 : row + 1));
}

bool HeroForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonDblClick)
        return ResultWindow::eventFilter(watched, event);
    // A double click in any of the five lists opens the selected row's hand; other lists and
    // events keep the usual handling.
    const platform::ListBox* clicked = watched == Num->viewport() ? Num : nullptr;
    for (platform::ListBox* list : Grade)
        if (watched == list->viewport())
            clicked = list;
    if (!clicked)
        return ResultWindow::eventFilter(watched, event);
    // The list takes the click first, so that its selected row is the
    // clicked one.
    auto* viewport = static_cast<QWidget*>(watched);
    // The filter is removed while the event is resent, so the list's own handling runs, selects
    // the clicked row, and does not come back through this filter.
    viewport->removeEventFilter(this);
    QCoreApplication::sendEvent(viewport, event);
    viewport->installEventFilter(this);
    ChooseHand(*clicked);
    // The event has already been delivered, so it is stopped here rather than delivered twice.
    return true;
}

// ---- InformationForm ----

InformationForm::InformationForm(QWidget* owner)
    : ResultWindow(QStringLiteral("Information"), owner, 220, 330, kInformationBackground, false),
      Inf(this, QStringLiteral("Inf"), 9)
{
    static const char* const captions[9] = {"玩家昵称", "性    别", "所 在 地", "积    分", "会员等级",
                                            "登录次数", "掉线次数", "胜场次数", "败场次数"};
    for (int k = 0; k < 9; ++k) {
        auto* caption = new platform::Label(QStringLiteral("lblCaption"), k);
        caption->Caption = QString::fromUtf8(captions[k]);
        caption->FontSize = 11;
        caption->FontBold = true;
        caption->ForeColor = kLightYellow;
        // Rows are 32 pixels apart from y=40, so row 8 sits at y=296 and ends at 318, inside the
        // 330-pixel window.
        caption->Move(24, 40.0f + 32.0f * k, 100, 22);
        Add(caption);
        // captions_ keeps the nine caption labels alive as long as the window.
        captions_.emplace_back(caption);
        platform::Label& value = Inf[k];
        value.FontSize = 12;
        value.BackTransparent = true;
        value.ForeColor = kLightGreen;
        value.Move(128, 40.0f + 32.0f * k, 88, 22);
    }
}

// ---- the client's result windows ----

void OpenHandSheet(Context& c, int16_t hand)
{
    // Without the hook, the window is shown with whatever sheet it last held.
    if (c.results.LoadHandSheet)
        c.results.LoadHandSheet(hand);
    c.Score->Show();
}

void WireResultForms(Context& c)
{
    WirePlayerCard(c);
    // FormLoad runs only on the first show, so the window is centred once; later shows leave it
    // where the player dragged it.
    c.Score.OnMade([&c](ScoreForm& score) { score.FormLoad = [&c] { CentreOverTable(c, *c.Score); }; });
    c.Hero.OnMade([&c](HeroForm& made) {
        made.FormLoad = [&c] {
            HeroForm& hero = *c.Hero;
            CentreOverTable(c, hero);
            hero.setWindowState(Qt::WindowNoState);
            // Each non-empty grade list scrolls to its last row so the newest hand is in view.
            for (platform::ListBox* list : hero.Grade)
                if (list->ListCount() > 0)
                    SetTopIndex(*list, list->ListCount() - 1);
        };
        made.HandChosen = [&c](int16_t hand) { OpenHandSheet(c, hand); };
    });
    // This points the hook used by OpenHandSheet at the archive loader.
    c.results.LoadHandSheet = [&c](int16_t hand) { LoadHandSheet(c, hand); };
}

void HideResultWindows(Context& c)
{
    c.Hero.HideIfMade();
    c.Score.HideIfMade();
}

void ClearResultWindows(Context& c)
{
    // A window never made is empty and hidden already.
    if (HeroForm* hero = c.Hero.IfMade()) {
        hero->Num->Clear();
        for (int v = 0; v < 4; ++v) {
            hero->Tou[v].ClearPicture();
            hero->ID[v].SetCaption(QString());
            hero->Grade[static_cast<std::size_t>(v)]->Clear();
            hero->sumScore[v].SetCaption(QString());
        }
        hero->hide();
    }
    if (ScoreForm* score = c.Score.IfMade()) {
        for (int v = 0; v < 4; ++v) {
            score->Tou[v].ClearPicture();
            score->ID[v].SetCaption(QString());
            // Each seat's sheet column and its footer (v + 4) are cleared together.
            score->State[static_cast<std::size_t>(v)]->Clear();
            score->State[static_cast<std::size_t>(v + 4)]->Clear();
        }
        score->hide();
    }
}

void ShowSeatOnResultWindows(Context& c, int view)
{
    const state::UserInfo& u = c.game.UserInfos[static_cast<std::size_t>(view)];
    // Both windows get the seat, so a sheet or history opened later already shows its avatar and
    // name.
    core::ShowAvatar(c, u.AvatarId, c.Score->Tou[view]);
    core::ShowAvatar(c, u.AvatarId, c.Hero->Tou[view]);
    c.Score->ID[view].SetCaption(u.Nickname);
    c.Hero->ID[view].SetCaption(u.Nickname);
}

} // namespace results
