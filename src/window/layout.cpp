#include "window/layout.h"

#include "window/context.h"
#include "platform/web_panel.h"
#include "window/control_places.h"
#include "window/main_form.h"
#include "window/pictures.h"

#include <QWidget>
#include <array>
#include <utility>
#include <cmath>

namespace window {

namespace {

const QString kGif = QStringLiteral("GIF");

// A windowed control takes whole pixels: each value rounded, halves to even.
void PlaceWidget(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(static_cast<int>(std::lrint(left)), static_cast<int>(std::lrint(top)),
                   static_cast<int>(std::lrint(width)), static_cast<int>(std::lrint(height)));
}

// A further member of a control array: a copy of element 0, hidden, on top
// of the graphic layer. The arrays hold every member from the start, so
// this only gives the member its first state.
template <typename T>
void LoadMember(platform::ControlArray<T>& array, int i)
{
    T& member = array[i];
    member.CopyFrom(array[0]);
    member.Visible = false;
    member.ZOrder(0);
}

// The picture of an id-table entry, by its number.
void LoadPicture(const QString& id, platform::Image& image) { LoadGifResource(id, kGif, image); }

struct Point {
    float left, top;
};
using SeatPoints = std::array<Point, 4>;

// Base positions of the seat controls by view: 0 bottom, 1 left, 2 opposite,
// 3 right; the avatars of views 1-3 stand in one row along the top.
constexpr SeatPoints kAvatar{{{10, 668}, {7, 15}, {350, 15}, {693, 15}}};
constexpr SeatPoints kName{{{181, 700}, {165, 15}, {509, 15}, {852, 15}}};
constexpr SeatPoints kMoney{{{181, 724}, {165, 40}, {509, 40}, {852, 40}}};
constexpr SeatPoints kLevel{{{181, 744}, {165, 64}, {509, 64}, {852, 64}}};
constexpr SeatPoints kReady{{{460, 530}, {140, 280}, {460, 88}, {900, 280}}};

// The main buttons: the send button, then two rows of four at 70-pixel
// steps right of it.
constexpr std::array<Point, 9> kMainButtons{
    {{573, 730}, {648, 699}, {718, 699}, {788, 699}, {858, 699}, {648, 731}, {718, 731}, {788, 731}, {858, 731}}};

// The chat bar's width: from its left edge at 632 to the table's right edge.
constexpr float kChatBarWidth = 1024 - 632;

// A place on the full-size table, scaled to the table in use.
void MoveScaled(MainForm& f, const Place& p, float sx, float sy)
{
    p.control(f).Move(p.left * sx, p.top * sy, p.width < 0 ? -1 : p.width * sx, p.height < 0 ? -1 : p.height * sy);
}

// The controls of the table layout that stand on a place of their own.
constexpr Place kTablePlaces[] = {
    // Compass, banker mark and wind; the wild-tile panel.
    {One<&MainForm::ZhiNan>, 10, 104, 77, 77},
    {One<&MainForm::Host>, 14, 198},
    {One<&MainForm::Zhuang>, 58, 198},
    {One<&MainForm::Quoxa>, 888, 100, 124, 107},
    // The local avatar; the others take their places once loaded.
    {Nth<&MainForm::Tou, 0>, kAvatar[0].left, kAvatar[0].top, 85, 90},
    // The membership badges by view: bottom, left, opposite, right.
    {Nth<&MainForm::img_vip, 0>, 68, 730},
    {Nth<&MainForm::img_vip, 1>, 50, 60},
    {Nth<&MainForm::img_vip, 2>, 394, 60},
    {Nth<&MainForm::img_vip, 3>, 740, 60},
    // The prize-exchange and jade-task buttons.
    {One<&MainForm::ImgJadeExch>, 3, 623},
    {One<&MainForm::ImgJadeTask>, 3, 450},
    // The picture behind the wild-streak animation.
    {One<&MainForm::img_lianLaiBack>, 420, 270, 150, 150},
};

// The play controls that stand on a place of their own.
constexpr Place kPlayPlaces[] = {
    // The speech pictures of the left and the right seat. The right one
    // ends at the table's right edge (at 936 its 90 pixels ran two past it).
    {Nth<&MainForm::Speak, 0>, 8, 330, 90, 67},
    {Nth<&MainForm::Speak, 2>, 934, 330, 90, 67},
    // The first claim button; the others follow it in one row.
    {Nth<&MainForm::Operation, 0>, 358, 461},
    // The label beside the system boxes that opens the chat history.
    {One<&MainForm::Lbchat>, 594, 694, 25, 33},
    // The mascot, the picture behind the wild-streak animation and the
    // wealth multiplier's picture.
    {One<&MainForm::Bird>, 936, 680, 82, 80},
    {One<&MainForm::img_lianLaiBack>, 420, 270, 150, 150},
    {One<&MainForm::Imgwealth>, 3, 304},
};

// Places the seat name, money and level labels, their match twins and the
// chat bar with its buttons.
void LayoutLocationImages(Context& c)
{
    MainForm& f = *c.MainForm;
    const float sx = c.game.ScaleX;
    const float sy = c.game.ScaleY;
    const bool small = sx < 1;
    for (int v = 0; v < 4; ++v) {
        const auto i = static_cast<std::size_t>(v);
        f.Nid[v].Move(kName[i].left * sx, kName[i].top * sy);
        f.Cash[v].Move(kMoney[i].left * sx, kMoney[i].top * sy);
        f.Level[v].Move(kLevel[i].left * sx, kLevel[i].top * sy);
    }
    for (int v = 0; v < 4; ++v) {
        const auto i = static_cast<std::size_t>(v);
        f.lbl_score[v].Move(kMoney[i].left * sx, kMoney[i].top * sy);
        f.lbl_sort[v].Move(kLevel[i].left * sx, kLevel[i].top * sy);
    }
    f.Location.Move(760 * sx, 668 * sy);
    // The two buttons take their pictures' sizes; on the small layout they
    // shrink with the bar, as the item bag on it does, so that the
    // quick-phrase button keeps clear of the item bag.
    const std::pair<platform::Image*, int> barButtons[] = {{&f.imgword1, 660}, {&f.imgword2, 664}};
    const float barButtonLefts[] = {640, 668};
    for (std::size_t i = 0; i < 2; ++i) {
        platform::Image& button = *barButtons[i].first;
        button.Move(barButtonLefts[i] * sx, 660 * sy, 29 * sx, 27 * sy);
        button.Tag = QStringLiteral("0");
        LoadGifResource(barButtons[i].second, kGif, button);
        if (small) {
            button.Stretch = true;
            button.Move(button.Left, button.Top, button.Width * sx, button.Height * sy);
        }
    }
    // The bar runs from 632 to the table's right edge: 392 wide, not the
    // 394 of its first design, which ran two pixels past the table.
    f.imgLocation.Stretch = true;
    f.imgLocation.Move(632 * sx, 654 * sy, kChatBarWidth * sx, 39 * sy);
}

} // namespace

void LayoutTableControls(Context& c)
{
    MainForm& f = *c.MainForm;
    GameState& g = c.game;
    const float sx = g.ScaleX;
    const float sy = g.ScaleY;
    const bool small = sx < 1;
    const state::PicIdTables& ids = c.game.PicIds;

    for (const Place& p : kTablePlaces)
        MoveScaled(f, p, sx, sy);
    f.ZhiNan.Stretch = true;

    // The animation pictures, all on one spot.
    for (platform::PictureBox* p : f.Picture_ani) {
        PlaceWidget(p, 458 * sx, 370 * sy, 111 * sx, 133 * sy);
        p->raise();
        p->hide();
    }
    f.Timer_ani->SetEnabled(false);
    g.PicAniRunning = 0;
    g.GameRunning = -1;

    // The wild-tile panel: the wild tile and the two dragon faces beside
    // it, hidden until the wild tile is known.
    f.Quoxa.SetPicture(f.quoxaImg.GetPicture());
    f.ZQ_Image.Move(f.Quoxa.Left + 12 * sx, f.Quoxa.Top + 46 * sy, 33 * sx, 49 * sy);
    f.imgPiZi[0].Move(f.ZQ_Image.Left + f.ZQ_Image.Width + 5 * sx, f.ZQ_Image.Top, 33 * sx, 49 * sy);
    f.imgPiZi[1].Move(f.imgPiZi[0].Left + f.imgPiZi[0].Width, f.ZQ_Image.Top, 33 * sx, 49 * sy);
    for (platform::Image* face : {&f.ZQ_Image, &f.imgPiZi[0], &f.imgPiZi[1]}) {
        face->ZOrder(0);
        face->SetVisible(false);
    }
    LoadGifResourceWhenDrawn(349, f.imgPiZi[0]);
    LoadGifResourceWhenDrawn(350, f.imgPiZi[1]);

    // The avatars of the other seats.
    for (int v = 1; v <= 3; ++v) {
        LoadMember(f.Tou, v);
        f.Tou[v].Move(f.Tou[v].Left, f.Tou[v].Top, 70 * sx, 62 * sy);
        f.Tou[v].SetVisible(true);
    }
    for (int v = 1; v <= 3; ++v)
        f.Tou[v].Move(kAvatar[static_cast<std::size_t>(v)].left * sx, kAvatar[static_cast<std::size_t>(v)].top * sy);

    // Membership badges, hidden until a member sits down. On the small
    // layout they shrink with the avatars they stand on: at their pictures'
    // size the local player's would run past the table's bottom edge.
    if (small)
        for (int v = 0; v < 4; ++v) {
            platform::Image& badge = f.img_vip[v];
            badge.Stretch = true;
            badge.Move(badge.Left, badge.Top, badge.Width * sx, badge.Height * sy);
        }
    for (int v = 0; v < 4; ++v) {
        f.img_vip[v].ZOrder(0);
        f.img_vip[v].SetVisible(false);
        c.prop.PropAniTicks[static_cast<std::size_t>(v)] = 0;
        c.prop.PropAniState[static_cast<std::size_t>(v)] = 0;
    }
    c.prop.PropAniOn = 0;

    // The prize-exchange and jade-task buttons.
    f.ImgJadeExch.Tag = QStringLiteral("0");
    f.ImgJadeExch.SetVisible(true);
    LoadGifResource(560, kGif, f.ImgJadeExch);
    f.ImgJadeTask.Tag = QStringLiteral("0");
    f.ImgJadeTask.SetVisible(false);
    f.ImgJadeTask.ZOrder(0);
    LoadGifResourceWhenDrawn(680, f.ImgJadeTask);

    // The main buttons. Their pictures give them their sizes.
    for (int i = 1; i <= 8; ++i) {
        LoadMember(f.AnNiu, i);
        f.AnNiu[i].SetVisible(true);
        f.AnNiu[i].ZOrder(0);
    }
    for (int i = 0; i <= 8; ++i) {
        g.AnNiuPressed[static_cast<std::size_t>(i)] = 0;
        c.window.AnNiuHoverShown[static_cast<std::size_t>(i)] = 0;
        platform::Image& b = f.AnNiu[i];
        b.Move(b.Left, b.Top, (i == 0 ? 50 : 60) * sx, 30 * sy);
        LoadPicture(ids.AnNiuPicIds[static_cast<std::size_t>(i <= 2 ? 2 * i : 2 * i + 2)], b);
    }
    // The send button has one picture for both layouts; on the small
    // layout it shrinks with the layout, as the other buttons' smaller
    // pictures do, and so stays inside the table's bottom edge.
    if (small) {
        platform::Image& send = f.AnNiu[0];
        send.Stretch = true;
        send.Move(send.Left, send.Top, send.Width * sx, send.Height * sy);
    }
    for (int i = 0; i <= 8; ++i) {
        const Point& at = kMainButtons[static_cast<std::size_t>(i)];
        f.AnNiu[i].Move(at.left * sx, at.top * sy);
    }

    // Seat labels of the other three seats; smaller type on the small
    // layout, where the local name, money and match labels keep theirs.
    for (int v = 1; v <= 3; ++v) {
        for (platform::ControlArray<platform::Label>* labels :
             {&f.Nid, &f.Cash, &f.Level, &f.lbl_score, &f.lbl_sort}) {
            LoadMember(*labels, v);
            (*labels)[v].SetVisible(true);
        }
        if (small)
            for (platform::Label* l : {&f.Cash[v], &f.Level[v], &f.Level[0], &f.lbl_score[v], &f.lbl_sort[v]})
                l->FontSize = 8;
    }

    // Match texts start empty.
    for (int i = 0; i < 3; ++i)
        f.lbl_matchinfo[i].SetCaption(QString());

    g.SeatDrawArmed = 0;
    LayoutLocationImages(c);

    // Ready marks.
    for (int v = 1; v <= 3; ++v) {
        LoadMember(f.OK, v);
        f.OK[v].SetVisible(false);
    }
    for (int v = 0; v < 4; ++v)
        f.OK[v].Move(kReady[static_cast<std::size_t>(v)].left * sx, kReady[static_cast<std::size_t>(v)].top * sy);

    // The wild-streak animation, over the picture behind it.
    PlaceWidget(f.uc_lianLai, 420 * sx, 270 * sy, 150 * sx, 150 * sy);
    f.uc_lianLai->LoadAnimatedGIF_Array(QByteArray());
    f.uc_lianLai->SetVisible(false);

    // No prop results are due at a new table.
    g.PropResultDue = 0;
    g.PropRoundState = 0;

    // The item bag.
    if (small)
        f.Bank.Move(f.Bank.Left, f.Bank.Top, f.Bank.Width * sx, f.Bank.Height * sy);
    f.Bank.Move(699 * sx, 658 * sy);
    f.Bank.SetVisible(true);
    f.Bank.ZOrder(0);

    // The report button at the table's right edge, above the chat bar.
    // At full scale it shows its picture at the picture's own size.
    f.cmdImpeach.Move(f.cmdImpeach.Left, f.cmdImpeach.Top, 55 * sx, 49 * sy);
    f.cmdImpeach.Stretch = small;
    if (!small && !f.cmdImpeach.GetPicture().isNull())
        f.cmdImpeach.SetPicture(f.cmdImpeach.GetPicture());
    f.cmdImpeach.Move(static_cast<float>(f.pic1->width()) - f.cmdImpeach.Width,
                      f.imgLocation.Top - f.cmdImpeach.Height - 33);
    f.cmdImpeach.SetVisible(false);
    f.cmdImpeach.Enabled = false;
    g.ImpeachOffered = 0;

    // The video-site prompt, centred on the window.
    QWidget* prompt = f.pic_gskh_back;
    PlaceWidget(prompt, (f.width() - prompt->width()) / 2.0, (f.height() - prompt->height()) / 2.0, prompt->width(),
                prompt->height());

    // Match state of a new table.
    c.match.ReservedMoney = 200.0;
    c.match.MatchPanelMode = 0;
}

void LayoutPlayControls(Context& c)
{
    MainForm& f = *c.MainForm;
    GameState& g = c.game;
    const float sx = g.ScaleX;
    const float sy = g.ScaleY;
    const bool small = sx < 1;
    const state::PicIdTables& ids = c.game.PicIds;

    // The compass shows once the seats are known.
    f.ZhiNan.SetVisible(false);

    // Speech pictures of views 1-3: left, opposite, right.
    for (int i = 0; i < 3; ++i) {
        f.Speak[i].SetVisible(false);
        f.Speak[i].Stretch = true;
    }
    for (const Place& p : kPlayPlaces)
        MoveScaled(f, p, sx, sy);
    // The opposite seat's speech picture, below its avatar.
    const platform::Image& opposite = f.Tou[2];
    f.Speak[1].Move(static_cast<float>(opposite.Left + 0.8 * opposite.Width - 60 * sy),
                    static_cast<float>(opposite.Top + 0.8 * opposite.Height + 65 * sy), 79 * sx, 79 * sy);

    // The countdown, just below the wild-tile panel; on the small layout
    // flush with the panel's left edge, its digits in smaller type.
    f.Time_Img.Move(small ? f.Quoxa.Left : f.Quoxa.Left - 10 * sx + 42 * sx, f.Quoxa.Top + f.Quoxa.Height, 81 * sx,
                    38 * sy);
    f.Number.Move(f.Time_Img.Left + 48 * sx + (small ? 2 : 0), f.Time_Img.Top + 5 * sy, 24 * sx, 24 * sy);
    if (small)
        f.Number.FontSize = 12;

    // The claim buttons in one row without gaps.
    for (int i = 1; i <= 4; ++i)
        LoadMember(f.Operation, i);
    for (int i = 0; i <= 4; ++i) {
        platform::Image& b = f.Operation[i];
        b.Move(b.Left, b.Top, 50 * sx, 71 * sy);
        LoadGifResourceWhenDrawn(ids.OperationPicIds[static_cast<std::size_t>(3 * i)], b);
        if (i > 0)
            b.Move(f.Operation[i - 1].Left + f.Operation[0].Width, f.Operation[0].Top);
        b.Enabled = false;
        b.SetVisible(false);
    }

    // Tile images, later ones in front; their places come with each hand.
    for (int i = 1; i <= 135; ++i)
        LoadMember(f.MJ_Image, i);
    f.MJ_Image[0].ZOrder(0);

    // The store of die pictures that the dice roll copies from.
    for (int i = 1; i <= 15; ++i) {
        LoadMember(f.SZ_Image, i);
        LoadGifResourceWhenDrawn(ids.DiceRollPicIds[static_cast<std::size_t>(i)], f.SZ_Image[i]);
    }
    LoadGifResourceWhenDrawn(ids.DiceRollPicIds[0], f.SZ_Image[0]);

    // The two one-line system boxes, one under the other.
    const double boxHeight = small ? (26 * sy + 4) / 2.0 : 26 / 2.0;
    const double firstTop = small ? 696 * sy - 2 : 696;
    const double boxLeft = 312 * sx;
    const double boxWidth = 281 * sx;
    PlaceWidget(f.Sysmsg[0], boxLeft, firstTop, boxWidth, boxHeight);
    PlaceWidget(f.Sysmsg[1], boxLeft, firstTop + boxHeight, boxWidth, boxHeight);
    for (platform::ListBox* box : f.Sysmsg)
        box->show();

    // The window's own type size.
    QFont own = f.font();
    own.setPointSize(10);
    f.setFont(own);

    // The chat line under the system boxes.
    f.Chat->show();
    PlaceWidget(f.Chat, 312 * sx, 732 * sy, 250 * sx, 33 * sy);

    // The mascot, and the first web panel laid over it, hidden until a
    // page has loaded into it.
    f.Bird.ZOrder(0);
    f.Bird.SetVisible(true);
    if (f.WebBrowser1) {
        f.WebBrowser1->hide();
        PlaceWidget(f.WebBrowser1, f.Bird.Left + 2, f.Bird.Top + 2, 82 * sx, 80 * sy);
    }

    // The wild-streak animation box and its backdrop.
    PlaceWidget(f.uc_lianLai, 420 * sx, 270 * sy, 150 * sx, 150 * sy);
    f.uc_lianLai->LoadAnimatedGIF_Array(QByteArray());
    LoadGifResourceWhenDrawn(477, f.img_lianLaiBack);

    // The seat-change show's strip and its caption, shown when a game ends:
    // the table status places them there again, and the second web panel
    // under the strip, at its width and twice its height.
    f.ImgShuffle.Move(136 * sx, 520 * sy, 240 * sx, 40 * sy);
    f.LblShuffle.Move(f.ImgShuffle.Left, f.ImgShuffle.Top + 6 * sy, f.ImgShuffle.Width, 28 * sy);
    if (small)
        f.LblShuffle.FontSize = 10;

    // Multiplier indicators on the left edge.
    f.imgBeishu.Move(3 * sx, (small ? 276 : 272) * sy);
    f.lblDifen.Move((small ? 60 : 55) * sx, (small ? 280 : 276) * sy);
    f.lbwealth.Move((small ? 60 : 55) * sx, 308 * sy);
    // On the small layout the two pictures shrink with the layout: at their
    // own height the upper one would lie over the lower one.
    if (small)
        for (platform::Image* picture : {&f.imgBeishu, &f.Imgwealth}) {
            picture->Stretch = true;
            picture->Move(picture->Left, picture->Top, picture->Width * sx, picture->Height * sy);
        }
    for (platform::GraphicControl* indicator :
         std::initializer_list<platform::GraphicControl*>{&f.imgBeishu, &f.lblDifen, &f.Imgwealth, &f.lbwealth}) {
        indicator->ZOrder(0);
        indicator->SetVisible(false);
    }

    // The two small dice of the hand.
    const float diceTop = small ? 242 * sy - 4 : 242;
    f.imgsezi[0].Move(14 * sx, diceTop);
    f.imgsezi[1].Move((small ? 44 : 48) * sx, diceTop);
    for (int i = 0; i < 2; ++i) {
        f.imgsezi[i].ZOrder(0);
        f.imgsezi[i].SetVisible(false);
    }
    f.lblDifen.FontSize = 18;
    f.lbwealth.FontSize = 18;

    // The three texts shown with the multipliers.
    const float textLeft = small ? 424 * sx - 10 : 424;
    const float textTops[] = {280, 312, 344};
    for (int i = 0; i < 3; ++i) {
        f.lbfont[i].SetVisible(false);
        f.lbfont[i].Move(textLeft, textTops[i] * sy);
    }

    // No wealth multipliers yet.
    g.SeatWealth.fill(0);
    g.WealthCaption.clear();

    // The prop label frames the local avatar.
    const platform::Image& own0 = f.Tou[0];
    f.Proponeself.Move(own0.Left - 10 * sx, own0.Top - 10 * sy, own0.Width + 15 * sx, own0.Height - 7 * sx + 35);
    f.Proponeself.Enabled = true;
    f.Proponeself.ZOrder(0);

    // Last, the customer-service channel.
    c.InitUdpChannel();
}

void StopPictureAnimation(Context& c)
{
    MainForm& f = *c.MainForm;
    for (platform::PictureBox* p : f.Picture_ani)
        p->hide();
    f.Timer_ani->SetEnabled(false);
    f.Timer_ani->Tag = QStringLiteral("0");
    c.game.PicAniRunning = 0;
}

} // namespace window
