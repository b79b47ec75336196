// Feeds match-info documents through the client's whole download path: the
// kind-80 announcement goes through the receive ring and the dispatcher, the
// transfer answers with the input's document, which is written to the match
// folder, checked by MD5 and read a slice at a time with the events running
// between slices; a document that reads is then shown as the match panel
// does: the server's list of instances (kind 82) and sign-up states (kind
// 74) of the document's match types, the panel opened, every row's detail
// and every page.
//
// The input's first byte chooses the layout scale, the price region, a
// wrong MD5 or a failed transfer now and then; the next 16 bytes the times
// and states of the instances; the rest is the document (a seed is a
// document with 17 bytes in front).

#include "app/client.h"
#include "core/messages.h"
#include "dispatch/dispatcher.h"
#include "match/match.h"
#include "match/match_list_page.h"
#include "match/match_panel.h"
#include "platform/gbk.h"
#include "protocol/kinds.h"
#include "support/test_client.h"
#include "window/main_form.h"
#include "window_watch.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using testing_support::TestClient;

TestClient* harness = nullptr;
fuzzing::WindowWatch* windowWatch = nullptr;
QTemporaryDir* dataFolder = nullptr;
unsigned long long documentsLoaded = 0;

const QString kUrl = QStringLiteral("http://fuzz.example/files/m.xml");
// The choices in front of the document.
constexpr std::size_t kPrefix = 17;

