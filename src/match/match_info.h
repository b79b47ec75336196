#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace match {

struct Context;

// One goods entry of the catalogue.
struct GoodsItem {
    int32_t id = 0;
    QString na;  // name
    QString des; // description
    int16_t PicId = 0; // GIF resource id of its picture
    int32_t price = 0;
    QString un; // unit word between an amount and the name
    bool operator==(const GoodsItem&) const = default;
};

// The largest bet per hand of one room grade.
struct ChipLimit {
    QString key; // the grade as written, or "other"
    int32_t max = 0;
    bool operator==(const ChipLimit&) const = default;
};

// One prize row: place text, prize text, jade factor ("" without jade).
struct PrizeRow {
    QString place;
    QString prize;
    QString jade;
    bool operator==(const PrizeRow&) const = default;
};
using PrizeTable = std::vector<PrizeRow>;

// One kind of match the server runs.
struct MatchType {
    int32_t id = 0;
    QString na;
    QString ex;      // entry fee as written
    QString FeeText; // the fee as shown
    int32_t utl = 0; // player limit, first number
    int32_t ut = 0;  // player limit, second number
    QString des;
    QString rl; // rules
    QString pz; // prizes as written
    PrizeTable PrizeRows;
    int16_t mtype = 0;
    QString rm; // remark
    bool operator==(const MatchType&) const = default;
};

// The three tables of the match-info document. Each holds entry 0, empty,
// before the entries in use (1 to the count).
struct MatchTables {
    std::vector<GoodsItem> GoodsInfo = std::vector<GoodsItem>(1);
    std::vector<ChipLimit> ChipLimits = std::vector<ChipLimit>(1);
    std::vector<MatchType> MatchTypes = std::vector<MatchType>(1);
    bool operator==(const MatchTables&) const = default;
};

inline int16_t CountOf(const auto& table) { return static_cast<int16_t>(table.size() - 1); }

// Most entries a section may announce; more is a broken document.
constexpr int kMaxDocumentEntries = 1000;
// Most prize rows of one match type; further rows are not read.
constexpr int kMaxPrizeRows = 100;

// Caps on a match-info document, each far above what a real one needs (a
// thousand match types of some three hundred characters each fit). A
// document past any of them is refused as soon as the reader meets the
// violation, before the rest is read.
// Largest document read, fetched or kept.
constexpr qint64 kMaxDocumentBytes = 1024 * 1024;
// Deepest nesting of elements (a real document has three levels).
constexpr int kMaxDocumentDepth = 32;
// Longest single piece of markup (a tag with its attributes, a text, a
// comment), in characters; checked also while one is still unfinished, so
// the reader never takes in much more of it.
constexpr qsizetype kMaxMarkupChars = 8 * 1024;
// Characters read in one slice: the most the window waits for at a time.
constexpr qsizetype kDocumentSliceChars = 8 * 1024;
// The fee texts and prize rows are built once the document is read, in one
// go; two caps bound that work, and a document past one is refused as soon
// as the building meets it. Most items in the fee and prize strings of all
// match types together: the parts of each `ex` and the rows and items of
// each `pz`, the pieces between ';' and '|' (a real match type has a few).
constexpr qsizetype kMaxFeeAndPrizeItems = 8 * 1024;
// Most characters of the fee texts and prize rows built, in all: an item
// repeats the name of the goods it names.
constexpr qsizetype kMaxFeeAndPrizeChars = 256 * 1024;

// The GIF resource id of a goods picture.
int16_t GoodsPicId(int32_t goodsId);

// The fee text of an entry-fee string ("g:500;15:1" -> "500金币+1香烟").
QString BuildFeeText(const QString& ex, const std::vector<GoodsItem>& goods);

// The prize rows of a prize string ("1;g:1000|2;g:500;1:2").
PrizeTable BuildPrizeRows(const QString& pz, const std::vector<GoodsItem>& goods);

enum class DocumentResult {
    Loaded,    // the match types were read
    NoMatches, // not well-formed, no document element, no matchinfo section, or none in it
    Malformed, // a section breaks the format: only the match types were emptied
    Refused,   // past a cap (size, depth, length of markup, fee and prize items or characters) or with a DTD: only
               // the match types were emptied
};

// Reads a match-info document (XML bytes, in the encoding its declaration
// names: GBK or another; UTF-8 without one) a slice at a time with a
// streaming reader, keeping only the three sections and their entries, and
// stops at the first violation of the caps.
class MatchDocumentReader {
public:
    MatchDocumentReader(QByteArray xml, int16_t panelMode);
    ~MatchDocumentReader();
    MatchDocumentReader(const MatchDocumentReader&) = delete;
    MatchDocumentReader& operator=(const MatchDocumentReader&) = delete;

    // Reads about `chars` more characters of the document; true once the
    // whole document is read or refused.
    bool Step(qsizetype chars = kDocumentSliceChars);

    // Once done: the outcome, with `tables` changed as it says. The match
    // types are always emptied first. Loaded and NoMatches: the sections
    // that were there replace their tables (the match types from
    // `matchinfo`). Malformed, Refused: nothing else changes.
    // `panelMode` 2 takes goods prices from "pricenorth", others from "price".
    DocumentResult Finish(MatchTables& tables) const;

private:
    struct State;
    std::unique_ptr<State> d;
};

// Reads a whole match-info document at once into `tables` (see Finish).
DocumentResult ReadMatchDocument(const QByteArray& xml, int16_t panelMode, MatchTables& tables);

// Reads a match-info document into the client without holding the window
// up: the match types are emptied at once, the first slice is read at once,
// and every further slice runs from the event loop, so frames, the
// scheduler and the lobby are served in between. `done` runs once with the
// finished reader (a document of one slice before GetAllMatch returns),
// unless the read was dropped first; it applies the outcome itself with
// MatchDocumentReader::Finish. A new read drops the one before.
using DocumentDone = std::function<void(Context&, const MatchDocumentReader&)>;
void GetAllMatch(Context& c, const QByteArray& xml, DocumentDone done);

// Drops the running read, if any: its `done` never runs.
void DropMatchDocumentRead(Context& c);

// True while a read started by GetAllMatch runs.
bool MatchDocumentReading(const Context& c);

// The running read of GetAllMatch; held by the match state.
class MatchDocumentRead;

} // namespace match
