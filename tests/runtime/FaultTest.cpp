// Fault injection: the plan's syntax, which call fails when, and the fault-injecting
// library as the end-to-end tests use it (plan from the environment, the leak report
// at unload).
#include "Faults.h"
#include "Harness.h"

#include <dlfcn.h>

#include <cstdlib>

namespace runtimetest {
namespace {

using d3d8::FaultCall;
using d3d8::FaultPlan;

struct PlanCase
{
    const char* Text;
    FaultCall Call;
    // The results of the call's first five uses: 0 for success.
    HRESULT Results[5];
};

TEST(FaultPlanTest, FailsTheNamedCallWhenAndHowItSays)
{
    const HRESULT Lost = D3DERR_DEVICELOST;
    const PlanCase Cases[] = {
        {"CreateDevice=always:0x88760868", FaultCall::CreateDevice, {Lost, Lost, Lost, Lost, Lost}},
        {"Present=3:D3DERR_DEVICELOST", FaultCall::Present, {0, 0, Lost, 0, 0}},
        {"Present=4+:D3DERR_DEVICELOST", FaultCall::Present, {0, 0, 0, Lost, Lost}},
        {"Direct3DCreate8=always", FaultCall::Direct3DCreate8, {E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL}},
        {" Texture.LockRect = 1 : E_OUTOFMEMORY ; ", FaultCall::TextureLockRect, {E_OUTOFMEMORY, 0, 0, 0, 0}},
        {"VertexBuffer.Lock=2:D3DERR_INVALIDCALL;VertexBuffer.Unlock=1", FaultCall::VertexBufferLock,
         {0, D3DERR_INVALIDCALL, 0, 0, 0}},
        {"VertexBuffer.Lock=2:D3DERR_INVALIDCALL;VertexBuffer.Unlock=1", FaultCall::VertexBufferUnlock,
         {E_FAIL, 0, 0, 0, 0}},
        {"Clear=always:0x80004005", FaultCall::BeginScene, {0, 0, 0, 0, 0}},
    };
    for (const PlanCase& Case : Cases) {
        FaultPlan Plan;
        std::string Error;
        ASSERT_TRUE(d3d8::ParseFaultPlan(Case.Text, Plan, Error)) << Case.Text << ": " << Error;
        for (int Use = 0; Use < 5; ++Use)
            EXPECT_EQ(d3d8::NextFault(Plan, Case.Call), Case.Results[Use]) << Case.Text << ", use " << Use + 1;
    }
}

TEST(FaultPlanTest, NamesEveryCallTheProgramMakesOnce)
{
    for (int I = 0; I < static_cast<int>(FaultCall::Count); ++I) {
        const char* Name = d3d8::FaultCallName(static_cast<FaultCall>(I));
        FaultPlan Plan;
        std::string Error;
        ASSERT_TRUE(d3d8::ParseFaultPlan(std::string(Name) + "=1", Plan, Error)) << Name;
        for (int J = 0; J < static_cast<int>(FaultCall::Count); ++J)
            EXPECT_EQ(d3d8::NextFault(Plan, static_cast<FaultCall>(J)), I == J ? E_FAIL : S_OK) << Name;
    }
}

TEST(FaultPlanTest, RejectsMalformedPlansWithAReason)
{
    const char* Malformed[] = {
        "CreateDevice",          "Lock=1",           "CreateDevice=0",          "CreateDevice=never",
        "CreateDevice=1:BOGUS",  "CreateDevice=1:0x", "CreateDevice=1:0x1234567890", "CreateDevice=-1",
        "Present=2+3",           "=always",
    };
    for (const char* Text : Malformed) {
        FaultPlan Plan;
        std::string Error;
        EXPECT_FALSE(d3d8::ParseFaultPlan(Text, Plan, Error)) << Text;
        EXPECT_FALSE(Error.empty()) << Text;
    }
}

class InjectedFaultTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        std::string Error;
        EXPECT_TRUE(d3d8::SetFaultPlan("", Error));
        EXPECT_TRUE(LiveObjects().empty());
    }
};

