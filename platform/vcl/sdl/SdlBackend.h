// The window toolkit's backend on SDL: real windows and SDL's event queue.
#pragma once

#include <SDL.h>

#include "Backend.h"

namespace sdlbackend {

// The toolkit's view of one SDL event.
toolkit::Event Translate(const SDL_Event& Event);

// The toolkit's shift state of SDL's modifier flags.
TShiftState ShiftState(Uint16 Modifiers);

} // namespace sdlbackend
