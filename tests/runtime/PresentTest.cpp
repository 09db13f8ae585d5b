// Present: the back buffer reaches the window's client area on a real X server, read
// back from the screen; stretched when the window has grown; again when the window was
// covered; part of a kept frame into part of the window; from wherever the back buffer
// is drawn (the swap chain's shared images, for a discarding swap effect); nothing to
// do for a hidden window.
#include "Harness.h"
#include "XWindows.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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

    // Waits until the screen shows Colour in the corners of the window titled Title.
    bool WaitUntilShown(const char* Title, std::uint32_t Colour)
    {
        return testsupport::WaitUntil(
            [&] {
                const testsupport::Image Picture = Shown(Title);
                return Picture.Width > 0 && Picture.At(0, 0) == Colour &&
                       Picture.At(Picture.Width - 1, Picture.Height - 1) == Colour;
            },
            ShownWithin);
    }

    // Clears the back buffer to Colour and presents it into Override (null: the
    // device's window).
    void PresentColour(std::uint32_t Colour, HWND Override = HWND(nullptr))
    {
        PumpEvents();
        ASSERT_EQ(Set.Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | Colour, 0, 0), D3D_OK);
        ASSERT_EQ(Set.Device->Present(nullptr, nullptr, Override, nullptr), D3D_OK);
    }

    // Presents five frames of one colour each, and sees each on the screen in turn.
    void ShowEachFrame(const char* Title);

    // Whether the window titled Title comes to show exactly Expected; if not, a failure,
    // and the last picture seen and the one expected saved under Name.
    bool ShowsExactly(const char* Title, const testsupport::Image& Expected, const std::string& Name)
    {
        testsupport::Image Picture;
        if (testsupport::WaitUntil(
                [&] {
                    Picture = Shown(Title);
                    return Picture.Pixels == Expected.Pixels;
                },
                ShownWithin))
            return true;
        const std::string Path = ::testing::TempDir() + Name;
        testsupport::SavePng(Picture, Path + "-shown.png");
        testsupport::SavePng(Expected, Path + "-expected.png");
        ADD_FAILURE() << "the window never showed the frame; see " << Path << "-*.png";
        return false;
    }

    // Replaces the device with one of the swap effect Effect on the main window.
    void UseSwapEffect(D3DSWAPEFFECT Effect)
    {
        Set.Device.Clear();
        D3DPRESENT_PARAMETERS Parameters = ProgramParameters(D3DFMT_X8R8G8B8);
        Parameters.SwapEffect = Effect;
        ASSERT_EQ(Set.Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, HandleOf(MainWindow.get()),
                                             D3DCREATE_SOFTWARE_VERTEXPROCESSING, &Parameters, Set.Device.Out()),
                  D3D_OK);
    }

    // Paints Target all of Colour through SDL's window surface, as the toolkit paints a
    // window's background; false where SDL could not.
    static bool Fill(SDL_Window* Target, std::uint32_t Colour)
    {
        SDL_Surface* Surface = SDL_GetWindowSurface(Target);
        return Surface != nullptr &&
               SDL_FillRect(Surface, nullptr,
                            SDL_MapRGB(Surface->format, Colour >> 16 & 0xFF, Colour >> 8 & 0xFF, Colour & 0xFF)) == 0 &&
               SDL_UpdateWindowSurface(Target) == 0;
    }

    // Covers the window titled Title, at 0,0, with another window of its size until the
    // screen shows the other there, and takes the other away.
    void CoverAndUncover(const char* Title)
    {
        Window Cover = MakeWindow("present cover", WindowWidth, WindowHeight);
        ASSERT_TRUE(Cover);
        SDL_SetWindowPosition(Cover.get(), 0, 0);
        SDL_ShowWindow(Cover.get());
        ASSERT_TRUE(Display->WaitForWindowNamed("present cover", ShownWithin));
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] {
                PumpEvents();
                return Fill(Cover.get(), 0xEE1122u) && Shown(Title).At(0, 0) == 0xEE1122u;
            },
            ShownWithin));
    }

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
    ASSERT_NO_FATAL_FAILURE(UseSwapEffect(D3DSWAPEFFECT_COPY));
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

