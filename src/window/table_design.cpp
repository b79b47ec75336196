#include "window/table_design.h"

#include "window/main_form.h"
#include "window/pictures.h"

#include "platform/resources.h"

#include <QFont>
#include <QPalette>
#include <optional>

namespace window {

// The design pictures stand in the picture store from this number on, in
// the order of DesignPicture.
constexpr int kFirstDesignPicture = 1170;

platform::Picture LoadDesignPicture(DesignPicture which)
{
    // Raw premultiplied pixels, drawn when the program was built: nothing to
    // decode and no font to load. A store without them, or with a picture of
    // another size, gives an empty picture.
    platform::Picture picture;
    const QSize size = DesignPictureSize(which);
    const std::optional<QByteArray> bytes =
        platform::LoadResData(kFirstDesignPicture + static_cast<int>(which), QStringLiteral("GIF"));
    if (!bytes || bytes->size() != static_cast<qsizetype>(size.width()) * size.height() * 4)
        return picture;
    picture.image = QImage(reinterpret_cast<const uchar*>(bytes->constData()), size.width(), size.height(),
                           size.width() * 4, QImage::Format_ARGB32_Premultiplied)
                        .copy();
    return picture;
}

QSize DesignPictureSize(DesignPicture which)
{
    switch (which) {
    case DesignPicture::WildPanel:
    case DesignPicture::StreakPanel: return {124, 107};
    case DesignPicture::BankerMark: return {70, 25};
    case DesignPicture::Clock: return {81, 38};
    case DesignPicture::ReadyMark: return {70, 29};
    case DesignPicture::ItemBag: return {54, 31};
    case DesignPicture::Report: return {57, 51};
    case DesignPicture::Mascot: return {82, 80};
    case DesignPicture::ChatBar: return {392, 39};
    case DesignPicture::Multiplier:
    case DesignPicture::Wealth: return {48, 28};
    case DesignPicture::SeatChange: return {240, 40};
    }
    return {};
}

namespace {

// ---- the design values -----------------------------------------------------

// Colours as the labels store them: 0x00BBGGRR.
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kLightYellow = 0x9CF0FF;
constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kGoldText = 0x40D0FF;
constexpr int32_t kPaleGreen = 0xB8F0C0;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kDarkRed = 0x1010B0;
constexpr int32_t kDeepRed = 0x182070;

void Font(platform::Label& l, float size, bool bold, int32_t colour, int align = platform::Label::LeftJustify)
{
    l.FontSize = size;
    l.FontBold = bold;
    l.ForeColor = colour;
    l.Alignment = align;
}

// The picture is drawn when the image first needs it: most start hidden.
void GivePicture(platform::Image& image, DesignPicture which)
{
    image.SetPictureSource(DesignPictureSize(which), [which] { return LoadDesignPicture(which); });
}

// A control of the window: a member, or an element of a member control
// array.
template <typename T>
struct Ref {
    constexpr Ref(T MainForm::*member) : one(member) {}
    constexpr Ref(platform::ControlArray<T> MainForm::*controls, int i) : array(controls), index(i) {}
    T& In(MainForm& f) const { return one ? f.*one : (f.*array)[index]; }

