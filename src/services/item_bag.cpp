/*
 * The player's goods bag. A goods frame is decoded into MyGoods, a 1-based list whose slot 0 is
 * never used. A change frame sets, adds or removes one entry. After each change the bag is split
 * into display stacks of at most kStackMax and shown eight tiles to a page. The window's Tag keeps
 * the current page, and each button's Tag, "0" or "1", records whether it shows its normal or its
 * hover picture, so pictures are reloaded only when they change.
 */
#include "services/item_bag.h"

#include "services/context.h"
#include "widgets/picture_tile.h"

#include <QMouseEvent>
#include <QStringList>
#include <string>

namespace services {

namespace {

namespace gb = protocol::goods_bag_byte;

// A 32-bit count whose top byte must be below 0x80.
int32_t CountAt(const protocol::GameFrame& frame, int at)
{
    // A top byte of 0x80 or more throws, so a count is never negative. Bytes 10 00 00 00 read low
    // byte first give 16.
    if (frame[static_cast<std::size_t>(at + 3)] >= 0x80)
        throw GoodsFrameFault("goods count with its top bit set at byte " + std::to_string(at));
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | frame[static_cast<std::size_t>(at + i)];
    return static_cast<int32_t>(v);
}

int32_t GoodsIdAt(const protocol::GameFrame& frame, int at)
{
    // Two bytes, low first: 34 12 gives 0x1234.
    return frame[static_cast<std::size_t>(at)] + 256 * frame[static_cast<std::size_t>(at + 1)];
}

int16_t InfoIndexOf(Context& c, int32_t goodsId)
{
    // Without the hook every goods gets info index 0, which SplitItemStacks leaves out of the
    // display.
    return c.services.Hooks.GoodsInfoIndex ? c.services.Hooks.GoodsInfoIndex(goodsId) : int16_t{0};
}

void SetLook(platform::Image& image, QString tag, const platform::Picture& picture)
{
    image.Tag = std::move(tag);
    image.SetPicture(picture);
}

// After any change of the bag: the stacks again, and the window at its page.
void Redraw(Context& c)
{
    // The stacks are rebuilt from MyGoods, and the page the window was on is redrawn;
    // ShowGoodsPage pulls a page past the end back to the last one.
    c.services.GoodsStacks = SplitItemStacks(c.services.MyGoods);
    ShowGoodsPage(c, static_cast<int16_t>(GoodsWindow(c).Tag.toInt()));
}

} // namespace

std::vector<GoodsStack> DecodeMyGoods(const protocol::GameFrame& frame)
{
    // An entry count above MaxEntries throws before any entry is read.
    const int n = frame[gb::EntryCount];
    if (n > gb::MaxEntries)
        throw GoodsFrameFault("goods bag of " + std::to_string(n) + " entries, above " + std::to_string(gb::MaxEntries));
    // One slot more than the entries: slot 0 stays empty, and info indexes stay 0 until the caller
    // fills them.
    std::vector<GoodsStack> bag(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k < n; ++k) {
        // Entry k starts at Entries + EntrySize * k, with its id at +0 and its count at +2.
        const int at = gb::Entries + gb::EntrySize * k;
        bag[static_cast<std::size_t>(k) + 1] = GoodsStack{GoodsIdAt(frame, at), CountAt(frame, at + 2), 0};
    }
    return bag;
}

std::pair<int32_t, int32_t> DecodeGoodsChange(const protocol::GameFrame& frame)
{
    return {GoodsIdAt(frame, gb::ChangeGoodsId), CountAt(frame, gb::ChangeCount)};
}

std::vector<GoodsStack> SplitItemStacks(const std::vector<GoodsStack>& myGoods)
{
    // Slot 0 is a placeholder, so the first stack is at 1.
    std::vector<GoodsStack> stacks(1);
    for (std::size_t i = 1; i < myGoods.size(); ++i) {
        const GoodsStack& e = myGoods[i];
        // Goods without an info index or with no count are not shown.
        if (e.InfoIndex <= 0 || e.Count <= 0)
            continue;
        int32_t left = e.Count;
        while (left > 0) {
            // A count of 2 * kStackMax + 1 yields two full stacks and one stack of 1.
            const int32_t take = std::min(left, kStackMax);
            stacks.push_back(GoodsStack{e.GoodsId, take, e.InfoIndex});
            left -= take;
        }
    }
    return stacks;
}

int32_t GetMyGoodsCount(const std::vector<GoodsStack>& myGoods, int32_t goodsId)
{
    // The first entry with this id, or 0 when the bag has none.
    for (std::size_t i = 1; i < myGoods.size(); ++i)
        if (myGoods[i].GoodsId == goodsId)
            return myGoods[i].Count;
    return 0;
}

GoodsForm::GoodsForm(QWidget* owner)
    : ServiceWindow(QStringLiteral("FrmGoods"), owner, kBagWidth, kBagHeight, {}),
      ImgPage(this, QStringLiteral("ImgPage"), 2)
{
    setWindowTitle(QStringLiteral("道具包"));
    ImgPage.Load(1);
    Add(&Imgclose);
    Add(&LblshowPage);
    // Tracking lets moves with no button pressed reach mouseMoveEvent.
    setMouseTracking(true);
}

void GoodsForm::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // Only a move over bare window, outside a drag, puts the buttons' normal pictures back.
    if (!Dragging() && !ControlAt(static_cast<float>(pos.x()), static_cast<float>(pos.y())) && FormMouseMove)
        FormMouseMove();
    ServiceWindow::mouseMoveEvent(event);
}

