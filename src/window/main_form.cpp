/*
 * Builds the table window: a 1024 x 768 table picture, pic1, carrying the board's control arrays
 * and the window's own graphic controls. It also creates the windowed list, text and picture
 * boxes, the match and ranking panels, the timers, and a self-drawn frame and title bar that start
 * hidden. The constructor creates and stacks everything, calls BuildMatchPanelControls to size and
 * colour the two panels, and runs ApplyTableDesign last on the finished form. Closing is reported
 * through the Unload signal, and a real switch between minimised and shown through the Resize
 * signal. The mouse handlers feed every press, move and release to a WindowDrag, so that a held
 * press can drag the frameless window.
 */
#include "window/main_form.h"

#include "window/chrome.h"
#include "window/pictures.h"
#include "window/table_design.h"

#include <QCloseEvent>
#include <QPalette>
#include <QMouseEvent>

namespace window {

using platform::ControlArray;
using platform::Image;
using platform::Label;

// Each array is made with the element count given (AnNiu with 9, FrameSkin with 8). Those with a
// null owner are put on pic1 or on a panel later in this constructor; Imgclose and ImgMin belong
// to the form from the start.
MainForm::MainForm(QWidget* parent)
    : platform::Form(QStringLiteral("MainForm"), nullptr),
      pic1(new platform::PictureBox(this, QStringLiteral("pic1"))),
      Tou(nullptr, QStringLiteral("Tou"), 4),
      Nid(nullptr, QStringLiteral("Nid"), 4),
      Cash(nullptr, QStringLiteral("Cash"), 4),
      Level(nullptr, QStringLiteral("Level"), 4),
      lbl_score(nullptr, QStringLiteral("lbl_score"), 4),
      lbl_sort(nullptr, QStringLiteral("lbl_sort"), 4),
      img_vip(nullptr, QStringLiteral("img_vip"), 4),
      OK(nullptr, QStringLiteral("OK"), 4),
      AnNiu(nullptr, QStringLiteral("AnNiu"), 9),
      lbl_matchinfo(nullptr, QStringLiteral("lbl_matchinfo"), 3),
      ImgCloseList(nullptr, QStringLiteral("ImgCloseList"), 2),
      ImgMatch(nullptr, QStringLiteral("ImgMatch"), 1),
      LblMathName(nullptr, QStringLiteral("LblMathName"), 1),
      LblMathStart(nullptr, QStringLiteral("LblMathStart"), 1),
      LblMathLeft(nullptr, QStringLiteral("LblMathLeft"), 1),
      LblMathNum(nullptr, QStringLiteral("LblMathNum"), 1),
      LblShowTip(nullptr, QStringLiteral("LblShowTip"), 1),
      LblShowInfo(nullptr, QStringLiteral("LblShowInfo"), 1),
      LblPrizeInfo(nullptr, QStringLiteral("LblPrizeInfo"), 1),
      ImgUppage(nullptr, QStringLiteral("ImgUppage"), 2),
      ImgDownpage(nullptr, QStringLiteral("ImgDownpage"), 2),
      LblshowPage(nullptr, QStringLiteral("LblshowPage"), 2),
      LblInfoLMatch(nullptr, QStringLiteral("LblInfoLMatch"), 1),
      LblSortInfo(nullptr, QStringLiteral("LblSortInfo"), 5),
      FrameSkin(nullptr, QStringLiteral("FrameSkin"), 8),
      Imgclose(this, QStringLiteral("Imgclose"), 4),
      ImgMin(this, QStringLiteral("ImgMin"), 4)
{
    Q_UNUSED(parent);
    // The form and the table picture both take the full 1024 x 768 table, with pic1 at the form's
    // origin.
    resize(1024, 768);
    pic1->setGeometry(0, 0, 1024, 768);
    // The table is green cloth under everything drawn on it.
    QPalette cloth = pic1->palette();
    cloth.setColor(QPalette::Window, QColor(0x1F, 0x5E, 0x3B));
    pic1->setPalette(cloth);
    // Without auto-fill, a child widget's palette Window colour is not painted, and the cloth
    // would not show.
    pic1->setAutoFillBackground(true);

    // The control arrays, the board's among the window's own, back to front.
    MJ_Image.AttachTo(pic1);
    SZ_Image.AttachTo(pic1);
    Sai_Image.AttachTo(pic1);
    imgPiZi.AttachTo(pic1);
    Operation.AttachTo(pic1);
    Chi.AttachTo(pic1);
    Gang.AttachTo(pic1);
    Speak.AttachTo(pic1);
    Tou.AttachTo(pic1);
    Nid.AttachTo(pic1);
    Cash.AttachTo(pic1);
    Level.AttachTo(pic1);
    lbl_score.AttachTo(pic1);
    lbl_sort.AttachTo(pic1);
    img_vip.AttachTo(pic1);
    OK.AttachTo(pic1);
    imgsezi.AttachTo(pic1);
    lbfont.AttachTo(pic1);
    AnNiu.AttachTo(pic1);
    ImgProp.AttachTo(pic1);

    // These single controls are added after the arrays and in this order, so under the same
    // back-to-front rule they stack above the seat panels and buttons.
    for (Image* single : std::initializer_list<Image*>{
             &ZhiNan, &Host, &Quoxa, &quoxaImg, &ZQ_Image, &img_lianLaiBack, &lianlaiImg, &Time_Img, &imgBeishu,
             &Imgwealth, &cmdImpeach, &ImgGm, &Bank, &ImgShuffle, &ImgShowMatch, &ImgShowSort, &ImgOpenMatchBtn,
             &Img_chip_bt})
        pic1->Add(single);
    for (Label* single : {&Zhuang, &Number, &Location, &lblDifen, &lbwealth, &LblShuffle})
        pic1->Add(single);
    pic1->Add(&LbProp);
    LbProp.Visible = false;
    for (Image* single : {&imgLocation, &imgword1, &imgword2, &ImgJadeExch, &ImgJadeTask})
        pic1->Add(single);
    for (Label* single : {&Lbchat, &Proponeself})
        pic1->Add(single);

    // Tile images stretch their pictures to the size the table gives them.
    for (int i = 0; i < MJ_Image.Count(); ++i)
        MJ_Image[i].Stretch = true;
    // So do the chow and kong choice pictures.
    for (int i = 0; i < Chi.Count(); ++i)
        Chi[i].Stretch = true;
    for (int i = 0; i < Gang.Count(); ++i)
        Gang[i].Stretch = true;
    // The die pictures are only a store for the two dice to copy from.
    for (int i = 0; i < SZ_Image.Count(); ++i)
        SZ_Image[i].Visible = false;

    // Both system-message boxes carry the same object name "Sysmsg"; only their index in the array
    // tells them apart.
    for (int i = 0; i < 2; ++i)
        Sysmsg[static_cast<std::size_t>(i)] = new platform::ListBox(pic1, QStringLiteral("Sysmsg"));
    Chat = new platform::TextBox(pic1, QStringLiteral("Chat"));
    uc_lianLai = new widgets::AniGifControl(pic1, QStringLiteral("uc_lianLai"));
    // The wild-streak animation and its backdrop share one 150 x 150 square at (437, 309), whose
    // centre is (437 + 75, 309 + 75) = (512, 384), the middle of the 1024 x 768 table.
    uc_lianLai->setGeometry(437, 309, 150, 150);
    uc_lianLai->hide();
    img_lianLaiBack.Move(437, 309, 150, 150);
    // One emoticon per seat view; each is only sized and hidden here, with no position set.
    for (auto*& emoticon : ucAni_BBQS) {
        emoticon = new widgets::AniGifControl(pic1, QStringLiteral("ucAni_BBQS"));
        emoticon->resize(65, 65);
        // An emoticon never stands between the pointer and the table.
        emoticon->setAttribute(Qt::WA_TransparentForMouseEvents);
        emoticon->hide();
    }
    img_lianLaiBack.Visible = false;
    ImgProp[0].Visible = false;
    // These boxes are child widgets of pic1, so they move, clip and hide with the table picture.
    Pic_matchDetail = new platform::PictureBox(pic1, QStringLiteral("Pic_matchDetail"));
    Pic_sortDetail = new platform::PictureBox(pic1, QStringLiteral("Pic_sortDetail"));
    Pic_Jadetask = new platform::PictureBox(pic1, QStringLiteral("Pic_Jadetask"));
    for (auto& p : Picture_ani)
        p = new platform::PictureBox(pic1, QStringLiteral("Picture_ani"));
    pic_gskh_back = new platform::PictureBox(pic1, QStringLiteral("pic_gskh_back"));
    pic_gskh_back->hide();
    // The match box holds the match clock's labels; the room kind decides
    // whether it shows.
    pic_matchinfo = new platform::PictureBox(pic1, QStringLiteral("pic_matchinfo"));
    // The match clock's labels live inside pic_matchinfo, so hiding the box just below hides them
    // as well.
    lbl_matchinfo.AttachTo(pic_matchinfo);
    pic_matchinfo->Add(&lbl_matchtime);
    for (QWidget* hidden : {static_cast<QWidget*>(Pic_matchDetail), static_cast<QWidget*>(Pic_sortDetail),
                            static_cast<QWidget*>(Pic_Jadetask), static_cast<QWidget*>(pic_matchinfo)})
        hidden->hide();
    for (auto* p : Picture_ani)
        p->hide();
    // Must come after Pic_matchDetail and Pic_sortDetail are created above, because it sizes them
    // and adds controls to them.
    BuildMatchPanelControls();

    TimerBong = new platform::Timer(this, QStringLiteral("TimerBong"));
    // TimerBong ticks every 50 ms and TimerChat every 800 ms; the other timers keep whatever
    // interval platform::Timer starts with.
    TimerBong->SetInterval(50);
    TimerKeepAlive = new platform::Timer(this, QStringLiteral("TimerKeepAlive"));
    TimerShuffle = new platform::Timer(this, QStringLiteral("TimerShuffle"));
    Timer_ani = new platform::Timer(this, QStringLiteral("Timer_ani"));
    Timer_ani->Tag = QStringLiteral("0");
    TimerProp = new platform::Timer(this, QStringLiteral("TimerProp"));
    TimerChat = new platform::Timer(this, QStringLiteral("TimerChat"));
    TimerChat->SetInterval(800);

    // The table window has no system frame; it draws its own when there is
    // room for one.
    setWindowFlag(Qt::FramelessWindowHint);
    pic1->Add(&Bird);
    Bird.Stretch = true;
    Bird.Visible = false;
    // Title-bar controls, back to front: the caption under the drag strip,
    // the buttons on top; the frame's pieces behind them all.
    for (int k = 0; k < FrameSkin.Count(); ++k) {
        Add(&FrameSkin[k]);
        FrameSkin[k].Visible = false;
        FrameSkin[k].Stretch = true;
        FrameSkin[k].Enabled = false; // only painted: the mouse meets the window itself
    }
    // The list mixes images and labels, so its element type is spelled out as their common base.
    // Every entry starts hidden, including the picture-holding elements 1-3 of Imgclose and
    // ImgMin.
    for (platform::GraphicControl* chrome : std::initializer_list<platform::GraphicControl*>{
             &Skin, &ImgIcon, &lcaption, &LbMove, &Imgclose[0], &ImgMin[0], &Imgclose[1], &Imgclose[2],
             &Imgclose[3], &ImgMin[1], &ImgMin[2], &ImgMin[3]}) {
        Add(chrome);
        chrome->Visible = false;
    }
    lcaption.Caption = QStringLiteral("Brannoch");
    // What the taskbar and the window switcher show: the caption of the
    // window's own title strip.
    setWindowTitle(lcaption.Caption);
    // Only the caption's size is set here; no position is given.
    lcaption.Width = 200;
    lcaption.Height = 16;
    ImgIcon.Stretch = true;
    LoadGifResource(kSkinPicture, QStringLiteral("GIF"), Skin);
    // Elements 1-3 take consecutive resource numbers: for i = 2 (hover), close uses kClosePictures
    // + 1 and minimise uses kMinimisePictures + 1. The buttons at element 0 get no picture here.
    for (int i = 1; i <= 3; ++i) {
        LoadGifResource(kClosePictures + i - 1, QStringLiteral("GIF"), Imgclose[i]);
        LoadGifResource(kMinimisePictures + i - 1, QStringLiteral("GIF"), ImgMin[i]);
    }
    const platform::Picture icon = LoadGifPicture(kIconPicture, QStringLiteral("GIF"));
    // A null picture leaves the window's icon as it was.
    if (!icon.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon.image)));

    // Runs last, once every control above exists and sits in its stacking order.
    ApplyTableDesign(*this);
}

