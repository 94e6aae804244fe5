#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
// windows.h first: psapi.h builds on its types.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

// The highest resident memory this process has used so far, in KiB: the peak working set on
// Windows, the maximum resident set size on Linux.
inline long PeakResidentKiB()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return long(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

// Far below the hundreds of MiB a hostile peer offers, far above what reading
// one reply or one identifier needs.
inline constexpr long MemoryBoundKiB = 32 * 1024;

// Runs call() in a process of its own and expects the peak resident memory to grow by less than
// MemoryBoundKiB across it, and call()'s own expectations to hold. The peak only ever rises, so
// a case that shares its process with others (on Windows every case of the program runs in one)
// would measure nothing after a greedier one: the death test's child is a process of this case
// alone (a new start of the program on Windows, a fork on Linux).
template<class Call>
void ExpectWithinMemoryBound(Call call)
{
    EXPECT_EXIT(
        {
            const long before = PeakResidentKiB();
            call();
            const long grownKiB = PeakResidentKiB() - before;
            std::fprintf(stderr, "peak memory grew by %ld KiB\n", grownKiB);
            const bool failed = ::testing::Test::HasFailure();
            if (failed)
                std::fprintf(stderr, "the call's own expectations failed (see its output)\n");
            std::fflush(stderr);
            // No destructors of the program in the child: it only reports.
            std::_Exit(before < 0 ? 3 : failed ? 2 : grownKiB < MemoryBoundKiB ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
