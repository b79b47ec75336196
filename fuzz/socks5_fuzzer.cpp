// Feeds a SOCKS5 proxy's replies to the client's handshake: the client
// connects to the proxy, sends its greeting, and every reply that arrives,
// split anywhere, is judged as the proxy would have it; between replies the
// proxy may hang up or fall silent past the wait. Whatever follows the
// connect reply goes to the receive ring as the game's first bytes.
//
// The input's first byte chooses whether the proxy takes the connection,
// whether the client has a user and password, and the form of the server's
// address (dotted, a name, a name too long for a request); the rest is a
// sequence of events: a piece of the proxy's reply, a hang-up, or time.

#include "app/client.h"
#include "core/proxy.h"
#include "core/rings.h"
#include "support/test_client.h"
#include "window/main_form.h"
#include "window_watch.h"

#include <QApplication>
#include <cstdio>
#include <iterator>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using testing_support::TestClient;

TestClient* harness = nullptr;
fuzzing::WindowWatch* windowWatch = nullptr;
unsigned long long handshakesDone = 0;

// Replies a proxy gives, whole or in part, for the input to mix with bytes
// of its own.
const QByteArray kReplies[] = {
    QByteArray("\x05\x00", 2),
    QByteArray("\x05\x02", 2),
    QByteArray("\x01\x00", 2),
    QByteArray("\x05\x00\x00\x01\x0A\x01\x02\x03\x1F\x40", 10),
    QByteArray("\x05\x00\x00\x03\x09localhost\x1F\x40", 16),
    QByteArray("\x05\x00\x00\x04", 4) + QByteArray(16, '\x01') + QByteArray("\x1F\x40", 2),
    QByteArray("\x05\xFF", 2),
    QByteArray("\x05\x05\x00\x01", 4),
};

QByteArray Piece(FuzzedDataProvider& in)
{
    const int pick = in.ConsumeIntegralInRange<int>(0, 11);
    if (pick >= static_cast<int>(std::size(kReplies)))
        return QByteArray::fromStdString(in.ConsumeRandomLengthString(300));
    const QByteArray& reply = kReplies[pick];
    // The whole reply, or a part of it: proxies send replies in pieces.
    const int from = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegralInRange<int>(0, reply.size()) : 0;
    const int to = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegralInRange<int>(from, reply.size())
                                                              : static_cast<int>(reply.size());
    return reply.mid(from, to - from);
}

void Clear(Client& c)
{
    core::CoreState& s = c.core;
    harness->tcp.state = platform::TcpLink::Closed;
    harness->tcp.incoming.clear();
    harness->tcp.sent.clear();
    s.ProxyState = core::ProxyIdle;
    s.ProxyRing.Read = s.ProxyRing.Write = 0;
    s.RecvRing.Read = s.RecvRing.Write = 0;
    s.SendRing.Read = s.SendRing.Write = 0;
    s.ProxyDeadline.reset();
    s.ProxyFailureShown = false;
    s.DirectConnection = false;
    s.LoginPending = false;
    for (core::SchedTask* t : {&s.SchedLogin, &s.SchedWatch, &s.SchedReceive, &s.SchedSend})
        t->Stop();
    c.MainForm->TimerBong->SetEnabled(false);
    for (platform::ListBox* box : c.MainForm->Sysmsg)
        box->Clear();
    harness->dialogs.texts.clear();
    harness->lobby.posted.clear();
    harness->lobby.commands.clear();
    harness->process.ended = false;
    windowWatch->Restore();
}

void Report() { std::fprintf(stderr, "handshakes through: %llu\n", handshakesDone); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::StartQuietApplication(argc, argv);
    harness = new TestClient;
    Client& c = harness->client;
    c.core.ConnectMode = 5;
    c.core.ProxyHost = QStringLiteral("127.0.0.1");
    c.core.ProxyPort = 1080;
    c.core.ServerPort = 8000;
    c.core.LoginFrame[3] = 18;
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
    core::CoreState& s = c.core;
    const uint8_t choices = in.ConsumeIntegral<uint8_t>();
    const bool proxyAnswers = (choices & 7) != 0;
    harness->clock.onEvents = [proxyAnswers] {
        if (proxyAnswers && harness->tcp.state == platform::TcpLink::Connecting)
            harness->tcp.state = platform::TcpLink::Connected;
    };
    const bool account = (choices & 8) != 0;
    s.ProxyUser = account ? QByteArray("user") : QByteArray();
    s.ProxyPassword = account ? QByteArray(255, 'p') : QByteArray();
    switch ((choices >> 4) & 3) {
    case 0: s.ServerHost = QStringLiteral("game.example"); break;
    case 1: s.ServerHost = QString(300, QLatin1Char('h')); break;
    default: s.ServerHost = QStringLiteral("10.1.2.3"); break;
    }

    core::ProxyConnect(c);
    while (in.remaining_bytes() > 0 && harness->tcp.state == platform::TcpLink::Connected) {
        const int event = in.ConsumeIntegralInRange<int>(0, 15);
        if (event == 0) {
            harness->tcp.PeerCloses();
            core::ProxyWatch(c);
        } else if (event == 1) {
            harness->clock.Advance(in.ConsumeIntegralInRange<int>(0, 2 * core::kProxyConnectWaitMs));
            core::ProxyWatch(c);
        } else {
            harness->tcp.Arrive(Piece(in));
        }
    }
    if (s.DirectConnection)
        ++handshakesDone;
    Clear(c);
    return 0;
}
