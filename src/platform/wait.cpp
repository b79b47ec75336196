/*
 * Measures deadlines on one of the clock's two time scales and runs events until a condition holds
 * or the deadline passes. WaitUntil checks `done` and then `Deadline::Passed`, and sizes each
 * event slice from `MsLeft`. WaitUnderWay counts nested waits on the clock, so only the outermost
 * wait runs the clock's after-waits step.
 */
#include "platform/wait.h"

#include <algorithm>
#include <cmath>

namespace platform {

Deadline Deadline::InMs(Clock& clock, uint32_t spanMs)
{
    Deadline d(clock, false);
    d.startMs_ = clock.timeGetTime();
    d.spanMs_ = spanMs;
    return d;
}

Deadline Deadline::InSecondsOfDay(Clock& clock, double seconds)
{
    Deadline d(clock, true);
    d.startSeconds_ = clock.secondsSinceMidnight();
    d.spanSeconds_ = seconds;
    return d;
}

bool Deadline::Passed() const
{
    if (ofDay_)
        return ElapsedSecondsOfDay(startSeconds_, clock_->secondsSinceMidnight()) > spanSeconds_;
    return ElapsedMs(startMs_, clock_->timeGetTime()) >= spanMs_;
}

int Deadline::MsLeft() const
{
    if (ofDay_) {
        const double left = spanSeconds_ - ElapsedSecondsOfDay(startSeconds_, clock_->secondsSinceMidnight());
        // Rounded up and at least 1, so a slice is never zero while `Passed` still holds false;
        // 0.0004 s left gives 1 ms.
        return std::max(1, static_cast<int>(std::ceil(std::max(0.0, left) * 1000.0)));
    }
    const uint32_t elapsed = ElapsedMs(startMs_, clock_->timeGetTime());
    if (elapsed >= spanMs_)
        return 0;
    // Clamped because a span near the 32-bit maximum would overflow int.
    return static_cast<int>(std::min<uint32_t>(spanMs_ - elapsed, INT32_MAX));
}

// Counts a wait as under way on its clock for as long as it runs, however
// it ends.
class WaitUnderWay {
public:
    explicit WaitUnderWay(Clock& clock) : clock_(clock) { ++clock_.waitsUnderWay_; }
    ~WaitUnderWay() { --clock_.waitsUnderWay_; }
    WaitUnderWay(const WaitUnderWay&) = delete;
    WaitUnderWay& operator=(const WaitUnderWay&) = delete;

    // The outermost wait has ended: its clock's step after the waits runs.
    static void Ended(Clock& clock)
    {
        if (clock.waitsUnderWay_ == 0 && clock.afterWaits_)
            clock.afterWaits_();
    }

private:
    Clock& clock_;
};

bool WaitUntil(Clock& clock, const Deadline& deadline, const std::function<bool()>& done, int maxSliceMs)
{
    bool ended = false;
    {
        WaitUnderWay counted(clock);
        for (;;) {
            // Checked before the deadline, so a `done` that holds once the deadline has passed
            // still returns true.
            if (done && done()) {
                ended = true;
                break;
            }
            if (deadline.Passed())
                break;
            int slice = deadline.MsLeft();
            if (maxSliceMs > 0)
                slice = std::min(slice, maxSliceMs);
            clock.processEvents(slice);
        }
    }
    WaitUnderWay::Ended(clock);
    return ended;
}

} // namespace platform
