/*
 * Implements the wallet rules and builds the goods and prize frames. A seat's goods are a short
 * list of id-count pairs that Buy, SetBet and StakeBet change only through Count and SetCount, so
 * an entry with count 0 never stays listed. ReadGoodsOrder reads client commands from fixed
 * little-endian offsets. Each proto function starts from a Header and writes numbers little-endian
 * and text into fixed-width fields, and PrizeList packs variable-size winner records until the
 * frame or its one-byte count runs out.
 */
#include "wallet.h"

#include "protocol.h"

#include <algorithm>

namespace tableserver {

namespace {

const std::string kLucky = "\xD0\xD2\xD4\xCB\xBD\xB1"; // "幸运奖"
const std::string kBig = "\xB4\xF3\xBD\xB1";           // "大奖"
const std::string kRobot = "\xBB\xFA\xC6\xF7\xC8\xCB"; // "机器人"

// Reads four bytes from `at` as a little-endian signed value. The loop starts at the highest byte,
// so bytes 01 00 00 00 give 1 and FF FF FF FF gives -1.
int32_t Le32(const protocol::GameFrame& f, int at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | f[static_cast<std::size_t>(at + i)];
    return static_cast<int32_t>(v);
}

// A winner record without its items is 56 bytes: id 4, label 16, time 4, nickname 24, number 2,
// amount 4, item count 1 and class 1. Each item adds 6 bytes: a 2-byte id and a 4-byte count.
constexpr int kRecordFixed = 56;

int RecordSize(const Winner& w) { return kRecordFixed + 6 * static_cast<int>(w.items.size()); }

} // namespace

// Searches the list in order; an id the seat does not own counts as 0.
int32_t Wallet::Count(int32_t goodsId) const
{
    for (const auto& [id, count] : goods)
        if (id == goodsId)
            return count;
    return 0;
}

// Keeps every listed count above 0. A count of 0 or below erases an existing entry and adds
// nothing for a new id, and a new id goes to the end, so the list stays in the order goods were
// first owned.
void Wallet::SetCount(int32_t goodsId, int32_t count)
{
    auto it = std::find_if(goods.begin(), goods.end(), [&](const auto& g) { return g.first == goodsId; });
    if (it != goods.end()) {
        if (count > 0)
            it->second = count;
        else
            goods.erase(it);
    } else if (count > 0) {
        goods.emplace_back(goodsId, count);
    }
}

// With startCigarettes at 0 the wallet starts with an empty list, not a cigarette entry holding 0.
Wallet FreshWallet(const WalletConfig& config)
{
    Wallet w;
    w.SetCount(kCigarettes, config.startCigarettes);
    return w;
}

GoodsOrder ReadGoodsOrder(const protocol::GameFrame& frame)
{
    return GoodsOrder{frame[protocol::goods_byte::SubCode], Le32(frame, protocol::goods_byte::GoodsId),
                      Le32(frame, protocol::goods_byte::Count)};
}

// All checks run before anything changes, so a refusal leaves coins and stock untouched. Example:
// price 200, count 3, coins 1000, reserve 200 gives cost 600 against 800 usable, so the purchase
// goes through and leaves 400 coins.
std::string Buy(Wallet& wallet, int64_t& coins, const GoodsOrder& order, const WalletConfig& config, int64_t reserve)
{
    if (order.goodsId != kCigarettes)
        return "only cigarettes are sold";
    if (order.count < 1 || order.count > kMaxGoodsOrder)
        return "count outside 1-1000";
    if (config.cigarettePrice <= 0)
        return "no price";
    // Widened to 64 bits, since a 32-bit price times up to 1000 can overflow 32 bits.
    const int64_t cost = static_cast<int64_t>(config.cigarettePrice) * order.count;
    if (coins - reserve < cost)
        return "not enough coins";
    const int64_t after = static_cast<int64_t>(wallet.Count(kCigarettes)) + order.count;
    // The stock is kept in an int32, so a total past its maximum is refused instead of wrapping.
    if (after > 0x7FFFFFFF)
        return "stock full";
    coins -= cost;
    wallet.SetCount(kCigarettes, static_cast<int32_t>(after));
    return {};
}

// The bet is stored whatever the stock holds; StakeBet trims it to the stock at each hand.
std::string SetBet(Wallet& wallet, const GoodsOrder& order)
{
    if (order.goodsId != kCigarettes)
        return "only cigarettes are bet";
    if (order.count < 1 || order.count > kMaxGoodsOrder)
        return "count outside 1-1000";
    wallet.bet = order.count;
    return {};
}

int32_t StakeBet(Wallet& wallet)
{
    // Example: a bet of 5 with 3 in stock takes 3, and SetCount then drops the emptied entry. A
    // bet of 0 or an empty stock takes nothing.
    const int32_t taken = std::min(wallet.bet, wallet.Count(kCigarettes));
    if (taken > 0)
        wallet.SetCount(kCigarettes, wallet.Count(kCigarettes) - taken);
    return taken;
}

std::vector<Winner> SampleWinners()
{
    std::vector<Winner> out;
    for (int i = 1; i <= 4; ++i) {
        Winner w;
        w.id = i;
        w.label = i == 4 ? kBig : kLucky;
        w.time = 1767225600 + 3600 * i; // 2026-01-01, hour by hour
        w.nickname = kRobot + std::to_string(i);
        w.number = static_cast<int16_t>(i);
        w.amount = 1000 * i;
        w.items = {{kCigarettes, i}};
        if (i == 4) {
            w.items = {{9, 1}}; // the big prize: tea
            w.klass = 1;
        }
        out.push_back(w);
    }
    return out;
}

namespace proto {

protocol::GameFrame Bag(const Wallet& wallet)
{
    protocol::GameFrame f = tableserver::proto::Header(protocol::MsgMyGoods, 0);
    // Goods past kMaxBagEntries are left out of the frame, and the count byte says how many
    // entries follow.
    const int n = std::min(kMaxBagEntries, static_cast<int>(wallet.goods.size()));
    f[protocol::goods_bag_byte::EntryCount] = static_cast<uint8_t>(n);
    for (int k = 0; k < n; ++k) {
        const int at = protocol::goods_bag_byte::Entries + protocol::goods_bag_byte::EntrySize * k;
        PutLittle(f, at, static_cast<uint64_t>(wallet.goods[static_cast<std::size_t>(k)].first), 2);
        PutLittle(f, at + 2, static_cast<uint32_t>(wallet.goods[static_cast<std::size_t>(k)].second), 4);
    }
    return f;
}

protocol::GameFrame GoodsChange(int32_t goodsId, int32_t count)
{
    protocol::GameFrame f = tableserver::proto::Header(protocol::MsgGoodsChange, 0);
    PutLittle(f, protocol::goods_bag_byte::ChangeGoodsId, static_cast<uint64_t>(goodsId), 2);
    PutLittle(f, protocol::goods_bag_byte::ChangeCount, static_cast<uint32_t>(count), 4);
    return f;
}

namespace {

// A signed amount as kinds 91 and 92 carry it: a sign byte and the magnitude.
protocol::GameFrame GoldFrame(int kind, int64_t delta)
{
    protocol::GameFrame f = tableserver::proto::Header(kind, 0);
    f[protocol::gold_byte::Sign] = delta < 0 ? 1 : 0;
    // Negating through uint64 keeps the smallest int64 value from overflowing.
    const uint64_t magnitude = delta < 0 ? 0 - static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta);
    PutLittle(f, protocol::gold_byte::Magnitude, magnitude, 8);
    return f;
}

} // namespace

const std::string kPurchaseText = "\xB9\xBA\xC2\xF2\xCF\xE3\xD1\xCC\xBB\xA8\xB7\xD1%d\xBD\xF0\xB1\xD2";

protocol::GameFrame GoldChange(int64_t delta, const std::string& text)
{
    protocol::GameFrame f = GoldFrame(protocol::MsgGoldChange, delta);
    PutText(f, protocol::gold_byte::Text, text, protocol::match_frame_byte::TextLast + 1 - protocol::gold_byte::Text);
    return f;
}

protocol::GameFrame SeatGoldChange(int64_t delta, const std::string& account)
{
    protocol::GameFrame f = GoldFrame(protocol::MsgSeatGoldChange, delta);
    PutText(f, protocol::gold_byte::Account, account, protocol::gold_byte::AccountLast + 1 - protocol::gold_byte::Account);
    return f;
}

protocol::GameFrame PrizeList(const std::vector<Winner>& winners, int32_t afterId)
{
    namespace pb = protocol::prize_list_byte;
    protocol::GameFrame f = tableserver::proto::Header(protocol::MsgPrizeLists, 0);
    f[pb::ListKind] = 4;
    int at = pb::Records;
    int count = 0;
    for (const Winner& w : winners) {
        // Skips winners already sent. With SampleWinners and afterId 2, only ids 3 and 4 go out.
        if (w.id <= afterId)
            continue;
        // Stops at a record that would pass the frame's end, or at a 256th record, since the count
        // is one byte. More is then set to 255, and a later request naming the last id listed gets
        // the rest.
        if (at + RecordSize(w) > protocol::kFrameSize || count == 255) {
            f[pb::More] = 255;
            break;
        }
        PutLittle(f, at, static_cast<uint32_t>(w.id), 4);
        PutText(f, at + 4, w.label, 16);
        PutLittle(f, at + 20, static_cast<uint32_t>(w.time), 4);
        PutText(f, at + 24, w.nickname, 24);
        PutLittle(f, at + 48, static_cast<uint16_t>(w.number), 2);
        PutLittle(f, at + 50, static_cast<uint32_t>(w.amount), 4);
        f[static_cast<std::size_t>(at + 54)] = static_cast<uint8_t>(w.items.size());
        int p = at + 55;
        for (const auto& [id, n] : w.items) {
            PutLittle(f, p, static_cast<uint64_t>(id), 2);
            PutLittle(f, p + 2, static_cast<uint32_t>(n), 4);
            p += 6;
        }
        // The class byte follows the last item at at + 55 + 6 * items, which is the record's final
        // byte.
        f[static_cast<std::size_t>(p)] = w.klass;
        at += RecordSize(w);
        ++count;
    }
    f[pb::RecordCount] = static_cast<uint8_t>(count);
    return f;
}

int32_t PrizeListAfter(const protocol::GameFrame& frame) { return Le32(frame, protocol::prize_list_byte::RequestId); }

protocol::GameFrame PrizePool(int64_t pool)
{
    namespace pn = protocol::prize_notice_byte;
    protocol::GameFrame f = tableserver::proto::Header(protocol::MsgPrizeNotice, 0);
    PutLittle(f, pn::Mode, 1, 2);
    PutText(f, pn::Text, std::to_string(pool), pn::TextLast - pn::Text);
    return f;
}

protocol::GameFrame HandPrize(int64_t prize, int64_t jade)
{
    namespace pn = protocol::prize_notice_byte;
    protocol::GameFrame f = tableserver::proto::Header(protocol::MsgPrizeNotice, 0);
    PutLittle(f, pn::Mode, 7, 2);
    // Example: prize 5000 and jade 12 give "0;5000;0;12". It is written from one byte past Text,
    // so the first text byte stays 0.
    const std::string text = "0;" + std::to_string(prize) + ";0;" + std::to_string(jade);
    PutText(f, pn::Text + 1, text, pn::TextLast - pn::Text - 1);
    return f;
}

} // namespace proto

} // namespace tableserver