// A back buffer surface taken once locks the back buffer wherever it now is, keeps its
// description, and what is written through it reaches the screen, frame after frame:
// with the program's discarding swap effect each frame is drawn in the image the swap
// chain puts next.
TEST_F(PresentTest, ABackBufferSurfaceLocksTheBackBufferWhereverItIs)
{
    SDL_SetWindowTitle(MainWindow.get(), "present lock");
    SDL_ShowWindow(MainWindow.get());
    ASSERT_TRUE(Display->WaitForWindowNamed("present lock", ShownWithin));
    TComInterface<IDirect3DSurface8> BackBuffer;
    ASSERT_EQ(Set.Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, BackBuffer.Out()), D3D_OK);
    D3DSURFACE_DESC First;
    ASSERT_EQ(BackBuffer->GetDesc(&First), D3D_OK);
    for (const std::uint32_t Colour : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu, 0x123456u}) {
        SCOPED_TRACE(Colour);
        PumpEvents();
        D3DLOCKED_RECT Locked;
        ASSERT_EQ(BackBuffer->LockRect(&Locked, nullptr, 0), D3D_OK);
        for (int Y = 0; Y < WindowHeight; ++Y) {
            auto* Row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Locked.pBits) + Y * Locked.Pitch);
            std::fill(Row, Row + WindowWidth, Colour);
        }
        EXPECT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3DERR_INVALIDCALL) << "locked";
        ASSERT_EQ(BackBuffer->UnlockRect(), D3D_OK);
        ASSERT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3D_OK);
        D3DSURFACE_DESC Now;
        ASSERT_EQ(BackBuffer->GetDesc(&Now), D3D_OK);
        EXPECT_EQ(Now.Width, First.Width);
        EXPECT_EQ(Now.Height, First.Height);
        EXPECT_EQ(Now.Format, First.Format);
        EXPECT_EQ(Now.Size, First.Size);
        EXPECT_TRUE(WaitUntilShown("present lock", Colour));
    }
}

// A window that has grown takes SDL's way; back at the frame's size it takes the swap
// chain's again, and each frame still shows.
TEST_F(PresentTest, ReturnsToTheSwapChainWhenTheWindowIsItsSizeAgain)
{
    SDL_SetWindowTitle(MainWindow.get(), "present resized");
    SDL_ShowWindow(MainWindow.get());
    ASSERT_TRUE(Display->WaitForWindowNamed("present resized", ShownWithin));
    PresentColour(0xFF0000u);
    EXPECT_TRUE(WaitUntilShown("present resized", 0xFF0000u));
    SDL_SetWindowSize(MainWindow.get(), 2 * WindowWidth, WindowHeight);
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            PresentColour(0x00FF00u);
            const testsupport::Image Picture = Shown("present resized");
            return Picture.Width == 2 * WindowWidth && Picture.At(2 * WindowWidth - 1, WindowHeight - 1) == 0x00FF00u;
        },
        ShownWithin));
    SDL_SetWindowSize(MainWindow.get(), WindowWidth, WindowHeight);
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            PumpEvents();
            int Width = 0;
            int Height = 0;
            SDL_GetWindowSizeInPixels(MainWindow.get(), &Width, &Height);
            return Width == WindowWidth && Shown("present resized").Width == WindowWidth;
        },
        ShownWithin));
    ShowEachFrame("present resized");
}

// A window covered and shown again has lost what it showed: the next present shows the
// frame again, even one the same as the last.
TEST_F(PresentTest, ShowsTheFrameAgainAfterTheWindowWasCovered)
{
    SDL_SetWindowTitle(MainWindow.get(), "present covered");
    SDL_SetWindowPosition(MainWindow.get(), 0, 0);
    SDL_ShowWindow(MainWindow.get());
    ASSERT_TRUE(Display->WaitForWindowNamed("present covered", ShownWithin));
    PresentColour(0x3399CCu);
    ASSERT_TRUE(WaitUntilShown("present covered", 0x3399CCu));
    ASSERT_NO_FATAL_FAILURE(CoverAndUncover("present covered"));
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            PresentColour(0x3399CCu);
            const testsupport::Image Picture = Shown("present covered");
            return Picture.Width > 0 && Picture.At(0, 0) == 0x3399CCu &&
                   Picture.At(Picture.Width - 1, Picture.Height - 1) == 0x3399CCu;
        },
        ShownWithin));
}

