// A message box on a Wayland desktop: a window of SDL's that the platform draws itself,
// made modal for its owner. A Wayland client cannot place its windows: where the box
// appears is the compositor's choice, centred on its owner or on the screen only where
// the compositor does so.
#pragma once

#include <SDL.h>

#include "DisabledWindows.h"
#include "MessageBoxes.h"

namespace desktop {

// Shows the box on SDL's Wayland display, modal for Owner where it is given and shown,
// and returns once it is answered or the session ends; NotShown, said on standard
// error, where there is no font or no window for it. SDL's events meanwhile go through
// Application: the box's own are the box's, the input of disabled windows is dropped,
// and the rest is kept for the toolkit.
BoxOutcome ShowWaylandMessageBox(const BoxRequest& Request, SDL_Window* Owner, ModalInput& Application);

} // namespace desktop
