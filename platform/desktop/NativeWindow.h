// The native window behind an SDL window, X11's or Wayland's: the one place that asks
// SDL for it. SDL gives each window an id, which is the window handle of the Windows
// API here and what the runtime is handed; the native handles are on SDL's own
// connection, which those below SDL use in turn, on the thread that drives SDL's video.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <memory>
#include <optional>

struct wl_display;
struct wl_surface;

namespace desktop {

struct X11Window
{
    Display* Connection; // SDL's: never closed here
    ::Window Handle;
};

struct WaylandWindow
{
    wl_display* Connection; // SDL's: never closed here
    wl_surface* Surface;
};

struct DisplayCloser
{
    void operator()(Display* Connection) const { XCloseDisplay(Connection); }
};

// A connection to the X server of our own, beside SDL's, closed when it goes.
using OwnConnection = std::unique_ptr<Display, DisplayCloser>;

// Nothing where SDL does not drive that kind of display, or cannot say for this window.
std::optional<X11Window> X11WindowOf(SDL_Window* Window);
std::optional<WaylandWindow> WaylandWindowOf(SDL_Window* Window);

} // namespace desktop
