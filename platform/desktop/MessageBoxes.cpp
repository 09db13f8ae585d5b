#include "MessageBoxes.h"

#include <SDL.h>

#include <cstring>
#include <optional>

#include "DisabledWindows.h"
#include "Log.h"
#include "NativeWindow.h"
#include "WaylandMessageBox.h"
#include "X11MessageBox.h"

namespace desktop {

namespace {

// The owner's X11 window, when the owner is shown: a box is centred on its owner only
// where the user sees it.
std::optional<Window> ShownX11Owner(SDL_Window* Owner)
{
    if (!Owner || (SDL_GetWindowFlags(Owner) & (SDL_WINDOW_SHOWN | SDL_WINDOW_MINIMIZED)) != SDL_WINDOW_SHOWN)
        return std::nullopt;
    const auto Native = X11WindowOf(Owner);
    if (!Native)
        return std::nullopt;
    return Native->Handle;
}

BoxOutcome ShowOnX11(SDL_Window* Owner, ModalInput& Application, const BoxRequest& Shown)
{
    X11BoxRequest Request;
    static_cast<BoxRequest&>(Request) = Shown;
    Request.Owner = ShownX11Owner(Owner);
    // The screen is the one the owner is on, or SDL's first; the X server's whole root
    // where SDL knows of no screen.
    const int Display = Owner ? SDL_GetWindowDisplayIndex(Owner) : 0;
    SDL_Rect Bounds;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayBounds(Display < 0 ? 0 : Display, &Bounds) == 0) {
        Request.ScreenX = Bounds.x;
        Request.ScreenY = Bounds.y;
        Request.ScreenWidth = Bounds.w;
        Request.ScreenHeight = Bounds.h;
    }
    Request.ApplicationConnection = Application.Connection();
    Request.TakeApplicationInput = [&Application] { Application.TakeIn(); };
    return ShowX11MessageBox(Request);
}

BoxOutcome ShowWithSdl(SDL_Window* Owner, const BoxRequest& Request)
{
    // One OK button that both Return and Escape press, as on Windows.
    const SDL_MessageBoxButtonData Ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                      1, "OK"};
    SDL_MessageBoxData Data{};
    // A plain box has no symbol; SDL has no flag for that, it is the absence of the
    // others.
    Data.flags = Request.Error ? SDL_MESSAGEBOX_ERROR : 0;
    Data.window = Owner;
    Data.title = Request.Caption.c_str();
    Data.message = Request.Text.c_str();
    Data.numbuttons = 1;
    Data.buttons = &Ok;
    int Pressed = 0;
    const bool Shown = SDL_ShowMessageBox(&Data, &Pressed) == 0;
    if (!Shown)
        platform::LogFailure("SDL_ShowMessageBox", SDL_GetError());
    if (Request.Closing)
        Request.Closing();
    return Shown ? BoxOutcome::Answered : BoxOutcome::NotShown;
}

} // namespace

BoxOutcome ShowMessageBox(const BoxRequest& Request, std::uint32_t OwnerId)
{
    // An owner that is gone leaves the box without one rather than unshown.
    SDL_Window* Owner = OwnerId != 0 ? SDL_GetWindowFromID(OwnerId) : nullptr;
    ModalInput Application;
    BoxRequest Ours = Request;
    Ours.Closing = [&Application, &Request] {
        Application.Finish();
        if (Request.Closing)
            Request.Closing();
    };
    BoxOutcome Outcome = BoxOutcome::NotShown;
    // SDL on X11, or not started yet: the box is ours, on the display DISPLAY names.
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver == nullptr || std::strcmp(Driver, "x11") == 0)
        Outcome = ShowOnX11(Owner, Application, Ours);
    else if (std::strcmp(Driver, "wayland") == 0)
        Outcome = ShowWaylandMessageBox(Ours, Owner, Application);
    else
        platform::LogFailure("no message box of the platform's own", std::string("SDL's video driver is ") + Driver);
    return Outcome == BoxOutcome::NotShown ? ShowWithSdl(Owner, Ours) : Outcome;
}

} // namespace desktop
