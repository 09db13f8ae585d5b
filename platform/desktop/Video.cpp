#include "Video.h"

#include <SDL.h>

namespace desktop {

bool StartVideo()
{
    // Left to itself, SDL backs a window surface on X11 with an OpenGL texture, which
    // on a desktop without a GPU means a software GL stack between the frame and the
    // screen: measured here, it more than halves the frame rate. The toolkit fills its
    // windows and the runtime presents through the native framebuffer instead.
    if (!SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"))
        return false;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void StopVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace desktop