// Nothing is freed by hand: each object created with new in this file is given pic1, a panel or
// the form as its owner.
MainForm::~MainForm() = default;

// The match panels as the window's layout leaves them; the match layout
// places and fills them.
void MainForm::BuildMatchPanelControls()
{
    // Colours are packed as 0x00BBGGRR: kRed = 0x0000FF has only the red byte set, while kYellow =
    // 0x00FFFF has both red and green.
    constexpr int32_t kYellow = 0x00FFFF;
    constexpr int32_t kRed = 0x0000FF;
    constexpr int32_t kWhite = 0xFFFFFF;
    constexpr int32_t kOlive = 0x00C0C0;

    moveWord1 = new widgets::MoveWord(pic1, QStringLiteral("moveWord1"));
    moveWord1->hide();
    // Left and Top are passed back unchanged, so only the two buttons' sizes change.
    ImgShowMatch.Move(ImgShowMatch.Left, ImgShowMatch.Top, 57, 25);
    ImgShowSort.Move(ImgShowSort.Left, ImgShowSort.Top, 57, 65);
    // The match button's fold button stands only beside a match list that
    // is ready; a move over the table gives it its picture, which must not
    // put it up at a table without a match.
    ImgOpenMatchBtn.SetVisible(false);
    ImgOpenMatchBtn.Enabled = false;

    // Both panels are sized to their 620 x 400 backgrounds. ClickFocus lets a click give them
    // keyboard focus, while Tab never does.
    for (platform::PictureBox* panel : {Pic_matchDetail, Pic_sortDetail}) {
        panel->resize(620, 400);
        panel->setFocusPolicy(Qt::ClickFocus);
    }
    // The background is a loader lambda, so no picture is read here; the picture is loaded each
    // time the panel calls it.
    Pic_matchDetail->BackPictureSource = [] { return LoadGifPicture(kMatchPanelPicture, QStringLiteral("GIF")); };
    Pic_sortDetail->BackPictureSource = [] { return LoadGifPicture(kSortPanelPicture, QStringLiteral("GIF")); };

    platform::PictureBox& panel = *Pic_matchDetail;
    panel.Add(&ImgMatchListName);
    ImgMatchListName.Move(0, 0, 89, 65);
    panel.Add(&LblServerTime);
    LblServerTime.ForeColor = kRed;
    // Each (0, 0) in this method only sets a size; placing the control is left to the match
    // layout.
    LblServerTime.Move(0, 0, 200, 16);
    panel.Add(&ImgCloseList[0]);
    // Element 1 of the close button goes on the ranking panel, while element 0 stays on the match
    // panel.
    Pic_sortDetail->Add(&ImgCloseList[1]);
    ImgMatch.AttachTo(&panel);
    // Every row array gets element 0 set to white and 120 x 15. The name row is turned yellow
    // afterwards, so that step must follow the loop.
    for (auto* row : {&LblMathName, &LblMathStart, &LblMathLeft, &LblMathNum}) {
        row->AttachTo(&panel);
        (*row)[0].ForeColor = kWhite;
        (*row)[0].Move(0, 0, 120, 15);
    }
    LblMathName[0].ForeColor = kYellow;
    panel.Add(&LblShowName);
    LblShowName.ForeColor = kYellow;
    for (auto* line : {&LblShowTip, &LblShowInfo}) {
        line->AttachTo(&panel);
        (*line)[0].ForeColor = kWhite;
        (*line)[0].Move(0, 0, 70, 15);
    }
    // The value line first gets the shared 70 x 15 in the loop and is then widened to 120, giving
    // values more room than their captions.
    LblShowInfo[0].Width = 120;
    panel.Add(&LblNote);
    LblNote.ForeColor = kOlive;
    panel.Add(&LblPrizeTip);
    LblPrizeTip.ForeColor = kWhite;
    LblPrizeTip.Move(0, 0, 70, 15);
    LblPrizeInfo.AttachTo(&panel);
    LblPrizeInfo[0].ForeColor = kWhite;
    LblPrizeInfo[0].Move(0, 0, 190, 15);
    panel.Add(&LblShowLeftTime);
    LblShowLeftTime.ForeColor = kWhite;
    panel.Add(&ImgSign);
    panel.Add(&ImgShowSign);
    panel.Add(&ImgUppage[0]);
    panel.Add(&LblshowPage[0]);
    panel.Add(&ImgDownpage[0]);
    // The status card is a child of the match panel, not of pic1, so it moves and hides with that
    // panel.
    LMatchShow = new platform::PictureBox(&panel, QStringLiteral("LMatchShow"));
    LMatchShow->resize(324, 166);
    LMatchShow->BackPictureSource = [] { return LoadGifPicture(kMatchCardPicture, QStringLiteral("GIF")); };
    LMatchShow->hide();
    LblInfoLMatch.AttachTo(LMatchShow);
    LblInfoLMatch[0].ForeColor = kWhite;

    platform::PictureBox& ranking = *Pic_sortDetail;
    ranking.Add(&LblSortTime);
    LblSortTime.ForeColor = kRed;
    LblSortTime.Move(0, 0, 200, 16);
    ListSort = new platform::ListBox(&ranking, QStringLiteral("ListSort"));
    ListSort->hide();
    LblSortInfo.AttachTo(&ranking);
    // The ranking has five info labels, as set in the constructor, and all are white and 100 x 15.
    for (int i = 0; i < LblSortInfo.Count(); ++i) {
        LblSortInfo[i].ForeColor = kWhite;
        LblSortInfo[i].Move(0, 0, 100, 15);
    }
    ranking.Add(&ImgUppage[1]);
    ranking.Add(&LblshowPage[1]);
    ranking.Add(&ImgDownpage[1]);
    ranking.Add(&ImgRefresh);
    // Element 0 lies on the match panel and element 1 on the ranking panel; both start at "1/1".
    for (int i = 0; i < 2; ++i) {
        LblshowPage[i].ForeColor = kWhite;
        LblshowPage[i].Move(0, 0, 50, 15);
        LblshowPage[i].Caption = QStringLiteral("1/1");
    }
}

