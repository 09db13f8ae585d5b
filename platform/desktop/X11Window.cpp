/*
 * Reads SDL's window info, taking its X11 union member only once the subsystem is known to be X11.
 */
#include "X11Window.h"

#include <SDL_syswm.h>

namespace desktop {

std::optional<X11Window> X11WindowOf(SDL_Window* Window)
{
    SDL_SysWMinfo Info;
    // SDL checks this version before filling Info, so it is set first.
    SDL_VERSION(&Info.version);
    if (Window == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return X11Window{Info.info.x11.display, Info.info.x11.window};
}

} // namespace desktop
