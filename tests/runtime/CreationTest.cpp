// The Direct3D object and CreateDevice: the desktop's mode and format, the back buffer
// sized from the window, and what a device is refused with.
#include "Harness.h"

#include <ostream>

namespace runtimetest {
namespace {

// One desktop to run the mode test on: the screen string handed to XScreen, and the Direct3D
// format that its depth must be reported as.
struct DepthCase
{
    const char* Screen;
    D3DFORMAT Format;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in DepthCase's namespace;
// without it a failure would print the parameter as raw bytes.
void PrintTo(const DepthCase& Case, std::ostream* Out)
{
    *Out << Case.Screen;
}

class DisplayModeTest : public ::testing::TestWithParam<DepthCase>
{
};

TEST_P(DisplayModeTest, ReportsTheDesktopAndCreatesDevicesInItsFormat)
{
    XScreen Screen(GetParam().Screen);
    ASSERT_TRUE(Screen.Ok()) << SDL_GetError();
    {
        // The inner block releases the device, the window and the Direct3D object before
        // LiveObjects is asked what is left; without it they would still count as alive.
        TComInterface<IDirect3D8> Direct3D(Direct3DCreate8(120));
        ASSERT_TRUE(Direct3D);
        D3DDISPLAYMODE Mode;
        ASSERT_EQ(Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &Mode), D3D_OK);
        EXPECT_EQ(Mode.Width, 640u);
        EXPECT_EQ(Mode.Height, 480u);
        EXPECT_EQ(Mode.Format, GetParam().Format);
        EXPECT_EQ(Direct3D->GetAdapterDisplayMode(1, &Mode), D3DERR_INVALIDCALL);
        EXPECT_EQ(Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, nullptr), D3DERR_INVALIDCALL);

        // The program asks for the desktop's format; UNKNOWN means the same.
        Window Main = MakeWindow("depth", 100, 50);
        ASSERT_TRUE(Main);
        // Parameters and Device are made anew on each pass, because CreateDevice writes its
        // choices into the parameters. A reused block would arrive with the format and size of the
        // first pass already filled in, and UNKNOWN would not be tested.
        for (D3DFORMAT Asked : {Mode.Format, D3DFMT_UNKNOWN}) {
            D3DPRESENT_PARAMETERS Parameters = ProgramParameters(Asked);
            TComInterface<IDirect3DDevice8> Device;
            ASSERT_EQ(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, HandleOf(Main.get()),
                                             D3DCREATE_SOFTWARE_VERTEXPROCESSING, &Parameters, Device.Out()),
                      D3D_OK);
            // For UNKNOWN this shows that the format chosen is written back to the caller.
            EXPECT_EQ(Parameters.BackBufferFormat, GetParam().Format);
            ASSERT_EQ(Device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 255, 255), 0.0f, 0), D3D_OK);
            // (99, 49) is the last pixel of a 100 x 50 window, so the clear has to reach the far
            // corner. Cyan has each channel at zero or full, which lets one expected value serve
            // the 16-bit formats too.
            EXPECT_EQ(BackBufferPixel(Device.Get(), 99, 49), 0x00FFFFu);
        }
    }
    EXPECT_TRUE(LiveObjects().empty());
}

INSTANTIATE_TEST_SUITE_P(Depths, DisplayModeTest,
                         ::testing::Values(DepthCase{"640x480x24", D3DFMT_X8R8G8B8},
                                           DepthCase{"640x480x16", D3DFMT_R5G6B5},
                                           DepthCase{"640x480x15", D3DFMT_X1R5G5B5}),
                         [](const auto& Info) {
                             const std::string Screen = Info.param.Screen;
                             // Takes what follows the last x: in "640x480x24" that x is at index
                             // 7, so substr(8) gives "24" and the test is called Depth24. The
                             // whole string would not add to the name but repeat the size.
                             return "Depth" + Screen.substr(Screen.rfind('x') + 1);
                         });

