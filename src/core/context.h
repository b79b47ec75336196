#pragma once

#include "core/core_state.h"
#include "platform/lazy_window.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "state/prop_link.h"
#include "table/model.h"
#include "window/context.h"
#include "window/window_state.h"

#include <QByteArray>
#include <cstdint>

namespace core {
class ExitForm;
class OtherExitForm;
class ReconnectForm;
}
namespace window {
class MainForm;
class ZhahuForm;
}

namespace core {

// What the client core works on: the connection, the scheduler, the lobby
// link and the exit and reconnect windows, over the table window.
struct Context {
    platform::Services& plat;
    GameState& game;
    // Table play: the table state (Table.state), the board and the seats.
    table::TableModel& Table;
    state::PropLink& prop;
    core::CoreState& core;
    window::WindowState& window;
    // The windows it shows, hides and fills.
    window::MainForm* MainForm;
    platform::LazyWindow<window::ZhahuForm>& frmZhahu;
    platform::LazyWindow<core::ReconnectForm>& frmReconnect;
    platform::LazyWindow<core::ExitForm>& frmExit;
    platform::LazyWindow<core::OtherExitForm>& frmOtherExit;

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;

    operator window::Context&() const { return windowCx; }
};

} // namespace core
