#pragma once

#include "app/client.h"
#include "core/reconnect.h"
#include "core/scheduler.h"
#include "support/fakes.h"
#include "window/main_form.h"

#include <functional>
#include <map>

namespace testing_support {

// Runs a client's connection timers on the fake clock, as the event loop
// would run them: the table's 50 ms tick, the keep-alive and the reconnect
// window's two timers, each when its interval has passed since it was last
// found off or last fired. Time moves in steps of one tick.
class ProgramClock {
public:
    static constexpr int kStepMs = 50;

    ProgramClock(Client& c, FakeClock& clock) : c_(c), clock_(clock) {}

    // Lets `ms` pass.
    void Run(int ms)
    {
        for (int passed = 0; passed < ms; passed += kStepMs)
            Step();
    }

    // Lets time pass until `done` holds, at most `limitMs`; says whether it
    // came.
    bool RunUntil(const std::function<bool()>& done, int limitMs)
    {
        for (int passed = 0; !done(); passed += kStepMs) {
            if (passed >= limitMs)
                return false;
            Step();
        }
        return true;
    }

private:
    void Step()
    {
        clock_.Advance(kStepMs);
        window::MainForm& f = *c_.MainForm;
        Due(*f.TimerBong, [this] { core::TimerBong_Timer(c_); });
        Due(*f.TimerKeepAlive, [this] { core::TimerKeepAlive_Timer(c_); });
        if (core::ReconnectForm* r = c_.frmReconnect.IfMade()) {
            Due(*r->TimerReconnect, [this] { core::TimerReconnect_Timer(c_); });
            Due(*r->TimerCount, [this] { core::TimerCount_Timer(c_); });
        }
    }
    void Due(platform::Timer& timer, const std::function<void()>& fire)
    {
        int& waited = waited_[&timer];
        if (!timer.Enabled()) {
            waited = 0;
            return;
        }
        waited += kStepMs;
        if (waited < timer.interval())
            return;
        waited = 0;
        fire();
    }

    Client& c_;
    FakeClock& clock_;
    std::map<const platform::Timer*, int> waited_;
};

} // namespace testing_support