// An uncovered window is painted its background by the toolkit before the program's
// next frame comes: that frame shows whole, even one the same as the last, which the
// window showed again on its own when uncovered.
TEST_F(PresentTest, ShowsTheFrameWholeOverTheBackgroundOfAnUncoveredWindow)
{
    const char* Title = "present painted over";
    SDL_SetWindowTitle(MainWindow.get(), Title);
    SDL_SetWindowPosition(MainWindow.get(), 0, 0);
    SDL_ShowWindow(MainWindow.get());
    ASSERT_TRUE(Display->WaitForWindowNamed(Title, ShownWithin));
    PresentColour(0x3399CCu);
    ASSERT_TRUE(WaitUntilShown(Title, 0x3399CCu));
    ASSERT_NO_FATAL_FAILURE(CoverAndUncover(Title));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            PumpEvents();
            const testsupport::Image Picture = Shown(Title);
            return Picture.Width > 0 && Picture.At(0, 0) == 0x3399CCu;
        },
        ShownWithin));
    ASSERT_TRUE(Fill(MainWindow.get(), 0xD4D0C8u)) << SDL_GetError();
    ASSERT_TRUE(WaitUntilShown(Title, 0xD4D0C8u));
    PresentColour(0x3399CCu);
    EXPECT_TRUE(WaitUntilShown(Title, 0x3399CCu));
}

// A present sends only the rows that differ from what the window shows. Each frame is a
// background with boxes over some rows, and must show exactly: rows that changed, rows
// that changed back, and frames the same as the last, for the program's discarding swap
// effect (drawn in the swap chain's images) and a copying one (copied into them).
class PresentChangesTest : public PresentTest, public ::testing::WithParamInterface<D3DSWAPEFFECT>
{
};

