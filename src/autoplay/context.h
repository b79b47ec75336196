#pragma once

#include "core/context.h"
#include "platform/lazy_window.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "table/model.h"
#include "window/context.h"
#include "window/window_state.h"

namespace results {
class ScoreForm;
}
namespace window {
class MainForm;
}

namespace autoplay {

// What the hosted play and the spectator work on: the table and the shared
// game state.
struct Context {
    platform::Services& plat;
    GameState& game;
    // Table play: the table state (Table.state), the board and the seats.
    table::TableModel& Table;
    window::WindowState& window;
    // The windows it shows, hides and fills.
    window::MainForm* MainForm;
    platform::LazyWindow<results::ScoreForm>& Score;

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;
    core::Context& coreCx;

    operator window::Context&() const { return windowCx; }
    operator core::Context&() const { return coreCx; }
};

} // namespace autoplay
