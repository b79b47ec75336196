#pragma once

#include "platform/prop_plugin.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace state {

// The prop plug-in as every subsystem sees it: whether it runs, its object,
// and the per-seat prop animations it drives. Owned by the rewards state;
// the subsystems below rewards reach the plug-in only through this.
struct PropLink {
    // 2 running with treasure boxes, 1 running, 0 not started, -1 refused
    // or not allowed yet.
    int16_t PropPluginState = 0;
    // The plug-in object while it exists.
    std::shared_ptr<platform::PropPlugin> PropPlugin;
    int16_t PropAniOn = 0;
    std::array<int16_t, 4> PropAniTicks{};
    std::array<int16_t, 4> PropAniState{};

    // The hand's end as the plug-in gets it.
    int16_t PropHandEndDue = 0;
    std::array<QString, 4> PropSeatNames;
    std::array<double, 4> PropCoinDelta{};
    std::array<std::array<QString, 4>, 2> PropSeatEntries;

    // The plug-in while it runs (started and its object there); null
    // otherwise. Every call the table makes on a running plug-in goes
    // through here; a failure inside the plug-in goes on to the caller.
    platform::PropPlugin* Running() const { return PropPluginState > 0 ? PropPlugin.get() : nullptr; }

    // The plug-in's object whatever its state, null while there is none: for
    // its start, and for the seats' records and states, which it takes from
    // the moment its object exists. A failure goes on to the caller.
    platform::PropPlugin* Object() const { return PropPlugin.get(); }

    // Makes `call` on the running plug-in; a failure inside the plug-in
    // stops there, since the table goes on without it. False when the
    // plug-in does not run.
    template <class Call>
    bool CallRunning(Call&& call) const
    {
        platform::PropPlugin* plugin = Running();
        if (!plugin)
            return false;
        try {
            call(*plugin);
        } catch (...) {
        }
        return true;
    }
};

} // namespace state
