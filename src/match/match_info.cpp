/*
 * Reads the match-info XML document into three tables (goods, chip limits and match types) and
 * builds each match type's fee text and prize rows. MatchDocumentReader::State hands the bytes to
 * a QXmlStreamReader a piece at a time, decoding GBK itself or through a QStringDecoder, and Take
 * keeps only each section's attributes and the first element of each numbered entry. Step pulls
 * tokens and feeds more bytes until an outcome is set. Finish then turns the kept attributes into
 * tables, and a Malformed or PastCap throw leaves every table but the match types untouched.
 * GetAllMatch runs Step in slices from the event loop through a shared MatchDocumentRead held in
 * c.match.DocumentRead, and a slice stops once that pointer no longer names its read.
 */
#include "match/match_info.h"

#include "match/context.h"
#include "core/numeric.h"
#include "match/match.h"
#include "platform/gbk.h"
#include "platform/log_text.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QXmlStreamReader>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace match {

// Ids 1 to 8 come from the fixed switch, and ids 9 to 20 are shifted by 846 (9 gives 855, 20 gives
// 866). Any other id, including 0 and negatives, gets 786.
int16_t GoodsPicId(int32_t goodsId)
{
    switch (goodsId) {
    case 1: return 568;
    case 2: return 569;
    case 3: return 567;
    case 4: return 576;
    case 5: return 577;
    case 6: return 578;
    case 7: return 570;
    case 8: return 571;
    default: break;
    }
    if (goodsId >= 9 && goodsId <= 20)
        return static_cast<int16_t>(goodsId + 846);
    return 786;
}

namespace {

// A document past a cap met while its texts are built.
struct PastCap : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The work of building the fee texts and prize rows of one document: the
// items of its strings and the characters of its texts, each up to its cap
// when `capped`.
class TextWork {
public:
    // ReadTypes shares one capped TextWork across all match types of a document, so both counts
    // are totals for the document. The public Build* calls use an uncapped one.
    explicit TextWork(bool capped) : capped(capped) {}

    // `count` more items, before their string is split.
    void Items(qsizetype count)
    {
        // Callers count the items before the string is split, so the cap throws before the pieces
        // are made.
        items += count;
        if (capped && items > kMaxFeeAndPrizeItems)
            throw PastCap(QStringLiteral("more than %1 fee and prize items").arg(kMaxFeeAndPrizeItems).toStdString());
    }

    // `count` more characters, before they are appended.
    void Chars(qsizetype count)
    {
        chars += count;
        if (capped && chars > kMaxFeeAndPrizeChars)
            throw PastCap(QStringLiteral("fee and prize texts longer than %1 characters")
                              .arg(kMaxFeeAndPrizeChars)
                              .toStdString());
    }

private:
    bool capped;
    qsizetype items = 0;
    qsizetype chars = 0;
};

// The goods of a catalogue by id: the first entry (from 1) of each id, so a
// look-up finds what a scan from entry 1 finds, without scanning.
class GoodsIndex {
public:
    // The index holds a reference to `goods`, so that vector must outlive it. Entry 0 is the empty
    // placeholder and is skipped. emplace never overwrites, so if entries 2 and 5 both have id 7,
    // Find(7) gives entry 2.
    explicit GoodsIndex(const std::vector<GoodsItem>& goods) : goods(goods)
    {
        first.reserve(goods.size());
        for (std::size_t i = 1; i < goods.size(); ++i)
            first.emplace(goods[i].id, i); // keeps an earlier entry of the same id
    }

