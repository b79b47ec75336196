/*
 * Turns the server's winner-list frames into records, files them into a nine-row list of the
 * newest wins and a three-slot list of big prizes in BetsState, and paints both onto the
 * winner-list panel. A received frame goes through DecodePrizeLists, then through
 * InsertPrizeRecord one record at a time, and is redrawn at once only while the panel is shown. A
 * click on the list button asks for newer winners with Send94 and draws what is already held. Both
 * lists count from 1 with slot 0 unused, and a record's Id orders it: the higher Id stands first.
 */
#include "rewards/prize_lists.h"

#include "rewards/context.h"
#include "match/match.h"
#include "platform/gbk.h"
#include "protocol/kinds.h"
#include "window/pictures.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTimeZone>

namespace rewards {

namespace {

namespace pb = protocol::prize_list_byte;

// A record is laid out as id 4 bytes, label 16, time 4, nickname 24, number 2, amount 4, item
// count 1 at offset 54, then its items and one class byte; with no items that comes to 56 bytes.
constexpr int kRecordFixed = 56; // bytes of a record besides its items
// Each item is a 2-byte goods id and a 4-byte count.
constexpr int kItemSize = 6;
// Rows of the winner list; its last BigPrizeCount rows show big prizes instead of winners.
constexpr int kWinRows = 9;
constexpr int kPanelBackground = 1163;
constexpr int kSortHover = 582;

// Reads four bytes with the low byte first: 01 02 00 00 gives 513.
uint32_t U32(const protocol::GameFrame& f, int at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | f[static_cast<std::size_t>(at + i)];
    return v;
}

int32_t I32(const protocol::GameFrame& f, int at) { return static_cast<int32_t>(U32(f, at)); }

// A GBK text of a record, byte by byte: a byte of 0x80 or more takes the next
// byte with it, a 0 byte ends it. With cut, a character that starts too late
// ends the text with "...".
QString TextAt(const protocol::GameFrame& f, int start, int last, int cutSingle = -1, int cutLead = -1)
{
    QByteArray bytes;
    for (int i = start; i <= last;) {
        const uint8_t b = f[static_cast<std::size_t>(i)];
        if (b == 0)
            break;
        const bool lead = b >= 0x80;
        // For the nickname (record bytes 24 to 47, cuts at 46 and 45), a single-byte character at
        // offset 46 or later, or a two-byte one at 45 or later, ends the text; 22 ASCII bytes come
        // through whole, and a 23rd turns into "...".
        if (cutSingle >= 0 && ((!lead && i >= cutSingle) || (lead && i >= cutLead)))
            return platform::gbk::Decode(bytes) + QStringLiteral("...");
        bytes.append(static_cast<char>(b));
        if (lead)
            bytes.append(static_cast<char>(f[static_cast<std::size_t>(i + 1)]));
        i += lead ? 2 : 1;
    }
    return platform::gbk::Decode(bytes);
}

void OfferBigPrize(BetsState& b, const PrizeRecord& r)
{
    // Class 255 never enters the big prizes, and neither does a record without an Id above 0.
    if (r.Class == 255 || r.Id <= 0)
        return;
    // The record goes to the first of slots 1 to 3 that is empty or holds an older record of the
    // same class; the search stops at a slot already holding this Id, and a record that fits no
    // slot is dropped.
    for (int j = 1; j <= 3; ++j) {
        PrizeRecord& big = b.BigPrizeList[static_cast<std::size_t>(j)];
        if (big.Id == r.Id)
            return;
        if (big.Id < r.Id && (big.Class == r.Class || big.Id == 0)) {
            big = r;
            return;
        }
    }
}

// Shows seconds since 1970 at the fixed offset UTC+8: 0 becomes "01-01 08:00".
QString TimeText(int32_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone(8 * 3600))
        .toString(QStringLiteral("MM-dd hh:mm"));
}

} // namespace

