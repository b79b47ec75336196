#pragma once

#include "core/core_state.h"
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

// What the client core works on: the connection, the scheduler, the session
// and its start-up, over the table window.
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
    window::ZhahuForm* frmZhahu;
    core::ReconnectForm* frmReconnect;
    core::ExitForm* frmExit;
    core::OtherExitForm* frmOtherExit;

    // Of the chat: the flags the session's resets and start-up clear and set, and
    // the chat button's blink count the scheduler steps.
    struct {
        int16_t& ChatAllowed;
        int16_t& BubblesAllowed;
        int16_t& DBQS_flag;
        int16_t& DBQS_Num;
        uint32_t& DBQ_click_time;
        int16_t& ChatBlinkCount;
    } chat;

    // Of the match: the room's match mode, set at start-up, and the closing flag.
    struct {
        int16_t& RoomMatchMode;
        int16_t& AppClosing;
    } match;

    // Of the rewards: the deferred purchase and the reward sequence's steps,
    // cleared by the start-up and the session reset.
    struct {
        int32_t& DeferredBuy;
        int16_t& DeferredBuyOn;
        int16_t& BuyDeferred;
        int16_t& FinishPending;
        uint32_t& RewardStepTick;
    } rewards;

    // Of the customer service: the user name and account the command line gives.
    struct {
        QByteArray& GmUserName;
        QByteArray& GmAccount;
    } services;

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;

    operator window::Context&() const { return windowCx; }
};

} // namespace core
