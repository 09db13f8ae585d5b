// A device of our Direct3D 8 runtime made the way the program makes it: on a window of
// the platform's (SDL's; on a web page, the page's), windowed, back buffer in the
// desktop's format, software vertex processing.
#pragma once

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

// A 128 x 128 A8R8G8B8 texture holding Texels.
bool MakeOurTexture(IDirect3DDevice8* Device, const std::uint32_t* Texels, TComInterface<IDirect3DTexture8>& Made,
                    std::string& Error);

// The program's mirror: lock, swap the texels of each row end for end, unlock.
bool MirrorOurTexture(IDirect3DTexture8* Texture);

} // namespace bench
