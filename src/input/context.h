#pragma once

#include "chat/context.h"
#include "platform/lazy_window.h"
#include "core/context.h"
#include "core/core_state.h"
#include "platform/services.h"
#include "rewards/context.h"
#include "rewards/rewards_state.h"
#include "session/context.h"
#include "services/services_state.h"
#include "state/game_state.h"
#include "table/model.h"
#include "window/context.h"
#include "window/window_state.h"

namespace chat {
class BiaoqingForm;
class HuifuForm;
class TalkForm;
}
namespace core {
class ExitForm;
}
namespace results {
class HeroForm;
class InformationForm;
class ScoreForm;
}
namespace window {
class MainForm;
class ZhahuForm;
}

namespace input {

// What the player's mouse and keys on the table reach.
struct Context {
    platform::Services& plat;
    GameState& game;
    // Table play: the table state (Table.state), the board and the seats.
    table::TableModel& Table;
    core::CoreState& core;
    window::WindowState& window;
    services::ServicesState& services;
    rewards::RewardsState& rewards;
    // The windows it shows, hides and fills.
    window::MainForm* MainForm;
    platform::LazyWindow<window::ZhahuForm>& frmZhahu;
    platform::LazyWindow<core::ExitForm>& frmExit;
    platform::LazyWindow<chat::TalkForm>& Talk;
    platform::LazyWindow<chat::HuifuForm>& huifu;
    platform::LazyWindow<chat::BiaoqingForm>& frmBiaoqing;
    platform::LazyWindow<results::ScoreForm>& Score;
    platform::LazyWindow<results::HeroForm>& Hero;
    platform::LazyWindow<results::InformationForm>& Information;

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;
    core::Context& coreCx;
    chat::Context& chatCx;
    rewards::Context& rewardsCx;
    session::Context& sessionCx;

    operator window::Context&() const { return windowCx; }
    operator core::Context&() const { return coreCx; }
    operator chat::Context&() const { return chatCx; }
    operator rewards::Context&() const { return rewardsCx; }
    operator session::Context&() const { return sessionCx; }
};

} // namespace input
