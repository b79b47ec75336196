#pragma once

#include <ctime>

namespace testing_support {

// The processor time the calling thread has used, in milliseconds. Unlike
// the wall clock it stands still while the thread waits for a processor, so
// a bound on the work a step costs holds on a busy machine too.
inline double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace testing_support
