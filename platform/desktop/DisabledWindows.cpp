/*
 * Keeps one set of disabled window ids and sifts SDL's event queue by it. A pass pumps SDL, then
 * runs a filter over the queue: an event answered with 0 is removed, the others stay in order.
 * ModalInput finds SDL's native connection when built, sifts whenever its loop calls TakeIn, and
 * sifts a last time in Finish. Events are judged by the set as it stands then, so Finish must run
 * before the windows are enabled again.
 */
#include "DisabledWindows.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "Log.h"
#include "NativeWindow.h"

namespace desktop {

namespace {

// By SDL window id. SDL never gives an id twice, so a window that goes while disabled
// leaves nothing that could be mistaken for another.
std::set<std::uint32_t> Disabled;

std::uint32_t WindowOf(const SDL_Event& Event)
{
    switch (Event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return Event.key.windowID;
    case SDL_TEXTEDITING:
        return Event.edit.windowID;
    case SDL_TEXTINPUT:
        return Event.text.windowID;
    case SDL_MOUSEMOTION:
        return Event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return Event.button.windowID;
    case SDL_MOUSEWHEEL:
        return Event.wheel.windowID;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        return Event.tfinger.windowID;
    case SDL_WINDOWEVENT:
        // Of the window events only a close request counts as input; a resize or focus change
        // gives 0 and so stays queued even for a disabled window.
        return Event.window.event == SDL_WINDOWEVENT_CLOSE ? Event.window.windowID : 0;
    default:
        return 0; // not input
    }
}

// The window any event is for, input or not; 0 for none.
std::uint32_t AnyWindowOf(const SDL_Event& Event)
{
    return Event.type == SDL_WINDOWEVENT ? Event.window.windowID : WindowOf(Event);
}

int KeepUnlessDisabledWindowInput(void*, SDL_Event* Event)
{
    return !IsDisabledWindowInput(*Event);
}

struct OwnWindow
{
    std::uint32_t Id;
    // A reference to the caller's function, good only while that call to TakeIn runs.
    const std::function<void(const SDL_Event&)>& Take;
};

int KeepUnlessOwnOrDisabledWindowInput(void* Data, SDL_Event* Event)
{
    const OwnWindow& Own = *static_cast<const OwnWindow*>(Data);
    // An Own.Id of 0 would match every event that belongs to no window, so the caller must pass a
    // real id.
    if (AnyWindowOf(*Event) == Own.Id) {
        Own.Take(*Event);
        return 0;
    }
    return !IsDisabledWindowInput(*Event);
}

} // namespace

bool SetWindowDisabled(std::uint32_t Window, bool Disable)
{
    const bool WasDisabled = Disabled.contains(Window);
    if (Disable)
        Disabled.insert(Window);
    else
        Disabled.erase(Window);
    return WasDisabled;
}

bool IsWindowDisabled(std::uint32_t Window)
{
    return Disabled.contains(Window);
}

bool IsDisabledWindowInput(const SDL_Event& Event)
{
    const std::uint32_t Window = WindowOf(Event);
    return Window != 0 && Disabled.contains(Window);
}

ModalInput::ModalInput()
{
    // SDL's windows share its connection, so the first one that yields a native handle will do.
    for (const std::uint32_t Id : Disabled) {
        SDL_Window* Window = SDL_GetWindowFromID(Id);
        if (const auto X = X11WindowOf(Window)) {
            FDisplay = X->Connection;
            return;
        }
        if (const auto Wayland = WaylandWindowOf(Window)) {
            FWayland = Wayland->Connection;
            return;
        }
    }
}

ModalInput::~ModalInput()
{
    Finish();
}

// One round trip brings in all the display sent before it.
void ModalInput::Finish()
{
    if (FFinished)
        return;
    // Set before the work, so the destructor adds nothing after an explicit Finish.
    FFinished = true;
    if (FDisplay)
        XSync(FDisplay, False);
    if (FWayland && wl_display_roundtrip(FWayland) < 0)
        platform::LogFailure("wl_display_roundtrip", std::strerror(errno));
    TakeIn();
}

int ModalInput::Connection() const
{
    return FDisplay ? ConnectionNumber(FDisplay) : -1;
}

void ModalInput::TakeIn()
{
    if (Disabled.empty())
        return;
    SDL_PumpEvents();
    SDL_FilterEvents(KeepUnlessDisabledWindowInput, nullptr);
}

void ModalInput::TakeIn(std::uint32_t Own, const std::function<void(const SDL_Event&)>& Take)
{
    // No early return for an empty set here: the loop's own window needs its events even when
    // nothing is disabled.
    SDL_PumpEvents();
    OwnWindow Window{Own, Take};
    SDL_FilterEvents(KeepUnlessOwnOrDisabledWindowInput, &Window);
}

} // namespace desktop
