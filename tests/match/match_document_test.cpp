// The match-info document: goods, room chip limits and match types read from
// GBK XML; fee texts and prize rows built from their strings; broken
// documents and documents past the caps empty the match types only.
#include "match/match_info.h"

#include "platform/gbk.h"
#include "rewards/chip_panel.h"
#include "support/cpu_clock.h"
#include "wallet.h"

#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>

using namespace match;

namespace {

// Puts a declaration naming GBK before the body and encodes the whole text in GBK, so the reader
// must decode by the declared encoding.
QByteArray Gbk(const QString& body)
{
    return platform::gbk::Encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>\n") + body);
}

// A worked example: two goods, two chip limits, one weekly match.
const QString kWorked = QStringLiteral(
    "<info>"
    "<item n=\"2\">"
    "<g1 id=\"1\" na=\"翡翠\" des=\"绿色的玉\" un=\"块\" sid=\"3\" price=\"100\" pricenorth=\"90\"/>"
    "<g2 id=\"15\" na=\"香烟\" des=\"一包烟\" un=\"包\" sid=\"4\" price=\"20\" pricenorth=\"18\"/>"
    "</item>"
    "<room_chip n=\"2\">"
    "<roomchipnum1 id=\"1\" num=\"500\"/>"
    "<roomchipnum2 id=\"other\" num=\"2000\"/>"
    "</room_chip>"
    "<matchinfo n=\"1\">"
    "<m1 id=\"7\" na=\"周赛\" rm=\"每周六开赛\" mtype=\"2\" ex=\"g:500;15:1\" ut=\"64\" utl=\"8\" des=\"周末的比赛\" "
    "rl=\"打满八局\" pz=\"1;g:1000|2;g:500;1:2\"/>"
    "</matchinfo>"
    "</info>");

// Reads the body into new tables with the given price mode; a result other than Loaded is recorded
// as a test failure, but the tables are returned anyway.
MatchTables Loaded(const QString& body, int16_t mode = 0)
{
    MatchTables t;
    EXPECT_EQ(ReadMatchDocument(Gbk(body), mode, t), DocumentResult::Loaded);
    return t;
}

} // namespace

TEST(MatchDocument, TheWorkedDocumentFillsEveryField)
{
    const MatchTables t = Loaded(kWorked);

    ASSERT_EQ(CountOf(t.GoodsInfo), 2);
    // Entries sit at the index their element name carries, g1 at 1 and g2 at 2, while slot 0 keeps
    // a default entry that CountOf leaves out.
    EXPECT_EQ(t.GoodsInfo[0].id, 0);
    const GoodsItem& jade = t.GoodsInfo[1];
    EXPECT_EQ(jade.id, 1);
    EXPECT_EQ(jade.na, QStringLiteral("翡翠"));
    EXPECT_EQ(jade.des, QStringLiteral("绿色的玉"));
    EXPECT_EQ(jade.un, QStringLiteral("块"));
    EXPECT_EQ(jade.price, 100);
    // The picture follows the goods id, not the sid: id 1 gives 568 and id 15 gives 861, as in the
    // GoodsPicId cases below.
    EXPECT_EQ(jade.PicId, 568);
    const GoodsItem& smokes = t.GoodsInfo[2];
    EXPECT_EQ(smokes.id, 15);
    EXPECT_EQ(smokes.na, QStringLiteral("香烟"));
    EXPECT_EQ(smokes.un, QStringLiteral("包"));
    EXPECT_EQ(smokes.price, 20);
    EXPECT_EQ(smokes.PicId, 861);

    ASSERT_EQ(CountOf(t.ChipLimits), 2);
    // Chip-limit ids stay text, so a key such as other is kept as written.
    EXPECT_EQ(t.ChipLimits[1].key, QStringLiteral("1"));
    EXPECT_EQ(t.ChipLimits[1].max, 500);
    EXPECT_EQ(t.ChipLimits[2].key, QStringLiteral("other"));
    EXPECT_EQ(t.ChipLimits[2].max, 2000);

    ASSERT_EQ(CountOf(t.MatchTypes), 1);
    const MatchType& m = t.MatchTypes[1];
    EXPECT_EQ(m.id, 7);
    EXPECT_EQ(m.na, QStringLiteral("周赛"));
    EXPECT_EQ(m.rm, QStringLiteral("每周六开赛"));
    EXPECT_EQ(m.mtype, 2);
    EXPECT_EQ(m.ex, QStringLiteral("g:500;15:1"));
    // g:500 becomes 500金币 and 15:1 names goods id 15 by its name alone, 1香烟; the parts are joined
    // with a plus sign.
    EXPECT_EQ(m.FeeText, QStringLiteral("500金币+1香烟"));
    EXPECT_EQ(m.utl, 8);
    EXPECT_EQ(m.ut, 64);
    EXPECT_EQ(m.des, QStringLiteral("周末的比赛"));
    EXPECT_EQ(m.rl, QStringLiteral("打满八局"));
    EXPECT_EQ(m.pz, QStringLiteral("1;g:1000|2;g:500;1:2"));
    // Rows split at the bar and columns at semicolons, and the first column gives the place. Goods
    // id 1 is written as 翡翠奖励× with its count, and that count also fills the third field, which
    // stays empty for a row of gold only.
    const PrizeTable expected = {
        {QStringLiteral("第1名"), QStringLiteral("1000金币"), QString()},
        {QStringLiteral("第2名"), QStringLiteral("500金币+翡翠奖励×2"), QStringLiteral("2")},
    };
    EXPECT_EQ(m.PrizeRows, expected);
}

