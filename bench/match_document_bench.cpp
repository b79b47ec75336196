// Reading the match-info document: the sample document, a real-shaped one
// as large as the size cap allows, and the hostile shapes within the caps.
// Besides the time of a whole read, each run reports its slices, the time
// of Finish and the longest slice (the last one with Finish): the longest the
// window waits for at a time.
#include "match/match_info.h"

#include "platform/gbk.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>

using namespace match;

namespace {

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";

QByteArray Sample()
{
    QFile file(QStringLiteral(SAMPLE_MATCH_INFO));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Match types with long descriptions, as many as fit in the size cap (up to
// the thousand a section may hold).
QByteArray Largest()
{
    const QByteArray head = kDeclaration + "<info><matchinfo n=\"0000\">";
    const QByteArray tail = "</matchinfo></info>\n";
    QByteArray entries;
    int n = 0;
    while (n < kMaxDocumentEntries) {
        const QByteArray entry = platform::gbk::Encode(
            QStringLiteral("<m%1 id=\"%1\" na=\"第%1场\" rm=\"每晚八点开赛\" mtype=\"2\" ex=\"g:100\" ut=\"64\" utl=\"4\" "
                           "des=\"%2\" rl=\"打满八局，积分高者胜\" pz=\"1;g:1000|2;g:500|3;g:200\"/>\n")
                .arg(n + 1)
                .arg(QString(420, QChar(u'赛'))));
        if (head.size() + entries.size() + entry.size() + tail.size() > kMaxDocumentBytes)
            break;
        entries += entry;
        ++n;
    }
    QByteArray xml = head + entries + tail;
    xml.replace("n=\"0000\"", "n=\"" + QByteArray::number(n).rightJustified(4, ' ') + "\"");
    return xml;
}

// Elements nested as deep as the size cap allows: refused at level 33.
QByteArray Deep()
{
    QByteArray xml = kDeclaration + "<info>";
    while (xml.size() + 3 <= kMaxDocumentBytes)
        xml += "<a>";
    return xml;
}

// Tags just inside the markup cap, each of as many empty attributes as fit
// (the reader checks every attribute name against the others), up to the
// size cap.
QByteArray ManyAttributes()
{
    QByteArray tag = "<t";
    for (int i = 0; tag.size() + 16 < kMaxMarkupChars; ++i)
        tag += " a" + QByteArray::number(i) + "=\"\"";
    tag += "/>\n";
    QByteArray xml = kDeclaration + "<info>";
    while (xml.size() + tag.size() + 8 <= kMaxDocumentBytes)
        xml += tag;
    return xml + "</info>";
}

// Attribute values just inside the markup cap, of double-byte characters.
QByteArray LongValues()
{
    const QByteArray tag =
        "<t v=\"" + platform::gbk::Encode(QString(static_cast<int>(kMaxMarkupChars) - 16, QChar(u'赛'))) + "\"/>\n";
    QByteArray xml = kDeclaration + "<info>";
    while (xml.size() + tag.size() + 8 <= kMaxDocumentBytes)
        xml += tag;
    return xml + "</info>";
}

// Character references in text: each expands while the reader reads it.
QByteArray References()
{
    QByteArray xml = kDeclaration + "<info>";
    while (xml.size() + 64 <= kMaxDocumentBytes) {
        xml += "<t>";
        for (int i = 0; i < 8; ++i)
            xml += "&#x8D5B;&amp;";
        xml += "</t>";
    }
    return xml + "</info>";
}

// The most goods a section may hold, the last one (id 2) named by
// `nameChars` characters, and match types whose fees and prizes (the most
// prize rows) are lists of the shortest items naming it, each tag just
// inside the markup cap; as many as the size cap allows, with at most
// `items` items in all (the pieces of the strings between ';' and '|').
QByteArray GoodsItems(qsizetype items, qsizetype nameChars)
{
    QByteArray goods = "<item n=\"" + QByteArray::number(kMaxDocumentEntries) + "\">";
    for (int i = 1; i <= kMaxDocumentEntries; ++i) {
        const bool last = i == kMaxDocumentEntries;
        goods += "<g" + QByteArray::number(i) + " id=\"" + (last ? "2" : QByteArray::number(1000 + i)) + "\" na=\"" +
                 (last ? QByteArray(nameChars, 'a') : "a") + "\" des=\"\" un=\"\" sid=\"0\" price=\"0\"/>";
    }
    goods += "</item>";
    auto list = [](qsizetype n) {
        QByteArray fee;
        for (qsizetype k = 0; k < n; ++k)
            fee += k ? ";2:1" : "2:1";
        return fee;
    };
    auto entry = [](const QByteArray& ex, const QByteArray& pz) {
        return "<m0000 id=\"1\" na=\"\" rm=\"\" mtype=\"1\" ex=\"" + ex + "\" ut=\"0\" utl=\"0\" des=\"\" rl=\"\" pz=\"" +
               pz + "\"/>";
    };
    // A full entry: an eighth of the tag for the fee, the rest for rows of
    // equal length, each its place and as many items as fit.
    const QByteArray fee = list(kMaxMarkupChars / 8 / 4);
    const qsizetype rowChars = (kMaxMarkupChars - 64 - entry(fee, QByteArray()).size()) / kMaxPrizeRows;
    QByteArray prizes;
    for (int r = 1; r <= kMaxPrizeRows; ++r) {
        QByteArray row = (r > 1 ? "|" : "") + QByteArray::number(r);
        while (row.size() + 4 <= rowChars)
            row += ";2:1";
        prizes += row;
    }
    const QByteArray full = entry(fee, prizes);
    const qsizetype fullItems = fee.count(';') + 1 + prizes.count(';') + prizes.count('|') + 1;
    const QByteArray tail = "</matchinfo></info>";
    QByteArray entries;
    int n = 0;
    qsizetype counted = 0;
    while (n < kMaxDocumentEntries && counted + 2 <= items) {
        // The last entry takes what is left of the items: its fee, and a
        // prize row of only a place.
        QByteArray next = counted + fullItems <= items ? full : entry(list(items - counted - 1), "1");
        next.replace("m0000", "m" + QByteArray::number(n + 1));
        if (kDeclaration.size() + 64 + goods.size() + entries.size() + next.size() + tail.size() > kMaxDocumentBytes)
            break;
        entries += next;
        counted += counted + fullItems <= items ? fullItems : items - counted;
        ++n;
    }
    return kDeclaration + "<info>" + goods + "<matchinfo n=\"" + QByteArray::number(n) + "\">" + entries + tail;
}

// Refusals are logged; the log is no part of the measure.
const bool kQuiet = (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}), true);

void ReadInSlices(benchmark::State& state, const QByteArray& xml, DocumentResult expected)
{
    if (xml.isEmpty()) {
        state.SkipWithError("no document");
        return;
    }
    // The longest slice of each read, and the time Finish takes; the
    // medians over the reads are reported, so that a read the machine
    // interrupted does not count. The table runs Finish in the same event
    // as the last slice, so that slice counts with it.
    std::vector<double> longestMs, finishMs;
    int slices = 0;
    for (auto _ : state) {
        MatchDocumentReader reader(xml, 1);
        slices = 0;
        double longest = 0;
        bool done = false;
        MatchTables tables;
        DocumentResult result = DocumentResult::NoMatches;
        while (!done) {
            const auto start = std::chrono::steady_clock::now();
            done = reader.Step();
            const auto stepped = std::chrono::steady_clock::now();
            if (done)
                result = reader.Finish(tables);
            const auto end = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(end - start).count());
            if (done)
                finishMs.push_back(std::chrono::duration<double, std::milli>(end - stepped).count());
            ++slices;
        }
        longestMs.push_back(longest);
        if (result != expected) {
            state.SkipWithError("unexpected outcome");
            return;
        }
        benchmark::DoNotOptimize(tables);
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.SetBytesProcessed(state.iterations() * xml.size());
    state.counters["bytes"] = static_cast<double>(xml.size());
    state.counters["slices"] = slices;
    state.counters["longest_slice_ms"] = median(longestMs);
    state.counters["finish_ms"] = median(finishMs);
}

void BM_SampleDocument(benchmark::State& state) { ReadInSlices(state, Sample(), DocumentResult::Loaded); }
BENCHMARK(BM_SampleDocument)->Unit(benchmark::kMicrosecond);

void BM_LargestRealDocument(benchmark::State& state) { ReadInSlices(state, Largest(), DocumentResult::Loaded); }
BENCHMARK(BM_LargestRealDocument)->Unit(benchmark::kMillisecond);

void BM_DeepDocument(benchmark::State& state) { ReadInSlices(state, Deep(), DocumentResult::Refused); }
BENCHMARK(BM_DeepDocument)->Unit(benchmark::kMicrosecond);

void BM_ManyAttributes(benchmark::State& state) { ReadInSlices(state, ManyAttributes(), DocumentResult::NoMatches); }
BENCHMARK(BM_ManyAttributes)->Unit(benchmark::kMillisecond);

void BM_LongValues(benchmark::State& state) { ReadInSlices(state, LongValues(), DocumentResult::NoMatches); }
BENCHMARK(BM_LongValues)->Unit(benchmark::kMillisecond);

void BM_CharacterReferences(benchmark::State& state) { ReadInSlices(state, References(), DocumentResult::NoMatches); }
BENCHMARK(BM_CharacterReferences)->Unit(benchmark::kMillisecond);

void BM_GoodsItems(benchmark::State& state)
{
    ReadInSlices(state, GoodsItems(kMaxDocumentBytes, 1), DocumentResult::Refused);
}
BENCHMARK(BM_GoodsItems)->Unit(benchmark::kMillisecond);

void BM_GoodsItemsUpToTheirCap(benchmark::State& state)
{
    ReadInSlices(state, GoodsItems(kMaxFeeAndPrizeItems, 1), DocumentResult::Loaded);
}
BENCHMARK(BM_GoodsItemsUpToTheirCap)->Unit(benchmark::kMillisecond);

void BM_LongGoodsName(benchmark::State& state)
{
    ReadInSlices(state, GoodsItems(kMaxDocumentBytes, kMaxMarkupChars - 128), DocumentResult::Refused);
}
BENCHMARK(BM_LongGoodsName)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
