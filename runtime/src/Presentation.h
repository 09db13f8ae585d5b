// What the runtime needs of the window system, as a small table of operations: the
// desktop's mode, a window's client area, and showing a finished frame in a window.
// The SDL backend (sdl/) is the one the library uses, the web one (web/) on a page; the
// table keeps the window system out of the devices and lets it be swapped without
// touching them.
#pragma once

#include <windows.h>

#include "PresentStatus.h"
#include "raster/Rasterizer.h"

#include <cstdint>

namespace d3d8 {

struct DesktopMode
{
    std::uint32_t Width;
    std::uint32_t Height;
    std::uint32_t RefreshRate; // Hz, 0 when the system does not say
    std::uint32_t BitsPerPixel;
};

// A back buffer in the device's own memory, which stays where it is for the presenter's
// whole life.
struct FrameBuffer
{
    std::uint8_t* Bits;
    std::int32_t Pitch;
    std::int32_t Width;
    std::int32_t Height;
    raster::PixelFormat Format;
};

// Part of the frame and of the window; a null rectangle means all of it.
struct PresentRects
{
    const RECT* Source;
    const RECT* Dest;
};


// Per-device presentation state, owned by the backend.
struct Presenter;

struct PresentationOps
{
    // Brings the window system up for one more user, or takes one user away; Start
    // returns false if it cannot be brought up (Stop is then not called).
    bool (*Start)();
    void (*Stop)();
    bool (*GetDesktopMode)(DesktopMode* Mode);
    // The size in pixels of the client area of the window with this id; false if there
    // is no such window.
    bool (*GetClientSize)(std::uint32_t Window, std::int32_t* Width, std::int32_t* Height);
    // Everything a device needs to present Frame, prepared once so that presenting
    // allocates nothing; null on failure. Flip: a frame's pixels need not outlive its
    // present (D3DSWAPEFFECT_DISCARD), so the presenter may have the device draw the next
    // frame in memory of the presenter's, the frame's size and pitch, instead of its own.
    Presenter* (*Open)(const FrameBuffer& Frame, bool Flip);
    // Shows the frame at Bits (the device's own memory, or memory the presenter handed
    // out) in the window's client area, scaled to fill it; then sets Bits to where the
    // next frame is to be drawn, which stays valid until the next Present or Close.
    PresentStatus (*Present)(Presenter* Target, std::uint32_t Window, const PresentRects& Rects,
                             std::uint8_t*& Bits);
    void (*Close)(Presenter* Target);
};

const PresentationOps& SdlPresentation();
// On a web page (web/), the page's canvases.
const PresentationOps& WebPresentation();

} // namespace d3d8