std::optional<PrizeListFrame> DecodePrizeLists(const protocol::GameFrame& f)
{
    // Only list kind 4 is a winner list; any other kind yields nothing.
    if (f[pb::ListKind] != 4)
        return std::nullopt;
    PrizeListFrame out;
    // Byte 255 means the server holds more winners than it sent.
    out.More = f[pb::More] == 255;
    const int count = f[pb::RecordCount];
    int at = pb::Records;
    for (int k = 0; k < count; ++k) {
        // The fixed part up to the item count, then the items and the class.
        if (at + kRecordFixed - 1 > protocol::kFrameSize - 1)
            return std::nullopt;
        const int n = f[static_cast<std::size_t>(at + 54)];
        // Two items make a 68-byte record, and the next record starts 68 bytes on.
        const int size = kRecordFixed + kItemSize * n;
        // A record that would overrun the frame drops the whole frame, including records already
        // read.
        if (at + size - 1 > protocol::kFrameSize - 1)
            return std::nullopt;
        PrizeRecord r;
        r.Id = I32(f, at);
        r.Label = TextAt(f, at + 4, at + 19);
        r.Time = I32(f, at + 20);
        r.Nickname = TextAt(f, at + 24, at + 47, at + 46, at + 45);
        // Two bytes with the low byte first, read as signed, so FF FF gives -1.
        r.Number = static_cast<int16_t>(f[static_cast<std::size_t>(at + 48)] | (f[static_cast<std::size_t>(at + 49)] << 8));
        r.Amount = I32(f, at + 50);
        r.ItemCount = static_cast<uint8_t>(n);
        // The item vectors count from 1; entry 0 holds 0 and is not an item.
        r.ItemIds.assign(static_cast<std::size_t>(n) + 1, 0);
        r.ItemCounts.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int item = 1; item <= n; ++item) {
            const int p = at + 55 + kItemSize * (item - 1);
            // Item ids are two bytes unsigned, from 0 to 65535.
            r.ItemIds[static_cast<std::size_t>(item)] =
                f[static_cast<std::size_t>(p)] | (f[static_cast<std::size_t>(p + 1)] << 8);
            r.ItemCounts[static_cast<std::size_t>(item)] = I32(f, p + 2);
        }
        r.Class = f[static_cast<std::size_t>(at + 55 + kItemSize * n)];
        out.Records.push_back(std::move(r));
        at += size;
    }
    return out;
}

void InsertPrizeRecord(BetsState& b, const PrizeRecord& record)
{
    // Ids are serial numbers above 0; anything else names no win.
    if (record.Id <= 0)
        return;
    // The candidate is whatever leaves the visible winner rows, or the record itself, and it is
    // offered to the big prizes.
    PrizeRecord candidate;
    bool filed = false;
    // Rows run newest first. The first row with a lower Id, an empty row (Id 0) included, takes
    // the record, and an equal Id means the record is already filed.
    for (int i = 1; i <= kWinRows; ++i) {
        if (b.WinList[static_cast<std::size_t>(i)].Id == record.Id) {
            filed = true;
            break;
        }
        if (b.WinList[static_cast<std::size_t>(i)].Id < record.Id) {
            // Rows below i move down one, working from the bottom up so that each row is read
            // before it is overwritten; only filled rows move, and the old row 9 falls off.
            for (int c = kWinRows; c >= i + 1; --c)
                if (b.WinList[static_cast<std::size_t>(c - 1)].Id > 0) {
                    // Row 9 - BigPrizeCount is the last row drawn as a winner, so its old record
                    // is kept. With one big prize, row 8's record moves to row 9, where big prize
                    // 1 is drawn, and that record is offered.
                    if (c == kWinRows - b.BigPrizeCount)
                        candidate = b.WinList[static_cast<std::size_t>(c)];
                    b.WinList[static_cast<std::size_t>(c)] = b.WinList[static_cast<std::size_t>(c - 1)];
                }
            b.WinList[static_cast<std::size_t>(i)] = record;
            filed = true;
            break;
        }
    }
    // When the record is not filed, all nine rows are newer, so the record itself is offered.
    if (!filed)
        candidate = record;
    OfferBigPrize(b, candidate);
    // The count is rebuilt from the filled slots, since an offer may have filled an empty one.
    b.BigPrizeCount = 0;
    for (int j = 1; j <= 3; ++j)
        if (b.BigPrizeList[static_cast<std::size_t>(j)].Id > 0)
            ++b.BigPrizeCount;
    // The record at row 10 - BigPrizeCount, the first row drawn as a big prize, is offered as
    // well.
    if (b.BigPrizeCount > 0 && !filed)
        OfferBigPrize(b, b.WinList[static_cast<std::size_t>(10 - b.BigPrizeCount)]);
}

