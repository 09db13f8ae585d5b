#include <windows.h>

#include <gtest/gtest.h>

#include <TemporaryFolder.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

using ProbeFunction = int (*)();

int CallProbe(HMODULE Module)
{
    auto Probe = reinterpret_cast<ProbeFunction>(reinterpret_cast<void (*)()>(GetProcAddress(Module, "ProbeValue")));
    return Probe ? Probe() : -1;
}

// The probe library lies next to this test program, as D3d8.so lies next to the
// program; these are the names a Windows program could use for it.
TEST(LoadLibraryA, FindsTheLibraryBesideTheProgramByItsWindowsName)
{
    for (const char* Name : {"PlatformProbe.dll", "PlatformProbe.DLL", "PlatformProbe", "PlatformProbe.so"}) {
        HMODULE Module = LoadLibraryA(Name);
        ASSERT_NE(Module, nullptr) << Name;
        EXPECT_EQ(CallProbe(Module), 4711) << Name;
        EXPECT_EQ(GetProcAddress(Module, "NoSuchExport"), nullptr);
        EXPECT_TRUE(FreeLibrary(Module)) << Name;
    }
}

TEST(LoadLibraryA, FallsBackToTheSystemLibraryPath)
{
    HMODULE Module = LoadLibraryA("libm.so.6");
    ASSERT_NE(Module, nullptr);
    EXPECT_NE(GetProcAddress(Module, "cos"), nullptr);
    EXPECT_TRUE(FreeLibrary(Module));
}

TEST(LoadLibraryA, TakesAnAbsolutePathAsItIs)
{
    HMODULE Module = LoadLibraryA(PROBE_LIBRARY);
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(CallProbe(Module), 4711);
    EXPECT_TRUE(FreeLibrary(Module));
}

// A library planted in the current directory is never picked up, whichever way it
// is named.
TEST(LoadLibraryA, NeverLoadsFromTheCurrentDirectory)
{
    const testsupport::TemporaryFolder Scratch("fishtank-stray");
    fs::copy_file(PROBE_LIBRARY, Scratch / "Stray.so");
    const fs::path Before = fs::current_path();
    fs::current_path(Scratch.Path());

    for (const char* Name : {"Stray.dll", "Stray", "Stray.so", "./Stray.dll", "./Stray.so"}) {
        HMODULE Module = LoadLibraryA(Name);
        EXPECT_EQ(Module, nullptr) << Name;
        if (Module)
            FreeLibrary(Module);
    }

    fs::current_path(Before);
}

TEST(LoadLibraryA, MissingLibrariesAndNullHandles)
{
    EXPECT_EQ(LoadLibraryA("NoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "ProbeValue"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

} // namespace
