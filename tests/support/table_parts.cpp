#include "support/table_parts.h"

#include "app/client.h"

#include <utility>

namespace testing_support {

TableParts TablePartsOf(Client& c)
{
    return TableParts{c.game,     c.core,           c.chat,     c.match,  c.results,       c.rewards,
                      c.rewards,  c.rewards.Bets,   c.services, c.window, c.Table().state, c.dispatch};
}

void TakeWhatMayDiffer(TableParts& moved, const TableParts& fresh, bool connecting, bool pluginStopped)
{
    // Times on the client's own clock, which has run on for a client that
    // sat at another table first: when the decision and ready countdowns
    // last stepped, and by when the login reply and the proxy's handshake
    // must have come (whether such a deadline is set still counts: only its
    // time may differ).
    moved.game.DecisionStepTick = fresh.game.DecisionStepTick;
    moved.game.ReadyStepTick = fresh.game.ReadyStepTick;
    for (auto [m, f] : {std::pair{&moved.core.LoginDeadline, &fresh.core.LoginDeadline},
                        std::pair{&moved.core.ProxyDeadline, &fresh.core.ProxyDeadline}})
        if (m->has_value() && f->has_value())
            *m = *f;
    // The same for the match clock's ticks, 0 while none is set: when the
    // server's time was last set and stepped, when the match button's
    // caption last turned, and when a time or ranking request went out.
    for (auto [m, f] : {std::pair{&moved.match.ClockSyncTick, &fresh.match.ClockSyncTick},
                        std::pair{&moved.match.ClockStepTick, &fresh.match.ClockStepTick},
                        std::pair{&moved.match.CaptionTick, &fresh.match.CaptionTick},
                        std::pair{&moved.match.TimeRequestTick, &fresh.match.TimeRequestTick},
                        std::pair{&moved.match.SortRequestTick, &fresh.match.SortRequestTick}})
        if (*m != 0 && *f != 0)
            *m = *f;
    // The seats' voices, drawn at the seating from the time of day.
    for (std::size_t v = 0; v < moved.game.UserInfos.size(); ++v) {
        moved.game.UserInfos[v].Voice2 = fresh.game.UserInfos[v].Voice2;
        moved.chat.SeatVoiceFolders[v] = fresh.chat.SeatVoiceFolders[v];
    }
    // The lobby's connect message marks a login under way at once (its
    // leave request meanwhile is answered as busy); the start-up marks it
    // when the login frame goes out.
    if (connecting)
        moved.core.LoginPending = fresh.core.LoginPending;
    // A plug-in stopped by a failure stays stopped for the run (-1 from the
    // new table's start); a fresh client's is not started yet (0) until
    // the seats' records say whether the table has one.
    if (pluginStopped && moved.prop.PropPluginState == -1 && fresh.prop.PropPluginState == 0)
        moved.prop.PropPluginState = fresh.prop.PropPluginState;
}

std::string PartsThatDiffer(const TableParts& a, const TableParts& b)
{
    std::string names;
    const auto note = [&names](bool same, const char* name) {
        if (!same)
            names += names.empty() ? name : std::string(", ") + name;
    };
    note(a.game == b.game, "game");
    note(a.core == b.core, "core");
    note(a.chat == b.chat, "chat");
    note(a.match == b.match, "match");
    note(a.results == b.results, "results");
    note(a.prop == b.prop, "prop plug-in");
    note(a.rewards == b.rewards, "rewards");
    note(a.bets == b.bets, "bets");
    note(a.services == b.services, "services");
    note(a.window == b.window, "window");
    note(a.table == b.table, "table");
    note(a.dispatch == b.dispatch, "dispatch");
    return names;
}

} // namespace testing_support
