#pragma once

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
void ExitPropPlugin(Context& c, int16_t flag);

} // namespace rewards