int FindGoodsIndex(const std::vector<match::GoodsItem>& goods, int32_t goodsId)
{
    // A linear search; the first match wins.
    for (std::size_t i = 0; i < goods.size(); ++i)
        if (goods[i].id == goodsId)
            return static_cast<int>(i);
    return -1;
}

QString FormatPrizeItems(const std::vector<match::GoodsItem>& goods, int count, const std::vector<int32_t>& ids,
                         const std::vector<int32_t>& counts)
{
    QString out;
    // k starts at entry 0, the placeholder, and runs to count inclusive, never past either vector.
    for (int k = 0; k <= count && k < static_cast<int>(ids.size()) && k < static_cast<int>(counts.size()); ++k) {
        const int i = FindGoodsIndex(goods, ids[static_cast<std::size_t>(k)]);
        // An id whose first catalogue match is index 0 writes nothing. Each other match adds name,
        // count, unit and a space: name "Gem", unit "x" and count 3 give "Gem3x ".
        if (i > 0) {
            const match::GoodsItem& g = goods[static_cast<std::size_t>(i)];
            out += g.na + QString::number(counts[static_cast<std::size_t>(k)]) + g.un + QLatin1Char(' ');
        }
    }
    return out;
}

std::vector<PrizeRow> PrizeListRows(const Context& c)
{
    const BetsState& b = c.rewards.Bets;
    const auto& colors = c.match.SortPlaceColors;
    std::vector<PrizeRow> rows;
    // Rows stop at the first empty winner row, so big prizes show only in rows that winners fill.
    for (int row = 1; row <= kWinRows; ++row) {
        if (b.WinList[static_cast<std::size_t>(row)].Id < 1)
            break;
        // With BigPrizeCount 2, rows 8 and 9 show big prizes 1 and 2 in place of winners 8 and 9.
        const PrizeRecord& r = b.BigPrizeCount + row > kWinRows
                                   ? b.BigPrizeList[static_cast<std::size_t>(b.BigPrizeCount + row - kWinRows)]
                                   : b.WinList[static_cast<std::size_t>(row)];
        PrizeRow out;
        // Rows 1 to 3 take their own place colours; rows 4 onward share the fourth.
        out.Color = colors[static_cast<std::size_t>(std::min(row - 1, 3))];
        out.Texts = {TimeText(r.Time), r.Nickname, r.Label, QString::number(r.Amount),
                     FormatPrizeItems(c.match.tables.GoodsInfo, r.ItemCount, r.ItemIds, r.ItemCounts),
                     QString::number(r.Number)};
        rows.push_back(std::move(out));
    }
    return rows;
}

