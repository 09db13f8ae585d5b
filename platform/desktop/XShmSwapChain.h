// Frames put straight into the X11 window behind an SDL window, through images in memory
// shared with the X server, without waiting for the server between frames.
//
// SDL's own window surface is shared memory too, but SDL waits for the server to finish
// each put before it returns, so the program sits idle for a round trip and the
// server's copy every frame. Here a put only asks the server to send word when it is
// done, and the images are used in turn: only an image whose put the server has not yet
// finished is waited for.
//
// Where a frame's pixels need not outlive its present, the device draws straight into
// the images: each present puts the image drawn in and hands out the next one. Otherwise
// each frame is copied into the next image. A present puts only the rows that differ
// from what the window shows, and a frame the same as the last puts nothing; a window
// that lost what it showed (uncovered, restored) is sent the last frame again at once,
// which is held in its image until the next present, even while the program waits
// on something else (a message box). Everything runs on the thread that drives
// SDL's video, over SDL's own connection, so the server sees the puts in order with
// SDL's requests for the window (a window is never destroyed under a put).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace desktop {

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

    // Bytes from one row of an image to the next.
    std::int32_t Pitch() const;
    // Whether Bits is where one of the chain's images starts.
    bool Holds(const std::uint8_t* Bits) const;

    // Has the server put the Width x Height X8R8G8B8 frame at Bits into the window: one
    // of the chain's images as it is, or a copy of it in the other image. Only the rows
    // that differ from what the window shows go, none if none do; with Whole, all of
    // them, for a window that lost what it showed. With Flip, returns the image the next
    // frame is to be drawn in, once the server is done reading it; otherwise null.
    std::uint8_t* Present(const std::uint8_t* Bits, std::int32_t Pitch, bool Flip, bool Whole);

    // Has the server put the last frame into the window again, all of it, for a window
    // that lost what it showed; nothing before the first frame.
    void Repaint();

private:
    struct State;

    explicit XShmSwapChain(std::unique_ptr<State> Opened);

    std::unique_ptr<State> FState;
};

} // namespace desktop
