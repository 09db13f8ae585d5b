// Libraries linked into the program and found by name, as the web build finds its
// Direct3D runtime.
#include <windows.h>

#include <BuiltInLibrary.h>

#include <gtest/gtest.h>

namespace {

// A one-entry library is registered during static initialisation, and the tests then reach it
// through LoadLibraryA, GetProcAddress and FreeLibrary as they would a DLL. The tests share its
// load count, so each one gives back every load it takes.
extern "C" int WINAPI Answer()
{
    return 42;
}

const platform::BuiltInExport Entries[] = {{"Answer", reinterpret_cast<FARPROC>(&Answer)}};
// The last argument is the number of entries and must grow with the array.
platform::BuiltInLibrary Probe{"Probe.dll", Entries, 1};

// Constructed after Entries and Probe, which stand above it, and before main runs any test.
const struct Announcement
{
    Announcement() { platform::RegisterBuiltInLibrary(Probe); }
} Announced;

TEST(BuiltInLibrary, IsFoundByItsFileNameAsOnWindows)
{
    for (const char* Name : {"Probe.dll", "PROBE.DLL", "probe", "Probe.dll."}) {
        SCOPED_TRACE(Name);
        const HMODULE Module = LoadLibraryA(Name);
        ASSERT_NE(Module, nullptr);
        // The cast must restore Answer's exact type, since calling through FARPROC's own signature
        // would be undefined.
        const auto Entry = reinterpret_cast<int(WINAPI*)()>(GetProcAddress(Module, "Answer"));
        ASSERT_NE(Entry, nullptr);
        EXPECT_EQ(Entry(), 42);
        EXPECT_EQ(GetProcAddress(Module, "answer"), nullptr) << "entry names are exact";
        EXPECT_EQ(GetProcAddress(Module, "Missing"), nullptr);
        // A load kept here would leave the entry reachable after the two frees in
        // IsUsableOnlyWhileLoadedAndFreedOncePerLoad.
        EXPECT_TRUE(FreeLibrary(Module));
    }
}

TEST(BuiltInLibrary, OtherNamesAndFoldersFindNothing)
{
    // "Probe." is the name without an extension, which no library has here.
    for (const char* Name : {"", "Other.dll", "Probe.so", "Probe.", "./Probe.dll", "lib/Probe.dll",
                             "C:\\Probe.dll", "C:Probe.dll"}) {
        SCOPED_TRACE(Name);
        EXPECT_EQ(LoadLibraryA(Name), nullptr);
    }
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST(BuiltInLibrary, IsUsableOnlyWhileLoadedAndFreedOncePerLoad)
{
    const HMODULE First = LoadLibraryA("Probe.dll");
    // The second load returns the same handle and raises the count to 2; the frees below take it
    // to 1, then 0, and a third is refused.
    const HMODULE Second = LoadLibraryA("Probe.dll");
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First, Second);
    EXPECT_TRUE(FreeLibrary(First));
    EXPECT_NE(GetProcAddress(First, "Answer"), nullptr) << "one load is left";
    EXPECT_TRUE(FreeLibrary(Second));
    EXPECT_EQ(GetProcAddress(First, "Answer"), nullptr);
    EXPECT_FALSE(FreeLibrary(First));

    // A handle that is no library's is refused, not followed.
    int NotALibrary = 0;
    const auto Stray = reinterpret_cast<HMODULE>(&NotALibrary);
    EXPECT_EQ(GetProcAddress(Stray, "Answer"), nullptr);
    EXPECT_FALSE(FreeLibrary(Stray));
    EXPECT_FALSE(FreeLibrary(nullptr));
}

} // namespace
