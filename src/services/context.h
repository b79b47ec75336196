#pragma once

#include "core/core_state.h"
#include "platform/services.h"
#include "services/services_state.h"
#include "state/game_state.h"

namespace services {

// What the table's services (customer service, the item bag, the exchange,
// reports, web links) work on.
struct Context {
    platform::Services& plat;
    GameState& game;
    core::CoreState& core;
    services::ServicesState& services;
};

} // namespace services
