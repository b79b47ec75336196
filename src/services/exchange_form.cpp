/*
 * Builds and runs the prize exchange window. ExchangeWindow creates the form on first use, lays it
 * out and binds its controls to the handlers below, which capture the Context by reference, so
 * that Context has to outlive the form. ShowExchangePage fills the eight cells from ExchangeItems
 * for one page. The page buttons keep ExchangeCurrentPage within 1..ExchangePageCount. The VIP
 * button's Tag holds "1" while its hover picture shows and "0" otherwise. The table's
 * jade-exchange button toggles the window and centres it only the first time it is shown.
 */
#include "services/exchange_form.h"

#include "services/context.h"
#include "services/web_links.h"

#include <QMouseEvent>

namespace services {

namespace {

// Layout in pixels: the cell origin and gaps, the frame and the titles.
constexpr float kCellLeft = 45;
constexpr float kCellTop = 70;
constexpr float kCellGapX = 10;
constexpr float kCellGapY = 55;
constexpr float kFrame = 100;
constexpr float kPictureInset = 8;
constexpr float kTitle1Height = 17;
constexpr float kTitle2Height = 32;
constexpr float kStrip = 150;
constexpr float kStripHeight = 45;

} // namespace

std::array<ExchangeItem, 20> ExchangeGoods()
{
    // Each row holds a name, a price and an optional extra line, with nullptr where there is no
    // third text.
    const char* const rows[20][3] = {
        {"手机话费-10元", "翡翠20000个", nullptr},     {"手机话费-10元", "翡翠200个", "1张手机充值卡10元"},
        {"苏泊尔电压力锅", "翡翠578000个", nullptr},   {"美的微波炉", "翡翠918000个", nullptr},
        {"iPad4-16G", "翡翠7376000个", nullptr},        {"42寸创维电视", "翡翠6000000个", nullptr},
        {"华为手机", "翡翠2000000个", nullptr},         {"骏网一卡通10元", "翡翠20000个", nullptr},
        {"手机话费-20元", "翡翠40000个", nullptr},      {"手机话费-30元", "翡翠60000个", nullptr},
        {"手机话费-50元", "翡翠100000个", nullptr},     {"骏网一卡通15元", "翡翠30000个", nullptr},
        {"小胡鸭30元", "翡翠60000个", nullptr},         {"小胡鸭138元礼盒", "翡翠276000个", nullptr},
        {"小胡鸭238元礼盒", "翡翠476000个", nullptr},   {"哈尔斯不锈钢保温杯", "翡翠276000个", nullptr},
        {"九阳1.5L电水壶", "翡翠178000个", nullptr},    {"TCL电话机", "翡翠94000个", nullptr},
        {"朗科朗盛系列闪存盘", "翡翠118000个", nullptr}, {"朗科高速优盘", "翡翠138000个", nullptr},
    };
    std::array<ExchangeItem, 20> items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Null entries are skipped, so Texts holds two or three strings, and row 1 is the only one
        // with three.
        for (const char* text : rows[i])
            if (text)
                items[i].Texts << QString::fromUtf8(text);
        // The twenty prizes take consecutive picture ids from 867 to 886.
        items[i].PictureId = static_cast<int16_t>(867 + i);
    }
    return items;
}

ExchangeForm::ExchangeForm(QWidget* owner)
    : ServiceWindow(QStringLiteral("exchangeFrm"), owner, kExchangeWidth, kExchangeHeight, {}),
      imglist(this, QStringLiteral("imglist"), 1),
      exchangelist(this, QStringLiteral("exchangelist"), 1),
      title1(this, QStringLiteral("title1"), 1),
      title2(this, QStringLiteral("title2"), 1)
{
    setWindowTitle(QStringLiteral("奖品兑换"));
    for (platform::GraphicControl* control : std::initializer_list<platform::GraphicControl*>{(&scroll), &pageDown, &pageUp, &page, &exchange, &ImgOpenvip, &help,
          &Label_close})
        Add(control);
}

void ExchangeForm::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // FormMouseMove only fires while nothing is being dragged and the pointer is over no control.
    // The base handler runs in every case.
    if (!Dragging() && !ControlAt(static_cast<float>(pos.x()), static_cast<float>(pos.y())) && FormMouseMove)
        FormMouseMove();
    ServiceWindow::mouseMoveEvent(event);
}