TEST(Direct3DCreate8Test, KnowsTheSdkVersionsOfDirect3D8Only)
{
    XScreen Screen("640x480x24");
    ASSERT_TRUE(Screen.Ok());
    for (UINT Version : {120u, 220u}) {
        IDirect3D8* Direct3D = Direct3DCreate8(Version);
        ASSERT_NE(Direct3D, nullptr) << Version;
        // A count of zero shows that creation handed out exactly one reference.
        EXPECT_EQ(Direct3D->Release(), 0u);
    }
    // 221 lies just above an accepted version, so a check for "at least 120" would fail here.
    for (UINT Version : {0u, 32u, 221u})
        EXPECT_EQ(Direct3DCreate8(Version), nullptr) << Version;
}

using CreateDeviceTest = DeviceTest;

TEST_F(CreateDeviceTest, SizesTheBackBufferToTheClientAreaAndSaysSo)
{
    // The parameters kept in Set and the surface's own description are checked against the same
    // window constants, so the two reports cannot drift apart unnoticed.
    EXPECT_EQ(Set.Parameters.BackBufferWidth, static_cast<UINT>(WindowWidth));
    EXPECT_EQ(Set.Parameters.BackBufferHeight, static_cast<UINT>(WindowHeight));
    EXPECT_EQ(Set.Parameters.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(Set.Parameters.BackBufferCount, 1u);

    TComInterface<IDirect3DSurface8> BackBuffer;
    ASSERT_EQ(Set.Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, BackBuffer.Out()), D3D_OK);
    D3DSURFACE_DESC Desc;
    ASSERT_EQ(BackBuffer->GetDesc(&Desc), D3D_OK);
    EXPECT_EQ(Desc.Width, static_cast<UINT>(WindowWidth));
    EXPECT_EQ(Desc.Height, static_cast<UINT>(WindowHeight));
    EXPECT_EQ(Desc.Format, D3DFMT_X8R8G8B8);
}

TEST_F(CreateDeviceTest, TakesAnExplicitSizeAndTheDeviceWindowOverTheFocusWindow)
{
    // Differs in size from the main window, so 64 x 32 can only have come from hDeviceWindow. The
    // focus window is null, which is accepted as long as a device window is named.
    Window Other = MakeWindow("other", 64, 32);
    D3DPRESENT_PARAMETERS Parameters = ProgramParameters(D3DFMT_R5G6B5);
    Parameters.hDeviceWindow = HandleOf(Other.get());
    TComInterface<IDirect3DDevice8> Device;
    ASSERT_EQ(Set.Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, HWND(nullptr),
                                         D3DCREATE_HARDWARE_VERTEXPROCESSING, &Parameters, Device.Out()),
              D3D_OK);
    EXPECT_EQ(Parameters.BackBufferWidth, 64u);
    EXPECT_EQ(Parameters.BackBufferHeight, 32u);

    // Refilled, since the call above left 64 x 32 in the block and that would now count as an
    // explicit size.
    Parameters = ProgramParameters(D3DFMT_X8R8G8B8);
    Parameters.BackBufferWidth = 17;
    Parameters.BackBufferHeight = 9;
    ASSERT_EQ(Set.Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, HandleOf(MainWindow.get()),
                                         D3DCREATE_MIXED_VERTEXPROCESSING, &Parameters, Device.Out()),
              D3D_OK);
    EXPECT_EQ(Parameters.BackBufferWidth, 17u);
    EXPECT_EQ(Parameters.BackBufferHeight, 9u);
}

// One request that must fail. The defaults ask for an ordinary device, and a row overrides what it
// is about. Rows are filled by position, so one that sets Change has to spell out the members
// before it, and reordering the members would change what the rows mean.
struct RefusalCase
{
    const char* What;
    HRESULT Expected;
    UINT Adapter = D3DADAPTER_DEFAULT;
    D3DDEVTYPE Type = D3DDEVTYPE_HAL;
    DWORD Behavior = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    bool NoWindow = false;
    // A plain function pointer, so the lambdas in the table cannot capture; null leaves the
    // program's parameters as they are.
    void (*Change)(D3DPRESENT_PARAMETERS&) = nullptr;
};

