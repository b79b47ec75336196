// The lobby's connect message (0x16) to a hosted client in the middle of a
// hand: the client leaves that table for a new one. Each move runs in
// MoveOnce, so that a profiler can count it alone:
//
//   valgrind --tool=callgrind --toggle-collect='*MoveOnce*' build/bench/bench_move 10
//
// The client plays against the table server's own game on test doubles of
// the platform, as the new-table tests run it; the first move of a run is
// the first one after the start-up, each later one the same move again.
#include "core/lobby.h"
#include "dispatch/table_on_the_wire.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using testing_support::HostedClient;

constexpr int kHandMs = 600000;

// The table's hand is under way: the player holds tiles and six discards
// were made since `discardsBefore`.
bool MidHand(HostedClient& h, int discardsBefore)
{
    return h.RunUntil(
        [&] { return h.c.game.Players[0].HandCount > 0 && h.server.Sent(protocol::MsgDiscard) >= discardsBefore + 6; },
        kHandMs);
}

__attribute__((noinline)) void MoveOnce(HostedClient& h) { h.t.lobby.Send(core::LobbyMsgConnect); }

} // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // As the client's own main: blocks below a mebibyte come from the heap.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("MJCLIENT_DATA_DIR", data.path().toUtf8());
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::atoi(argv[1]) : 10;

    HostedClient h;
    if (!h.Start()) {
        std::fprintf(stderr, "the start-up failed\n");
        return 1;
    }
    for (int i = 0; i < moves; ++i) {
        if (!MidHand(h, h.server.Sent(protocol::MsgDiscard))) {
            std::fprintf(stderr, "no hand under way before move %d: %s\n", i + 1, h.Said().c_str());
            return 1;
        }
        h.server.NewTable();
        MoveOnce(h);
    }
    // The last table plays too: the moves left a client that works.
    if (!MidHand(h, h.server.Sent(protocol::MsgDiscard)) || !h.Sound()) {
        std::fprintf(stderr, "no hand at the last table: %s\n", h.Said().c_str());
        return 1;
    }
    std::printf("%d moves, each in the middle of a hand; logins %d\n", moves, h.server.logins);
    return 0;
}
