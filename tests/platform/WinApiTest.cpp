// The rest of the Windows API on Linux: the calendar clock, the executable's path,
// and message boxes where there is no desktop to show them on.
#include <windows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

TEST(GetSystemTime, TellsTheTimeOfDayInUtc)
{
    // Read from the same clock: time() may read a coarser one, which lags it by a tick.
    const auto Seconds = [] {
        timespec Now{};
        EXPECT_EQ(clock_gettime(CLOCK_REALTIME, &Now), 0);
        return Now.tv_sec;
    };
    const std::time_t Before = Seconds();
    SYSTEMTIME Now;
    GetSystemTime(&Now);
    const std::time_t After = Seconds();

    std::tm Fields{};
    Fields.tm_year = Now.wYear - 1900;
    Fields.tm_mon = Now.wMonth - 1;
    Fields.tm_mday = Now.wDay;
    Fields.tm_hour = Now.wHour;
    Fields.tm_min = Now.wMinute;
    Fields.tm_sec = Now.wSecond;
    const std::time_t Told = timegm(&Fields);
    EXPECT_GE(Told, Before);
    EXPECT_LE(Told, After);
    EXPECT_LT(Now.wMilliseconds, 1000);
    std::tm Check{};
    ASSERT_NE(gmtime_r(&Told, &Check), nullptr);
    EXPECT_EQ(Now.wDayOfWeek, Check.tm_wday);
}

TEST(GetModuleFileNameA, GivesTheExecutablesPathAndCutsItToTheBuffer)
{
    const std::string Expected = std::filesystem::canonical("/proc/self/exe").string();
    char Path[MAX_PATH * 4];
    const DWORD Length = GetModuleFileNameA(nullptr, Path, sizeof Path);
    EXPECT_EQ(std::string(Path), Expected);
    EXPECT_EQ(Length, Expected.size());

    char Short[5];
    EXPECT_EQ(GetModuleFileNameA(nullptr, Short, sizeof Short), sizeof Short);
    EXPECT_EQ(std::string(Short), Expected.substr(0, 4));

    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(Path), Path, sizeof Path), 0u);
}

TEST(MessageBoxA, WithoutADesktopTheReportGoesToStandardError)
{
    const char* Display = std::getenv("DISPLAY");
    const std::string Saved = Display ? Display : "";
    ASSERT_EQ(unsetenv("DISPLAY"), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "The device is lost.", "Render", MB_OK), IDOK);
    const std::string Written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(Written.find("Render: The device is lost."), std::string::npos) << Written;
    if (Display)
        setenv("DISPLAY", Saved.c_str(), 1);
}

// EnableWindow answers whether the window was disabled before, as Windows' does.
TEST(EnableWindow, SaysWhetherTheWindowWasDisabled)
{
    const HWND Window(77u);
    EXPECT_TRUE(IsWindowEnabled(Window));
    EXPECT_FALSE(EnableWindow(Window, FALSE));
    EXPECT_FALSE(IsWindowEnabled(Window));
    EXPECT_TRUE(EnableWindow(Window, FALSE));
    EXPECT_TRUE(EnableWindow(Window, TRUE));
    EXPECT_TRUE(IsWindowEnabled(Window));
    EXPECT_FALSE(EnableWindow(Window, TRUE));

    EXPECT_FALSE(IsWindowEnabled(nullptr));
    EXPECT_FALSE(EnableWindow(nullptr, FALSE));
    EXPECT_FALSE(IsWindowEnabled(nullptr));
}

} // namespace
