#pragma once

#include "core/context.h"
#include "core/core_state.h"
#include "platform/services.h"
#include "services/services_state.h"
#include "state/game_state.h"
#include "window/context.h"

namespace window {
class MainForm;
}

namespace services {

// What the table's services (customer service, the item bag, the exchange,
// reports, web links) work on.
struct Context {
    platform::Services& plat;
    GameState& game;
    core::CoreState& core;
    services::ServicesState& services;
    // The windows it shows, hides and fills.
    window::MainForm* MainForm;

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;
    core::Context& coreCx;

    operator window::Context&() const { return windowCx; }
    operator core::Context&() const { return coreCx; }
};

} // namespace services
