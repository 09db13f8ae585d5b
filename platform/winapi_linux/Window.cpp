// Enabled and disabled windows. It stands alone in its file, as each service does.

#include <windows.h>

#include <SDL.h>

#include <cstdint>
#include <set>

#include "DisabledWindows.h"
#include "NativeWindow.h"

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
        return Event.window.event == SDL_WINDOWEVENT_CLOSE ? Event.window.windowID : 0;
    default:
        return 0; // not input
    }
}

int KeepUnlessDisabledWindowInput(void*, SDL_Event* Event)
{
    return !winapi::IsDisabledWindowInput(*Event);
}

} // namespace

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
{
    if (!hWnd)
        return FALSE;
    const bool WasDisabled = Disabled.contains(hWnd.Value);
    if (bEnable)
        Disabled.erase(hWnd.Value);
    else
        Disabled.insert(hWnd.Value);
    return WasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd)
{
    return hWnd && !Disabled.contains(hWnd.Value);
}

namespace winapi {

bool IsDisabledWindowInput(const SDL_Event& Event)
{
    const std::uint32_t Window = WindowOf(Event);
    return Window != 0 && Disabled.contains(Window);
}

ModalInput::ModalInput()
{
    for (const std::uint32_t Id : Disabled) {
        if (const auto Native = desktop::X11WindowOf(SDL_GetWindowFromID(Id))) {
            FDisplay = Native->Connection;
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
    FFinished = true;
    if (FDisplay)
        XSync(FDisplay, False);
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

} // namespace winapi
