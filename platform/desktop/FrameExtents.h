// What an X11 window manager says about the frame it puts round a window
// (_NET_FRAME_EXTENTS), read once it has framed the window, or asked for before the
// window is first shown (_NET_REQUEST_FRAME_EXTENTS), so that a window can be placed
// by its outer rectangle from the start: an X11 window's, or an SDL window's.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <chrono>
#include <optional>

namespace desktop {

// In pixels per side.
struct FrameExtents
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// The frame as the window manager last said, if it did.
std::optional<FrameExtents> FrameExtentsOf(Display* Connection, Window Target);

// Asks the window manager for the frame it will draw around Target, which must not
// have been mapped yet, and waits for the answer. The question selects Target's
// property changes on Connection, so a caller selects its own events on Target
// afterwards; it takes Target's property changes from the queue and leaves every other
// event there. Nothing when no window manager runs, or when it gives no answer within
// Patience.
std::optional<FrameExtents> AskFrameExtents(Display* Connection, Window Target, std::chrono::milliseconds Patience);

// The frame the window manager expects to draw around Window, an SDL window not shown
// yet, asked over a connection of its own. Nothing when SDL does not drive an X11
// display, when no window manager runs there, or when it gives no answer within
// Patience.
std::optional<FrameExtents> ExpectedX11Frame(SDL_Window* Window, std::chrono::milliseconds Patience);

} // namespace desktop
