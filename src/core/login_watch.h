#pragma once

#include <cstdint>

namespace core {

struct Context;

// How long a direct connection to the game server may take from its start
// to the login reply, and how long the server has to answer a login or
// reconnect frame from the moment it went out.
constexpr uint32_t kLoginReplyWaitMs = 30000;

// Watches a direct connection made at start-up or on the lobby's 0x16 from
// its start; SendLoginFrame starts the watch again for every login or
// reconnect frame, directly and through the proxy.
void StartLoginWatch(Context& c);

// The table was left: the watch ends.
void EndLoginWatch(Context& c);

// Writes the login or reconnect frame (LoginFrame, as it stands) on the
// connection just made, straight to the socket: the first frame on it,
// which the send task waits for. Frames queued before a login belong to no
// table of this connection and are dropped; a reconnect's go after it to
// the table it returns to. The watch waits for the answer to that frame.
void SendLoginFrame(Context& c);

// A reply of the server's, of kind `replyKind`: the watch ends when it
// answers the frame that went out (a login reply, kind 18, a login; a
// reconnect reply, kind 29, a reconnect frame). Another reply (a reconnect
// reply to a login) leaves the watch to run on.
void EndLoginWatchOnReply(Context& c, uint8_t replyKind);

// Run every tick while a watch runs. A connection that fails before the
// answer (an address that does not resolve, a refused connection, a server
// that hangs up, or no answer within kLoginReplyWaitMs) is closed, and no
// login is pending any more. A login's failure is told in the table's
// system line; the login task then tells the lobby every 200 ms that no
// connection stands (0x16) until the lobby asks for a new one, and the
// connection watch ends the client once the lobby's window has gone. No
// reconnect follows: none is armed before a login. A reconnect frame's
// failure is a failed attempt of the reconnect: its window's line stays, the
// connection watch takes the closed connection as lost, and the reconnect's
// timer makes the next attempt.
void LoginWatchTask(Context& c);

} // namespace core
