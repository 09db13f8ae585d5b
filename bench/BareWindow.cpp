// fishtank_bare_window: the least an SDL2 program does to show a frame in a window of
// the program's size, the yardstick for its start-up time and memory. It makes the
// window, fills its surface with the program's cyan, puts it on the screen once, and
// waits to be closed. Like our runtime, it asks SDL for the native framebuffer rather
// than one backed by OpenGL, the leaner of SDL's two ways.
#include <SDL.h>

#include <cstdio>

int main()
{
    constexpr int Width = 308;
    constexpr int Height = 327;
    if (!SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0") || SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "fishtank_bare_window: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    int Status = 1;
    SDL_Window* Window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height,
                                          SDL_WINDOW_SHOWN);
    SDL_Surface* Surface = Window != nullptr ? SDL_GetWindowSurface(Window) : nullptr;
    if (Surface != nullptr && SDL_FillRect(Surface, nullptr, SDL_MapRGB(Surface->format, 0, 255, 255)) == 0 &&
        SDL_UpdateWindowSurface(Window) == 0) {
        SDL_Event Event;
        while (SDL_WaitEvent(&Event) != 0 && Event.type != SDL_QUIT) {
        }
        Status = 0;
    } else {
        std::fprintf(stderr, "fishtank_bare_window: %s\n", SDL_GetError());
    }
    if (Window != nullptr)
        SDL_DestroyWindow(Window);
    SDL_Quit();
    return Status;
}