TEST_P(PresentChangesTest, ShowsEachFrameExactlyWhicheverRowsChanged)
{
    struct Box
    {
        D3DRECT Area;
        std::uint32_t Colour;
    };
    constexpr std::uint32_t Background = 0x3399CC;
    constexpr int Last = WindowHeight - 1;
    const std::vector<std::vector<Box>> Frames = {
        {},
        {},
        {{{5, 0, 60, 1}, 0xFF0000}},
        {{{5, 0, 60, 1}, 0xFF0000}},
        {{{0, Last, 1, WindowHeight}, 0x00FF00}},
        {{{40, 10, 50, 20}, 0x0000FF}, {{300, 100, WindowWidth, 101}, 0xFF0000}, {{7, Last, 8, WindowHeight}, 0}},
        {{{40, 10, 50, 20}, 0xFFFF00}},
        {},
    };
    SDL_SetWindowTitle(MainWindow.get(), "present changes");
    SDL_ShowWindow(MainWindow.get());
    ASSERT_TRUE(Display->WaitForWindowNamed("present changes", ShownWithin));
    if (GetParam() != D3DSWAPEFFECT_DISCARD) {
        ASSERT_NO_FATAL_FAILURE(UseSwapEffect(GetParam()));
    }
    for (std::size_t Index = 0; Index < Frames.size(); ++Index) {
        SCOPED_TRACE(Index);
        testsupport::Image Expected{WindowWidth, WindowHeight,
                                    std::vector<std::uint32_t>(std::size_t{WindowWidth} * WindowHeight, Background)};
        PumpEvents();
        ASSERT_EQ(Set.Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | Background, 0, 0), D3D_OK);
        for (const Box& Each : Frames[Index]) {
            ASSERT_EQ(Set.Device->Clear(1, &Each.Area, D3DCLEAR_TARGET, 0xFF000000u | Each.Colour, 0, 0), D3D_OK);
            for (long Y = Each.Area.y1; Y < Each.Area.y2; ++Y)
                std::fill_n(Expected.Pixels.begin() + Y * WindowWidth + Each.Area.x1, Each.Area.x2 - Each.Area.x1,
                            Each.Colour);
        }
        ASSERT_EQ(Set.Device->Present(nullptr, nullptr, HWND(nullptr), nullptr), D3D_OK);
        if (!ShowsExactly("present changes", Expected, "present-changes-" + std::to_string(Index)))
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(SwapEffects, PresentChangesTest, ::testing::Values(D3DSWAPEFFECT_DISCARD, D3DSWAPEFFECT_COPY),
                         [](const ::testing::TestParamInfo<D3DSWAPEFFECT>& Info) {
                             return Info.param == D3DSWAPEFFECT_DISCARD ? "Discard" : "Copy";
                         });

// Part of a kept frame presented into part of the window: only the destination
// changes, and a whole frame after it shows exactly, even one the same as the whole
// frame before. Each step clears the back buffer to one colour and presents it from
// one part of it into one part of the window.
enum class Part {
    All,
    TopHalf,
    TopLeftQuarter,
    BottomRightQuarter,
};

struct RectStep
{
    std::uint32_t Colour;
    Part Source;
    Part Dest;
};

struct RectSequence
{
    const char* Name;
    std::vector<RectStep> Steps;
};

void PrintTo(const RectSequence& Sequence, std::ostream* Out)
{
    *Out << Sequence.Name;
}

class PresentRectsTest : public PresentTest, public ::testing::WithParamInterface<RectSequence>
{
protected:
    static RECT AreaOf(Part Named)
    {
        switch (Named) {
        case Part::All:
            break;
        case Part::TopHalf:
            return {0, 0, WindowWidth, WindowHeight / 2};
        case Part::TopLeftQuarter:
            return {0, 0, WindowWidth / 2, WindowHeight / 2};
        case Part::BottomRightQuarter:
            return {WindowWidth / 2, WindowHeight / 2, WindowWidth, WindowHeight};
        }
        return {0, 0, WindowWidth, WindowHeight};
    }
};

TEST_P(PresentRectsTest, ShowsOnlyTheDestinationThenExactlyTheNextWholeFrame)
{
    SDL_SetWindowTitle(MainWindow.get(), "present rectangles");
    SDL_ShowWindow(MainWindow.get());
    ASSERT_TRUE(Display->WaitForWindowNamed("present rectangles", ShownWithin));
    ASSERT_NO_FATAL_FAILURE(UseSwapEffect(D3DSWAPEFFECT_COPY));
    testsupport::Image Expected{WindowWidth, WindowHeight,
                                std::vector<std::uint32_t>(std::size_t{WindowWidth} * WindowHeight)};
    const std::vector<RectStep>& Steps = GetParam().Steps;
    for (std::size_t Index = 0; Index < Steps.size(); ++Index) {
        SCOPED_TRACE(Index);
        const RectStep& Step = Steps[Index];
        const RECT Source = AreaOf(Step.Source);
        const RECT Dest = AreaOf(Step.Dest);
        PumpEvents();
        ASSERT_EQ(Set.Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | Step.Colour, 0, 0), D3D_OK);
        ASSERT_EQ(Set.Device->Present(Step.Source == Part::All ? nullptr : &Source,
                                      Step.Dest == Part::All ? nullptr : &Dest, HWND(nullptr), nullptr),
                  D3D_OK);
        for (long Y = Dest.top; Y < Dest.bottom; ++Y)
            std::fill_n(Expected.Pixels.begin() + Y * WindowWidth + Dest.left, Dest.right - Dest.left, Step.Colour);
        if (!ShowsExactly("present rectangles", Expected,
                          std::string("present-rects-") + GetParam().Name + "-" + std::to_string(Index)))
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PresentRectsTest,
    ::testing::Values(RectSequence{"HalfThenWholeAgain",
                                   {{0xFF0000, Part::All, Part::All},
                                    {0x0000FF, Part::TopHalf, Part::TopHalf},
                                    {0xFF0000, Part::All, Part::All}}},
                      RectSequence{"QuarterElsewhereThenWholeAgain",
                                   {{0x00FF00, Part::All, Part::All},
                                    {0xFFFF00, Part::TopLeftQuarter, Part::BottomRightQuarter},
                                    {0xFFFF00, Part::TopLeftQuarter, Part::BottomRightQuarter},
                                    {0x00FF00, Part::All, Part::All}}},
                      RectSequence{"HalfIntoTheWholeWindowThenWholeAgain",
                                   {{0x123456, Part::All, Part::All},
                                    {0x654321, Part::TopHalf, Part::All},
                                    {0x123456, Part::All, Part::All}}}),
    [](const ::testing::TestParamInfo<RectSequence>& Info) { return Info.param.Name; });

// Frames presented into two windows in turn, each a present of its own: the back buffer
// leaves the swap chain of one window for the other's, and each shows its frames.
TEST_F(PresentTest, PresentsIntoTwoWindowsInTurn)
{
    SDL_SetWindowTitle(MainWindow.get(), "present first");
    SDL_SetWindowPosition(MainWindow.get(), 0, 0);
    SDL_ShowWindow(MainWindow.get());
    Window Other = MakeWindow("present second", WindowWidth, WindowHeight);
    ASSERT_TRUE(Other);
    SDL_SetWindowPosition(Other.get(), WindowWidth + 20, 0);
    SDL_ShowWindow(Other.get());
    ASSERT_TRUE(Display->WaitForWindowNamed("present first", ShownWithin));
    ASSERT_TRUE(Display->WaitForWindowNamed("present second", ShownWithin));
    for (const auto& [First, Second] : {std::pair{0xFF0000u, 0x00FF00u}, std::pair{0x0000FFu, 0xFFFF00u}}) {
        SCOPED_TRACE(First);
        PresentColour(First);
        PresentColour(Second, HandleOf(Other.get()));
        EXPECT_TRUE(WaitUntilShown("present first", First));
        EXPECT_TRUE(WaitUntilShown("present second", Second));
    }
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
