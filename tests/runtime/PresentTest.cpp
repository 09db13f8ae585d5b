// Present: the back buffer reaches the window's client area on a real X server, read
// back from the screen; stretched when the window has grown; nothing to do for a hidden
// window.
#include "Harness.h"
#include "XWindows.h"

#include <chrono>

namespace runtimetest {
namespace {

using namespace std::chrono_literals;

// The X server maps a window and shows a presented frame when it gets to it, which on a
// busy machine can be seconds later: the tests wait for the window and the picture they
// mean, and this bounds only a wait for one that never comes.
constexpr auto ShownWithin = 20s;

class PresentTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        Display = std::make_unique<testsupport::XDisplay>(Screen->Display());
        ASSERT_TRUE(Display->Ok());
    }

    void TearDown() override
    {
        Display.reset();
        DeviceTest::TearDown();
    }

    // A back buffer with four coloured quadrants.
    void PaintQuadrants()
    {
        const D3DRECT TopLeft = {0, 0, WindowWidth / 2, WindowHeight / 2};
        const D3DRECT TopRight = {WindowWidth / 2, 0, WindowWidth, WindowHeight / 2};
        const D3DRECT BottomLeft = {0, WindowHeight / 2, WindowWidth / 2, WindowHeight};
        const D3DRECT BottomRight = {WindowWidth / 2, WindowHeight / 2, WindowWidth, WindowHeight};
        ASSERT_EQ(Set.Device->Clear(1, &TopLeft, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 0, 0), D3D_OK);
        ASSERT_EQ(Set.Device->Clear(1, &TopRight, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 255, 0), 0, 0), D3D_OK);
        ASSERT_EQ(Set.Device->Clear(1, &BottomLeft, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 0, 0), D3D_OK);
        ASSERT_EQ(Set.Device->Clear(1, &BottomRight, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 255, 255), 0, 0), D3D_OK);
    }

    // The client area of the window titled Title as the screen shows it.
    testsupport::Image Shown(const char* Title)
    {
        const auto Found = Display->WaitForWindowNamed(Title, 5s);
        if (!Found)
            return {};
        return Display->Capture(Display->ClientRect(*Found));
    }

    // Paints and presents until the screen shows the frame: the X server draws
    // asynchronously. Each frame is painted afresh, since a discarding swap effect
    // leaves the back buffer undefined after a present.
    template <typename Painter>
    testsupport::Image PresentAndCapture(const char* Title, HWND Override, std::uint32_t Expected, Painter Paint)
    {
        testsupport::Image Picture;
        testsupport::WaitUntil(
            [&] {
                PumpEvents();
                Paint();
                EXPECT_EQ(Set.Device->Present(nullptr, nullptr, Override, nullptr), D3D_OK);
                Picture = Shown(Title);
                return Picture.Width > 0 && Picture.At(0, 0) == Expected;
            },
            ShownWithin, 50ms);
        return Picture;
    }

    // Presents five frames of one colour each, and sees each on the screen in turn.
    void ShowEachFrame(const char* Title);

    std::unique_ptr<testsupport::XDisplay> Display;
};

TEST_F(PresentTest, PutsTheBackBufferIntoTheClientArea)
{
    SDL_SetWindowTitle(MainWindow.get(), "present exact");
    SDL_ShowWindow(MainWindow.get());
    const testsupport::Image Picture =
        PresentAndCapture("present exact", HWND(nullptr), 0xFF0000, [this] { PaintQuadrants(); });
    ASSERT_EQ(Picture.Width, WindowWidth);
    ASSERT_EQ(Picture.Height, WindowHeight);
    EXPECT_EQ(Picture.At(0, 0), 0xFF0000u);
    EXPECT_EQ(Picture.At(WindowWidth / 2 - 1, WindowHeight / 2 - 1), 0xFF0000u);
    EXPECT_EQ(Picture.At(WindowWidth / 2, 0), 0x00FF00u);
    EXPECT_EQ(Picture.At(0, WindowHeight / 2), 0x0000FFu);
    EXPECT_EQ(Picture.At(WindowWidth - 1, WindowHeight - 1), 0xFFFFFFu);
}

// Frames go out without waiting for the server, through images used in turn: each one
// must still reach the screen, in order, without another frame to push it out. On a
// server that cannot share memory with us (a remote display, say) they take SDL's way.
void PresentTest::ShowEachFrame(const char* Title)
{
    SDL_SetWindowTitle(MainWindow.get(), Title);
    SDL_ShowWindow(MainWindow.get());
    ASSERT_TRUE(Display->WaitForWindowNamed(Title, ShownWithin));
    for (const std::uint32_t Colour : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu, 0x123456u}) {
        SCOPED_TRACE(Colour);
        PumpEvents();
        ASSERT_EQ(Set.Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | Colour, 0, 0), D3D_OK);
        ASSERT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3D_OK);
        testsupport::Image Picture;
        testsupport::WaitUntil(
            [&] {
                Picture = Shown(Title);
                return Picture.Width == WindowWidth && Picture.At(WindowWidth - 1, WindowHeight - 1) == Colour;
            },
            ShownWithin);
        ASSERT_EQ(Picture.Width, WindowWidth);
        EXPECT_EQ(Picture.At(0, 0), Colour);
        EXPECT_EQ(Picture.At(WindowWidth - 1, WindowHeight - 1), Colour);
    }
}

