// Frames put straight into the X11 window behind an SDL window, through two images in
// memory shared with the X server, without waiting for the server between frames.
//
// SDL's own window surface is shared memory too, but SDL waits for the server to finish
// each put before it returns, so the program sits idle for a round trip and the
// server's copy every frame. Here a put only asks the server to send word when it is
// done; the next frame is drawn meanwhile and goes into the other image, and only an
// image whose put the server has not yet finished is waited for.
//
// The device keeps drawing into its own back buffer, and each frame is copied into an
// image. Drawing straight into the images instead (flipping) was measured slower under
// Xvfb: every line the server had just read from another core had to be taken back from
// it before the next clear could write it. Everything runs on the thread that drives
// SDL's video, over SDL's own connection, so the server sees the puts in order with
// SDL's requests for the window (a window is never destroyed under a put).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace d3d8 {

class XShmSwapChain
{
public:
    // A chain for Window's client area, Width x Height, or null where it cannot be had:
    // SDL's video driver is not X11, the server cannot share memory with this process,
    // or the window's visual is not 24-bit colour laid out as X8R8G8B8.
    static std::unique_ptr<XShmSwapChain> Open(SDL_Window* Window, int Width, int Height);

    ~XShmSwapChain();
    XShmSwapChain(const XShmSwapChain&) = delete;
    XShmSwapChain& operator=(const XShmSwapChain&) = delete;

    // Copies a Width x Height X8R8G8B8 frame into the next image and has the server put
    // it in the window.
    void Present(const std::uint8_t* Bits, std::int32_t Pitch);

private:
    struct State;

    explicit XShmSwapChain(std::unique_ptr<State> Opened);

    std::unique_ptr<State> FState;
};

} // namespace d3d8
