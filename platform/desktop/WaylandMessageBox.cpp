#include "WaylandMessageBox.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "BoxInput.h"
#include "BoxPicture.h"
#include "Log.h"
#include "NativeWindow.h"
#include "Wait.h"
#include "WlShmSwapChain.h"

namespace desktop {

namespace {

// A box's window is hidden when the box goes, and left for SDL to destroy with its
// video. SDL 2.26 on libdecor (the decorations of a compositor that draws none) never
// destroys the xdg_toplevel of a window it destroys: the compositor's next configure for
// it then reaches the window's freed memory, and the program crashes. A hidden window
// keeps that memory, and shows nothing.
struct WindowHider
{
    void operator()(SDL_Window* Window) const { SDL_HideWindow(Window); }
};

bool IsAnsweringKey(SDL_Keycode Key)
{
    return Key == SDLK_RETURN || Key == SDLK_KP_ENTER || Key == SDLK_ESCAPE || Key == SDLK_SPACE;
}

// Hands one of the box window's events to the rules the box answers by.
void Hand(BoxInput& User, const SDL_Event& Event)
{
    switch (Event.type) {
    case SDL_KEYDOWN:
        // A key held down repeats its press; it is still the one held.
        if (Event.key.repeat == 0)
            User.KeyPressed(Event.key.keysym.scancode, IsAnsweringKey(Event.key.keysym.sym));
        break;
    case SDL_KEYUP:
        User.KeyReleased(Event.key.keysym.scancode);
        break;
    case SDL_MOUSEBUTTONDOWN:
        User.ButtonPressed(Event.button.button == SDL_BUTTON_LEFT, Event.button.x, Event.button.y);
        break;
    case SDL_MOUSEMOTION:
        User.PointerMoved(Event.motion.x, Event.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        User.ButtonReleased(Event.button.button == SDL_BUTTON_LEFT, Event.button.x, Event.button.y);
        break;
    case SDL_WINDOWEVENT:
        switch (Event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            User.Focused(Event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            User.Closed();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

} // namespace

BoxOutcome ShowWaylandMessageBox(const BoxRequest& Request, SDL_Window* Owner, ModalInput& Application)
{
    std::string Reason;
    const std::unique_ptr<BoxFont> TextFont = BoxFont::Find(Reason);
    if (!TextFont) {
        platform::LogFailure("no font for a message box", Reason);
        return BoxOutcome::NotShown;
    }
    const BoxPicture Picture(*TextFont, Request.Text, Request.Error);
    // Centred where the compositor lets a client say so, which on Wayland is nowhere:
    // the compositor places it.
    const int Display = Owner ? SDL_GetWindowDisplayIndex(Owner) : 0;
    const int Centre = SDL_WINDOWPOS_CENTERED_DISPLAY(Display < 0 ? 0 : Display);
    std::unique_ptr<SDL_Window, WindowHider> Window(
        SDL_CreateWindow(Request.Caption.c_str(), Centre, Centre, Picture.Width(), Picture.Height(), SDL_WINDOW_SHOWN));
    if (!Window) {
        platform::LogFailure("SDL_CreateWindow", SDL_GetError());
        return BoxOutcome::NotShown;
    }
    const std::uint32_t Id = SDL_GetWindowID(Window.get());
    const auto Native = WaylandWindowOf(Window.get());
    // The box stands above its owner, and goes with it; an owner not shown has no place
    // on the desktop to hold it to.
    if (Owner && (SDL_GetWindowFlags(Owner) & SDL_WINDOW_SHOWN) != 0 && SDL_SetWindowModalFor(Window.get(), Owner) != 0)
        platform::LogFailure("SDL_SetWindowModalFor", SDL_GetError());
    std::unique_ptr<WlShmSwapChain> Chain;
    if (Id != 0 && Native)
        Chain = WlShmSwapChain::Open(Window.get(), Picture.Width(), Picture.Height());
    if (!Chain) {
        platform::LogFailure("a message box's window", Id == 0 ? SDL_GetError() : "no Wayland surface to draw on");
        return BoxOutcome::NotShown;
    }

    BoxInput User(Picture.Button());
    const auto Take = [&User](const SDL_Event& Event) { Hand(User, Event); };
    BoxOutcome Outcome = BoxOutcome::Answered;
    for (;;) {
        Application.TakeIn(Id, Take);
        if (User.Answered())
            break;
        if (const std::optional<ButtonLook> Look = User.ToShow()) {
            const BoxPixels Drawn = Picture.Draw(*Look);
            std::uint8_t* Next = nullptr;
            if (!Chain->Present(reinterpret_cast<const std::uint8_t*>(Drawn.Pixels.data()), Drawn.Width * 4, false,
                                true, Next)) {
                platform::LogFailure("a message box's window", "the connection to the compositor failed");
                Outcome = BoxOutcome::Ended;
                break;
            }
        }
        if (!AwaitWayland(Native->Connection, Request.SessionEnd) || Readable(Request.SessionEnd)) {
            Outcome = BoxOutcome::Ended;
            break;
        }
    }
    if (Request.Closing)
        Request.Closing();
    // What SDL still holds for the box is for a window that is gone for good.
    Window.reset();
    Application.TakeIn(Id, [](const SDL_Event&) {});
    return Outcome;
}

} // namespace desktop
