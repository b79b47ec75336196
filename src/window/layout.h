#pragma once

namespace window {

struct Context;

// Places the table window's controls for the layout scale and marks the
// game as running.
void LayoutTableControls(Context& c);

// Places the play controls and sets up the customer-service channel.
void LayoutPlayControls(Context& c);

} // namespace window
