#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(GetTickCount, CountsMillisecondsSinceBootAndNeverGoesBack)
{
    // /proc/uptime gives the same clock in seconds, read by another route.
    double Uptime = 0;
    std::ifstream("/proc/uptime") >> Uptime;
    ASSERT_GT(Uptime, 0);
    const DWORD Expected = static_cast<DWORD>(static_cast<unsigned long long>(Uptime * 1000));

    DWORD Previous = GetTickCount();
    EXPECT_LT(static_cast<DWORD>(Previous - Expected), 1000u);
    for (int Index = 0; Index < 100000; ++Index) {
        const DWORD Now = GetTickCount();
        // Unsigned differences, as the program takes them, stay small and
        // non-negative even across a wrap.
        ASSERT_LT(static_cast<DWORD>(Now - Previous), 1000u);
        Previous = Now;
    }
}

} // namespace
