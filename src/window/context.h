#pragma once

#include "platform/services.h"
#include "platform/lazy_window.h"
#include "state/game_state.h"
#include "state/prop_link.h"
#include "window/window_state.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace window {
class MainForm;
class RuleForm;
class SettingsForm;
class ZhahuForm;
}

namespace window {

// What the table window's procedures work on: the window and its own state,
// the shared game state and the platform.
struct Context {
    platform::Services& plat;
    GameState& game;
    window::WindowState& window;
    state::PropLink& prop;
    // The windows it shows, hides and fills.
    window::MainForm* MainForm;
    platform::LazyWindow<window::ZhahuForm>& frmZhahu;
    platform::LazyWindow<window::SettingsForm>& VosSet;
    platform::LazyWindow<window::RuleForm>& FrmRule;

    // Of the core: the program's folder, where the rules file is.
    struct {
        const QString& AppPath;
    } core;

    // Of the chat: the seats' own voice folders, for the dialect choice.
    struct {
        const std::array<QString, 4>& SeatVoiceFolders;
    } chat;

    // Of the match: what a new table's layout resets.
    struct {
        double& ReservedMoney;
        int16_t& MatchPanelMode;
    } match;

    // What it asks of the subsystems above it; wired by the client.
    // The customer-service channel, opened last by the play controls' layout.
    std::function<void()> InitUdpChannel{};
};

} // namespace window
