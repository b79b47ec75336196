#pragma once

namespace window {

struct Context;

// Places the table window's controls for the layout scale and marks the
// game as running.
void LayoutTableControls(Context& c);

// Places the play controls and sets up the customer-service channel.
void LayoutPlayControls(Context& c);

// Stops the animation the betting panel shows as a game starts: its
// pictures hidden, its timer off and back at its first step.
void StopPictureAnimation(Context& c);

} // namespace window