TEST(MatchDocument, PriceRegionTwoReadsTheNorthernPriceAndNeedsOnlyIt)
{
    // Mode 2 takes pricenorth, 90, where the default mode takes price, 100.
    EXPECT_EQ(Loaded(kWorked, 2).GoodsInfo[1].price, 90);

    const QString northOnly = QStringLiteral(
        "<r><item n=\"1\"><g1 id=\"3\" na=\"a\" des=\"\" un=\"\" sid=\"0\" pricenorth=\"7\"/></item>"
        "<matchinfo n=\"1\"><m1 id=\"1\" na=\"x\" rm=\"\" mtype=\"1\" ex=\"\" ut=\"0\" utl=\"0\" des=\"\" rl=\"\" pz=\"1;g:1\"/>"
        "</matchinfo></r>");
    EXPECT_EQ(Loaded(northOnly, 2).GoodsInfo[1].price, 7);
    MatchTables t;
    // The same document, lacking a price attribute, is Malformed in mode 1, so only the attribute
    // the mode reads is required.
    EXPECT_EQ(ReadMatchDocument(Gbk(northOnly), 1, t), DocumentResult::Malformed);
}

TEST(MatchDocument, UnicodeDocumentsWithoutADeclarationReadToo)
{
    MatchTables t;
    // UTF-8 without a declaration is read as well, since it is the XML default encoding.
    ASSERT_EQ(ReadMatchDocument(kWorked.toUtf8(), 0, t), DocumentResult::Loaded);
    EXPECT_EQ(t.MatchTypes[1].na, QStringLiteral("周赛"));
}

TEST(MatchDocument, AMissingRoomChipEntryStaysEmpty)
{
    const MatchTables t = Loaded(QStringLiteral(
        "<r><room_chip n=\"3\"><roomchipnum1 id=\"1\" num=\"10\"/><roomchipnum3 id=\"3\" num=\"30\"/></room_chip>"
        "<matchinfo n=\"1\"><m1 id=\"1\" na=\"x\" rm=\"\" mtype=\"1\" ex=\"\" ut=\"0\" utl=\"0\" des=\"\" rl=\"\" "
        "pz=\"1;g:1\"/></matchinfo></r>"));
    // n is 3 but roomchipnum2 is absent: the count still follows n and slot 2 keeps an empty key
    // and a zero maximum, whereas a missing goods or match entry makes the document Malformed.
    ASSERT_EQ(CountOf(t.ChipLimits), 3);
    EXPECT_EQ(t.ChipLimits[1].max, 10);
    EXPECT_EQ(t.ChipLimits[2].key, QString());
    EXPECT_EQ(t.ChipLimits[2].max, 0);
    EXPECT_EQ(t.ChipLimits[3].max, 30);
}

// A section named twice: the first is read, the second is not read over it,
// not even for entries the first does not have.
TEST(MatchDocument, ASecondSectionOfTheSameNameIsNotReadOverTheFirst)
{
    const MatchTables t = Loaded(QStringLiteral(
        "<r>"
        "<item n=\"1\"><g1 id=\"15\" na=\"香烟\" des=\"\" un=\"包\" sid=\"1\" price=\"20\" pricenorth=\"18\"/></item>"
        "<item n=\"2\"><g1 id=\"16\" na=\"茶叶\" des=\"\" un=\"盒\" sid=\"1\" price=\"5\" pricenorth=\"5\"/>"
        "<g2 id=\"17\" na=\"酒\" des=\"\" un=\"瓶\" sid=\"1\" price=\"9\" pricenorth=\"9\"/></item>"
        "<room_chip n=\"1\"><roomchipnum1 id=\"1\" num=\"10\"/></room_chip>"
        "<room_chip n=\"2\"><roomchipnum1 id=\"1\" num=\"99\"/><roomchipnum2 id=\"2\" num=\"20\"/></room_chip>"
        "<matchinfo n=\"1\"><m1 id=\"1\" na=\"甲\" rm=\"\" mtype=\"1\" ex=\"\" ut=\"0\" utl=\"0\" des=\"\" rl=\"\" "
        "pz=\"1;g:1\"/></matchinfo>"
        "<matchinfo n=\"2\"><m1 id=\"2\" na=\"乙\" rm=\"\" mtype=\"1\" ex=\"\" ut=\"0\" utl=\"0\" des=\"\" rl=\"\" "
        "pz=\"1;g:1\"/><m2 id=\"3\" na=\"丙\" rm=\"\" mtype=\"1\" ex=\"\" ut=\"0\" utl=\"0\" des=\"\" rl=\"\" "
        "pz=\"1;g:1\"/></matchinfo>"
        "</r>"));
    // Both goods sections declare entry 1 and the second adds g2, yet only the first section's
    // single entry is kept; the same holds for room_chip and matchinfo.
    ASSERT_EQ(CountOf(t.GoodsInfo), 1);
    EXPECT_EQ(t.GoodsInfo[1].na, QStringLiteral("香烟"));
    ASSERT_EQ(CountOf(t.ChipLimits), 1);
    EXPECT_EQ(t.ChipLimits[1].max, 10);
    ASSERT_EQ(CountOf(t.MatchTypes), 1);
    EXPECT_EQ(t.MatchTypes[1].na, QStringLiteral("甲"));
}

