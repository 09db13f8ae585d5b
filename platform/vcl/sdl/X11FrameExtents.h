// What an X11 window manager says about the frame it will put round a window before
// that window is first shown.
#pragma once

#include <SDL.h>

#include <chrono>
#include <optional>

#include "Backend.h"

namespace sdlbackend {

// The frame the window manager expects to draw around Window, which must not have
// been shown yet. Nothing when SDL does not drive an X11 display, when no window
// manager runs there, or when it gives no answer within Patience.
std::optional<toolkit::FrameExtents> ExpectedX11Frame(SDL_Window* Window, std::chrono::milliseconds Patience);

} // namespace sdlbackend
