// What the runtime tests share: a private X screen with SDL video up on it, SDL windows
// that stand in for the program's main window, devices made the way the program makes
// them, references that release themselves, and the runtime's live-object count.
#pragma once

#include <SDL.h>
#include <d3d8.h>

#include "Xvfb.h"

#include <ComInterface.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace runtimetest {

// An Xvfb screen ("WIDTHxHEIGHTxDEPTH") with this process's SDL video on it. SDL can
// serve one display at a time, so only one of these may exist at once.
class XScreen
{
public:
    explicit XScreen(const std::string& Screen, const std::vector<std::string>& ServerOptions = {});
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool Ok() const { return FVideo; }
    const std::string& Display() const { return FServer.Display(); }

private:
    testsupport::XvfbServer FServer;
    bool FVideo = false;
};

struct WindowDeleter
{
    void operator()(SDL_Window* Target) const { SDL_DestroyWindow(Target); }
};
using Window = std::unique_ptr<SDL_Window, WindowDeleter>;

// A window like the program's: hidden until shown, no renderer. Title names it on the
// X display.
Window MakeWindow(const char* Title, int Width, int Height);
HWND HandleOf(SDL_Window* Target);
void PumpEvents();

// The present parameters the program passes: windowed, discard, sized by the window.
D3DPRESENT_PARAMETERS ProgramParameters(D3DFORMAT Format);

// A Direct3D object and a device on Target made as the program makes them.
struct DeviceSet
{
    TComInterface<IDirect3D8> Direct3D;
    TComInterface<IDirect3DDevice8> Device;
    D3DPRESENT_PARAMETERS Parameters{};
};
HRESULT MakeDevice(SDL_Window* Target, D3DFORMAT Format, DeviceSet& Made);

// Tests with a 24-bit X screen for the whole suite, and a hidden 320 x 240 window and
// the program's device on it for each test. Every test must leave no object alive.
class DeviceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static constexpr int WindowWidth = 320;
    static constexpr int WindowHeight = 240;

    static XScreen* Screen;
    Window MainWindow;
    DeviceSet Set;
};

// The names of the runtime's live objects.
std::vector<std::string> LiveObjects();

// The pixel at (X, Y) of a locked back buffer as 0xRRGGBB.
std::uint32_t PixelAt(const D3DLOCKED_RECT& Locked, D3DFORMAT Format, int X, int Y);
// The back buffer's pixel at (X, Y), read through GetBackBuffer and a lock.
std::uint32_t BackBufferPixel(IDirect3DDevice8* Device, int X, int Y);

} // namespace runtimetest