GoodsForm& GoodsWindow(Context& c)
{
    ServicesState& s = c.services;
    if (s.FrmGoods)
        return *s.FrmGoods;
    s.FrmGoods = new GoodsForm(s.Side.Window);
    GoodsForm& f = *s.FrmGoods;
    f.BackPicture = PictureOf(c, kBagBackground);
    // Two rows of four tiles, 64 pixels apart.
    for (int j = 0; j < kBagTiles; ++j) {
        auto* tile = new widgets::IPic(&f, QStringLiteral("iPic1"));
        // Tile j sits in column j % 4, on the upper row for j below 4: tile 5 is at x 94, y 124.
        tile->move(30 + 64 * (j % 4), j < 4 ? 68 : 124);
        tile->hide();
        f.iPic1[static_cast<std::size_t>(j)] = tile;
    }
    f.ImgPage[0].Move(72, 186, 40, 20);
    f.ImgPage[1].Move(176, 186, 40, 20);
    SetLook(f.ImgPage[0], QStringLiteral("0"), PictureOf(c, kBagPrevNormal));
    SetLook(f.ImgPage[1], QStringLiteral("0"), PictureOf(c, kBagNextNormal));
    f.ImgPage[0].Visible = f.ImgPage[1].Visible = false;
    f.LblshowPage.Move(135, 186, 40, 20);
    f.LblshowPage.Alignment = platform::Label::Center;
    f.LblshowPage.ForeColor = 0xFFFFFF;
    f.LblshowPage.SetCaption(QString());
    f.LblshowPage.Visible = false;
    f.Imgclose.Move(kBagWidth - 26, 6, 20, 20);
    SetLook(f.Imgclose, QStringLiteral("0"), PictureOf(c, kBagCloseNormal));
    for (int i = 0; i < 2; ++i) {
        f.ImgPage[i].Click = [&c, i] { ImgPage_Click(c, i); };
        f.ImgPage[i].MouseMove = [&c, i](int16_t, int16_t, float, float) { ImgPage_MouseMove(c, i); };
    }
    f.Imgclose.Click = [&c] { Imgclose_Click(c); };
    f.Imgclose.MouseMove = [&c](int16_t, int16_t, float, float) { Imgclose_MouseMove(c); };
    f.FormMouseMove = [&c] { FrmGoods_Form_MouseMove(c); };
    // Leaving a button for anything puts its normal picture back.
    f.ImgPage[0].MouseLeave = f.ImgPage[1].MouseLeave = f.Imgclose.MouseLeave = [&c] { FrmGoods_Form_MouseMove(c); };
    // The first page.
    f.Tag = QStringLiteral("1");
    return f;
}

