/*
 * Asks SDL for a window's native handles and passes them on only if the window is on the display
 * system wanted.
 */
#include "NativeWindow.h"

#include <SDL_syswm.h>

namespace desktop {
namespace {

bool AskSdl(SDL_Window* Window, SDL_SYSWM_TYPE Kind, SDL_SysWMinfo& Info)
{
    SDL_VERSION(&Info.version);
    // Info.info is a union, so its x11 or wl member may be read only once subsystem matches.
    return Window != nullptr && SDL_GetWindowWMInfo(Window, &Info) == SDL_TRUE && Info.subsystem == Kind;
}

} // namespace

std::optional<X11Window> X11WindowOf(SDL_Window* Window)
{
    SDL_SysWMinfo Info;
    if (!AskSdl(Window, SDL_SYSWM_X11, Info))
        return std::nullopt;
    return X11Window{Info.info.x11.display, Info.info.x11.window};
}

std::optional<WaylandWindow> WaylandWindowOf(SDL_Window* Window)
{
    SDL_SysWMinfo Info;
    if (!AskSdl(Window, SDL_SYSWM_WAYLAND, Info))
        return std::nullopt;
    return WaylandWindow{Info.info.wl.display, Info.info.wl.surface};
}

} // namespace desktop
