#pragma once

#include "state/prop_link.h"

#include <cstdint>

namespace rewards {

struct Context;

// Hides the jade-task panel.
void HideJadeTask(Context& c);

// Resets the jade-task state, reads jadetask.xml, places the (hidden)
// jade-task panel and lays out the (hidden) jade display.
void InitJadeTask(Context& c);

// Reads jadetask.xml of the program's folder into JadeLevels and JadeTasks;
// false (and both tables with their one empty entry) when the file is
// missing or holds no document.
bool LoadJadeTaskXml(Context& c);

// Shows the jade display for JadeRewardText: the animation, the frame and
// one digit picture per character, centred on the frame.
void ShowJadeReward(Context& c);

// Stops the prop plug-in when it runs; flag 1 at unload, 0 otherwise.
// `onFailure`: what a failure inside the plug-in's exit leads to (the
// dispatcher raises it to its frame; every other caller goes on).
void ExitPropPlugin(Context& c, int16_t flag, state::PluginFailure onFailure);

// The treasure boxes' round stopped where it is: its timer, the box
// countdown and the result steps; a box flight or a pause under way finds
// the round changed and stops.
void StopTreasureRoundSteps(Context& c);

// The plug-in's controls put away and its pump stopped: a hand's sheet
// that waited on it shown first (ShowDueHandResult), the boxes made at run
// time unloaded, the notice cleared, the result steps and the box
// countdown stopped. Part of every stop of the plug-in.
void PutAwayPropControls(Context& c);

} // namespace rewards