TEST_F(InjectedFaultTest, FailsTheProgramsCallsThroughTheInterfaces)
{
    XScreen Screen("640x480x24");
    ASSERT_TRUE(Screen.Ok());
    Window Main = MakeWindow("faults", 64, 64);
    std::string Error;
    ASSERT_TRUE(d3d8::SetFaultPlan("Direct3DCreate8=1;GetAdapterDisplayMode=1:D3DERR_NOTAVAILABLE;"
                                   "CreateDevice=1:D3DERR_OUTOFVIDEOMEMORY;Present=2+:D3DERR_DEVICELOST;"
                                   "Texture.LockRect=1;DrawPrimitive=always:D3DERR_INVALIDCALL",
                                   Error))
        << Error;
    EXPECT_EQ(Direct3DCreate8(120), nullptr);
    DeviceSet Set;
    ASSERT_EQ(MakeDevice(Main.get(), D3DFMT_X8R8G8B8, Set), D3DERR_OUTOFVIDEOMEMORY);
    D3DDISPLAYMODE Mode;
    EXPECT_EQ(Set.Direct3D->GetAdapterDisplayMode(0, &Mode), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(Set.Direct3D->GetAdapterDisplayMode(0, &Mode), D3D_OK);
    ASSERT_EQ(MakeDevice(Main.get(), D3DFMT_X8R8G8B8, Set), D3D_OK);

    TComInterface<IDirect3DTexture8> Texture;
    ASSERT_EQ(Set.Device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, Texture.Out()), D3D_OK);
    D3DLOCKED_RECT Locked;
    EXPECT_EQ(Texture->LockRect(0, &Locked, nullptr, 0), E_FAIL);
    EXPECT_EQ(Texture->UnlockRect(0), D3DERR_INVALIDCALL) << "a failed lock locks nothing";
    ASSERT_EQ(Set.Device->BeginScene(), D3D_OK);
    EXPECT_EQ(Set.Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(Set.Device->EndScene(), D3D_OK);
    EXPECT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3D_OK);
    EXPECT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3DERR_DEVICELOST);
}

// The fault-injecting library on its own, loaded as the program loads it. Run in a
// child process each: the plan is read once per load, and a leak aborts.
class FaultyLibraryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

using CreateFunction = IDirect3D8*(WINAPI*)(UINT);

// The fault-injecting library loaded as the program loads it, without a screen, and its
// Direct3DCreate8; Library is what to unload.
CreateFunction LoadFaulty(void*& Library)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Library = dlopen(FISHTANK_FAULTY_RUNTIME, RTLD_NOW | RTLD_LOCAL);
    if (Library == nullptr)
        std::fprintf(stderr, "%s\n", dlerror());
    return reinterpret_cast<CreateFunction>(dlsym(Library, "Direct3DCreate8"));
}

TEST_F(FaultyLibraryTest, ReadsThePlanFromTheEnvironment)
{
    EXPECT_EXIT(
        {
            setenv("FISHTANK_D3D8_FAULTS", "Direct3DCreate8=2", 1);
            void* Library = nullptr;
            const CreateFunction Create = LoadFaulty(Library);
            IDirect3D8* First = Create(120);
            IDirect3D8* Second = Create(120);
            const bool Expected = First != nullptr && Second == nullptr;
            if (First != nullptr)
                First->Release();
            std::exit(Expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FaultyLibraryTest, StopsOnAMalformedPlan)
{
    EXPECT_EXIT(
        {
            setenv("FISHTANK_D3D8_FAULTS", "Present=soon", 1);
            void* Library = nullptr;
            const CreateFunction Create = LoadFaulty(Library);
            Create(120);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "FISHTANK_D3D8_FAULTS: bad count \"soon\" for Present");
}

TEST_F(FaultyLibraryTest, ReportsACleanUnload)
{
    EXPECT_EXIT(
        {
            setenv("FISHTANK_D3D8_REPORT", "1", 1);
            setenv("FISHTANK_D3D8_LEAKS_FATAL", "1", 1);
            void* Library = nullptr;
            const CreateFunction Create = LoadFaulty(Library);
            Create(120)->Release();
            dlclose(Library);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "D3d8: live objects at unload: 0");
}

TEST_F(FaultyLibraryTest, NamesLeaksAtUnloadAndAbortsWhenAskedTo)
{
    EXPECT_EXIT(
        {
            setenv("FISHTANK_D3D8_LEAKS_FATAL", "1", 1);
            void* Library = nullptr;
            const CreateFunction Create = LoadFaulty(Library);
            Create(120);
            dlclose(Library);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "IDirect3D8#1");
}

} // namespace
} // namespace runtimetest
