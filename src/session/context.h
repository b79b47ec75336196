#pragma once

#include "autoplay/context.h"
#include "platform/lazy_window.h"
#include "chat/chat.h"
#include "chat/context.h"
#include "core/context.h"
#include "core/core_state.h"
#include "match/context.h"
#include "match/match.h"
#include "platform/services.h"
#include "results/context.h"
#include "results/results_state.h"
#include "rewards/context.h"
#include "rewards/rewards_state.h"
#include "services/context.h"
#include "services/services_state.h"
#include "state/game_state.h"
#include "state/prop_link.h"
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
class OtherExitForm;
class ReconnectForm;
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

namespace session {

// What the session's lifecycle works on: the start-up, the session and table
// resets, the ways of leaving a table and the ends of the countdowns, each
// a step of the subsystem that owns it, called in the order the table needs.
struct Context {
    platform::Services& plat;
    GameState& game;
    // Table play: the table state (Table.state), the board and the seats.
    table::TableModel& Table;
    state::PropLink& prop;
    core::CoreState& core;
    window::WindowState& window;
    services::ServicesState& services;
    chat::ChatState& chat;
    match::MatchState& match;
    rewards::RewardsState& rewards;
    // The windows it shows, hides and fills.
    window::MainForm* MainForm;
    platform::LazyWindow<window::ZhahuForm>& frmZhahu;
    platform::LazyWindow<core::ReconnectForm>& frmReconnect;
    platform::LazyWindow<core::ExitForm>& frmExit;
    platform::LazyWindow<core::OtherExitForm>& frmOtherExit;
    platform::LazyWindow<chat::TalkForm>& Talk;
    platform::LazyWindow<chat::HuifuForm>& huifu;
    platform::LazyWindow<chat::BiaoqingForm>& frmBiaoqing;
    platform::LazyWindow<results::ScoreForm>& Score;
    platform::LazyWindow<results::HeroForm>& Hero;
    platform::LazyWindow<results::InformationForm>& Information;

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;
    core::Context& coreCx;
    services::Context& servicesCx;
    chat::Context& chatCx;
    results::Context& resultsCx;
    autoplay::Context& autoplayCx;
    match::Context& matchCx;
    rewards::Context& rewardsCx;

    operator window::Context&() const { return windowCx; }
    operator core::Context&() const { return coreCx; }
    operator services::Context&() const { return servicesCx; }
    operator chat::Context&() const { return chatCx; }
    operator results::Context&() const { return resultsCx; }
    operator autoplay::Context&() const { return autoplayCx; }
    operator match::Context&() const { return matchCx; }
    operator rewards::Context&() const { return rewardsCx; }
};

} // namespace session