    T MainForm::*one = nullptr;
    platform::ControlArray<T> MainForm::*array = nullptr;
    int index = 0;
};

using platform::Image;
using platform::Label;

// An image as designed: whether it stretches, its drawn picture (none: it
// keeps the one it has), its place (a size of -1 keeps the picture's) and
// whether it starts hidden.
struct ImageDesign {
    Ref<Image> image;
    bool stretch;
    std::optional<DesignPicture> picture;
    float left, top, width, height;
    bool hidden;
};

constexpr ImageDesign kImages[] = {
    // Compass, banker mark, the wild-tile panel and the local avatar.
    {&MainForm::ZhiNan, true, {}, 10, 104, 77, 77, true},
    {&MainForm::Host, false, DesignPicture::BankerMark, 14, 198, -1, -1, true},
    {&MainForm::Quoxa, true, {}, 888, 100, 124, 107, false},
    {{&MainForm::Tou, 0}, true, {}, 10, 668, 85, 90, false},
    // The ready mark, the item bag, the countdown and the claim button.
    {{&MainForm::OK, 0}, true, DesignPicture::ReadyMark, 460, 530, 70, 29, true},
    {&MainForm::Bank, true, DesignPicture::ItemBag, 699, 658, 54, 31, false},
    {&MainForm::Time_Img, true, DesignPicture::Clock, 920, 207, 81, 38, true},
    {{&MainForm::Operation, 0}, true, {}, 358, 461, 50, 71, true},
    // The seat-change show: its strip, under its caption, and the second
    // web panel under both.
    {&MainForm::ImgShuffle, true, DesignPicture::SeatChange, 136, 520, 240, 40, true},
};

// A label as designed: its place, caption (none: it keeps its own), type,
// colour, alignment and whether it starts hidden.
struct LabelDesign {
    Ref<Label> label;
    float left, top, width, height;
    const char* caption;
    float size;
    bool bold;
    int32_t colour;
    int align;
    bool hidden;
};

constexpr LabelDesign kLabels[] = {
    // The wind beside the banker mark.
    {&MainForm::Zhuang, 58, 198, 25, 25, "东", 13, true, kDarkRed, Label::Center, true},
    // The local seat's name, money and level; the match score and ranking
    // show instead of money and level only in match rooms.
    {{&MainForm::Nid, 0}, 181, 700, 161, 25, nullptr, 10, true, kWhite, Label::LeftJustify, false},
    {{&MainForm::Cash, 0}, 181, 724, 161, 17, nullptr, 9, false, kGoldText, Label::LeftJustify, false},
    {{&MainForm::lbl_score, 0}, 181, 724, 161, 17, nullptr, 9, false, kGoldText, Label::LeftJustify, true},
    {{&MainForm::Level, 0}, 181, 744, 161, 17, nullptr, 9, false, kPaleGreen, Label::LeftJustify, false},
    {{&MainForm::lbl_sort, 0}, 181, 744, 161, 17, nullptr, 9, false, kPaleGreen, Label::LeftJustify, true},
    // On the chat bar, and the chat-history label beside the system boxes.
    {&MainForm::Location, 760, 668, 120, 18, nullptr, 9, true, kLightYellow, Label::LeftJustify, false},
    {&MainForm::Lbchat, 594, 694, 25, 33, "聊天记录", 7, true, kLightYellow, Label::Center, false},
    // The countdown's digits.
    {&MainForm::Number, 968, 212, 24, 24, nullptr, 15, true, kGreen, Label::Center, true},
    // The seat-change show's caption, on its strip.
    {&MainForm::LblShuffle, 136, 526, 240, 28, nullptr, 12, true, kLightYellow, Label::Center, true},
    // The match box stands where the betting strip stands in other rooms:
    // the countdown (or the match clock label before and between
    // sessions), the sign-up count and the number the server gives.
    {{&MainForm::lbl_matchinfo, 0}, 12, 8, 150, 17, "比赛倒计时", 10, true, kYellow, Label::LeftJustify, false},
    {{&MainForm::lbl_matchinfo, 1}, 200, 8, 150, 17, "4000", 10, true, kGoldText, Label::LeftJustify, false},
    {{&MainForm::lbl_matchinfo, 2}, 340, 8, 150, 17, "10000", 10, true, kGoldText, Label::LeftJustify, false},
    {&MainForm::lbl_matchtime, 12, 8, 150, 17, nullptr, 10, true, kYellow, Label::LeftJustify, false},
};

} // namespace

void ApplyTableDesign(MainForm& f)
{
    for (const ImageDesign& d : kImages) {
        Image& image = d.image.In(f);
        if (d.stretch)
            image.Stretch = true;
        if (d.picture)
            GivePicture(image, *d.picture);
        image.Move(d.left, d.top, d.width, d.height);
        if (d.hidden)
            image.Visible = false;
    }
    for (const LabelDesign& d : kLabels) {
        Label& label = d.label.In(f);
        label.Move(d.left, d.top, d.width, d.height);
        if (d.caption)
            label.Caption = QString::fromUtf8(d.caption);
        Font(label, d.size, d.bold, d.colour, d.align);
        if (d.hidden)
            label.Visible = false;
    }

    // The wild-tile panel shows the picture of the wild tile, or that of a
    // wild streak.
    GivePicture(f.quoxaImg, DesignPicture::WildPanel);
    f.quoxaImg.Visible = false;
    GivePicture(f.lianlaiImg, DesignPicture::StreakPanel);
    f.lianlaiImg.Visible = false;
    f.Quoxa.SetPicture(f.quoxaImg.GetPicture());
    f.ZQ_Image.Stretch = true;
    f.ZQ_Image.Visible = false;
    for (int i = 0; i < f.imgPiZi.Count(); ++i) {
        f.imgPiZi[i].Stretch = true;
        f.imgPiZi[i].Visible = false;
    }

    for (int v = 0; v < f.img_vip.Count(); ++v) {
        LoadGifResourceWhenDrawn(900, f.img_vip[v]);
        f.img_vip[v].Visible = false;
    }
    f.Proponeself.Caption.clear();
    f.Proponeself.BackTransparent = true;

    GivePicture(f.imgLocation, DesignPicture::ChatBar);
    f.imgLocation.ZOrder(1);
    f.Lbchat.BackTransparent = false;
    f.Lbchat.BackColor = kDeepRed;
    f.Lbchat.ToolTipText = QStringLiteral("聊天记录");

    GivePicture(f.cmdImpeach, DesignPicture::Report);
    f.cmdImpeach.Visible = false;
    f.cmdImpeach.Enabled = false;
    f.ImgJadeTask.Visible = false;
    f.Operation[0].Enabled = false;
    for (int i = 0; i < f.Speak.Count(); ++i)
        f.Speak[i].Visible = false;

    // Multipliers, small dice and the captions shown with them.
    GivePicture(f.imgBeishu, DesignPicture::Multiplier);
    GivePicture(f.Imgwealth, DesignPicture::Wealth);
    for (Image* hidden : {&f.imgBeishu, &f.Imgwealth, &f.imgsezi[0], &f.imgsezi[1]})
        hidden->Visible = false;
    for (Label* text : {&f.lblDifen, &f.lbwealth}) {
        text->Width = 70;
        text->Height = 30;
        Font(*text, 18, true, kYellow);
        text->Visible = false;
    }
    const QString multiplierTexts[] = {QStringLiteral("骰子翻倍"), QStringLiteral("财富场"),
                                       QStringLiteral("按最少财富计倍")};
    for (int i = 0; i < f.lbfont.Count(); ++i) {
        f.lbfont[i].Caption = multiplierTexts[i];
        f.lbfont[i].Width = 180;
        f.lbfont[i].Height = 24;
        Font(f.lbfont[i], 12, true, kYellow, Label::Center);
        f.lbfont[i].Visible = false;
    }
    f.pic_matchinfo->setGeometry(105, 654, MainForm::kMatchBoxWidth, MainForm::kMatchBoxHeight);
    QPalette box = f.pic_matchinfo->palette();
    box.setColor(QPalette::Window, QColor(0x12, 0x3A, 0x26));
    f.pic_matchinfo->setPalette(box);
    f.pic_matchinfo->setAutoFillBackground(true);

    // The backdrop of the wild-streak animation, and the mascot.
    f.img_lianLaiBack.Stretch = true;
    f.Bird.Stretch = true;
    GivePicture(f.Bird, DesignPicture::Mascot);

    // The one-line system boxes and the chat line: dark strips with light
    // text, without frames or scroll bars, so that one line fills each.
    for (platform::ListBox* list : f.Sysmsg) {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(12);
        list->setFont(font);
        list->setFrameShape(QFrame::NoFrame);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setFocusPolicy(Qt::NoFocus);
        list->setStyleSheet(QStringLiteral("QListWidget { background: #1c120c; color: #ffe89c; border: none; }"
                                           "QListWidget::item { padding: 0px; margin: 0px; }"));
    }
    QFont chatFont(QStringLiteral("WenQuanYi Micro Hei"));
    chatFont.setPointSize(10);
    f.Chat->setFont(chatFont);
    f.Chat->setStyleSheet(QStringLiteral("QLineEdit { background: #fff8e6; color: #201008;"
                                         " border: 1px solid #e2b854; border-radius: 3px; padding: 0px 4px; }"));

    // The video-site prompt, hidden until an item calls it up.
    f.pic_gskh_back->resize(320, 160);
    QPalette back = f.pic_gskh_back->palette();
    back.setColor(QPalette::Window, QColor(54, 20, 14));
    f.pic_gskh_back->setPalette(back);
    f.pic_gskh_back->setAutoFillBackground(true);
}

} // namespace window
