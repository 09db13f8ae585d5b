// Frames put straight onto the Wayland surface of an SDL window, through buffers in
// memory shared with the compositor. SDL's Wayland driver keeps no window surface of
// its own for a window without a renderer; this is what shows its frames there.
//
// The chain never waits for the compositor's frame callbacks, which would hold the
// program to the compositor's repaint rate: a present attaches a buffer and commits
// at once, and only a buffer the compositor has not yet released is waited for. The
// buffers' events come on a queue of the chain's own, so that waiting for a release
// dispatches nothing of SDL's. As on X11 (XShmSwapChain), a device whose frames need
// not outlive their present draws straight into the buffers, only the rows that differ
// from what the surface shows are damaged, and a frame the same as the last is not
// committed at all. Everything runs on the thread that drives SDL's video, over SDL's
// own connection, so that the compositor sees the commits in order with SDL's requests
// for the window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace desktop {

class WlShmSwapChain
{
public:
    // A chain for Window's surface, Width x Height buffer pixels, or null where it
    // cannot be had: SDL's video driver is not Wayland, or the compositor offers no
    // shared memory.
    static std::unique_ptr<WlShmSwapChain> Open(SDL_Window* Window, int Width, int Height);

    ~WlShmSwapChain();
    WlShmSwapChain(const WlShmSwapChain&) = delete;
    WlShmSwapChain& operator=(const WlShmSwapChain&) = delete;

    // Bytes from one row of a buffer to the next.
    std::int32_t Pitch() const;
    // Whether Bits is where one of the chain's buffers starts.
    bool Holds(const std::uint8_t* Bits) const;
    // Copies what the surface shows (nothing before the first commit) into the
    // Width x Height X8R8G8B8 frame at To.
    void CopyShown(std::uint8_t* To, std::int32_t ToPitch) const;

    // Commits the Width x Height X8R8G8B8 frame at Bits to the surface: one of the
    // chain's buffers as it is, or a copy of it in another. Only the rows that differ
    // from what the surface shows are damaged, and a frame with none is not committed;
    // with Whole, all of it is. Next is where the next frame is to be drawn: with Flip,
    // a buffer the compositor has released; otherwise null. False when the connection
    // to the compositor failed.
    bool Present(const std::uint8_t* Bits, std::int32_t Pitch, bool Flip, bool Whole, std::uint8_t*& Next);

    // Commits a frame all of the X8R8G8B8 colour Colour to the surface, all of it
    // damaged, whatever the surface showed. False when the connection to the
    // compositor failed.
    bool Fill(std::uint32_t Colour);

private:
    struct State;

    explicit WlShmSwapChain(std::unique_ptr<State> Opened);

    std::unique_ptr<State> FState;
};

} // namespace desktop
