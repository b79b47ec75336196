#pragma once

namespace session {

struct Context;

// Stops the scheduler, tells the server the local player leaves (when
// connected) and closes the seat-change show.
void SendLeaveTable(Context& c);

// Closes the connection and returns the table window and the per-seat state
// to their empty look; the window is minimised until the lobby sends the
// client to a table again.
void ResetSession(Context& c);

// The seat-change show off, with the web panel under it.
void EndSeatChangeShow(Context& c);

enum class Minimise { No, Yes };

// What the session reset does once the connection is closed: the seats,
// the hand's windows and lists, the hand archive, the plug-in and the
// panels go back to their empty look (and the table window is minimised
// when asked).
void ForgetTable(Context& c, Minimise minimise);

} // namespace session
