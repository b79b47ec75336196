#pragma once

#include "chat/context.h"
#include "platform/lazy_window.h"
#include "core/context.h"
#include "core/core_state.h"
#include "platform/services.h"
#include "results/results_state.h"
#include "state/game_state.h"
#include "state/prop_link.h"
#include "table/model.h"
#include "window/context.h"
#include "window/window_state.h"

#include <cstdint>
#include <functional>

namespace results {
class HeroForm;
class InformationForm;
class ScoreForm;
}
namespace window {
class MainForm;
class ZhahuForm;
}

namespace results {

// What the hand results work on: the score, history and player-card
// windows, the table and the shared game state.
struct Context {
    platform::Services& plat;
    GameState& game;
    // Table play: the table state (Table.state), the board and the seats.
    table::TableModel& Table;
    state::PropLink& prop;
    core::CoreState& core;
    window::WindowState& window;
    results::ResultsState& results;
    // The windows it shows, hides and fills.
    window::MainForm* MainForm;
    platform::LazyWindow<window::ZhahuForm>& frmZhahu;
    platform::LazyWindow<results::ScoreForm>& Score;
    platform::LazyWindow<results::HeroForm>& Hero;
    platform::LazyWindow<results::InformationForm>& Information;

    // What it asks of the subsystems above it; wired by the client.
    // The rewards' steps at a hand's end.
    std::function<void(int16_t flag)> ExitPropPlugin{};
    std::function<void()> HideJadeTask{};

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;
    core::Context& coreCx;
    chat::Context& chatCx;

    operator window::Context&() const { return windowCx; }
    operator core::Context&() const { return coreCx; }
    operator chat::Context&() const { return chatCx; }
};

} // namespace results
