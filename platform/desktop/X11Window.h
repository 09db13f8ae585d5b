// The X11 window behind an SDL window: the one place that asks SDL for it. SDL gives
// each window an id, which is the window handle of the Windows API here and what the
// runtime is handed; where SDL drives an X11 display, its windows are X11 windows on
// SDL's own connection, which those below SDL use in turn, on the thread that drives
// SDL's video.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <optional>

namespace desktop {

struct X11Window
{
    Display* Connection; // SDL's: never closed here
    ::Window Handle;
};

// Nothing where SDL does not drive an X11 display, or cannot say for this window.
std::optional<X11Window> X11WindowOf(SDL_Window* Window);

} // namespace desktop