namespace {

// Lays the window out once, when it is made.
void LayoutExchangeForm(Context& c, ExchangeForm& f)
{
    f.BackPicture = PictureOf(c, kExchangeBackground);
    f.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // Element 0 of each array is a hidden template, and only its sizes are used: pictures are 84
    // pixels square and titles are 110 pixels wide.
    f.imglist[0].SetVisible(false);
    f.imglist[0].Move(0, 0, kFrame, kFrame);
    f.title1[0].SetCaption(QString());
    f.title2[0].SetCaption(QString());
    f.title1[0].Move(0, 0, kFrame + 10, kTitle1Height);
    f.title2[0].Move(0, 0, kFrame + 10, kTitle2Height);
    f.exchangelist[0].Move(0, 0, kFrame - 2 * kPictureInset, kFrame - 2 * kPictureInset);
    f.exchangelist[0].SetVisible(false);
    f.title1[0].SetVisible(false);
    f.title2[0].SetVisible(false);
    const platform::Picture frame = PictureOf(c, kExchangeCellFrame);
    for (int i = 0; i < kExchangeCells; ++i) {
        // Four columns and two rows. For example, cell i = 5 is at column 1, row 1, so its left
        // edge is 45 + 110 = 155 and its top is 70 + 155 = 225.
        const int col = i % 4;
        const int row = i / 4;
        // Cells are loaded as elements 1-8 because element 0 is the template.
        const int e = i + 1;
        f.imglist.Load(e);
        f.exchangelist.Load(e);
        f.title1.Load(e);
        f.title2.Load(e);
        platform::Image& cell = f.imglist[e];
        cell.SetPicture(frame);
        cell.Move(kCellLeft + (kFrame + kCellGapX) * col, kCellTop + (kFrame + kCellGapY) * row, kFrame, kFrame);
        cell.SetVisible(true);
        cell.ZOrder(1);
        platform::Image& picture = f.exchangelist[e];
        picture.Stretch = true;
        picture.Move(cell.Left + kPictureInset, cell.Top + kPictureInset, f.exchangelist[0].Width,
                     f.exchangelist[0].Height);
        picture.SetVisible(true);
        picture.ZOrder(0);
        platform::Label& name = f.title1[e];
        // The 110-pixel title starts 5 pixels left of the 100-pixel frame so that it is centred
        // under the frame.
        name.Move(cell.Left + (kFrame - f.title1[0].Width) / 2, cell.Top + kFrame, f.title1[0].Width, kTitle1Height);
        name.FontSize = 10;
        name.Alignment = platform::Label::Center;
        name.ForeColor = 0xFFFFFF;
        name.SetVisible(true);
        name.ZOrder(0);
        platform::Label& price = f.title2[e];
        price.Move(cell.Left + (kFrame - f.title2[0].Width) / 2, cell.Top + kFrame + kTitle1Height + 2,
                   f.title2[0].Width, kTitle2Height);
        price.FontSize = 9;
        price.Alignment = platform::Label::Center;
        price.ForeColor = 0x00FF00;
        price.SetVisible(true);
        price.ZOrder(0);
    }

    const float w = static_cast<float>(f.width());
    const float h = static_cast<float>(f.height());
    f.scroll.SetPicture(PictureOf(c, kExchangeScroll));
    // The strip is centred horizontally and placed 80 pixels above the bottom margin of its own
    // height.
    f.scroll.Move((w - kStrip) / 2, h - kStripHeight - 80, kStrip, kStripHeight);
    f.scroll.ZOrder(1);
    f.pageDown.SetPicture(PictureOf(c, kExchangePageDown));
    f.pageDown.Move(f.scroll.Left, f.scroll.Top, kStripHeight, kStripHeight);
    f.pageUp.SetPicture(PictureOf(c, kExchangePageUp));
    // The page-down and page-up buttons are squares at the two ends of the strip, and the page
    // label sits between them.
    f.pageUp.Move(f.scroll.Left + kStrip - kStripHeight, f.scroll.Top, kStripHeight, kStripHeight);
    f.page.Move(f.pageDown.Left + f.pageDown.Width + 15, f.pageDown.Top + 10, 40, 24);
    f.page.FontSize = 15;
    f.page.FontBold = true;
    f.page.ForeColor = 0xFFFFFF;
    // The page fields are still 0 at this point. ShowExchangePage rewrites this caption at the end
    // of the layout.
    f.page.SetCaption(QStringLiteral("%1/%2").arg(f.ExchangeCurrentPage).arg(f.ExchangePageCount));

    f.exchange.SetPicture(PictureOf(c, kExchangeLinkNormal));
    // The button's right edge is 30 pixels from the window's right edge, and its bottom edge is 40
    // pixels above the window's bottom edge.
    f.exchange.Move(w - 100 - 30, h - 30 - 40, 100, 30);
    f.help.FontSize = 9;
    f.help.FontBold = true;
    f.help.ForeColor = 0x0080FF; // RGB(255, 128, 0)
    f.help.Alignment = platform::Label::RightJustify;
    f.help.SetCaption(QStringLiteral("还有更多奖品,请浏览官网兑换页面!"));
    // The hint is right-aligned and ends 4 pixels left of the button, with its bottom level with
    // the button's bottom.
    f.help.Move(f.exchange.Left - 240, f.exchange.Top + 30 - 16, 236, 16);
    f.ImgOpenvip.SetPicture(PictureOf(c, kExchangeVipNormal));
    f.ImgOpenvip.Move(40, f.exchange.Top, 90, 30);
    f.ImgOpenvip.Tag = QStringLiteral("0");
    f.Label_close.Move(456, 8, 41, 25);

    // The prizes.
    f.ExchangeItems = ExchangeGoods();
    f.ExchangeCurrentPage = 1;
    f.ExchangeLastIndex = static_cast<int32_t>(f.ExchangeItems.size()) - 1;
    // With 20 prizes the last index is 19, so there are 19 / 8 + 1 = 3 pages.
    f.ExchangePageCount = static_cast<int16_t>(f.ExchangeLastIndex / kExchangeCells + 1);
    ShowExchangePage(c, 1);
}

} // namespace