    // The entry whose id equals `id` (a number read from a text), if any.
    const GoodsItem* Find(double id) const
    {
        // The negated range test also rejects NaN, and it runs before the cast because converting
        // an out-of-range double to int32_t is undefined.
        if (!(id >= std::numeric_limits<int32_t>::min() && id <= std::numeric_limits<int32_t>::max()))
            return nullptr;
        const auto whole = static_cast<int32_t>(id);
        // A number that is not whole, such as 3.5, finds nothing instead of being truncated to 3.
        if (static_cast<double>(whole) != id)
            return nullptr;
        const auto it = first.find(whole);
        return it == first.end() ? nullptr : &goods[it->second];
    }

private:
    const std::vector<GoodsItem>& goods;
    std::unordered_map<int32_t, std::size_t> first;
};

// Splits `ex` on ';' into kind:amount parts. Kind "g" gives the amount with the gold word, a goods
// id gives the amount with that goods' name, and the parts are joined with '+'. For "g:500;15:1",
// with goods 15 in the catalogue, the text is "500金币+1" followed by its name. The item count is
// the number of ';' plus one.
QString FeeText(const QString& ex, const GoodsIndex& goods, TextWork& work)
{
    work.Items(ex.count(QLatin1Char(';')) + 1);
    QString fee;
    bool first = true;
    for (const QString& rawPart : ex.split(QLatin1Char(';'))) {
        const QString part = rawPart.trimmed();
        // An empty part or one without exactly one ':' ends the text, so the parts after it are
        // dropped. A part naming unknown goods is only skipped.
        if (part.isEmpty())
            break;
        const QStringList pieces = part.split(QLatin1Char(':'));
        if (pieces.size() != 2)
            break;
        const QString& kind = pieces[0];
        const QString& amount = pieces[1];
        QString add;
        if (kind == QLatin1String("g")) {
            add = amount + QStringLiteral("金币");
        } else if (const GoodsItem* g = goods.Find(core::LeadingNumber(kind))) {
            add = amount + g->na;
        } else {
            continue;
        }
        // Each part after the first counts one more character for its '+' separator.
        work.Chars(add.size() + (first ? 0 : 1));
        if (!first)
            fee += QLatin1Char('+');
        fee += add;
        first = false;
    }
    return fee;
}

// Rows are split on '|' and columns on ';'. Column 0 is the place and the later columns are
// kind:amount items. Kind 1 is the jade reward, and its amount is also kept in `jade`. In
// "1;g:1000|2;g:500;1:2" the second row's prize ends with the jade text and its jade is "2".
PrizeTable PrizeRows(const QString& pz, const GoodsIndex& goods, TextWork& work)
{
    if (pz.isEmpty())
        return {};
    // The items of every row are counted here, including rows that the kMaxPrizeRows trim then
    // drops.
    work.Items(pz.count(QLatin1Char(';')) + pz.count(QLatin1Char('|')) + 1);
    QStringList rows = pz.split(QLatin1Char('|'));
    if (rows.size() > kMaxPrizeRows)
        rows = rows.mid(0, kMaxPrizeRows);
    // The table is sized before parsing, so a break leaves this row and all later rows with empty
    // place and prize.
    PrizeTable table(static_cast<std::size_t>(rows.size()));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QString row = rows[r].trimmed();
        if (row.isEmpty())
            break;
        const QStringList columns = row.split(QLatin1Char(';'));
        if (columns.size() < 2 || columns[0].isEmpty())
            break;
        PrizeRow& out = table[static_cast<std::size_t>(r)];
        out.place = QStringLiteral("第") + columns[0] + QStringLiteral("名");
        work.Chars(out.place.size());
        // A row whose first prize column is empty keeps its place text and ends the table.
        if (columns[1].isEmpty())
            break;
        bool first = true;
        for (qsizetype k = 1; k < columns.size(); ++k) {
            const QStringList pieces = columns[k].split(QLatin1Char(':'));
            if (pieces.size() != 2)
                break;
            const QString& kind = pieces[0];
            const QString& amount = pieces[1];
            // An item whose amount is not above zero, such as "g:0", is left out.
            if (core::LeadingNumber(amount) <= 0)
                continue;
            QString add;
            if (kind == QLatin1String("g")) {
                add = amount + QStringLiteral("金币");
            } else if (core::LeadingNumber(kind) == 1.0) {
                add = QStringLiteral("翡翠奖励×") + amount;
                out.jade = amount;
            } else if (const GoodsItem* g = goods.Find(core::LeadingNumber(kind))) {
                add = amount + g->un + g->na;
            } else {
                continue;
            }
            work.Chars(add.size() + (first ? 0 : 1));
            if (!first)
                out.prize += QLatin1Char('+');
            out.prize += add;
            first = false;
        }
    }
    return table;
}

} // namespace

