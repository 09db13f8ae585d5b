#include "WindowFill.h"

#include "Log.h"
#include "NativeWindow.h"

namespace desktop {

namespace {

void LogSdlFailure(const char* Call)
{
    platform::LogFailure(Call, SDL_GetError());
}

} // namespace

void WindowFill::Paint(SDL_Window* Window, std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue)
{
    if (!WaylandWindowOf(Window)) {
        PaintSurface(Window, Red, Green, Blue);
        return;
    }
    int Width = 0;
    int Height = 0;
    SDL_GetWindowSizeInPixels(Window, &Width, &Height);
    if (!FBuffers || Width != FWidth || Height != FHeight) {
        FBuffers.reset();
        FBuffers = WlShmSwapChain::Open(Window, Width, Height);
        FWidth = Width;
        FHeight = Height;
    }
    if (!FBuffers) {
        platform::LogFailure("WlShmSwapChain::Open", "no buffers shared with the compositor");
        return;
    }
    const std::uint32_t Colour = std::uint32_t{Red} << 16 | std::uint32_t{Green} << 8 | Blue;
    if (!FBuffers->Fill(Colour))
        platform::LogFailure("WlShmSwapChain::Fill", "the connection to the compositor failed");
}

void WindowFill::PaintSurface(SDL_Window* Window, std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue)
{
    SDL_Surface* Surface = SDL_GetWindowSurface(Window);
    if (!Surface) {
        LogSdlFailure("SDL_GetWindowSurface");
        return;
    }
    const Uint32 Pixel = SDL_MapRGB(Surface->format, Red, Green, Blue);
    if (SDL_FillRect(Surface, nullptr, Pixel) != 0) {
        LogSdlFailure("SDL_FillRect");
        return;
    }
    if (SDL_UpdateWindowSurface(Window) != 0)
        LogSdlFailure("SDL_UpdateWindowSurface");
    // SDL's X11 windows have no background, so what the server uncovers keeps whatever
    // was over it until someone paints it; the toolkit does not while a box's loop runs
    // instead of its own. Pixel is in the window surface's format, which SDL takes from
    // the window's visual.
    if (const auto Native = X11WindowOf(Window)) {
        XSetWindowBackground(Native->Connection, Native->Handle, Pixel);
        XFlush(Native->Connection);
    }
}

} // namespace desktop
