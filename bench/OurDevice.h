// A device of our Direct3D 8 runtime made by the program's own code (ProgramDevice.h),
// on a window of the platform's (SDL's; on a web page, the page's).
#pragma once

#include "Fixtures.h"

#include <ComInterface.hpp>

#include <d3d8.h>

#include <memory>
#include <string>

namespace bench {

// A window the bench made (BenchWindow.cpp, or web/WebWindow.cpp on a page).
struct BenchWindow;
struct WindowDeleter
{
    void operator()(BenchWindow* Window) const;
};

// A new window of Width x Height client area, mapped if Shown; null, with Error set, on
// failure. Handle is the window's handle for Direct3D. SDL video must be up.
BenchWindow* MakeBenchWindow(int Width, int Height, bool Shown, const char* Title, HWND& Handle,
                             std::string& Error);

struct OurDevice
{
    std::unique_ptr<BenchWindow, WindowDeleter> Window;
    TComInterface<IDirect3D8> Direct3D;
    TComInterface<IDirect3DDevice8> Device;
};

// Shown decides whether the window is mapped. False, with Error set, on any failure.
bool MakeOurDevice(int Width, int Height, bool Shown, const char* Title, OurDevice& Made, std::string& Error);

// The texture of a fish of Kind, as the program's fish builds it from the picture, and
// mirrored as the program mirrors it (a fish swimming left) when Mirrored.
bool MakeFishTexture(IDirect3DDevice8* Device, const FishPictures& Pictures, int Kind, bool Mirrored,
                     TComInterface<IDirect3DTexture8>& Made, std::string& Error);

} // namespace bench
