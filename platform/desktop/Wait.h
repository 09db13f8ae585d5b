// Waiting on the display and on whatever else may end the wait (the end of the
// session), without a thread and without a timeout: the toolkit's loop and a message
// box's loop wait alike.
#pragma once

#include <initializer_list>

struct wl_display;

namespace desktop {

// Waits until one of Descriptors has something to read, a negative one being none; a
// signal ends the wait early too. False, said on standard error, when the wait fails.
bool AwaitReadable(std::initializer_list<int> Descriptors);

// Whether Descriptor has something to read now.
bool Readable(int Descriptor);

// Waits on Connection the way its library has readers share it, and on Also: what
// arrives is read into the connection's queues, for SDL_PumpEvents to dispatch, only by
// a reader that announced itself before its wait. Events read already and not yet
// dispatched are SDL's to take first, and end the wait at once. False, said on standard
// error, when the connection fails.
bool AwaitWayland(wl_display* Connection, int Also);

} // namespace desktop