ExchangeForm& ExchangeWindow(Context& c)
{
    ServicesState& s = c.services;
    if (!s.exchangeFrm) {
        // The pointer is stored before the layout runs because LayoutExchangeForm calls
        // ShowExchangePage, which enters ExchangeWindow again. That call must find the form
        // already in place.
        s.exchangeFrm = new ExchangeForm(s.Side.Window);
        ExchangeForm& f = *s.exchangeFrm;
        LayoutExchangeForm(c, f);
        f.pageDown.Click = [&c] { exchangeFrm_pageDown_Click(c); };
        f.pageUp.Click = [&c] { exchangeFrm_pageUp_Click(c); };
        f.exchange.MouseDown = [&c](int16_t, int16_t, float, float) { exchangeFrm_exchange_MouseDown(c); };
        f.exchange.MouseUp = [&c](int16_t, int16_t, float, float) { exchangeFrm_exchange_MouseUp(c); };
        f.ImgOpenvip.Click = [&c] { exchangeFrm_ImgOpenvip_Click(c); };
        f.ImgOpenvip.MouseMove = [&c](int16_t, int16_t, float, float) { exchangeFrm_ImgOpenvip_MouseMove(c); };
        f.Label_close.Click = [&c] { exchangeFrm_Label_close_Click(c); };
        f.FormMouseMove = [&c] { exchangeFrm_Form_MouseMove(c); };
        // Leaving the button for anything puts its normal picture back.
        f.ImgOpenvip.MouseLeave = [&c] { exchangeFrm_Form_MouseMove(c); };
    }
    return *s.exchangeFrm;
}

void ShowExchangePage(Context& c, int16_t n)
{
    ExchangeForm& f = ExchangeWindow(c);
    // All eight cells are cleared first so that a short last page shows no prizes left over from
    // the page before.
    for (int s = 1; s <= kExchangeCells; ++s) {
        f.title1[s].SetCaption(QString());
        f.title2[s].SetCaption(QString());
        f.exchangelist[s].ClearPicture();
    }
    const int first = (n - 1) * kExchangeCells;
    // An out-of-range page leaves the cells empty and the page caption unchanged.
    if (first < 0 || first > f.ExchangeLastIndex)
        return;
    // Example: page 3 gives first = 16, and 19 - 16 = 3 is less than 8, so 4 prizes fill slots
    // 1-4.
    const int count = f.ExchangeLastIndex - first < kExchangeCells ? f.ExchangeLastIndex - first + 1 : kExchangeCells;
    for (int g = first + 1; g <= first + count; ++g) {
        const int s = g - first;
        const ExchangeItem& item = f.ExchangeItems[static_cast<std::size_t>(g - 1)];
        f.exchangelist[s].SetPicture(PictureOf(c, item.PictureId));
        f.title1[s].SetCaption(item.Texts.value(0));
        QString lines;
        // Every text after the name goes into the price label, each line followed by CR LF.
        for (int k = 1; k < item.Texts.size(); ++k)
            lines += item.Texts[k] + QStringLiteral("\r\n");
        f.title2[s].SetCaption(lines);
    }
    // The caption shows ExchangeCurrentPage, not n, so every caller sets the current page before
    // calling.
    f.page.SetCaption(QStringLiteral("%1/%2").arg(f.ExchangeCurrentPage).arg(f.ExchangePageCount));
}