TEST_F(CreateDeviceTest, RefusesWhatItCannotDo)
{
    // The two error codes are kept apart on purpose: a reference device or multithreading is a
    // proper request that is not available, while naming no vertex processing, or two kinds at
    // once, is an invalid call.
    const RefusalCase Cases[] = {
        {"second adapter", D3DERR_INVALIDCALL, 1},
        {"reference device", D3DERR_NOTAVAILABLE, 0, D3DDEVTYPE_REF},
        {"software device", D3DERR_INVALIDCALL, 0, D3DDEVTYPE_SW},
        {"no vertex processing", D3DERR_INVALIDCALL, 0, D3DDEVTYPE_HAL, 0},
        {"two vertex processings", D3DERR_INVALIDCALL, 0, D3DDEVTYPE_HAL,
         D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {"pure software device", D3DERR_INVALIDCALL, 0, D3DDEVTYPE_HAL,
         D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE},
        {"multithreaded", D3DERR_NOTAVAILABLE, 0, D3DDEVTYPE_HAL,
         D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED},
        {"no window", D3DERR_INVALIDCALL, 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, true},
        {"window that does not exist", D3DERR_INVALIDCALL, 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
         true, [](D3DPRESENT_PARAMETERS& P) { P.hDeviceWindow = HWND(std::uint32_t{4242}); }},
        {"fullscreen", D3DERR_NOTAVAILABLE, 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, false,
         [](D3DPRESENT_PARAMETERS& P) { P.Windowed = FALSE; }},
        {"depth buffer", D3DERR_NOTAVAILABLE, 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, false,
         [](D3DPRESENT_PARAMETERS& P) { P.EnableAutoDepthStencil = TRUE; }},
        {"two back buffers", D3DERR_NOTAVAILABLE, 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, false,
         [](D3DPRESENT_PARAMETERS& P) { P.BackBufferCount = 2; }},
        {"multisampling", D3DERR_NOTAVAILABLE, 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, false,
         [](D3DPRESENT_PARAMETERS& P) { P.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(2); }},
        {"alpha back buffer", D3DERR_NOTAVAILABLE, 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, false,
         [](D3DPRESENT_PARAMETERS& P) { P.BackBufferFormat = D3DFMT_A8R8G8B8; }},
        {"no swap effect", D3DERR_INVALIDCALL, 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, false,
         [](D3DPRESENT_PARAMETERS& P) { P.SwapEffect = static_cast<D3DSWAPEFFECT>(0); }},
        {"windowed refresh rate", D3DERR_INVALIDCALL, 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, false,
         [](D3DPRESENT_PARAMETERS& P) { P.FullScreen_RefreshRateInHz = 60; }},
    };
    for (const RefusalCase& Case : Cases) {
        D3DPRESENT_PARAMETERS Parameters = ProgramParameters(D3DFMT_X8R8G8B8);
        if (Case.Change != nullptr)
            Case.Change(Parameters);
        // The row with a window that does not exist also sets NoWindow, so that a good focus
        // window cannot stand in for the bad device window.
        const HWND Focus = Case.NoWindow ? HWND(nullptr) : HandleOf(MainWindow.get());
        // A marker that is neither null nor a real device, and is not dereferenced: storing null
        // on failure would show up just as storing a device would.
        IDirect3DDevice8* Device = reinterpret_cast<IDirect3DDevice8*>(1);
        EXPECT_EQ(Set.Direct3D->CreateDevice(Case.Adapter, Case.Type, Focus, Case.Behavior, &Parameters, &Device),
                  Case.Expected)
            << Case.What;
        EXPECT_EQ(Device, reinterpret_cast<IDirect3DDevice8*>(1)) << Case.What << ": the out-pointer is left alone";
    }
    // Null parameters and a null out-pointer are tried apart from the table, whose loop passes
    // both in each call.
    D3DPRESENT_PARAMETERS Parameters = ProgramParameters(D3DFMT_X8R8G8B8);
    IDirect3DDevice8* Device = nullptr;
    const HWND Focus = HandleOf(MainWindow.get());
    EXPECT_EQ(Set.Direct3D->CreateDevice(0, D3DDEVTYPE_HAL, Focus, D3DCREATE_SOFTWARE_VERTEXPROCESSING, nullptr,
                                         &Device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(Set.Direct3D->CreateDevice(0, D3DDEVTYPE_HAL, Focus, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &Parameters,
                                         nullptr),
              D3DERR_INVALIDCALL);
}

} // namespace
} // namespace runtimetest