TEST_F(PresentTest, ShowsEachFrameWithoutAnotherBehindIt)
{
    ShowEachFrame("present each");
}

class PresentWithoutSharedMemoryTest : public PresentTest
{
protected:
    static void SetUpTestSuite() { Screen = new XScreen("1024x768x24", {"-extension", "MIT-SHM"}); }
};

TEST_F(PresentWithoutSharedMemoryTest, ShowsEachFrameThroughSdl)
{
    ShowEachFrame("present without shared memory");
}

// A copying swap effect keeps the frame in the back buffer after a present, as the
// screen shows it, frame after frame.
TEST_F(PresentTest, KeepsTheFrameForACopyingSwapEffect)
{
    SDL_SetWindowTitle(MainWindow.get(), "present copy");
    SDL_ShowWindow(MainWindow.get());
    ASSERT_TRUE(Display->WaitForWindowNamed("present copy", ShownWithin));
    Set.Device.Clear();
    D3DPRESENT_PARAMETERS Parameters = ProgramParameters(D3DFMT_X8R8G8B8);
    Parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    ASSERT_EQ(Set.Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, HandleOf(MainWindow.get()),
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &Parameters, Set.Device.Out()),
              D3D_OK);
    for (const std::uint32_t Colour : {0xFF0000u, 0x00FF00u, 0x0000FFu}) {
        PumpEvents();
        ASSERT_EQ(Set.Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | Colour, 0, 0), D3D_OK);
        ASSERT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3D_OK);
        EXPECT_EQ(BackBufferPixel(Set.Device.Get(), 0, 0), Colour);
    }
    testsupport::Image Picture;
    testsupport::WaitUntil(
        [&] {
            Picture = Shown("present copy");
            return Picture.Width > 0 && Picture.At(0, 0) == 0x0000FFu;
        },
        ShownWithin);
    ASSERT_GT(Picture.Width, 0);
    EXPECT_EQ(Picture.At(0, 0), 0x0000FFu);
}

TEST_F(PresentTest, StretchesToAClientAreaThatHasGrown)
{
    SDL_SetWindowTitle(MainWindow.get(), "present stretched");
    SDL_ShowWindow(MainWindow.get());
    PaintQuadrants();
    ASSERT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3D_OK);
    SDL_SetWindowSize(MainWindow.get(), 2 * WindowWidth, 3 * WindowHeight / 2);

    testsupport::Image Picture;
    testsupport::WaitUntil(
        [&] {
            Picture = PresentAndCapture("present stretched", HWND(nullptr), 0xFF0000, [this] { PaintQuadrants(); });
            return Picture.Width == 2 * WindowWidth;
        },
        ShownWithin);
    ASSERT_EQ(Picture.Width, 2 * WindowWidth);
    ASSERT_EQ(Picture.Height, 3 * WindowHeight / 2);
    // Each quadrant fills a quarter of the grown area, edges at the scaled boundaries.
    const int MidX = WindowWidth;
    const int MidY = 3 * WindowHeight / 4;
    EXPECT_EQ(Picture.At(MidX - 1, MidY - 1), 0xFF0000u);
    EXPECT_EQ(Picture.At(MidX, MidY - 1), 0x00FF00u);
    EXPECT_EQ(Picture.At(MidX - 1, MidY), 0x0000FFu);
    EXPECT_EQ(Picture.At(2 * WindowWidth - 1, 3 * WindowHeight / 2 - 1), 0xFFFFFFu);
}

TEST_F(PresentTest, PresentsIntoAnOverrideWindow)
{
    Window Other = MakeWindow("present override", WindowWidth, WindowHeight);
    ASSERT_TRUE(Other);
    SDL_ShowWindow(Other.get());
    const testsupport::Image Picture = PresentAndCapture("present override", HandleOf(Other.get()), 0xFF00FF, [this] {
        ASSERT_EQ(Set.Device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 255), 0, 0), D3D_OK);
    });
    ASSERT_GT(Picture.Width, 0);
    EXPECT_EQ(Picture.At(WindowWidth / 2, WindowHeight / 2), 0xFF00FFu);
}

TEST_F(PresentTest, DoesNothingForAHiddenOrMinimisedWindow)
{
    // The program's window is hidden when the device is made and frames may come
    // before it shows; a minimised one draws nothing either.
    EXPECT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3D_OK);
    SDL_ShowWindow(MainWindow.get());
    SDL_MinimizeWindow(MainWindow.get());
    PumpEvents();
    EXPECT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3D_OK);
}

TEST_F(PresentTest, RefusesWhatItCannotPresent)
{
    const RECT Part = {0, 0, 10, 10};
    EXPECT_EQ(Set.Device->Present(&Part, nullptr, HWND(nullptr), nullptr), D3DERR_INVALIDCALL)
        << "part of a discarded frame";
    EXPECT_EQ(Set.Device->Present(nullptr, nullptr, HWND(std::uint32_t{4242}), nullptr), D3DERR_INVALIDCALL)
        << "no such window";
    MainWindow.reset();
    EXPECT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3DERR_INVALIDCALL)
        << "the device's window is gone";
}

} // namespace
} // namespace runtimetest
