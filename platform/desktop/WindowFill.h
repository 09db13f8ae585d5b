// A window painted all one colour, as Windows erases a window with its class's brush
// before anything is drawn in it, on an X11 display or a Wayland one. A Wayland window
// shows nothing at all until a buffer is attached to its surface, and SDL's Wayland
// driver keeps no window surface to draw one in; a window whose frames all fail would
// never appear there.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "WlShmSwapChain.h"

namespace desktop {

// One for each window, kept as long as the window lives: on Wayland the surface shows the
// fill's buffer until something else is committed, and a buffer destroyed while shown
// takes the picture with it.
class WindowFill
{
public:
    // Paints Window's client area the colour Red, Green, Blue. On X11 the colour is the
    // window's background besides, which the server paints what it uncovers with, so
    // that an uncovered window shows it even while nobody paints. Failures are logged.
    void Paint(SDL_Window* Window, std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue);

private:
    // Through SDL's window surface: any display but Wayland.
    static void PaintSurface(SDL_Window* Window, std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue);

    // On Wayland, the buffers for the window's size last painted.
    std::unique_ptr<WlShmSwapChain> FBuffers;
    int FWidth = 0;
    int FHeight = 0;
};

} // namespace desktop
