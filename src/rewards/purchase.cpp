/*
 * Runs the cigarette purchase panel: it reads and bounds the quantity box, shows the totals, and
 * buys either at once or, while BuyDeferred is set, adds to the hand's order that SendDeferredBuy
 * sends at the results. Prices come from the goods table. Available money is the own coins minus
 * ReservedMoney. Each handler that changes the box ends in Txt_buy_num_Change, which bounds the
 * quantity to what the money and the hand's orders allow.
 */
#include "rewards/purchase.h"

#include "rewards/context.h"
#include "chat/chat.h"
#include "chat/emoticon_picker.h"
#include "core/numeric.h"
#include "results/result_forms.h"
#include "rewards/bets.h"
#include "rewards/goods_cmd.h"
#include "services/item_bag.h"
#include "window/settings_form.h"

#include <cmath>

namespace rewards {

namespace {

const QString kNotEnough = QStringLiteral("您的可用金额不足！");

// Non-finite input gives 0. Other values are truncated toward zero and clamped to the int32 range:
// 3.9 gives 3, -2.5 gives -2 and 1e12 gives 2147483647.
int32_t Whole(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

int32_t QuantityOf(const BetsState& b) { return b.Txt_buy_num ? Whole(BoxNumber(b.Txt_buy_num->Text())) : 0; }

void SetQuantity(BetsState& b, int32_t n)
{
    const QString text = QString::number(n);
    if (b.Txt_buy_num && b.Txt_buy_num->Text() != text)
        b.Txt_buy_num->SetText(text);
}

// The quantity the box may hold: within the limit, and during a hand within
// what the orders of the hand leave of it.
int32_t BoundedQuantity(const Context& c, int32_t n)
{
    const int32_t limit = PurchaseLimit(AvailableMoney(c), GetGoodsPrice(c, kCigarettes));
    if (limit <= 0)
        return 0;
    // During a hand, n is counted on top of the orders already placed. With limit 10 and 7
    // ordered, n = 5 makes 12, so n becomes 3. With 10 ordered, 10 - 10 is below 1, so n becomes
    // 0.
    if (c.rewards.BuyDeferred) {
        const int32_t ordered = c.rewards.DeferredBuy;
        if (static_cast<int64_t>(n) + ordered <= 0)
            n = 1;
        if (static_cast<int64_t>(n) + ordered > limit)
            n = limit - ordered < 1 ? 0 : limit - ordered;
        return n;
    }
    // Outside a hand the box holds at least 1 and at most the limit; a limit of 0 has already
    // returned 0.
    if (n <= 0)
        n = 1;
    return std::min(n, limit);
}

} // namespace

int32_t GetGoodsPrice(const Context& c, int32_t goodsId)
{
    const std::vector<match::GoodsItem>& goods = c.match.tables.GoodsInfo;
    // Entry 0 is skipped, and the first matching id wins.
    for (std::size_t i = 1; i < goods.size(); ++i)
        if (goods[i].id == goodsId)
            return goods[i].price;
    return 0;
}

int32_t GetMyGoodsCount(const Context& c, int32_t goodsId) { return services::GetMyGoodsCount(c.services.MyGoods, goodsId); }

double AvailableMoney(const Context& c) { return c.game.UserInfos[0].Coins - c.match.ReservedMoney; }

int32_t PurchaseLimit(double available, int32_t price)
{
    if (price <= 0)
        return 0;
    // Money not above the price, including an equal amount or NaN, still allows 1. With 250
    // available at price 100, floor(2.5) gives 2; with 100000 at price 1, the clamp gives 1000.
    if (!(available > price))
        return 1;
    const double whole = std::floor(available / price);
    return static_cast<int32_t>(std::clamp(whole, 1.0, static_cast<double>(kMaxPurchase)));
}

QString MoneyText(double value)
{
    // A whole value is written without a fraction, so 12.0 gives "12". A fraction, or a value of
    // 1e15 or more, goes through 'g' with 15 significant digits, so 12.5 gives "12.5".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

void ShowBuyTotals(Context& c)
{
    BetsState& b = c.rewards.Bets;
    const double money = c.game.UserInfos[0].Coins;
    const double n = b.Txt_buy_num ? BoxNumber(b.Txt_buy_num->Text()) : 0;
    b.Lb_buy_all.SetCaption(QStringLiteral("合计：") + MoneyText(n * GetGoodsPrice(c, kCigarettes)));
    // When the reserve exceeds the coins, the coins themselves are shown rather than a negative
    // figure.
    const double shown = money < c.match.ReservedMoney ? money : AvailableMoney(c);
    b.Lb_buy_my.SetCaption(QStringLiteral("可用金额：") + MoneyText(shown) + QStringLiteral("金"));
}

void OfferPurchase(Context& c)
{
    BetsState& b = c.rewards.Bets;
    if (GetGoodsPrice(c, kCigarettes) > 0 && b.Pic_buy) {
        b.Pic_buy->move(408, 376);
        b.Pic_buy->show();
        b.Pic_buy->raise();
    }
    b.Lb_buy_all.SetCaption(QString());
    if (b.Txt_buy_num)
        b.Txt_buy_num->SetText(QStringLiteral("1"));
    Txt_buy_num_Change(c);
    ShowBuyTotals(c);
}

void Img_buy_bt_Click(Context& c)
{
    BetsState& b = c.rewards.Bets;
    if (!b.Pic_buy)
        return;
    // The button toggles the panel. Opening it first hides the emoticon picker, the rule window
    // and the hero and score windows.
    if (b.Pic_buy->isVisible()) {
        b.Pic_buy->hide();
        return;
    }
    c.frmBiaoqing.HideIfMade();
    if (platform::Form* rule = window::MadeRuleWindow(c))
        rule->hide();
    c.Hero.HideIfMade();
    c.Score.HideIfMade();
    if (GetGoodsPrice(c, kCigarettes) > 0)
        OfferPurchase(c);
}

void Txt_buy_num_Change(Context& c)
{
    BetsState& b = c.rewards.Bets;
    if (b.InBuyNumChange || !b.Txt_buy_num)
        return;
    // The flag keeps a nested call from bounding again while this one is still setting the text.
    b.InBuyNumChange = true;
    SetQuantity(b, BoundedQuantity(c, QuantityOf(b)));
    ShowBuyTotals(c);
    b.InBuyNumChange = false;
}

void Img_buy_add_bt_Click(Context& c)
{
    BetsState& b = c.rewards.Bets;
    // Rounds up to the next multiple of 100: 37 becomes 100 and 100 becomes 200.
    // Txt_buy_num_Change then bounds the result.
    const int64_t up = static_cast<int64_t>(QuantityOf(b)) + 100;
    const int32_t next = static_cast<int32_t>(std::min<int64_t>(up - up % 100, 2147483647));
    SetQuantity(b, next);
    Txt_buy_num_Change(c);
    ShowBuyTotals(c);
}

void Img_buy_reduce_bt_Click(Context& c)
{
    BetsState& b = c.rewards.Bets;
    const int32_t n = QuantityOf(b);
    // Only quantities of 100 or more drop by 100: 150 becomes 50 and 100 becomes 1, since 0 is not
    // kept. Smaller values stay as they are.
    if (n >= 100) {
        SetQuantity(b, n - 100 <= 0 ? 1 : n - 100);
        Txt_buy_num_Change(c);
    }
    ShowBuyTotals(c);
}

void Img_buy_buy_bt_Click(Context& c)
{
    BetsState& b = c.rewards.Bets;
    RewardsState& r = c.rewards;
    const int32_t price = GetGoodsPrice(c, kCigarettes);
    const double available = AvailableMoney(c);
    if (price <= 0)
        return; // nothing to buy at an unknown price
    // Money equal to the price is enough for one.
    if (available < price) {
        chat::AddSystemLine(c, kNotEnough);
        return;
    }
    const int32_t limit = PurchaseLimit(available, price);
    if (!r.BuyDeferred) {
        SetQuantity(b, BoundedQuantity(c, QuantityOf(b)));
        const int32_t n = QuantityOf(b);
        // The send is checked once more against the limit and the total cost. The caption is
        // updated locally with what remains, and only when something remains.
        if (n > 0 && n <= limit && static_cast<double>(n) * price <= available) {
            SendGoodsCmd(c, kGoodsBuy, kCigarettes, n);
            const double rest = available - static_cast<double>(price) * n;
            if (rest > 0)
                b.Lb_buy_my.SetCaption(QStringLiteral("可用金额：") + MoneyText(rest) + QStringLiteral("金"));
        }
        return;
    }
    SetQuantity(b, BoundedQuantity(c, QuantityOf(b)));
    const int32_t n = QuantityOf(b);
    // The hand's orders add up, clamped to 0..kMaxPurchase. The order counts as placed, and is
    // announced, only while the total stays within the money's limit.
    r.DeferredBuy = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(n) + r.DeferredBuy, 0, kMaxPurchase));
    if (n > 0 && r.DeferredBuy >= 1 && r.DeferredBuy <= kMaxPurchase && r.DeferredBuy <= limit) {
        r.DeferredBuyOn = -1;
        chat::AddSystemLine(c, QStringLiteral("您提交购买") + QString::number(r.DeferredBuy) +
                                   QStringLiteral("根香烟的订单，游戏结束时交易生效！"));
    }
}

void Img_buy_close_bt_Click(Context& c)
{
    if (c.rewards.Bets.Pic_buy)
        c.rewards.Bets.Pic_buy->hide();
}

void SendDeferredBuy(Context& c)
{
    RewardsState& r = c.rewards;
    if (!r.DeferredBuyOn)
        return;
    // Cleared before it leaves: an order goes out once. Each order was
    // bounded by the money when it was placed.
    const int32_t ordered = r.DeferredBuy;
    r.DeferredBuyOn = 0;
    r.DeferredBuy = 0;
    SendGoodsCmd(c, kGoodsBuy, kCigarettes, ordered);
}

} // namespace rewards
