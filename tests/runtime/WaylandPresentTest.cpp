// Present on a Wayland desktop without X: frames reach the window's surface through
// buffers shared with the compositor, read back from the screen weston shows on its
// private X server, where the window is found by the colours it is to show: the
// desktop is black, and weston's pointer black, grey and white, so the frames are
// never of those colours.
#include "Harness.h"
#include "Frames.h"
#include "Weston.h"
#include "XWindows.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace runtimetest {
namespace {

using namespace std::chrono_literals;
using testsupport::Image;

constexpr int Width = 320;
constexpr int Height = 240;
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Blue = 0x0000FF;

// Whether Screen shows the window, Width x Height, with rows [0, Split) of colour
// Upper and the rest of Lower.
bool Shows(const Image& Screen, std::uint32_t Upper, int Split, std::uint32_t Lower)
{
    const testsupport::Rect Area =
        testsupport::Bounds(Screen, [&](std::uint32_t P) { return P == Upper || P == Lower; });
    if (Area.Width != Width || Area.Height != Height)
        return false;
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            if (Screen.At(Area.X + X, Area.Y + Y) != (Y < Split ? Upper : Lower))
                return false;
    return true;
}

// Weston on a private Xvfb for the whole suite, with this process's SDL video on it,
// and one window, shown, which a Wayland compositor maps with its first frame. The
// window is the suite's, as the program has one main window for its whole life: with
// a window presented into, destroyed, and another made, SDL 2.26 has crashed in its
// libdecor callbacks at the next event pump, which is not understood yet.
class WaylandPresentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Server = new testsupport::XvfbServer("1024x768x24");
        Weston = new testsupport::WestonServer(Server->Display());
        Video = Weston->ServeThisProcess() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!Video)
            return;
        MainWindow = MakeWindow("wayland present", Width, Height).release();
        if (MainWindow != nullptr)
            SDL_ShowWindow(MainWindow);
    }

    static void TearDownTestSuite()
    {
        if (MainWindow != nullptr)
            SDL_DestroyWindow(MainWindow);
        MainWindow = nullptr;
        if (Video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        delete Weston;
        delete Server;
    }

    void SetUp() override
    {
        ASSERT_TRUE(Video) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "wayland");
        Display = std::make_unique<testsupport::XDisplay>(Server->Display());
        ASSERT_TRUE(Display->Ok());
        ASSERT_NE(MainWindow, nullptr) << SDL_GetError();
    }

    void TearDown() override
    {
        Set.Device.Clear();
        Set.Direct3D.Clear();
        EXPECT_EQ(LiveObjects(), std::vector<std::string>());
    }

    // Clears the back buffer to Colour and presents the part Part names (all of it for
    // none) into the same part of the window.
    void PresentColour(std::uint32_t Colour, const RECT* Part = nullptr)
    {
        PumpEvents();
        ASSERT_EQ(Set.Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | Colour, 0, 0), D3D_OK);
        ASSERT_EQ(Set.Device->Present(Part, Part, HWND(nullptr), nullptr), D3D_OK);
    }

    // Waits until the screen shows the window as Shows describes it.
    bool WaitUntilShown(std::uint32_t Upper, int Split, std::uint32_t Lower)
    {
        return testsupport::WaitUntil(
            [&] {
                PumpEvents();
                return Shows(Display->Capture(Display->RootRect()), Upper, Split, Lower);
            },
            20s);
    }

    static testsupport::XvfbServer* Server;
    static testsupport::WestonServer* Weston;
    static bool Video;
    static SDL_Window* MainWindow;
    std::unique_ptr<testsupport::XDisplay> Display;
    DeviceSet Set;
};

testsupport::XvfbServer* WaylandPresentTest::Server = nullptr;
testsupport::WestonServer* WaylandPresentTest::Weston = nullptr;
bool WaylandPresentTest::Video = false;
SDL_Window* WaylandPresentTest::MainWindow = nullptr;

// The program's device, which discards its frames and so draws them straight into the
// compositor's buffers: each frame is seen in turn. The last is not red, which the
// next test begins with.
TEST_F(WaylandPresentTest, ShowsEachFrame)
{
    ASSERT_EQ(MakeDevice(MainWindow, D3DFMT_X8R8G8B8, Set), D3D_OK);
    for (const std::uint32_t Colour : {Red, 0x00FF00u, Blue, Red, 0xFFFF00u}) {
        PresentColour(Colour);
        EXPECT_TRUE(WaitUntilShown(Colour, Height, Colour)) << std::hex << Colour;
    }
}

// A copying swap effect with rectangles writes only the destination rectangle, and the
// window then shows exactly what was presented, frame after frame.
TEST_F(WaylandPresentTest, ACopyWithRectanglesShowsExactlyWhatWasPresented)
{
    D3DPRESENT_PARAMETERS Parameters = ProgramParameters(D3DFMT_X8R8G8B8);
    Parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    Set.Direct3D = TComInterface<IDirect3D8>(Direct3DCreate8(120));
    ASSERT_TRUE(Set.Direct3D);
    ASSERT_EQ(Set.Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, HandleOf(MainWindow),
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &Parameters, Set.Device.Out()),
              D3D_OK);
    PresentColour(Red);
    ASSERT_TRUE(WaitUntilShown(Red, Height, Red));
    const RECT TopHalf = {0, 0, Width, Height / 2};
    PresentColour(Blue, &TopHalf);
    EXPECT_TRUE(WaitUntilShown(Blue, Height / 2, Red));
    PresentColour(Red);
    EXPECT_TRUE(WaitUntilShown(Red, Height, Red));
}

} // namespace
} // namespace runtimetest
