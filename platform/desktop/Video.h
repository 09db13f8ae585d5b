// SDL's video, which the toolkit's windows and the runtime's presentation both use:
// each starts it once and stops it once, and SDL counts its users, so it goes down
// with the last. What both need of it is set here, once.
#pragma once

namespace desktop {

// False when SDL's video cannot be had; SDL_GetError says why.
bool StartVideo();
void StopVideo();

} // namespace desktop
