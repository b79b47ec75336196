#pragma once

#include "state/prop_link.h"

#include <cstdint>

namespace rewards {

struct Context;

// The prop plug-in's part of a new hand's deal: a sheet of the last hand
// that still waits on its round comes first (ShowDueHandResult,
// RoundEnd::NextDeal), also when a plug-in stopped by a failure left that
// round to go on. Then, while the plug-in runs, once per hand: that round
// stops, its boxes and notice go, the plug-in is told of the next show, and
// the last hand's prop results are cleared. `onFailure`: what a failure
// inside the plug-in leads to.
void ResetPropRound(Context& c, state::PluginFailure onFailure);

// The pointer over the label of the own seat: asks the plug-in once to show
// the video there (x, y in pixels of the label).
void Proponeself_MouseMove(Context& c, float x, float y);

// The pointer back over the table: closes the video over the own seat when
// it was shown, and lets the label ask again.
void CloseOwnSeatVideo(Context& c);

} // namespace rewards
