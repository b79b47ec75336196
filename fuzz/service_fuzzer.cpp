// Feeds customer-service datagrams to the client's UDP socket, as the
// service host (or now and then another sender) would send them: each is
// parsed, kept, shown in the service window while it is open and written to
// the conversation log in the data folder, and a reply is acknowledged.
//
// The input's first byte chooses whether the service window is open; the
// rest is a sequence of datagrams, mostly with the magic, a known command
// and a length field that matches, now and then anything at all.

#include "app/client.h"
#include "services/gm_channel.h"
#include "services/gm_form.h"
#include "services/gm_packet.h"
#include "support/test_client.h"
#include "window_watch.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using testing_support::TestClient;

TestClient* harness = nullptr;
fuzzing::WindowWatch* windowWatch = nullptr;
QTemporaryDir* dataFolder = nullptr;
unsigned long long datagramsSent = 0;

constexpr int16_t kCommands[] = {services::GmEcho, services::GmReply, services::GmCount, services::GmReply,
                                 services::GmEcho, services::GmMessage, services::GmFetch, services::GmAck};

void PutLe16(QByteArray& out, int v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// Texts as the service writes them: GBK characters, line breaks, blanks and
// now and then a NUL or any byte.
QByteArray Text(FuzzedDataProvider& in, std::size_t bytes)
{
    static const char* const kPieces[] = {"\xC4\xE3\xBA\xC3", "\r\n", "\n", "\r", " ", "abc", "\xB0", "\0", "\t",
                                          "\xFF\xFF", "\xA1\xA1"};
    QByteArray out;
    while (static_cast<std::size_t>(out.size()) < bytes && in.remaining_bytes() > 0) {
        const int pick = in.ConsumeIntegralInRange<int>(0, 15);
        if (pick < 11)
            out.append(kPieces[pick], pick == 7 ? 1 : static_cast<qsizetype>(std::strlen(kPieces[pick])));
        else
            out.append(static_cast<char>(in.ConsumeIntegral<uint8_t>()));
    }
    return out.left(static_cast<qsizetype>(bytes));
}

QByteArray Datagram(FuzzedDataProvider& in)
{
    const uint8_t shape = in.ConsumeIntegral<uint8_t>();
    if ((shape & 15) == 0) // any bytes at all
        return QByteArray::fromStdString(in.ConsumeRandomLengthString(600));
    QByteArray payload;
    const int command = kCommands[(shape >> 4) & 7];
    if (command == services::GmCount) {
        for (int i = 0; i < 4; ++i)
            payload.append(static_cast<char>(in.ConsumeIntegral<uint8_t>()));
    } else {
        if (command == services::GmReply)
            for (int i = 0; i < 4; ++i)
                payload.append(static_cast<char>(in.ConsumeIntegral<uint8_t>()));
        payload += Text(in, in.ConsumeIntegralInRange<std::size_t>(0, 520));
    }
    const int total = services::GmPacket::kHeaderBytes + static_cast<int>(payload.size());
    const int length = (shape & 0x80) ? in.ConsumeIntegralInRange<int>(-20, 600) : total;
    QByteArray d;
    PutLe16(d, (shape & 15) == 1 ? in.ConsumeIntegral<uint16_t>() : services::GmPacket::kMagic);
    PutLe16(d, length);
    PutLe16(d, 0);
    PutLe16(d, command);
    d.append(static_cast<char>(in.ConsumeIntegral<uint8_t>())); // Byte8
    d.append(static_cast<char>(in.ConsumeIntegral<uint8_t>())); // Byte9
    d.append(static_cast<char>(in.ConsumeIntegral<uint8_t>())); // Check
    d.append(static_cast<char>(in.ConsumeIntegralInRange<uint8_t>(0, 4))); // Flag
    return d + payload;
}

void Clear(Client& c)
{
    services::FrmGm_Form_Unload(c);
    services::ServicesState& s = c.services;
    if (s.FrmGm)
        s.FrmGm->TxtInfo->clear();
    s.gm_iNum = 0;
    s.GmDisplayText.clear();
    s.GmEchoText.clear();
    s.GmLastSentText.clear();
    s.gm_byteCheckRet.reset();
    s.GmReplyIdBytes = {};
    harness->udp.sent.clear();
    c.plat.udp.Bind(services::kFirstGmLocalPort);
    windowWatch->Restore();
}

void Report() { std::fprintf(stderr, "datagrams sent: %llu\n", datagramsSent); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::StartQuietApplication(argc, argv);
    dataFolder = new QTemporaryDir;
    harness = new TestClient;
    Client& c = harness->client;
    c.core.DataPath = dataFolder->path();
    c.services.GmServiceHost = QStringLiteral("127.0.0.1");
    c.services.GmAccount = "alice";
    c.services.GmUserName = "alice";
    services::InitUdpChannel(c);
    windowWatch = new fuzzing::WindowWatch;
    windowWatch->NoteStart();
    qApp->installEventFilter(windowWatch);
    std::atexit(Report);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    Client& c = harness->client;
    const uint8_t choices = in.ConsumeIntegral<uint8_t>();
    if (choices & 1)
        services::FrmGm_Form_Load(c);
    c.services.GmServiceOn = (choices & 2) ? -1 : 0;
    while (in.remaining_bytes() > 0) {
        const bool fromService = in.ConsumeIntegralInRange<int>(0, 15) != 0;
        harness->udp.Arrive(Datagram(in), fromService);
        ++datagramsSent;
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
            services::TimerGmQuery_Timer(c);
            services::TimerGmFlash_Timer(c);
        }
    }
    Clear(c);
    return 0;
}