TEST(MatchDocument, SectionsThatAreAbsentKeepWhatAnEarlierLoadLeft)
{
    MatchTables t = Loaded(kWorked);
    const QString onlyMatches = QStringLiteral(
        "<r><matchinfo n=\"1\"><m1 id=\"9\" na=\"月赛\" rm=\"\" mtype=\"1\" ex=\"15:2\" ut=\"0\" utl=\"0\" des=\"\" "
        "rl=\"\" pz=\"1;15:3\"/></matchinfo></r>");
    ASSERT_EQ(ReadMatchDocument(Gbk(onlyMatches), 0, t), DocumentResult::Loaded);
    // Only matchinfo is present, so goods and chip limits from the earlier load stay and the new
    // fee and prize texts look goods id 15 up in them: 15:2 gives 2香烟 and 15:3 gives 3包香烟.
    EXPECT_EQ(CountOf(t.GoodsInfo), 2);
    EXPECT_EQ(CountOf(t.ChipLimits), 2);
    EXPECT_EQ(t.MatchTypes[1].FeeText, QStringLiteral("2香烟"));
    EXPECT_EQ(t.MatchTypes[1].PrizeRows[0].prize, QStringLiteral("3包香烟"));

    // With an empty catalogue, goods in fees and prizes add nothing.
    MatchTables empty;
    ASSERT_EQ(ReadMatchDocument(Gbk(onlyMatches), 0, empty), DocumentResult::Loaded);
    EXPECT_EQ(empty.MatchTypes[1].FeeText, QString());
    // The place column is built even when no goods can be named, so the row exists with an empty
    // prize.
    EXPECT_EQ(empty.MatchTypes[1].PrizeRows[0].place, QStringLiteral("第1名"));
    EXPECT_EQ(empty.MatchTypes[1].PrizeRows[0].prize, QString());
}

TEST(MatchDocument, DocumentsWithoutMatchesEmptyTheMatchTypesOnly)
{
    const struct {
        const char* what;
        QByteArray xml;
    } cases[] = {
        {"not XML", QByteArray("this is no document <")},
        {"empty file", QByteArray()},
        {"no matchinfo section", Gbk(QStringLiteral("<r><room_chip n=\"1\"><roomchipnum1 id=\"5\" num=\"1\"/></room_chip></r>"))},
        {"matchinfo with n 0", Gbk(QStringLiteral("<r><matchinfo n=\"0\"/></r>"))},
        {"matchinfo not under the root", Gbk(QStringLiteral("<r><x><matchinfo n=\"1\"/></x></r>"))},
    };
    // Each case must give NoMatches: unparsable text, an empty file, no matchinfo, a count of 0,
    // and a matchinfo below another element rather than directly under the root.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the worked document's tables so that it shows what is emptied and
        // what is kept.
        MatchTables t = Loaded(kWorked);
        EXPECT_EQ(ReadMatchDocument(c.xml, 0, t), DocumentResult::NoMatches);
        EXPECT_EQ(CountOf(t.MatchTypes), 0);
        EXPECT_EQ(CountOf(t.GoodsInfo), 2);
    }
    // A section that was there before the missing matches still counts.
    MatchTables t = Loaded(kWorked);
    // The room_chip section before the missing matchinfo replaces the earlier two chip limits with
    // its one, key 5, even though the result is NoMatches.
    ReadMatchDocument(cases[2].xml, 0, t);
    ASSERT_EQ(CountOf(t.ChipLimits), 1);
    EXPECT_EQ(t.ChipLimits[1].key, QStringLiteral("5"));
}