void DrawPrizeList(Context& c)
{
    BetsState& b = c.rewards.Bets;
    platform::PictureBox* box = b.Pic_prizesort;
    if (!box)
        return;
    QImage canvas(box->size(), QImage::Format_ARGB32_Premultiplied);
    // The fill shows when the background picture cannot be loaded.
    canvas.fill(QColor(40, 24, 12));
    QPainter p(&canvas);
    const platform::Picture back = window::LoadGifPicture(kPanelBackground, QStringLiteral("GIF"));
    if (!back.isNull())
        p.drawImage(canvas.rect(), back.image);
    // The panel takes the table's scale, so the list drawn on it does too:
    // columns, rows and text. Unscaled, the small table's panel showed the
    // goods column cut and the count column not at all.
    p.scale(c.game.ScaleX, c.game.ScaleY);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    p.setFont(font);
    const QFontMetrics metrics(font);
    std::array<float, 6> centres{};
    // PrizeListLeft is the first column's centre, and each later centre lies one column width
    // further on: left 50 with widths 100 and 80 puts centres at 50, 150 and 230.
    centres[0] = b.PrizeListLeft;
    for (int k = 1; k < 6; ++k)
        centres[static_cast<std::size_t>(k)] =
            centres[static_cast<std::size_t>(k - 1)] + b.PrizeListColWidths[static_cast<std::size_t>(k - 1)];
    const std::vector<PrizeRow> rows = PrizeListRows(c);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        // Row 1 stands two row heights below PrizeListTop, with a 28-pixel line centred in its row
        // plus 3: height 30 and top 10 give 10 + 60 + 1 + 3 = 74.
        const float y = b.PrizeListRowHeight * (row + 1) + b.PrizeListTop + (b.PrizeListRowHeight - 28) / 2.0f + 3;
        p.setPen(platform::ColorFromBgr(static_cast<int32_t>(rows[i].Color)));
        for (std::size_t k = 0; k < 6; ++k) {
            const QString& text = rows[i].Texts[k];
            const int x = static_cast<int>(centres[k] - metrics.horizontalAdvance(text) / 2);
            // y is the top of the line, while drawText takes the baseline, so the ascent is added
            // and each text is centred on its column.
            p.drawText(x, static_cast<int>(y) + metrics.ascent(), text);
        }
    }
    p.end();
    platform::Picture picture;
    picture.image = canvas;
    box->SetPicture(picture);
    box->update();
}

void OnPrizeListMsg(Context& c, const protocol::GameFrame& frame)
{
    const std::optional<PrizeListFrame> list = DecodePrizeLists(frame);
    if (!list)
        return;
    BetsState& b = c.rewards.Bets;
    // The flag makes the next opening of the panel ask again from the newest row.
    if (list->More)
        b.PrizeListFlag = -1;
    // Records are filed in the order received; each insertion finds its own row by Id.
    for (const PrizeRecord& r : list->Records)
        InsertPrizeRecord(b, r);
    // A hidden panel is drawn on its next opening instead.
    if (b.Pic_prizesort && b.Pic_prizesort->isVisible())
        DrawPrizeList(c);
}

void Send94(Context& c, int32_t newestId)
{
    protocol::GameFrame frame{};
    frame[protocol::frame_byte::Kind] = protocol::CmdPrizeLists;
    for (int i = 0; i < 4; ++i)
        frame[static_cast<std::size_t>(pb::RequestId + i)] = static_cast<uint8_t>(static_cast<uint32_t>(newestId) >> (8 * i));
    match::QueueMatchFrame(c, frame);
}

void bt_prizesort_Click(Context& c)
{
    BetsState& b = c.rewards.Bets;
    if (!b.Pic_prizesort)
        return;
    if (b.Pic_prizesort->isVisible()) {
        b.Pic_prizesort->hide();
        return;
    }
    // The first opening asks for all winners. Later openings ask only for winners newer than row
    // 1, and only when the server said more were waiting or the list is still empty.
    if (b.PrizeListFirstOpen) {
        Send94(c, 0);
        b.PrizeListFirstOpen = 0;
    } else if (b.PrizeListFlag || b.WinList[1].Id == 0) {
        Send94(c, b.WinList[1].Id);
    }
    // The panel draws at once from what is held; a reply that arrives while it is shown redraws it
    // through OnPrizeListMsg.
    b.PrizeListFlag = 0;
    DrawPrizeList(c);
    b.Pic_prizesort->show();
    b.Pic_prizesort->raise();
}

void bt_prizesort_MouseMove(Context& c)
{
    BetsState& b = c.rewards.Bets;
    // Tag "1" marks the hover picture as loaded, so repeated moves load it only once; the table's
    // mouse move puts the normal picture back.
    if (b.bt_prizesort.Tag.toInt() == 1)
        return;
    b.bt_prizesort.Tag = QStringLiteral("1");
    window::LoadGifResource(kSortHover, QStringLiteral("GIF"), b.bt_prizesort);
}

} // namespace rewards
