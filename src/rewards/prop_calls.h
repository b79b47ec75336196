#pragma once

#include "state/prop_link.h"

#include <QString>
#include <cstdint>

// The calls the table makes on the prop plug-in component, through its
// interface (platform::PropPlugin) and the loader that finds it in the
// program's folder.
namespace rewards {

struct Context;

// Starts the plug-in: loads it from the program's folder unless its object
// exists, hands it the user, the table window and command-line field 15,
// and reads where its treasure boxes go. PropPluginState becomes 2 (with
// treasure boxes) or 1 and PropPluginReady is set; -1 when input is not
// allowed yet or there is no plug-in; 0 again (object released) when the
// plug-in refuses to start. Returns -1 on success, else 0.
int16_t InitPropPlugin(Context& c);

// True while the plug-in object exists and has not failed.
bool PropPluginExists(const Context& c);
// True while the plug-in is in use at this table: started here, and not put
// away since. The object outlives a table; a plug-in not started at the
// table does not draw its seats.
bool PropPluginInUse(const Context& c);

// The component's methods, each through the plug-in's guard
// (state::PropLink::Call); `onFailure` says what a failure inside the
// plug-in leads to once the plug-in is stopped: the dispatcher raises it to
// the frame it handles, every other caller goes on. SetUserinfo and
// rec_state are made whenever the object exists (SetUserinfo is true when
// there is none, or the plug-in failed), whether or not the plug-in runs;
// callers that want a running plug-in test PropPluginState. The others only
// while the plug-in runs.
void ClearUser(Context& c, int view, state::PluginFailure onFailure);
bool SetUserinfo(Context& c, int view, uint8_t seatBit, bool hasAmount, state::PluginFailure onFailure);
void rec_state(Context& c, int what, bool on, int view, state::PluginFailure onFailure);
void InitShowEnd(Context& c, state::PluginFailure onFailure);
void InitShowNext(Context& c, bool show, state::PluginFailure onFailure);
void Ainit(Context& c, state::PluginFailure onFailure);

} // namespace rewards
