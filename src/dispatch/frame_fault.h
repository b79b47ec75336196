#pragma once

#include "state/prop_link.h"

#include <stdexcept>

namespace dispatch {

// A received frame that cannot be taken: a value out of its range, a seat
// bit that names no seat, a count that would overrun a table. The
// dispatcher answers it with its failure path (message, lobby restored,
// process ended).
class FrameFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The prop plug-in's calls an arm makes while it handles a frame: a failure
// inside the plug-in stops it and takes the frame's failure path.
inline constexpr state::PluginFailure kInFrame = state::PluginFailure::Raise;

} // namespace dispatch
