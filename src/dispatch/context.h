/*
 * Gathers, as references, every subsystem state, window and sub-context that the frame dispatcher
 * and its arms touch. It owns none of them, so it must not outlive them. The conversion operators
 * let one dispatch::Context be passed where a callee takes a narrower context: for example,
 * core::ClearSeat(c, view) in EmptySeat converts through operator core::Context& and gets coreCx.
 */
#pragma once

#include "autoplay/context.h"
#include "platform/lazy_window.h"
#include "chat/chat.h"
#include "core/context.h"
#include "core/core_state.h"
#include "dispatch/dispatcher.h"
#include "match/context.h"
#include "match/match.h"
#include "platform/services.h"
#include "results/context.h"
#include "results/results_state.h"
#include "rewards/context.h"
#include "rewards/rewards_state.h"
#include "services/services_state.h"
#include "session/context.h"
#include "state/game_state.h"
#include "table/model.h"
#include "window/context.h"
#include "window/window_state.h"

namespace core {
// These forward declarations let the header name the windows held behind LazyWindow without
// including their headers.
class ExitForm;
class OtherExitForm;
}
namespace results {
class HeroForm;
class ScoreForm;
}
namespace window {
class MainForm;
class ZhahuForm;
}

namespace dispatch {

// What the dispatcher of server frames reaches: every subsystem's handlers.
struct Context {
    // Reference members are bound once at construction and cannot be reseated afterwards.
    platform::Services& plat;
    GameState& game;
    // Table play: the table state (Table.state), the board and the seats.
    table::TableModel& Table;
    core::CoreState& core;
    window::WindowState& window;
    services::ServicesState& services;
    chat::ChatState& chat;
    results::ResultsState& results;
    match::MatchState& match;
    rewards::RewardsState& rewards;
    dispatch::DispatchState& dispatch;
    // The windows it shows, hides and fills.
    window::MainForm* MainForm;
    // Arms reach these windows through the lazy holder; OnSeatResult hides frmZhahu only if it has
    // been made.
    platform::LazyWindow<window::ZhahuForm>& frmZhahu;
    platform::LazyWindow<core::ExitForm>& frmExit;
    platform::LazyWindow<core::OtherExitForm>& frmOtherExit;
    platform::LazyWindow<results::ScoreForm>& Score;
    platform::LazyWindow<results::HeroForm>& Hero;

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;
    core::Context& coreCx;
    results::Context& resultsCx;
    autoplay::Context& autoplayCx;
    match::Context& matchCx;
    rewards::Context& rewardsCx;
    session::Context& sessionCx;

    // Each conversion is implicit and const and returns the stored reference, so no context is
    // copied.
    operator window::Context&() const { return windowCx; }
    operator core::Context&() const { return coreCx; }
    operator results::Context&() const { return resultsCx; }
    operator autoplay::Context&() const { return autoplayCx; }
    operator match::Context&() const { return matchCx; }
    operator rewards::Context&() const { return rewardsCx; }
    operator session::Context&() const { return sessionCx; }
};

} // namespace dispatch
