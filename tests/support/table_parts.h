#pragma once

#include "chat/chat.h"
#include "core/core_state.h"
#include "dispatch/dispatcher.h"
#include "match/match.h"
#include "results/results_state.h"
#include "rewards/rewards_state.h"
#include "services/services_state.h"
#include "state/game_state.h"
#include "state/prop_link.h"
#include "table/table_state.h"
#include "window/window_state.h"

#include <string>

class Client;

namespace testing_support {

// Every subsystem's state of one table, copied whole: each part is the
// value the client makes new for a new table, so that two clients compared
// through it are compared field by field, a field added to a part later
// included. What lasts the run (the command line, the lobby link, the
// folders, the windows and controls, the hooks, the plug-in's object) is
// held apart by the states themselves and not copied.
struct TableParts {
    GameAtTable game;
    core::CoreAtTable core;
    chat::ChatAtTable chat;
    match::MatchAtTable match;
    results::ResultsAtTable results;
    state::PropAtTable prop;
    rewards::RewardsAtTable rewards;
    rewards::BetsAtTable bets;
    services::ServicesAtTable services;
    window::WindowAtTable window;
    table::TableState table;
    dispatch::DispatchState dispatch;

    bool operator==(const TableParts&) const = default;
};

TableParts TablePartsOf(Client& c);

// The one list of what may differ between a client moved to a new table and
// a fresh client at the same moment of the same game: each such field of
// `moved` takes the value it has in `fresh` (each field's reason is beside
// it). `connecting`: the moment the connection is being made;
// `pluginStopped`: the moved client's prop plug-in was stopped for good by a
// failure.
void TakeWhatMayDiffer(TableParts& moved, const TableParts& fresh, bool connecting, bool pluginStopped = false);

// The names of the parts in which `a` and `b` differ, empty when none.
std::string PartsThatDiffer(const TableParts& a, const TableParts& b);

} // namespace testing_support
