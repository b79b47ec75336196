#include "support/table_parts.h"

#include "app/client.h"

#include <utility>

namespace testing_support {

TableParts TablePartsOf(Client& c)
{
    return TableParts{c.game,     c.core,           c.chat,     c.match,  c.results,       c.rewards,
                      c.rewards,  c.rewards.Bets,   c.services, c.window, c.Table().state, c.dispatch};
}

void TakeWhatMayDiffer(TableParts& moved, const TableParts& fresh, bool connecting)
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