void MsgMyGoods(Context& c, const protocol::GameFrame& frame)
{
    std::vector<GoodsStack> bag = DecodeMyGoods(frame);
    // Info indexes are filled in for each entry; slot 0 is skipped.
    for (std::size_t i = 1; i < bag.size(); ++i)
        bag[i].InfoIndex = InfoIndexOf(c, bag[i].GoodsId);
    c.services.MyGoods = std::move(bag);
    // The bag button is shown and enabled the first time goods arrive while it is hidden or
    // disabled.
    if (platform::Image* bank = c.services.Side.Bank; bank && !(bank->Visible && bank->Enabled)) {
        bank->Enabled = true;
        bank->SetVisible(true);
        bank->ZOrder(0);
    }
    Redraw(c);
}

GoodsChange MsgGoodsChange(Context& c, const protocol::GameFrame& frame)
{
    const std::pair<int32_t, int32_t> change = DecodeGoodsChange(frame);
    const int32_t goodsId = change.first; // plain names: the lambda below captures one
    const int32_t count = change.second;
    std::vector<GoodsStack>& bag = c.services.MyGoods;
    // Before is read before the change, After once it has been applied.
    GoodsChange out{goodsId, GetMyGoodsCount(bag, goodsId), 0};
    auto entry = std::find_if(bag.begin() + 1, bag.end(), [&](const GoodsStack& e) { return e.GoodsId == goodsId; });
    if (entry != bag.end()) {
        // A count of 0 removes the entry and any other count replaces it. An unknown id is added
        // only with a positive count.
        if (count != 0)
            entry->Count = count;
        else
            bag.erase(entry);
    } else if (count > 0) {
        bag.push_back(GoodsStack{goodsId, count, InfoIndexOf(c, goodsId)});
    }
    out.After = GetMyGoodsCount(bag, goodsId);
    Redraw(c);
    return out;
}

void ShowGoodsPage(Context& c, int16_t page)
{
    GoodsForm& f = GoodsWindow(c);
    const std::vector<GoodsStack>& stacks = c.services.GoodsStacks;
    // The number of stacks, leaving out slot 0.
    const int s = static_cast<int>(stacks.size()) - 1;
    for (widgets::IPic* tile : f.iPic1) {
        tile->SetText(QString());
        tile->setToolTip(QString());
        tile->hide();
    }
    f.LblshowPage.SetCaption(QString());
    f.ImgPage[0].SetVisible(false);
    f.ImgPage[1].SetVisible(false);
    // A page below 1 counts as 1, and page p starts at stack 8p - 7, so page 2 starts at 9.
    int p = std::max<int>(page, 1);
    int first = 8 * p - 7;
    // A page past the last stack steps back one page at a time. With no stacks at all every tile,
    // the caption and the page buttons stay hidden, and Tag is not changed.
    while (first > s) {
        if (p == 1)
            return;
        --p;
        first = 8 * p - 7;
    }
    f.Tag = QString::number(p);
    // With 11 stacks page 2 fills tiles 0 to 2 with stacks 9 to 11.
    for (int j = 0; j < kBagTiles && first + j <= s; ++j) {
        const GoodsStack& stack = stacks[static_cast<std::size_t>(first + j)];
        // Without the hook a tile gets picture 0 and no tip.
        const auto [picId, des] =
            c.services.Hooks.GoodsLook ? c.services.Hooks.GoodsLook(stack.InfoIndex) : std::pair<int16_t, QString>{};
        widgets::IPic* tile = f.iPic1[static_cast<std::size_t>(j)];
        tile->SetBackPic(PictureOf(c, picId));
        tile->SetText(QString::number(stack.Count));
        tile->setToolTip(des);
    }
    // Pages are rounded up: 11 stacks make 2 pages.
    const int pages = (s + 7) / 8;
    f.LblshowPage.SetCaption(QStringLiteral("%1/%2").arg(p).arg(pages));
    f.ImgPage[0].SetVisible(true);
    f.ImgPage[1].SetVisible(true);
    f.LblshowPage.SetVisible(true);
    for (widgets::IPic* tile : f.iPic1)
        tile->setVisible(!tile->text().isEmpty());
}

