// Reading the match-info document: the sample document, a real-shaped one
// as large as the size cap allows, and the hostile shapes within the caps.
// Besides the time of a whole read, each run reports its slices and the
// longest one: the longest the window waits for at a time.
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

// Refusals are logged; the log is no part of the measure.
const bool kQuiet = (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}), true);

void ReadInSlices(benchmark::State& state, const QByteArray& xml, DocumentResult expected)
{
    if (xml.isEmpty()) {
        state.SkipWithError("no document");
        return;
    }
    // The longest slice of each read; the median over the reads is
    // reported, so that a read the machine interrupted does not count.
    std::vector<double> longestMs;
    int slices = 0;
    for (auto _ : state) {
        MatchDocumentReader reader(xml, 1);
        slices = 0;
        double longest = 0;
        bool done = false;
        while (!done) {
            const auto start = std::chrono::steady_clock::now();
            done = reader.Step();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            longest = std::max(longest, took.count());
            ++slices;
        }
        longestMs.push_back(longest);
        MatchTables tables;
        if (reader.Finish(tables) != expected) {
            state.SkipWithError("unexpected outcome");
            return;
        }
        benchmark::DoNotOptimize(tables);
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
    state.counters["bytes"] = static_cast<double>(xml.size());
    state.counters["slices"] = slices;
    std::nth_element(longestMs.begin(), longestMs.begin() + static_cast<std::ptrdiff_t>(longestMs.size() / 2),
                     longestMs.end());
    state.counters["longest_slice_ms"] = longestMs[longestMs.size() / 2];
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

} // namespace

BENCHMARK_MAIN();
