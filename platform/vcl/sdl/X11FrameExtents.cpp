#include "X11FrameExtents.h"

#include <memory>
#include <string_view>

#include "FrameExtents.h"
#include "Log.h"
#include "NativeWindow.h"

namespace sdlbackend {

namespace {

struct DisplayCloser
{
    void operator()(Display* Connection) const { XCloseDisplay(Connection); }
};

} // namespace

std::optional<toolkit::FrameExtents> ExpectedX11Frame(SDL_Window* Window, std::chrono::milliseconds Patience)
{
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (!Driver) {
        platform::LogFailure("SDL_GetCurrentVideoDriver", SDL_GetError());
        return std::nullopt;
    }
    if (std::string_view(Driver) != "x11")
        return std::nullopt;

    const auto Native = desktop::X11WindowOf(Window);
    if (!Native)
        return std::nullopt;
    Display* SdlConnection = Native->Connection;

    // The question goes over a connection of its own, so that waiting for the answer
    // takes no event from SDL's queue. SDL's requests may still sit in its buffer;
    // until the server has carried them out the window does not exist for anyone else.
    XSync(SdlConnection, False);
    const std::unique_ptr<Display, DisplayCloser> X(XOpenDisplay(DisplayString(SdlConnection)));
    if (!X) {
        platform::LogFailure("XOpenDisplay", DisplayString(SdlConnection));
        return std::nullopt;
    }
    const auto Frame = desktop::AskFrameExtents(X.get(), Native->Handle, Patience);
    if (!Frame)
        return std::nullopt;
    return toolkit::FrameExtents{Frame->Left, Frame->Top, Frame->Right, Frame->Bottom};
}

} // namespace sdlbackend
