// The system's millisecond tick. It stands alone in its file, so that a test program
// that brings its own GetTickCount never links this one.

#include <windows.h>

#include <string.h>
#include <time.h>

#include <cerrno>

#include "Log.h"

DWORD WINAPI GetTickCount()
{
    // CLOCK_BOOTTIME keeps counting through suspend, as the Windows tick does.
    timespec Now{};
    if (clock_gettime(CLOCK_BOOTTIME, &Now) != 0 && clock_gettime(CLOCK_MONOTONIC, &Now) != 0) {
        platform::LogFailure("clock_gettime", strerror(errno));
        return 0;
    }
    const auto Milliseconds = static_cast<unsigned long long>(Now.tv_sec) * 1000u +
                              static_cast<unsigned long long>(Now.tv_nsec) / 1000000u;
    // Truncated to 32 bits, so the tick wraps to 0 after 2^32 ms like the real one.
    return static_cast<DWORD>(Milliseconds);
}
