#pragma once

#include <sys/resource.h>

// The highest resident memory this process has used so far, in KiB. Each test case
// runs in its own process, so the growth across one call is what that call needed
// beyond what start-up had already touched.
inline long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Far below the hundreds of MiB a hostile peer offers, far above what reading
// one reply or one identifier needs.
inline constexpr long MemoryBoundKiB = 32 * 1024;