// This is pic1's current size, which is 1024 x 768 until something resizes pic1.
QSize MainForm::TableSize() const { return pic1->size(); }

void MainForm::closeEvent(QCloseEvent* event)
{
    // Unload goes out before the base handler sees the event.
    emit Unload();
    QWidget::closeEvent(event);
}

void MainForm::changeEvent(QEvent* event)
{
    // The base handler runs first for every change event; only window-state changes go on to the
    // test below.
    platform::Form::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Only a real change between minimised and shown counts; the platform
    // may report the same state more than once.
    const bool minimized = isMinimized();
    // For example, a restore from minimised finds false against a stored true and emits Resize. A
    // maximise while already shown finds false against false and emits nothing.
    if (minimized == minimized_)
        return;
    minimized_ = minimized;
    emit Resize();
}

void MainForm::StartWindowDrag() { drag_.DragFromPress(); }

void MainForm::mousePressEvent(QMouseEvent* event)
{
    // The press is recorded in screen coordinates, together with its button, before controls see
    // it, so that a later move can turn it into a drag.
    drag_.Press(event->globalPosition().toPoint(), event->button());
    platform::Form::mousePressEvent(event);
}

void MainForm::mouseMoveEvent(QMouseEvent* event)
{
    switch (drag_.MoveTo(event->globalPosition().toPoint(), event->buttons())) {
    case platform::WindowDrag::Moved::NoDrag: break;
    // While a drag may still start or the window is following the pointer, the move is swallowed
    // and controls see nothing; only NoDrag falls through to normal handling.
    case platform::WindowDrag::Moved::Pending:
    case platform::WindowDrag::Moved::Followed: return;
    case platform::WindowDrag::Moved::SystemTook: {
        // The window system keeps the button's release; let the pressed
        // control go now, so that the next moves reach the controls again.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(drag_.PressPos()), drag_.Button(),
                            Qt::NoButton, Qt::NoModifier);
        platform::Form::mouseReleaseEvent(&release);
        return;
    }
    }
    platform::Form::mouseMoveEvent(event);
    const QPointF p = event->position();
    // Form moves are reported only where no control lies under the pointer, with the first two
    // arguments passed as 0.
    if (FormMouseMove && !ControlAt(static_cast<float>(p.x()), static_cast<float>(p.y())))
        FormMouseMove(0, 0, static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void MainForm::mouseReleaseEvent(QMouseEvent* event)
{
    // The drag is ended before the base handler passes the release on to controls.
    drag_.Release();
    platform::Form::mouseReleaseEvent(event);
}

} // namespace window
