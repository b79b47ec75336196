#pragma once

#include "state/game_state.h"
#include "autoplay/context.h"
#include "chat/context.h"
#include "core/context.h"
#include "dispatch/context.h"
#include "input/context.h"
#include "match/context.h"
#include "results/context.h"
#include "rewards/context.h"
#include "services/context.h"
#include "session/context.h"
#include "window/context.h"
#include "chat/chat.h"
#include "state/game_state.h"
#include "core/core_state.h"
#include "dispatch/dispatcher.h"
#include "match/match.h"
#include "platform/lazy_window.h"
#include "platform/services.h"
#include "results/results_state.h"
#include "rewards/rewards_state.h"
#include "services/services_state.h"
#include "window/notice_forms.h"
#include "window/window_state.h"

#include "table/model.h"
#include "table/table_state.h"

#include <QObject>
#include <memory>

namespace window {
class MainForm;
class SettingsForm;
}
namespace results {
class ScoreForm;
class HeroForm;
class InformationForm;
}
namespace chat {
class TalkForm;
class HuifuForm;
class BiaoqingForm;
}
namespace core {
class ReconnectForm;
class ExitForm;
class OtherExitForm;
}
namespace platform {
class Form;
}

// The one object that owns the client's state: the shared game state, each
// subsystem's own state and the platform services it works with. main makes
// exactly one; every test makes its own.
class Client {
    // Each subsystem's view of the client (see the conversions below).
    // Declared first, so gone last: the windows' event filters reach their
    // subsystem's view until the windows are gone.
    std::unique_ptr<window::Context> windowCx_;
    std::unique_ptr<core::Context> coreCx_;
    std::unique_ptr<services::Context> servicesCx_;
    std::unique_ptr<chat::Context> chatCx_;
    std::unique_ptr<results::Context> resultsCx_;
    std::unique_ptr<autoplay::Context> autoplayCx_;
    std::unique_ptr<match::Context> matchCx_;
    std::unique_ptr<rewards::Context> rewardsCx_;
    std::unique_ptr<session::Context> sessionCx_;
    std::unique_ptr<input::Context> inputCx_;
    std::unique_ptr<dispatch::Context> dispatchCx_;

public:
    explicit Client(platform::Services services);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    platform::Services plat;
    GameState game;
    core::CoreState core;
    chat::ChatState chat;
    match::MatchState match;
    results::ResultsState results;
    rewards::RewardsState rewards;
    services::ServicesState services;
    table::TableState table;
    window::WindowState window;
    dispatch::DispatchState dispatch;

    // The table window, made at start, and the windows that start hidden,
    // each made when first reached and then shown and hidden.
    std::unique_ptr<window::MainForm> MainForm;
    platform::LazyWindow<results::ScoreForm> Score;
    platform::LazyWindow<results::HeroForm> Hero;
    platform::LazyWindow<chat::TalkForm> Talk;
    platform::LazyWindow<core::ReconnectForm> frmReconnect;
    platform::LazyWindow<core::ExitForm> frmExit;
    platform::LazyWindow<core::OtherExitForm> frmOtherExit;
    platform::LazyWindow<window::ZhahuForm> frmZhahu; // the false-win notice
    platform::LazyWindow<chat::HuifuForm> huifu;   // the quick phrases
    platform::LazyWindow<chat::BiaoqingForm> frmBiaoqing; // the emoticon picker
    platform::LazyWindow<results::InformationForm> Information; // the player card
    platform::LazyWindow<window::SettingsForm> VosSet;          // the settings
    platform::LazyWindow<window::RuleForm> FrmRule;             // the rules

    // Table play over the table state, the table window's board and the
    // shared seats, with its hooks into the rest of the client.
    table::TableModel& Table() { return *tableModel_; }

    // Each subsystem's own view of the client: what its procedures may
    // touch. A Client passes as any of them.
    operator window::Context&() const { return *windowCx_; }
    operator core::Context&() const { return *coreCx_; }
    operator services::Context&() const { return *servicesCx_; }
    operator chat::Context&() const { return *chatCx_; }
    operator results::Context&() const { return *resultsCx_; }
    operator autoplay::Context&() const { return *autoplayCx_; }
    operator match::Context&() const { return *matchCx_; }
    operator rewards::Context&() const { return *rewardsCx_; }
    operator session::Context&() const { return *sessionCx_; }
    operator input::Context&() const { return *inputCx_; }
    operator dispatch::Context&() const { return *dispatchCx_; }

private:
    // Builds the subsystems' views, bottom first: the connection's, the
    // features', then those of the subsystems that drive the others.
    void MakeContexts();
    void MakeConnectionContexts();
    void MakeFeatureContexts();
    void MakeDriverContexts();
    // Wires the signals and controls, by who handles them.
    void WireConnection();
    void WireTableWindow();
    void WireServicesSide();
    void WireSubsystems();

    std::unique_ptr<table::TableModel> tableModel_;
    QObject wiring_; // owns the signal connections to the platform services
};
