#pragma once

#include <cstdint>

namespace core {

struct Context;

// Private messages between the lobby window and the table window.
enum LobbyMsg : uint32_t {
    LobbyMsgConnect = 0x16,
    LobbyMsgLeave = 0x303,
    LobbyMsgIdle = 0x400,
    LobbyMsgInGame = 0x465,
    LobbyMsgBusy = 0x466,
    LobbyMsgDealStart = 0x467,
};

// Restores the lobby window found by LobbyTitle; ends the process at once
// when no window bears the title. Does nothing while the title is blank.
void RestoreLobbyWindow(Context& c);

// The same with the minimise command.
void MinimizeLobbyWindow(Context& c);

// Posts a private message to the lobby window, if it exists.
void PostLobbyMessage(Context& c, uint32_t message);

} // namespace core