TEST(MatchDocument, ABrokenDocumentEmptiesTheMatchTypesAndLeavesTheOtherTables)
{
    // A valid match section, so that each case below fails only by the part placed before it.
    const QString goodMatch = QStringLiteral(
        "<matchinfo n=\"1\"><m1 id=\"1\" na=\"x\" rm=\"\" mtype=\"1\" ex=\"\" ut=\"0\" utl=\"0\" des=\"\" rl=\"\" "
        "pz=\"1;g:1\"/></matchinfo>");
    const QString entry = QStringLiteral("<m1 id=\"1\" na=\"x\" rm=\"\" mtype=\"%1\" ex=\"\" ut=\"0\" utl=\"0\" "
                                         "des=\"\" rl=\"\" %2/>");
    // Builds a one-entry matchinfo with the given mtype and raw pz attribute text; an empty text
    // leaves pz out.
    auto matches = [&](const QString& mtype, const QString& pz) {
        return QStringLiteral("<r><matchinfo n=\"1\">") + entry.arg(mtype, pz) + QStringLiteral("</matchinfo></r>");
    };
    const struct {
        const char* what;
        QString body;
    } cases[] = {
        {"section without n", QStringLiteral("<r><item/>") + goodMatch + QStringLiteral("</r>")},
        {"negative count", QStringLiteral("<r><room_chip n=\"-1\"/>") + goodMatch + QStringLiteral("</r>")},
        {"count over the cap", QStringLiteral("<r><item n=\"30000\"/>") + goodMatch + QStringLiteral("</r>")},
        {"count beyond 16 bits", QStringLiteral("<r><item n=\"70000\"/>") + goodMatch + QStringLiteral("</r>")},
        {"missing goods entry", QStringLiteral("<r><item n=\"1\"/>") + goodMatch + QStringLiteral("</r>")},
        {"goods entry with a leading zero", QStringLiteral("<r><item n=\"1\"><g01 id=\"1\" na=\"a\" des=\"\" un=\"\" "
                                                           "sid=\"1\" price=\"1\"/></item>") + goodMatch + QStringLiteral("</r>")},
        {"missing match entry", QStringLiteral("<r><matchinfo n=\"2\">") + entry.arg(QStringLiteral("1"), QStringLiteral("pz=\"1;g:1\"")) +
                                    QStringLiteral("</matchinfo></r>")},
        {"goods entry without sid",
         QStringLiteral("<r><item n=\"1\"><g1 id=\"1\" na=\"a\" des=\"\" un=\"\" price=\"1\"/></item>") + goodMatch +
             QStringLiteral("</r>")},
        {"sid beyond 16 bits",
         QStringLiteral("<r><item n=\"1\"><g1 id=\"1\" na=\"a\" des=\"\" un=\"\" sid=\"40000\" price=\"1\"/></item>") +
             goodMatch + QStringLiteral("</r>")},
        {"price beyond 32 bits",
         QStringLiteral("<r><item n=\"1\"><g1 id=\"1\" na=\"a\" des=\"\" un=\"\" sid=\"1\" price=\"3000000000\"/>"
                        "</item>") + goodMatch + QStringLiteral("</r>")},
        {"mtype not a number", matches(QStringLiteral("2a"), QStringLiteral("pz=\"1;g:1\""))},
        {"match entry without pz", matches(QStringLiteral("1"), QString())},
        {"empty pz", matches(QStringLiteral("1"), QStringLiteral("pz=\"\""))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A Malformed document changes no goods or chip limits, even when its broken part is in
        // the item or room_chip section, such as n of 30000, 70000 or -1, g01 for g1, sid of 40000
        // or a price of 3000000000.
        MatchTables t = Loaded(kWorked);
        EXPECT_EQ(ReadMatchDocument(Gbk(c.body), 0, t), DocumentResult::Malformed);
        EXPECT_EQ(CountOf(t.GoodsInfo), 2);
        EXPECT_EQ(CountOf(t.ChipLimits), 2);
        EXPECT_EQ(CountOf(t.MatchTypes), 0);
        // Emptying leaves the single default slot 0, not an empty vector.
        ASSERT_EQ(t.MatchTypes.size(), 1u);
        EXPECT_EQ(t.MatchTypes[0].na, QString());
    }
}

namespace {

// The worked document with `inner` inside `levels` further elements around
// its sections.
QByteArray Nested(int levels)
{
    // Builds the opening and closing d tags; with info and x around them the deepest element sits
    // at levels + 2, so Nested(kMaxDocumentDepth - 2) reaches the cap exactly.
    QString open, close;
    for (int i = 0; i < levels; ++i) {
        open += QStringLiteral("<d>");
        close += QStringLiteral("</d>");
    }
    // The x element goes just before the root's end tag, after the worked sections.
    QString body = kWorked;
    body.replace(QStringLiteral("</info>"), QStringLiteral("<x>") + open + close + QStringLiteral("</x></info>"));
    return Gbk(body);
}

// The worked document with a text of `chars` characters in the description
// of its match (GBK: two bytes each).
QByteArray WithDescription(int chars)
{
    QString body = kWorked;
    // Each 赛 takes two bytes in GBK, so the attribute's bytes are twice its characters.
    body.replace(QStringLiteral("des=\"周末的比赛\""), QStringLiteral("des=\"%1\"").arg(QString(chars, QChar(u'赛'))));
    return Gbk(body);
}

// Match types of the given fee and prize strings, after a catalogue of one
// goods entry, id 2, named `goodsName`.
QByteArray WithTypes(const std::vector<std::pair<QString, QString>>& types, const QString& goodsName = QStringLiteral("a"))
{
    // The single goods entry is g1 with id 2, so fees and prizes written as 2:amount name it.
    QString body = QStringLiteral("<r><item n=\"1\"><g1 id=\"2\" na=\"%1\" des=\"\" un=\"\" sid=\"0\" price=\"0\"/></item>"
                                  "<matchinfo n=\"%2\">")
                       .arg(goodsName)
                       .arg(types.size());
    for (std::size_t i = 0; i < types.size(); ++i)
        body += QStringLiteral("<m%1 id=\"%1\" na=\"x\" rm=\"\" mtype=\"1\" ex=\"%2\" ut=\"0\" utl=\"0\" des=\"\" rl=\"\" "
                               "pz=\"%3\"/>")
                    .arg(i + 1)
                    .arg(types[i].first, types[i].second);
    return Gbk(body + QStringLiteral("</matchinfo></r>"));
}

// Fee and prize strings of `items` items in all: fees of up to 1,500
// parts, each with a prize row of only a place.
QByteArray FeeAndPrizeItems(qsizetype items)
{
    std::vector<std::pair<QString, QString>> types;
    // Each match type takes parts fee items and one prize row of only a place, counted as one more
    // item. For 1,502 items, parts is 1,500, which would leave 1, so it drops to 1,499, leaving 2
    // for a last type of one fee part and its row.
    for (qsizetype left = items; left > 0;) {
        qsizetype parts = std::min<qsizetype>(1500, left - 1);
        if (left - 1 - parts == 1)
            --parts; // the last entry needs a fee part and a prize row
        QStringList fee(parts, QStringLiteral("g:1"));
        types.emplace_back(fee.join(QLatin1Char(';')), QStringLiteral("1"));
        left -= parts + 1;
    }
    return WithTypes(types);
}

// Fee texts of kMaxFeeAndPrizeChars + `extra` characters in all: 512 match
// types whose fee is one item naming the goods, the first with a longer
// amount. (A prize row of only a place builds no text.)
QByteArray FeeAndPrizeChars(int extra)
{
    static_assert(kMaxFeeAndPrizeChars % 512 == 0);
    // Each fee text is the amount 1 and the goods name, name + 1 = kMaxFeeAndPrizeChars / 512
    // characters, so 512 types reach the cap exactly; the first type's amount adds extra digits.
    const int name = static_cast<int>(kMaxFeeAndPrizeChars / 512) - 1;
    std::vector<std::pair<QString, QString>> types(512, {QStringLiteral("2:1"), QStringLiteral("1")});
    types[0].first = QStringLiteral("2:") + QString(1 + extra, QLatin1Char('1'));
    return WithTypes(types, QString(name, QLatin1Char('a')));
}

} // namespace

TEST(MatchDocument, DocumentsPastTheCapsAreRefusedAndOnlyEmptyTheMatchTypes)
{
    QByteArray huge = Gbk(kWorked);
    // Pads with spaces to exactly one byte more than kMaxDocumentBytes.
    huge.append(QByteArray(kMaxDocumentBytes - huge.size() + 1, ' '));
    QByteArray longComment = Gbk(kWorked);
    // A comment body of kMaxMarkupChars + 10 dashes, each pair of dashes turned into -x since two
    // dashes cannot appear inside an XML comment.
    longComment.replace("<item", "<!--" + QByteArray(kMaxMarkupChars + 10, '-').replace("--", "-x") + "--><item");
    QString manyAttributes;
    // Empty attributes are added until their text exceeds kMaxMarkupChars, so the tag is over the
    // cap while each attribute is short.
    for (int i = 0; manyAttributes.size() <= kMaxMarkupChars; ++i)
        manyAttributes += QStringLiteral(" a%1=\"\"").arg(i);
    QString wideTag = kWorked;
    wideTag.replace(QStringLiteral("<m1 "), QStringLiteral("<m1") + manyAttributes + QLatin1Char(' '));
    const struct {
        const char* what;
        QByteArray xml;
    } cases[] = {
        {"one level deeper than the cap", Nested(kMaxDocumentDepth - 1)},
        {"far deeper", Gbk(QStringLiteral("<r>") + QString(300000, QLatin1Char('<')).replace(QLatin1Char('<'), QStringLiteral("<a>")))},
        {"one byte over the size cap", huge},
        {"a document type declaration", Gbk(QStringLiteral("<!DOCTYPE info [<!ENTITY e \"x\">]>") + kWorked)},
        {"a tag of many attributes longer than the cap", Gbk(wideTag)},
        {"an attribute longer than the cap", WithDescription(kMaxMarkupChars + 1)},
        {"a comment longer than the cap", longComment},
        {"one fee or prize item more than their cap", FeeAndPrizeItems(kMaxFeeAndPrizeItems + 1)},
        {"fee and prize texts one character longer than their cap", FeeAndPrizeChars(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchTables t = Loaded(kWorked);
        // Refused is its own result, apart from Malformed and NoMatches, but like them it empties
        // only the match types.
        EXPECT_EQ(ReadMatchDocument(c.xml, 0, t), DocumentResult::Refused);
        EXPECT_EQ(CountOf(t.MatchTypes), 0);
        EXPECT_EQ(CountOf(t.GoodsInfo), 2);
        EXPECT_EQ(CountOf(t.ChipLimits), 2);
    }
}

TEST(MatchDocument, DocumentsUpToTheCapsRead)
{
    // Root, x and the nested elements: exactly as deep as allowed.
    MatchTables t;
    // Depth counts the root and x too, so two fewer nested elements than the cap make the document
    // exactly as deep as allowed.
    EXPECT_EQ(ReadMatchDocument(Nested(kMaxDocumentDepth - 2), 0, t), DocumentResult::Loaded);
    // A description of most of the cap, in GBK characters that straddle
    // the pieces the reader is handed.
    const int chars = static_cast<int>(kMaxMarkupChars) - 300;
    ASSERT_EQ(ReadMatchDocument(WithDescription(chars), 0, t), DocumentResult::Loaded);
    EXPECT_EQ(t.MatchTypes[1].des, QString(chars, QChar(u'赛')));
    EXPECT_EQ(t.MatchTypes[1].pz, QStringLiteral("1;g:1000|2;g:500;1:2"));
    // As many fee and prize items, and characters of their texts, as allowed.
    ASSERT_EQ(ReadMatchDocument(FeeAndPrizeItems(kMaxFeeAndPrizeItems), 0, t), DocumentResult::Loaded);
    // The first type has 1,500 g:1 parts, each becoming 1金币, joined by plus signs.
    EXPECT_EQ(t.MatchTypes[1].FeeText, QStringList(1500, QStringLiteral("1金币")).join(QLatin1Char('+')));
    ASSERT_EQ(ReadMatchDocument(FeeAndPrizeChars(0), 0, t), DocumentResult::Loaded);
    ASSERT_EQ(CountOf(t.MatchTypes), 512);
    // Type 512 has a one-digit amount, so its fee text is exactly its share of the cap.
    EXPECT_EQ(t.MatchTypes[512].FeeText.size(), kMaxFeeAndPrizeChars / 512);
}

namespace {

// The costliest documents to build the texts of: the most goods, the last
// one (id 2) named by `nameChars` characters, and up to `types` match types
// (as many as the size cap allows) whose fee and 100 prize rows are lists
// of 2,000 items naming it.
QByteArray GoodsItemsDocument(int types, int nameChars)
{
    // Only the last entry has id 2; the others take 1000 + i, so no earlier entry matches the id
    // the items name.
    QByteArray goods = "<item n=\"" + QByteArray::number(kMaxDocumentEntries) + "\">";
    for (int i = 1; i <= kMaxDocumentEntries; ++i) {
        const bool last = i == kMaxDocumentEntries;
        goods += "<g" + QByteArray::number(i) + " id=\"" + (last ? "2" : QByteArray::number(1000 + i)) + "\" na=\"" +
                 (last ? QByteArray(nameChars, 'a') : "a") + "\" des=\"\" un=\"\" sid=\"0\" price=\"0\"/>";
    }
    goods += "</item>";
    QByteArrayList fee(200, "2:1");
    QByteArrayList rows;
    // Each row is a place and 17 items, 18 columns; with the 200 fee items and 100 rows that is
    // 2,000 items per type, as the second case's type count kMaxFeeAndPrizeItems / 2000 assumes.
    for (int r = 1; r <= kMaxPrizeRows; ++r)
        rows << QByteArray::number(r) + QByteArray(";2:1").repeated(17);
    const QByteArray entry = "<m0 id=\"1\" na=\"\" rm=\"\" mtype=\"1\" ex=\"" + fee.join(';') +
                             "\" ut=\"0\" utl=\"0\" des=\"\" rl=\"\" pz=\"" + rows.join('|') + "\"/>";
    QByteArray entries;
    int n = 0;
    // Adds types while the document plus a 200-byte allowance stays within kMaxDocumentBytes,
    // renaming m0 to m1, m2 and so on.
    while (n < types && goods.size() + entries.size() + entry.size() + 200 <= kMaxDocumentBytes) {
        QByteArray next = entry;
        entries += next.replace("<m0 ", "<m" + QByteArray::number(++n) + " ");
    }
    return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<info>" + goods + "<matchinfo n=\"" + QByteArray::number(n) +
           "\">" + entries + "</matchinfo></info>";
}

} // namespace

TEST(MatchDocument, TheCostliestTextsWithinTheCapsHoldTheWindowBriefly)
{
    const struct {
        const char* what;
        QByteArray xml;
        DocumentResult result;
    } cases[] = {
        {"items naming the last goods, up to the size cap", GoodsItemsDocument(kMaxDocumentEntries, 1),
         DocumentResult::Refused},
        {"items naming the last goods, up to their cap",
         GoodsItemsDocument(static_cast<int>(kMaxFeeAndPrizeItems / 2000), 1), DocumentResult::Loaded},
        {"items naming goods of a long name", GoodsItemsDocument(kMaxDocumentEntries, kMaxMarkupChars - 128),
         DocumentResult::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every slice, and the last one with Finish, as the table runs them.
        MatchDocumentReader reader(c.xml, 0);
        MatchTables t;
        double longest = 0;
        for (bool done = false; !done;) {
            // Processor time, which a busy machine does not stretch.
            const double start = testing_support::ThreadCpuMs();
            done = reader.Step();
            if (done) {
                // Finish is called only once Step has reported the read done.
                EXPECT_EQ(reader.Finish(t), c.result);
            }
            longest = std::max(longest, testing_support::ThreadCpuMs() - start);
        }
        // A few milliseconds on a build machine; generous for slow and
        // instrumented builds.
        EXPECT_LT(longest, 250);
    }
}

TEST(MatchDocument, AReaderStopsAtTheFirstViolationAndOtherwiseReadsSliceBySlice)
{
    // Deep from the start and just under the size cap: refused within the
    // first slice.
    QByteArray deep = Gbk(QString());
    // Only the declaration, then <a> repeated until a further one would pass kMaxDocumentBytes.
    while (deep.size() + 3 <= kMaxDocumentBytes)
        deep += "<a>";
    MatchDocumentReader refused(deep, 0);
    // The first Step already returns true: the depth cap is met in the first slice, not after the
    // whole document.
    EXPECT_TRUE(refused.Step());
    MatchTables t;
    EXPECT_EQ(refused.Finish(t), DocumentResult::Refused);

    // A document of many slices: each Step reads one, and the outcome is the
    // one of a whole read.
    QString body = QStringLiteral("<info><matchinfo n=\"%1\">").arg(kMaxDocumentEntries);
    for (int i = 1; i <= kMaxDocumentEntries; ++i)
        body += QStringLiteral("<m%1 id=\"%1\" na=\"第%1场\" rm=\"每晚开赛\" mtype=\"1\" ex=\"g:100\" ut=\"64\" utl=\"4\" "
                               "des=\"%2\" rl=\"打满八局\" pz=\"1;g:1000|2;g:500\"/>")
                    .arg(i)
                    .arg(QString(100, QChar(u'比')));
    body += QStringLiteral("</matchinfo></info>");
    const QByteArray xml = Gbk(body);
    MatchDocumentReader sliced(xml, 0);
    // Starts at 1 to count the last Step, the one that returns true.
    int slices = 1;
    while (!sliced.Step())
        ++slices;
    // A slice ends once it took in its share, with the piece it was in.
    EXPECT_GE(slices, static_cast<int>(body.size() / (2 * kDocumentSliceChars)));
    MatchTables bySlices, whole;
    ASSERT_EQ(sliced.Finish(bySlices), DocumentResult::Loaded);
    ASSERT_EQ(ReadMatchDocument(xml, 0, whole), DocumentResult::Loaded);
    ASSERT_EQ(CountOf(bySlices.MatchTypes), kMaxDocumentEntries);
    // The last entry is compared with a whole read, so a sliced read loses nothing up to the end.
    EXPECT_EQ(bySlices.MatchTypes[kMaxDocumentEntries].na, whole.MatchTypes[kMaxDocumentEntries].na);
    EXPECT_EQ(bySlices.MatchTypes[kMaxDocumentEntries].na, QStringLiteral("第1000场"));
}

TEST(MatchDocument, LenientNumbersTakeTheLeadingNumberRoundedHalfToEven)
{
    const MatchTables t = Loaded(QStringLiteral(
        "<r><item n=\" 1x\"><g1 id=\" 2.5\" na=\"a\" des=\"\" un=\"\" sid=\"zz\" price=\"abc\"/></item>"
        "<matchinfo n=\"1\"><m1 id=\"3.5\" na=\"x\" rm=\"\" mtype=\" 2 \" ex=\"\" ut=\"12 people\" utl=\"\" des=\"\" "
        "rl=\"\" pz=\"1;g:1\"/></matchinfo></r>"));
    // ' 1x' counts as 1, ' 2.5' rounds to 2 and '3.5' to 4, and the picture follows the rounded id
    // 2, 569; sid 'zz' is accepted, price 'abc' and an empty utl give 0, whereas mtype '2a' in the
    // broken-document cases is Malformed.
    EXPECT_EQ(t.GoodsInfo[1].id, 2);
    EXPECT_EQ(t.GoodsInfo[1].PicId, 569);
    EXPECT_EQ(t.GoodsInfo[1].price, 0);
    EXPECT_EQ(t.MatchTypes[1].id, 4);
    EXPECT_EQ(t.MatchTypes[1].mtype, 2);
    EXPECT_EQ(t.MatchTypes[1].ut, 12);
    EXPECT_EQ(t.MatchTypes[1].utl, 0);
}

TEST(MatchDocument, GoodsPicturesFollowTheGoodsId)
{
    // Ids without an entry of their own, here 21, 0 and -1, share picture 786.
    const std::pair<int32_t, int16_t> cases[] = {{1, 568}, {2, 569}, {3, 567}, {4, 576}, {5, 577}, {6, 578},
                                                 {7, 570}, {8, 571}, {9, 855}, {15, 861}, {20, 866}, {21, 786},
                                                 {0, 786}, {-1, 786}};
    for (auto [id, pic] : cases)
        EXPECT_EQ(GoodsPicId(id), pic) << "goods id " << id;
}

TEST(MatchDocument, FeeTexts)
{
    std::vector<GoodsItem> goods(2);
    goods[1].id = 15;
    goods[1].na = QStringLiteral("香烟");
    goods[1].un = QStringLiteral("包");
    // A part that is no pair ends the text and keeps what came before, so ;g:5 gives nothing and
    // g:100;x gives 100金币, while an unknown goods id 99 is skipped and later parts still count. G
    // is no gold, and g:1:2 gives nothing.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("g:500"), QStringLiteral("500金币")},
        {QStringLiteral("g:500;15:1"), QStringLiteral("500金币+1香烟")},
        {QStringLiteral(" 15:2 ; g:0"), QStringLiteral("2香烟+0金币")},
        {QStringLiteral(";g:5"), QString()},
        {QStringLiteral("g:100;x"), QStringLiteral("100金币")},
        {QStringLiteral("99:1;g:3"), QStringLiteral("3金币")},
        {QStringLiteral("G:3"), QString()},
        {QStringLiteral("g:1:2"), QString()},
        {QString(), QString()},
    };
    for (const auto& [ex, fee] : cases)
        EXPECT_EQ(BuildFeeText(ex, goods), fee) << qPrintable(ex);
}

TEST(MatchDocument, PrizeRows)
{
    std::vector<GoodsItem> goods(2);
    goods[1].id = 15;
    goods[1].na = QStringLiteral("香烟");
    goods[1].un = QStringLiteral("包");
    const QString e;
    const struct {
        QString pz;
        PrizeTable rows;
    } cases[] = {
        {QStringLiteral("1;g:1000|2;g:500;1:2"),
         {{QStringLiteral("第1名"), QStringLiteral("1000金币"), e},
          {QStringLiteral("第2名"), QStringLiteral("500金币+翡翠奖励×2"), QStringLiteral("2")}}},
        {QStringLiteral("3;g:0"), {{QStringLiteral("第3名"), e, e}}},
        {QStringLiteral("1;15:2;g:5"), {{QStringLiteral("第1名"), QStringLiteral("2包香烟+5金币"), e}}},
        // A row with only a place ends the prizes: it and later rows stay empty.
        {QStringLiteral("1;g:5|2|3;g:1"), {{QStringLiteral("第1名"), QStringLiteral("5金币"), e}, {}, {}}},
        // An empty second column keeps the place and ends the prizes.
        {QStringLiteral("4-10;|11;g:1"), {{QStringLiteral("第4-10名"), e, e}, {}}},
        // A column that is no pair ends its row; the next row still counts.
        {QStringLiteral("1;g:5;bad;g:7|2;g:1"),
         {{QStringLiteral("第1名"), QStringLiteral("5金币"), e}, {QStringLiteral("第2名"), QStringLiteral("1金币"), e}}},
        {QStringLiteral("|1;g:5"), {{}, {}}},
        {QString(), {}},
    };
    // Apart from an empty string, which gives no rows, each case has as many rows as bar-separated
    // parts, including default rows after the prizes end.
    for (const auto& c : cases)
        EXPECT_EQ(BuildPrizeRows(c.pz, goods), c.rows) << qPrintable(c.pz);
}

TEST(MatchDocument, GoodsAreTheFirstEntryFromOneOfTheirId)
{
    // Entry 0 is never named; an id that repeats names its first entry; a
    // kind names the id its leading number equals exactly.
    std::vector<GoodsItem> goods(4);
    goods[1].id = 15;
    goods[1].na = QStringLiteral("香烟");
    goods[1].un = QStringLiteral("包");
    goods[2].id = 15;
    goods[2].na = QStringLiteral("雪茄");
    goods[3].id = 0;
    goods[3].na = QStringLiteral("茶叶");
    // x and -0 read as 0 and name goods[3]; 15.5 equals no id; 4294967311 is 2^32 + 15, yet it
    // does not name id 15.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("15:1"), QStringLiteral("1香烟")},
        {QStringLiteral("15.0:1"), QStringLiteral("1香烟")},
        {QStringLiteral("15.5:1"), QString()},
        {QStringLiteral("x:1"), QStringLiteral("1茶叶")},
        {QStringLiteral("-0:1"), QStringLiteral("1茶叶")},
        {QStringLiteral("4294967311:1"), QString()},
    };
    for (const auto& [ex, fee] : cases)
        EXPECT_EQ(BuildFeeText(ex, goods), fee) << qPrintable(ex);
    // Prize rows use the same first entry, and put its unit 包 before the name, unlike fee texts.
    EXPECT_EQ(BuildPrizeRows(QStringLiteral("1;15:2"), goods)[0].prize, QStringLiteral("2包香烟"));
    EXPECT_EQ(BuildFeeText(QStringLiteral("0:1"), {GoodsItem{}}), QString());
}

TEST(MatchDocument, PrizeRowsStopAtTheirCap)
{
    QStringList rows;
    for (int i = 1; i <= kMaxPrizeRows + 50; ++i)
        rows << QStringLiteral("%1;g:1").arg(i);
    const PrizeTable t = BuildPrizeRows(rows.join(QLatin1Char('|')), {GoodsItem{}});
    // Rows past kMaxPrizeRows are dropped from the end, so the last row kept has place
    // kMaxPrizeRows.
    ASSERT_EQ(static_cast<int>(t.size()), kMaxPrizeRows);
    EXPECT_EQ(t.back().place, QStringLiteral("第%1名").arg(kMaxPrizeRows));
}

TEST(MatchDocument, TheTableServersSampleDocumentLoads)
{
    // TABLESERVER_MATCH_INFO names the sample document's path; it is read in mode 1.
    QFile file(QStringLiteral(TABLESERVER_MATCH_INFO));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    MatchTables t;
    ASSERT_EQ(ReadMatchDocument(file.readAll(), 1, t), DocumentResult::Loaded);
    EXPECT_EQ(CountOf(t.GoodsInfo), 4);
    EXPECT_EQ(CountOf(t.ChipLimits), 3);
    ASSERT_EQ(CountOf(t.MatchTypes), 2);
    EXPECT_EQ(t.MatchTypes[1].na, QStringLiteral("梅花杯"));
    EXPECT_EQ(t.MatchTypes[1].PrizeRows[2].prize, QStringLiteral("1罐茶叶"));
    EXPECT_EQ(t.MatchTypes[2].FeeText, QStringLiteral("500金币+2香烟"));
}

TEST(MatchDocument, TheSampleCigarettePriceIsTheOneTheServerChargesAndTheRulesName)
{
    // The betting rules text names a price per region: the document's price
    // for region 1, its northern price for region 2.
    QFile file(QStringLiteral(TABLESERVER_MATCH_INFO));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray doc = file.readAll();
    // Each region's label, price and 金币 must appear in the betting rules text.
    const QString rules = rewards::ChipRulesText();
    for (const int region : {1, 2}) {
        MatchTables t;
        ASSERT_EQ(ReadMatchDocument(doc, region, t), DocumentResult::Loaded);
        // Stays -1 when no goods has id 3, and then the label with -1 is not found in the rules
        // text.
        int32_t price = -1;
        for (int i = 1; i <= CountOf(t.GoodsInfo); ++i)
            if (t.GoodsInfo[static_cast<std::size_t>(i)].id == 3)
                price = t.GoodsInfo[static_cast<std::size_t>(i)].price;
        // Region 1 takes the first label and region 2 the second, each followed by that region's
        // price and 金币.
        const QString named = (region == 1 ? QStringLiteral("南方电信") : QStringLiteral("北方网通")) +
                              QString::number(price) + QStringLiteral("金币");
        EXPECT_TRUE(rules.contains(named)) << region << " " << price;
        if (region == 1) {
            // Only region 1's price is compared with the wallet's default cigarette price.
            EXPECT_EQ(price, tableserver::WalletConfig{}.cigarettePrice);
        }
    }
}
