// Windows that EnableWindow has disabled, by SDL window id, and their input, which the
// desktop drops, as Windows never delivers it: from the toolkit's queue (its SDL
// backend), and while a modal loop of the platform's own runs instead (a message
// box's).
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>

struct wl_display;

namespace desktop {

// Disables Window, or enables it again; whether it was disabled before.
bool SetWindowDisabled(std::uint32_t Window, bool Disabled);
bool IsWindowDisabled(std::uint32_t Window);

// Whether Event is input (a key, text, the mouse, touch, a request to close) for a
// window that is disabled now.
bool IsDisabledWindowInput(const SDL_Event& Event);

// The application's side of the display while a modal loop of the platform's own runs:
// what SDL has to read is taken in (answering the window manager's pings as it goes),
// the input of disabled windows is dropped, and the rest waits in SDL's queue for the
// toolkit, in its order. At the end, what the display sent up to then is taken in and
// judged the same way, while the windows are still disabled: at Finish, or else when it
// goes.
class ModalInput
{
public:
    ModalInput();
    ~ModalInput();
    ModalInput(const ModalInput&) = delete;
    ModalInput& operator=(const ModalInput&) = delete;

    // SDL's X connection, for the loop to wait on beside its own; -1 where no window is
    // disabled or SDL is not on X11.
    int Connection() const;
    // Takes in what SDL has to read.
    void TakeIn();
    // The same, for a loop whose own window is one of SDL's too: that window's events
    // go to Take, and leave the queue.
    void TakeIn(std::uint32_t Own, const std::function<void(const SDL_Event&)>& Take);
    // The end: once only.
    void Finish();

private:
    Display* FDisplay = nullptr;
    wl_display* FWayland = nullptr;
    bool FFinished = false;
};

} // namespace desktop
