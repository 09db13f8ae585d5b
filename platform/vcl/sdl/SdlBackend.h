// The window toolkit's backend on SDL: real windows, SDL's event queue and SDL's
// message boxes.
#pragma once

#include <SDL.h>

#include <memory>

#include "Backend.h"

namespace sdlbackend {

std::unique_ptr<toolkit::Backend> CreateBackend();

// The toolkit's view of one SDL event.
toolkit::Event Translate(const SDL_Event& Event);

} // namespace sdlbackend
