#pragma once

#include "chat/chat.h"
#include "platform/lazy_window.h"
#include "core/context.h"
#include "core/core_state.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "state/prop_link.h"
#include "window/context.h"
#include "window/window_state.h"

namespace chat {
class BiaoqingForm;
class HuifuForm;
class TalkForm;
}
namespace window {
class MainForm;
}

namespace chat {

// What the chat works on: its own state and windows, the table window and
// the connection.
struct Context {
    platform::Services& plat;
    GameState& game;
    state::PropLink& prop;
    core::CoreState& core;
    window::WindowState& window;
    chat::ChatState& chat;
    // The windows it shows, hides and fills.
    window::MainForm* MainForm;
    platform::LazyWindow<chat::TalkForm>& Talk;
    platform::LazyWindow<chat::HuifuForm>& huifu;
    platform::LazyWindow<chat::BiaoqingForm>& frmBiaoqing;

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;
    core::Context& coreCx;

    operator window::Context&() const { return windowCx; }
    operator core::Context&() const { return coreCx; }
};

} // namespace chat