QString BuildFeeText(const QString& ex, const std::vector<GoodsItem>& goods)
{
    TextWork work(false);
    return FeeText(ex, GoodsIndex(goods), work);
}

PrizeTable BuildPrizeRows(const QString& pz, const std::vector<GoodsItem>& goods)
{
    TextWork work(false);
    return PrizeRows(pz, GoodsIndex(goods), work);
}

namespace {

// A document that breaks the format.
struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An element the reader kept: its name (for messages) and its attributes.
struct Kept {
    QString name;
    QXmlStreamAttributes attrs;
};

// One of the three sections as the reader met it: its own attributes and
// the first element of each entry name in it (the prefix and an index from
// 1 to kMaxDocumentEntries, without leading zeros).
struct Section {
    bool present = false;
    Kept self;
    std::map<int, Kept> entries;
};

// A missing attribute throws Malformed naming the element and the attribute. One that is present
// but empty returns an empty string.
QString Attr(const Kept& e, const QString& name)
{
    if (!e.attrs.hasAttribute(name))
        throw Malformed(QStringLiteral("%1 has no %2").arg(e.name, name).toStdString());
    return e.attrs.value(name).toString();
}

// A number that core::CLng cannot take becomes a Malformed document instead of a numeric fault.
int32_t Lenient32(const Kept& e, const QString& name)
{
    try {
        return core::CLng(core::LeadingNumber(Attr(e, name)));
    } catch (const core::NumericFault&) {
        throw Malformed(QStringLiteral("%1 %2 out of range").arg(e.name, name).toStdString());
    }
}

int16_t Lenient16(const Kept& e, const QString& name)
{
    try {
        return core::CInt(core::LeadingNumber(Attr(e, name)));
    } catch (const core::NumericFault&) {
        throw Malformed(QStringLiteral("%1 %2 out of range").arg(e.name, name).toStdString());
    }
}

// The whole text must be a number.
int16_t Strict16(const Kept& e, const QString& name)
{
    // Accepts an optional sign followed by digits with an optional fraction, or by a bare
    // fraction: "12", "-3." and ".5" pass, while "", "1e3" and "12abc" fail.
    static const QRegularExpression kWhole(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString text = Attr(e, name).trimmed();
    if (!kWhole.match(text).hasMatch())
        throw Malformed(QStringLiteral("%1 %2 is not a number").arg(e.name, name).toStdString());
    try {
        return core::CInt(text.toDouble());
    } catch (const core::NumericFault&) {
        throw Malformed(QStringLiteral("%1 %2 out of range").arg(e.name, name).toStdString());
    }
}

// Reads the section's "n" attribute. Zero is allowed and yields a table of only the empty entry 0.
// Values below 0 or above 1000 throw.
int Count(const Section& section)
{
    const int16_t n = Lenient16(section.self, QStringLiteral("n"));
    if (n < 0 || n > kMaxDocumentEntries)
        throw Malformed(QStringLiteral("%1 announces %2 entries").arg(section.self.name).arg(n).toStdString());
    return n;
}

const Kept* Child(const Section& section, int i)
{
    const auto it = section.entries.find(i);
    return it == section.entries.end() ? nullptr : &it->second;
}

// Goods and match types need every index from 1 to n. Chip limits use Child instead and tolerate
// gaps.
const Kept& RequiredChild(const Section& section, const QString& letter, int i)
{
    const Kept* e = Child(section, i);
    if (!e)
        throw Malformed(QStringLiteral("%1 lacks %2%3").arg(section.self.name, letter).arg(i).toStdString());
    return *e;
}

// "sid" is read only to require that it is present and fits 16 bits. Panel mode 2 takes the price
// from "pricenorth".
std::vector<GoodsItem> ReadGoods(const Section& section, int16_t panelMode)
{
    const int n = Count(section);
    std::vector<GoodsItem> goods(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        const Kept& e = RequiredChild(section, QStringLiteral("g"), i);
        GoodsItem& g = goods[static_cast<std::size_t>(i)];
        g.id = Lenient32(e, QStringLiteral("id"));
        g.na = Attr(e, QStringLiteral("na"));
        g.des = Attr(e, QStringLiteral("des"));
        g.un = Attr(e, QStringLiteral("un"));
        Lenient16(e, QStringLiteral("sid")); // must be there and fit; not kept
        g.price = Lenient32(e, panelMode == 2 ? QStringLiteral("pricenorth") : QStringLiteral("price"));
        g.PicId = GoodsPicId(g.id);
    }
    return goods;
}

// An index without an entry keeps an empty key and a max of 0.
std::vector<ChipLimit> ReadChips(const Section& section)
{
    const int n = Count(section);
    std::vector<ChipLimit> chips(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        const Kept* e = Child(section, i);
        if (!e)
            continue; // a missing entry stays empty
        chips[static_cast<std::size_t>(i)].key = Attr(*e, QStringLiteral("id"));
        chips[static_cast<std::size_t>(i)].max = Lenient32(*e, QStringLiteral("num"));
    }
    return chips;
}

// The goods index comes from `goods`. Finish passes the goods just read, or the previous goods
// table when the document has no item section.
std::vector<MatchType> ReadTypes(const Section& section, const std::vector<GoodsItem>& goods)
{
    const int n = Count(section);
    const GoodsIndex index(goods);
    TextWork work(true);
    std::vector<MatchType> types(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        const Kept& e = RequiredChild(section, QStringLiteral("m"), i);
        MatchType& t = types[static_cast<std::size_t>(i)];
        t.id = Lenient32(e, QStringLiteral("id"));
        t.na = Attr(e, QStringLiteral("na"));
        t.rm = Attr(e, QStringLiteral("rm"));
        t.mtype = Strict16(e, QStringLiteral("mtype"));
        t.ex = Attr(e, QStringLiteral("ex"));
        t.FeeText = FeeText(t.ex, index, work);
        t.ut = Lenient32(e, QStringLiteral("ut"));
        t.utl = Lenient32(e, QStringLiteral("utl"));
        t.des = Attr(e, QStringLiteral("des"));
        t.rl = Attr(e, QStringLiteral("rl"));
        t.pz = Attr(e, QStringLiteral("pz"));
        // An empty pz makes the whole document Malformed, so a loaded match type always has at
        // least one prize row.
        if (t.pz.isEmpty())
            throw Malformed(QStringLiteral("%1 has an empty pz").arg(e.name).toStdString());
        t.PrizeRows = PrizeRows(t.pz, index, work);
    }
    return types;
}

// The encoding the XML declaration names, lower case; "" without one.
QByteArray DeclaredEncoding(const QByteArray& xml)
{
    // Only the first 200 bytes are searched, read as Latin-1, and the name must be quoted.
    static const QRegularExpression kDecl(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QRegularExpressionMatch m = kDecl.match(QString::fromLatin1(xml.left(200)));
    return m.hasMatch() ? m.captured(1).toLower().toLatin1() : QByteArray();
}

bool IsGbkName(const QByteArray& encoding)
{
    return encoding == "gbk" || encoding == "gb2312" || encoding == "gb18030" || encoding == "cp936" ||
           encoding == "x-gbk";
}

// The three sections in the order they are read, with their entries' prefix.
constexpr int kSections = 3;
const QString& SectionName(int k)
{
    static const QString kNames[kSections] = {QStringLiteral("item"), QStringLiteral("room_chip"),
                                              QStringLiteral("matchinfo")};
    return kNames[k];
}
const QString& EntryPrefix(int k)
{
    static const QString kPrefixes[kSections] = {QStringLiteral("g"), QStringLiteral("roomchipnum"),
                                                 QStringLiteral("m")};
    return kPrefixes[k];
}

// The index of an entry name: the prefix and 1 to kMaxDocumentEntries in
// decimal without leading zeros; 0 for any other name.
int EntryIndex(QStringView name, const QString& prefix)
{
    // Examples: "m7" gives 7, while "m07", "m1001", "m" and "m7x" give 0. The four-digit limit
    // keeps `i` small before the range test.
    if (!name.startsWith(prefix))
        return 0;
    const QStringView digits = name.mid(prefix.size());
    if (digits.isEmpty() || digits.size() > 4 || digits.front() == u'0')
        return 0;
    int i = 0;
    for (QChar ch : digits) {
        if (ch < u'0' || ch > u'9')
            return 0;
        i = i * 10 + (ch.unicode() - u'0');
    }
    return i <= kMaxDocumentEntries ? i : 0;
}

// Bytes handed to the XML reader at a time.
constexpr qsizetype kFeedBytes = 4096;

} // namespace

// Persists between Step calls. `fedChars` minus `tokenEnd` measures how much of an unfinished
// token the reader already holds.
struct MatchDocumentReader::State {
    enum class Outcome { Reading, WellFormed, NotWellFormed, Refused };

    QByteArray xml;
    int16_t panelMode = 0;
    bool gbk = false;
    QStringDecoder decoder; // for documents in another encoding than GBK
    qsizetype bytePos = 0;
    qsizetype fedChars = 0;  // characters handed to the reader
    qsizetype tokenEnd = 0;  // where the reader's last token ended
    QXmlStreamReader reader;
    int depth = 0;
    bool rootClosed = false;
    Section sections[kSections];
    int current = -1; // the section whose entries are being read
    Outcome outcome = Outcome::Reading;
    QString why; // what ended the reading early

    void End(Outcome o, const QString& what)
    {
        outcome = o;
        why = what;
    }

    // Hands the reader the next piece of the document, cut at a character's
    // end; false when nothing is left.
    bool Feed()
    {
        if (bytePos >= xml.size())
            return false;
        QString text;
        qsizetype used = 0;
        // CutBytes is expected to end the piece on a whole GBK character, so no character is split
        // between feeds. QStringDecoder keeps its own state across decode calls for the other
        // encodings.
        if (gbk) {
            QByteArray piece = platform::gbk::CutBytes(xml.mid(bytePos, kFeedBytes + 1), static_cast<int>(kFeedBytes));
            if (piece.isEmpty())
                piece = xml.mid(bytePos); // a lead byte without its trail ends the document
            used = piece.size();
            text = platform::gbk::Decode(piece);
        } else {
            const QByteArray piece = xml.mid(bytePos, kFeedBytes);
            used = piece.size();
            text = decoder.decode(piece);
        }
        bytePos += used;
        fedChars += text.size();
        reader.addData(text);
        return true;
    }

    void Take(QXmlStreamReader::TokenType token)
    {
        switch (token) {
        case QXmlStreamReader::StartElement: {
            // Depth is checked before anything is kept, so an over-deep element is never recorded.
            if (++depth > kMaxDocumentDepth) {
                End(Outcome::Refused, QStringLiteral("elements nested deeper than %1 levels").arg(kMaxDocumentDepth));
                return;
            }
            const QStringView name = reader.qualifiedName();
            // Depth 1 is the root, whatever its name. At depth 2, an unknown name or a section met
            // a second time sets `current` to -1, so its children are ignored.
            if (depth == 2) {
                current = -1;
                for (int k = 0; k < kSections; ++k) {
                    if (name == SectionName(k) && !sections[k].present) {
                        sections[k].present = true;
                        sections[k].self = Kept{name.toString(), reader.attributes()};
                        current = k;
                    }
                }
            } else if (depth == 3 && current >= 0) {
                Section& section = sections[current];
                const int i = EntryIndex(name, EntryPrefix(current));
                // Only the first element with a given index is kept, and later duplicates are
                // ignored.
                if (i > 0 && section.entries.find(i) == section.entries.end())
                    section.entries.emplace(i, Kept{name.toString(), reader.attributes()});
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Closing any depth-2 element stops the collection of entries.
            if (depth == 2)
                current = -1;
            if (--depth == 0)
                rootClosed = true;
            break;
        case QXmlStreamReader::DTD:
            // A real document declares nothing; a DTD only serves entity tricks.
            End(Outcome::Refused, QStringLiteral("a document type declaration"));
            break;
        case QXmlStreamReader::EndDocument: End(Outcome::WellFormed, QString()); break;
        default: break;
        }
    }
};

// An oversized document is refused before any decoding. A byte order mark or the '<' pattern wins
// first, then a declared GBK name, then any other declared name, and UTF-8 last.
MatchDocumentReader::MatchDocumentReader(QByteArray xml, int16_t panelMode) : d(std::make_unique<State>())
{
    State& s = *d;
    s.panelMode = panelMode;
    s.reader.setNamespaceProcessing(false);
    if (xml.size() > kMaxDocumentBytes) {
        s.End(State::Outcome::Refused, QStringLiteral("%1 bytes").arg(xml.size()));
        return;
    }
    const QByteArray declared = DeclaredEncoding(xml);
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(xml, u'<');
    if (!marked && IsGbkName(declared)) {
        s.gbk = true;
        // GBK text ends at its first zero byte.
        const qsizetype nul = xml.indexOf('\0');
        if (nul >= 0)
            xml.truncate(nul);
    } else if (marked) {
        s.decoder = QStringDecoder(*marked);
    } else if (!declared.isEmpty()) {
        s.decoder = QStringDecoder(declared.constData());
    } else {
        s.decoder = QStringDecoder(QStringConverter::Utf8);
    }
    // An unknown declared name leaves the decoder invalid. The outcome is set at once, so Step
    // reads nothing.
    if (!s.gbk && !s.decoder.isValid())
        s.End(State::Outcome::NotWellFormed, QStringLiteral("unknown encoding %1").arg(QString::fromLatin1(declared)));
    s.xml = std::move(xml);
}

MatchDocumentReader::~MatchDocumentReader() = default;

// `fed` counts the characters supplied during this call. The result is false only when that budget
// is spent while the reader still needs data. With ASCII pieces of 4096 characters, the default
// budget gives two feeds per Step.
bool MatchDocumentReader::Step(qsizetype chars)
{
    State& s = *d;
    qsizetype fed = 0;
    while (s.outcome == State::Outcome::Reading) {
        const QXmlStreamReader::TokenType token = s.reader.readNext();
        if (!s.reader.hasError()) {
            const qsizetype end = s.reader.characterOffset();
            // A single token longer than kMaxMarkupChars, measured from the end of the previous
            // one, refuses the document.
            if (end - s.tokenEnd > kMaxMarkupChars) {
                s.End(State::Outcome::Refused, QStringLiteral("markup longer than %1 characters").arg(kMaxMarkupChars));
                break;
            }
            s.tokenEnd = end;
            s.Take(token);
            continue;
        }
        if (s.reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            s.End(State::Outcome::NotWellFormed, s.reader.errorString());
            break;
        }
        // The reader needs more of the document to finish its token.
        if (s.fedChars - s.tokenEnd > kMaxMarkupChars) {
            s.End(State::Outcome::Refused, QStringLiteral("markup longer than %1 characters").arg(kMaxMarkupChars));
            break;
        }
        if (fed >= chars)
            return false;
        const qsizetype before = s.fedChars;
        // Once the bytes run out, the document is well-formed only if its root element was closed.
        if (!s.Feed()) {
            if (s.rootClosed)
                s.End(State::Outcome::WellFormed, QString());
            else
                s.End(State::Outcome::NotWellFormed, QStringLiteral("the document ends early"));
            break;
        }
        // A feed that decodes to no characters still counts one, so the budget is spent and the
        // call ends.
        fed += std::max<qsizetype>(1, s.fedChars - before);
    }
    return true;
}

// The match types are emptied before any outcome is decided. The other tables change through the
// copy `read`, which replaces `tables` only when no section throws.
DocumentResult MatchDocumentReader::Finish(MatchTables& tables) const
{
    const State& s = *d;
    tables.MatchTypes.assign(1, MatchType{});
    switch (s.outcome) {
    case State::Outcome::Refused:
        qWarning("match-info document refused: %s", platform::LogText(s.why).constData());
        return DocumentResult::Refused;
    // A reader that never finished counts as NoMatches.
    case State::Outcome::Reading:
    case State::Outcome::NotWellFormed: return DocumentResult::NoMatches;
    case State::Outcome::WellFormed: break;
    }
    MatchTables read = tables;
    try {
        if (s.sections[0].present)
            read.GoodsInfo = ReadGoods(s.sections[0], s.panelMode);
        if (s.sections[1].present)
            read.ChipLimits = ReadChips(s.sections[1]);
        if (s.sections[2].present)
            read.MatchTypes = ReadTypes(s.sections[2], read.GoodsInfo);
    } catch (const Malformed& e) {
        qWarning("match-info document refused: %s", platform::LogText(e.what()).constData());
        return DocumentResult::Malformed;
    } catch (const PastCap& e) {
        qWarning("match-info document refused: %s", platform::LogText(e.what()).constData());
        return DocumentResult::Refused;
    }
    tables = std::move(read);
    // CountOf leaves out entry 0, so a matchinfo section announcing 0 types gives NoMatches.
    return CountOf(tables.MatchTypes) > 0 ? DocumentResult::Loaded : DocumentResult::NoMatches;
}

// The Step budget equals the byte cap, so the loop usually ends after one call.
DocumentResult ReadMatchDocument(const QByteArray& xml, int16_t panelMode, MatchTables& tables)
{
    MatchDocumentReader reader(xml, panelMode);
    while (!reader.Step(kMaxDocumentBytes)) {
    }
    return reader.Finish(tables);
}

// The pending slice's timer uses `slices` as its context. That object dies with the read, so
// dropping the last owner also cancels the queued slice.
class MatchDocumentRead {
public:
    MatchDocumentRead(const QByteArray& xml, int16_t panelMode, DocumentDone done)
        : reader(xml, panelMode), done(std::move(done))
    {
    }
    MatchDocumentReader reader;
    DocumentDone done;
    // The context of the next slice: a dropped read's slice never runs.
    QObject slices;
};

namespace {

void ReadSlice(Context& c, const std::shared_ptr<MatchDocumentRead>& read)
{
    // A read that GetAllMatch has replaced, or that was dropped, stops here even if its slice
    // still runs.
    if (c.match.DocumentRead != read)
        return; // dropped
    if (!read->reader.Step()) {
        // The rest after the events that are waiting.
        const std::weak_ptr<MatchDocumentRead> weak = read;
        // The lambda holds only a weak pointer, so the queued slice never keeps a dropped read
        // alive. It captures `c` by reference, so the Context must outlive the read.
        QTimer::singleShot(0, &read->slices, [&c, weak] {
            if (const std::shared_ptr<MatchDocumentRead> r = weak.lock())
                ReadSlice(c, r);
        });
        return;
    }
    // The pointer is cleared before `done` runs, so `done` may start a new GetAllMatch. The
    // parameter keeps this read alive meanwhile.
    c.match.DocumentRead.reset();
    read->done(c, read->reader);
}

} // namespace

// Replacing DocumentRead drops the previous read, so its `done` never runs. The first slice runs
// before this returns.
void GetAllMatch(Context& c, const QByteArray& xml, DocumentDone done)
{
    c.match.tables.MatchTypes.assign(1, MatchType{});
    auto read = std::make_shared<MatchDocumentRead>(xml, c.match.MatchPanelMode, std::move(done));
    c.match.DocumentRead = read;
    ReadSlice(c, read);
}

// If no slice callback holds the read, resetting destroys it and with it any queued timer.
void DropMatchDocumentRead(Context& c) { c.match.DocumentRead.reset(); }

bool MatchDocumentReading(const Context& c) { return c.match.DocumentRead != nullptr; }

} // namespace match
