#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace session {

struct Context;

// The exit button (and Esc on the table): hides the exit window when it is
// shown, otherwise shows it with the warning that fits the moment.
// hideResults hides the score and history windows first (the exit button
// does, the key does not).
void OpenExitWindow(Context& c, bool hideResults = true);
// The exit window's "leave": the table is left and the desktop handed back to
// the lobby.
void frmExit_pbCloseMe_Click(Context& c);

// Shows a notice and sends the leave frame.
void ShowOtherExit(Context& c, const QString& notice);
// The notice window's "leave now" and "leave after the hand".
void frmOtherExit_imgOK_Click(Context& c);
void frmOtherExit_imgCancel_Click(Context& c);

// Runs `steps` as a leave under way: a connect message of the lobby (0x16)
// that comes meanwhile (a leave lets events run) is kept and acted on once
// the outermost leave is done, so that it is neither lost to the reset nor
// undone by it.
void Leaving(Context& c, const std::function<void()>& steps);

// Where a kept connect message is looked at: when it comes, at the end of
// a leave, at the end of the scheduler's tick.
enum class KeptAt { Message, LeaveEnd, TickEnd };

// The table is busy: a leave is under way, a wait lets events run (a
// frame's handling or another step of the tick, a dispatch hold, the box
// flights, the match panel's growth, the customer-service send, the wait
// for the proxy's connection: every wait, counted on the clock), or a tick
// runs. A connect message of the lobby that comes meanwhile is kept until
// it is done.
bool TableBusy(Context& c, KeptAt at);

// Acts on a kept connect message once the table is no longer busy and no
// 0x400 of the lobby has come behind it (that 0x400 drops it).
void ConnectIfKept(Context& c, KeptAt at);

// The end of the outermost wait that let events run, for every wait of the
// program (the clock's step after the waits): a connect message of the
// lobby kept meanwhile is acted on at the end of the next tick, when no
// step of the old table waits to go on; the tick is made to run for it,
// whatever a leave during the wait did to the tick. A leave under way acts
// on it at its own end instead.
void AfterWaits(Context& c);

// The client's side of every way back to the lobby: a reconnect armed by the
// table's login, or one running for a lost link, ends first, then the
// session and the seats' records are reset (and the table's look when
// `tableDisplayToo`), so that the next table starts with a login and with
// empty hands.
void ResetForLobby(Context& c, bool tableDisplayToo);

// The end of the player's own way back: the table window minimised, the
// lobby's window restored and told that the client left (0x400). A connect
// message of the lobby that came during this way back crossed it: the
// lobby, told that the client left, decides anew, so that message goes
// (`connectKeptBefore`: one was kept before the way back began; it stays
// and is acted on at the way back's end). The lobby's messages that have
// come are taken before it is told, also those that came after the way
// back's last wait.
void TellLobbyLeft(Context& c, bool connectKeptBefore);

// The table window's handler of the lobby's messages. Returns true for the
// lobby's own messages (connect, leave, idle, in game); others are not its
// business.
bool MainWndProc(Context& c, uint32_t message, uint32_t wParam, uint32_t lParam);

} // namespace session
