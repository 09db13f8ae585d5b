// Keys as SDL reports them, in the terms of Windows keyboard messages.
#pragma once

#include <SDL.h>
#include <windows.h>

namespace desktop {

// The Windows virtual-key code of a key; 0 for a key Windows has no code for here.
// Letters and digits are their upper-case characters, as on Windows, whatever the
// keyboard layout puts on them.
WORD VirtualKey(SDL_Keycode Key);

} // namespace desktop
