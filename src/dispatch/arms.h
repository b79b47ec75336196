#pragma once

#include "protocol/frame.h"

namespace dispatch {

struct Context;

// The arms of the dispatcher: each takes the decoded header of the frame in
// RecvFrame. A frame that cannot be taken throws FrameFault.

// Seating and the hand's start.
void OnSeatName(Context& c, const protocol::GameCmd& msg);   // kind 3
void OnHandStart(Context& c, const protocol::GameCmd& msg);  // kind 4
void OnAnimation(Context& c, const protocol::GameCmd& msg);  // kind 13
void OnWildTile(Context& c, const protocol::GameCmd& msg);   // kind 14
void OnWallReveal(Context& c, const protocol::GameCmd& msg); // kind 15

// The hand's end.
void OnSeatResult(Context& c, const protocol::GameCmd& msg); // kind 9
void OnSettlement(Context& c, const protocol::GameCmd& msg); // kind 17

// The table as a whole.
void OnTableStatus(Context& c, const protocol::GameCmd& msg); // kind 16

// The client's standing with the server.
void OnLoginReply(Context& c, const protocol::GameCmd& msg);     // kind 18
void OnReconnectReply(Context& c, const protocol::GameCmd& msg); // kind 29
void OnServerNotice(Context& c, const protocol::GameCmd& msg);   // kind 22
void OnPlayerReady(Context& c, const protocol::GameCmd& msg);    // kind 23

// Users.
void OnUserInfo(Context& c, const protocol::GameCmd& msg); // kind 20
void OnChat(Context& c, const protocol::GameCmd& msg);     // kind 19
void OnImpeach(Context& c, const protocol::GameCmd& msg);  // kind 66

} // namespace dispatch
