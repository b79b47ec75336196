#pragma once

#include "chat/context.h"
#include "platform/lazy_window.h"
#include "core/context.h"
#include "core/core_state.h"
#include "match/context.h"
#include "match/match.h"
#include "platform/services.h"
#include "results/context.h"
#include "results/results_state.h"
#include "rewards/rewards_state.h"
#include "services/context.h"
#include "services/services_state.h"
#include "state/game_state.h"
#include "window/context.h"
#include "window/window_state.h"

#include <cstdint>
#include <functional>

namespace chat {
class BiaoqingForm;
class TalkForm;
}
namespace results {
class HeroForm;
class ScoreForm;
}
namespace window {
class MainForm;
}

namespace rewards {

// What the rewards, bets, purchases and the prop plug-in work on.
struct Context {
    platform::Services& plat;
    GameState& game;
    core::CoreState& core;
    window::WindowState& window;
    services::ServicesState& services;
    results::ResultsState& results;
    match::MatchState& match;
    rewards::RewardsState& rewards;
    // The windows it shows, hides and fills.
    window::MainForm* MainForm;
    platform::LazyWindow<results::ScoreForm>& Score;
    platform::LazyWindow<results::HeroForm>& Hero;
    platform::LazyWindow<chat::TalkForm>& Talk;
    platform::LazyWindow<chat::BiaoqingForm>& frmBiaoqing;

    // What it asks of the subsystems above it; wired by the client.
    // The table's key handler, for the keys the plug-in sends.
    std::function<void(int16_t keyCode, int16_t shift)> KeyDown{};

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;
    core::Context& coreCx;
    services::Context& servicesCx;
    chat::Context& chatCx;
    results::Context& resultsCx;
    match::Context& matchCx;

    operator window::Context&() const { return windowCx; }
    operator core::Context&() const { return coreCx; }
    operator services::Context&() const { return servicesCx; }
    operator chat::Context&() const { return chatCx; }
    operator results::Context&() const { return resultsCx; }
    operator match::Context&() const { return matchCx; }
};

} // namespace rewards
