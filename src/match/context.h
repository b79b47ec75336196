#pragma once

#include "chat/context.h"
#include "core/context.h"
#include "core/core_state.h"
#include "match/match.h"
#include "platform/controls.h"
#include "platform/services.h"
#include "protocol/frame.h"
#include "services/services_state.h"
#include "state/game_state.h"
#include "window/context.h"


namespace window {
class MainForm;
}

namespace match {

// What the matches work on: their own state, the table window and the
// connection.
struct Context {
    platform::Services& plat;
    GameState& game;
    core::CoreState& core;
    services::ServicesState& services;
    match::MatchState& match;
    // The windows it shows, hides and fills.
    window::MainForm* MainForm;

    // Of the rewards: the betting strip, hidden in a match room.
    struct {
        platform::PictureBox*& Pic_prize;
    } rewards;

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;
    core::Context& coreCx;
    chat::Context& chatCx;

    operator window::Context&() const { return windowCx; }
    operator core::Context&() const { return coreCx; }
    operator chat::Context&() const { return chatCx; }
};

} // namespace match
