// The bench's windows on SDL, as the program's toolkit makes them on Linux.
#include "OurDevice.h"

#include <SDL.h>

namespace bench {

struct BenchWindow
{
    SDL_Window* Window;
};

// The SDL window goes first, while the record holding its pointer still exists.
void WindowDeleter::operator()(BenchWindow* Made) const
{
    SDL_DestroyWindow(Made->Window);
    delete Made;
}

// On failure the result is null, Error is set and Handle is left untouched.
BenchWindow* MakeBenchWindow(int Width, int Height, bool Shown, const char* Title, HWND& Handle, std::string& Error)
{
    SDL_Window* Window = SDL_CreateWindow(Title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, Width, Height,
                                          Shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (Window == nullptr) {
        Error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return nullptr;
    }
    // The handle carries SDL's window id, not the pointer.
    Handle = HWND(SDL_GetWindowID(Window));
    return new BenchWindow{Window};
}

} // namespace bench