void exchangeFrm_pageDown_Click(Context& c)
{
    ExchangeForm& f = ExchangeWindow(c);
    // The page number is changed before the call so that the caption matches the page shown.
    if (f.ExchangeCurrentPage > 1)
        ShowExchangePage(c, --f.ExchangeCurrentPage);
}

void exchangeFrm_pageUp_Click(Context& c)
{
    ExchangeForm& f = ExchangeWindow(c);
    if (f.ExchangeCurrentPage < f.ExchangePageCount)
        ShowExchangePage(c, ++f.ExchangeCurrentPage);
}

void exchangeFrm_exchange_MouseDown(Context& c)
{
    // The link opens when the button is pressed, not when it is released. MouseUp only restores
    // the normal picture.
    OpenLink(c, ExchangeLink());
    ExchangeWindow(c).exchange.SetPicture(PictureOf(c, kExchangeLinkPressed));
}

void exchangeFrm_exchange_MouseUp(Context& c)
{
    ExchangeWindow(c).exchange.SetPicture(PictureOf(c, kExchangeLinkNormal));
}

void exchangeFrm_ImgOpenvip_Click(Context& c)
{
    OpenLink(c, CachedMemberRechargeLink(c));
}

void exchangeFrm_ImgOpenvip_MouseMove(Context& c)
{
    ExchangeForm& f = ExchangeWindow(c);
    // Checking the Tag stops the hover picture from being reloaded on every mouse move.
    if (f.ImgOpenvip.Tag != QLatin1String("1")) {
        f.ImgOpenvip.Tag = QStringLiteral("1");
        f.ImgOpenvip.SetPicture(PictureOf(c, kExchangeVipHover));
    }
}

void exchangeFrm_Form_MouseMove(Context& c)
{
    ExchangeForm& f = ExchangeWindow(c);
    // This runs both for a move over the form's bare background and for the pointer leaving the
    // button.
    if (f.ImgOpenvip.Tag == QLatin1String("1")) {
        f.ImgOpenvip.Tag = QStringLiteral("0");
        f.ImgOpenvip.SetPicture(PictureOf(c, kExchangeVipNormal));
    }
}

void exchangeFrm_Label_close_Click(Context& c)
{
    // The form is only hidden, so ExchangeWindow reuses it later with its page and position kept.
    if (c.services.exchangeFrm)
        c.services.exchangeFrm->hide();
}

void ImgJadeExch_MouseMove(Context& c)
{
    // The table's own mouse move puts the normal picture back without its
    // Tag, so the picture itself tells whether the hover look shows.
    platform::Image* b = c.services.Side.ImgJadeExch;
    // The picture is reloaded when either the Tag or the current picture shows that the hover look
    // is not up.
    if (b && (b->Tag != QLatin1String("1") || b->PictureId() != kJadeExchHover)) {
        b->Tag = QStringLiteral("1");
        b->SetPicture(PictureOf(c, kJadeExchHover));
    }
}

void ImgJadeExch_MouseUp(Context& c)
{
    ExchangeForm& f = ExchangeWindow(c);
    // A click on the table button while the window is open closes it.
    if (f.isVisible()) {
        f.hide();
        return;
    }
    // The "placed" property means the window is centred over the table only the first time it is
    // shown. After that it reopens wherever it was left.
    if (!f.property("placed").toBool()) {
        CentreOver(f, c.services.Side.Window);
        f.setProperty("placed", true);
    }
    f.show();
    f.raise();
}

} // namespace services