void PutLe32(protocol::GameFrame& f, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        f[static_cast<std::size_t>(at + i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A frame as the server sends it, through the receive ring and the
// dispatcher.
void Deliver(Client& c, const protocol::GameFrame& frame)
{
    c.core.RecvRing.Append(frame.data(), protocol::kFrameSize);
    core::ReadMsg(c);
    dispatch::DispatchServerMsg(c, c.core.CurMsg);
    c.core.SendRing.Read = c.core.SendRing.Write; // what the client queued goes nowhere
}

protocol::GameFrame Announcement(const QByteArray& md5, uint8_t region, uint32_t reserve)
{
    protocol::GameFrame f{};
    f[protocol::frame_byte::Kind] = protocol::MsgMatchInfoUrl;
    std::copy(md5.begin(), md5.end(), f.begin() + 16);
    const QByteArray url = kUrl.toLatin1();
    std::copy(url.begin(), url.end(), f.begin() + 48);
    const int nul = 48 + static_cast<int>(url.size());
    f[static_cast<std::size_t>(nul + 2)] = region;
    PutLe32(f, nul + 4, reserve);
    return f;
}

// The instances of the document's match types (and now and then one of no
// type), and the sessions the player is signed up for.
void SendInstances(Client& c, FuzzedDataProvider& in)
{
    namespace lb = protocol::match_list_byte;
    namespace sb = protocol::match_states_byte;
    const std::vector<match::MatchType>& types = c.match.tables.MatchTypes;
    protocol::GameFrame list{};
    list[protocol::frame_byte::Kind] = protocol::MsgMatchList;
    int n = 0;
    for (std::size_t t = 1; t < types.size() && n < lb::MaxEntries; ++t, ++n) {
        const int e = lb::Entries + lb::EntrySize * n;
        const bool stranger = in.ConsumeIntegralInRange<int>(0, 15) == 0;
        PutLe32(list, e + lb::EntryId, stranger ? in.ConsumeIntegral<uint32_t>() & 0x7FFFFFFF
                                                 : static_cast<uint32_t>(types[t].id));
        PutLe32(list, e + lb::EntryStart, in.ConsumeIntegral<uint32_t>());
        PutLe32(list, e + lb::EntryDuration, in.ConsumeIntegralInRange<uint32_t>(0, 100000));
        list[static_cast<std::size_t>(e + lb::EntryBase)] = in.ConsumeIntegral<uint8_t>();
    }
    list[lb::Count] = static_cast<uint8_t>(n);
    Deliver(c, list);

    protocol::GameFrame states{};
    states[protocol::frame_byte::Kind] = protocol::MsgMatchStates;
    const int signedUp = std::min<int>(in.ConsumeIntegralInRange<int>(0, 3), match::CountOf(c.match.MatchInstances));
    for (int k = 0; k < signedUp; ++k) {
        const int e = sb::Entries + sb::EntrySize * k;
        PutLe32(states, e + sb::EntryId, static_cast<uint32_t>(c.match.MatchInstances[static_cast<std::size_t>(k + 1)].Id));
        PutLe32(states, e + sb::EntryTime, in.ConsumeIntegral<uint32_t>() & 0x7FFFFFFF);
        states[static_cast<std::size_t>(e + sb::EntryState)] = in.ConsumeBool() ? sb::StateRunning : 0;
    }
    states[sb::Count] = static_cast<uint8_t>(signedUp);
    Deliver(c, states);
}

// The panel as the player looks through it: opened, every row's detail,
// every page.
void BrowsePanel(Client& c)
{
    match::ImgShowMatch_MouseDown(c);
    const int pages = std::max(1, (match::CountOf(c.match.MatchList) + 4) / 5);
    for (int page = 0; page < pages && page < 8; ++page) {
        for (int16_t row = 0; row <= 6; ++row)
            match::ShowMatchDetail(c, static_cast<int16_t>(5 * page + row));
        match::ImgDownpage_Click(c, 0);
    }
    match::ImgUppage_Click(c, 0);
}

// The match state, the folder and the windows as they were before the input.
void Clear(Client& c)
{
    match::InitMatch(c);
    c.match.DocumentRead.reset();
    c.match.MatchInfoDownloading = c.match.MatchDataReady = c.match.MatchPanelReady = 0;
    c.match.MatchListReceived = 0;
    c.match.RoomMatchMode = 0;
    c.MainForm->Pic_matchDetail->hide();
    c.MainForm->Pic_sortDetail->hide();
    for (platform::ListBox* box : c.MainForm->Sysmsg)
        box->Clear();
    // The next announcement finds no stored copy: it is downloaded.
    for (const char* name : {"/matches/m.xml", "/matches/tmp.xml"})
        QFile::remove(c.core.DataPath + QLatin1String(name));
    c.core.RecvRing.Read = c.core.RecvRing.Write = 0;
    c.core.SendRing.Read = c.core.SendRing.Write = 0;
    harness->process.ended = false;
    harness->dialogs.texts.clear();
    harness->lobby.commands.clear();
    harness->http.requests.clear();
    windowWatch->Restore();
}

void Report() { std::fprintf(stderr, "match-info documents loaded: %llu\n", documentsLoaded); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::StartQuietApplication(argc, argv);
    dataFolder = new QTemporaryDir;
    harness = new TestClient;
    harness->client.core.DataPath = dataFolder->path();
    match::InitMatch(harness->client);
    windowWatch = new fuzzing::WindowWatch;
    windowWatch->NoteStart();
    qApp->installEventFilter(windowWatch);
    std::atexit(Report);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kPrefix)
        return 0;
    Client& c = harness->client;
    const uint8_t choices = data[0];
    c.game.ScaleX = c.game.ScaleY = (choices & 1) ? 0.78125f : 1.0f;
    const uint8_t region = (choices >> 1) & 3;
    const bool wrongMd5 = ((choices >> 3) & 7) == 7;
    const bool transferFails = ((choices >> 3) & 7) == 6;
    const QByteArray document(reinterpret_cast<const char*>(data + kPrefix), static_cast<qsizetype>(size - kPrefix));

    QByteArray md5 = QCryptographicHash::hash(document, QCryptographicHash::Md5).toHex();
    if (wrongMd5)
        md5[0] = md5[0] == '0' ? '1' : '0';
    Deliver(c, Announcement(md5, region, choices));
    if (harness->http.Busy()) {
        if (transferFails) {
            platform::HttpReply failed;
            failed.outcome = platform::HttpReply::Outcome::Failed;
            harness->http.Answer(failed);
        } else {
            harness->http.AnswerOk(document);
        }
    }
    // The document is read a slice at a time, the events running between.
    for (int rounds = 0; match::MatchDocumentReading(c) && rounds < 100000; ++rounds)
        QCoreApplication::processEvents();

    if (c.match.MatchDataReady && !harness->process.ended) {
        ++documentsLoaded;
        FuzzedDataProvider frames(data + 1, kPrefix - 1);
        SendInstances(c, frames);
        if (!harness->process.ended)
            BrowsePanel(c);
    }
    Clear(c);
    return 0;
}