void ImgPage_Click(Context& c, int index)
{
    GoodsForm& f = GoodsWindow(c);
    // The page comes back from the "p/n" caption. An empty caption, meaning no stacks, splits into
    // one part and does nothing.
    const QStringList parts = f.LblshowPage.Caption.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return;
    const int cur = parts[0].toInt();
    const int total = parts[1].toInt();
    // Back stops at page 1 and forward at the last page.
    if (index == 0 && cur != 1)
        ShowGoodsPage(c, static_cast<int16_t>(cur - 1));
    if (index == 1 && cur < total)
        ShowGoodsPage(c, static_cast<int16_t>(cur + 1));
}

void ImgPage_MouseMove(Context& c, int index)
{
    GoodsForm& f = GoodsWindow(c);
    platform::Image& b = f.ImgPage[index];
    // The hover picture is loaded only when the button is not already showing it.
    if (b.Tag != QStringLiteral("1"))
        SetLook(b, QStringLiteral("1"), PictureOf(c, index == 0 ? kBagPrevHover : kBagNextHover));
}

void Imgclose_Click(Context& c) { GoodsWindow(c).hide(); }

void Imgclose_MouseMove(Context& c)
{
    GoodsForm& f = GoodsWindow(c);
    if (f.Imgclose.Tag != QStringLiteral("1"))
        SetLook(f.Imgclose, QStringLiteral("1"), PictureOf(c, kBagCloseHover));
}

void FrmGoods_Form_MouseMove(Context& c)
{
    GoodsForm& f = GoodsWindow(c);
    for (int i = 0; i < 2; ++i)
        if (f.ImgPage[i].Tag != QStringLiteral("0"))
            SetLook(f.ImgPage[i], QStringLiteral("0"), PictureOf(c, i == 0 ? kBagPrevNormal : kBagNextNormal));
    if (f.Imgclose.Tag != QStringLiteral("0"))
        SetLook(f.Imgclose, QStringLiteral("0"), PictureOf(c, kBagCloseNormal));
}

void Bank_Click(Context& c)
{
    GoodsForm& f = GoodsWindow(c);
    // The button toggles: a shown bag is hidden.
    if (f.isVisible()) {
        f.hide();
        return;
    }
    ShowGoodsPage(c, static_cast<int16_t>(f.Tag.toInt()));
    // Centred over the table only the first time; after that the window opens where it was left.
    if (!f.PlacedOnce) {
        CentreOver(f, c.services.Side.Window);
        f.PlacedOnce = true;
    }
    f.show();
    f.raise();
}

void Bank_MouseMove(Context& c)
{
    ServicesState& s = c.services;
    // BankHoverShown is -1 while the hover picture shows. A missing hover picture leaves the
    // button unchanged.
    if (s.BankHoverShown || !s.Side.Bank)
        return;
    const platform::Picture hover = PictureOf(c, kBankHover);
    if (hover.isNull())
        return;
    s.Side.Bank->SetPicture(hover);
    s.BankHoverShown = -1;
}

void Bank_MouseOut(Context& c)
{
    ServicesState& s = c.services;
    if (!s.BankHoverShown || !s.Side.Bank)
        return;
    // Cleared before the normal picture is put back, so the next move can show the hover picture
    // again.
    s.BankHoverShown = 0;
    s.Side.Bank->SetPicture(PictureOf(c, kBankNormal));
}

} // namespace services
