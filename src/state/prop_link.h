#pragma once

#include "platform/prop_plugin.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

namespace state {

// A failure inside the prop plug-in, raised on to a caller that takes it
// itself: the dispatcher's failure path for the frame it handles, or the
// plug-in's start, which tries again with the next user record.
class PropFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a failure inside the plug-in leads to once the plug-in is stopped.
enum class PluginFailure {
    Contain, // the caller goes on, and the table with it
    Raise,   // raised on to the caller as PropFailure
};

// What a call needs of the plug-in.
enum class PluginNeeds {
    Running, // started, and its object there
    Object,  // its object there, whatever its state (the start, the seats' records and states)
};

// What the prop plug-in holds of one table: whether it runs there, the
// seats' prop animations and the hand's end it is given. Made new as a
// whole when the lobby sends the client to another table; the object, and
// a failure that stopped it for good, last the run.
struct PropAtTable {
    // 2 running with treasure boxes, 1 running, 0 not started, -1 refused,
    // not allowed yet, or failed.
    int16_t PropPluginState = 0;
    int16_t PropAniOn = 0;
    std::array<int16_t, 4> PropAniTicks{};
    std::array<int16_t, 4> PropAniState{};

    // The hand's end as the plug-in gets it.
    int16_t PropHandEndDue = 0;
    std::array<QString, 4> PropSeatNames;
    std::array<double, 4> PropCoinDelta{};
    std::array<std::array<QString, 4>, 2> PropSeatEntries;

    bool operator==(const PropAtTable&) const = default;
};

// The prop plug-in as every subsystem sees it: whether it runs, its object,
// and the per-seat prop animations it drives. Owned by the rewards state;
// the subsystems below rewards reach the plug-in only through this.
//
// Every call on the plug-in goes through Call: the object is not reachable
// any other way. A failure inside the plug-in (whatever it throws) stops it
// for good: PropPluginState becomes -1, and no call is made on that object
// again; what is left of its hand end and its controls the pump finishes.
struct PropLink : PropAtTable {
    // Makes `call` on the plug-in when what it needs is there and the plug-in
    // has not failed; true when the call was made and returned.
    template <class Fn>
    bool Call(Fn&& call, PluginFailure onFailure, PluginNeeds needs = PluginNeeds::Running)
    {
        if (failed_ || !plugin_ || (needs == PluginNeeds::Running && PropPluginState <= 0))
            return false;
        // The object lives through its own call, whatever the call leads to.
        const std::shared_ptr<platform::PropPlugin> plugin = plugin_;
        std::string what;
        try {
            std::forward<Fn>(call)(*plugin);
            return true;
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
            what = "an unknown failure";
        }
        StopAfterFailure(what);
        if (onFailure == PluginFailure::Raise)
            throw PropFailure("the prop plug-in failed: " + what);
        return false;
    }

    // Stops the plug-in for good after a failure of its own or of the
    // client's work for it: logged, PropPluginState -1, no call made again.
    void StopAfterFailure(const std::string& what);

    // The object is there and has not failed: it draws the seats it is
    // given.
    bool HasPlugin() const { return plugin_ != nullptr && !failed_; }
    // True once the plug-in failed; no call is made on it again.
    bool Failed() const { return failed_; }
    // The plug-in's object, made by its start; a new object has not failed.
    void SetPlugin(std::shared_ptr<platform::PropPlugin> plugin)
    {
        plugin_ = std::move(plugin);
        failed_ = false;
    }
    // Lets the object go (it may end inside this call).
    void ReleasePlugin() { SetPlugin(nullptr); }
    // Whether `plugin` is the object held (null: none is).
    bool Holds(const platform::PropPlugin* plugin) const { return plugin_.get() == plugin; }

private:
    std::shared_ptr<platform::PropPlugin> plugin_;
    bool failed_ = false;
};

} // namespace state
