// The input of windows that EnableWindow has disabled, which the platform drops, as
// Windows never delivers it: from the toolkit's queue (its SDL backend), and while a
// modal loop of the platform's own runs instead (a message box's).
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

namespace winapi {

// Whether Event is input (a key, text, the mouse, touch, a request to close) for a
// window that is disabled now.
bool IsDisabledWindowInput(const SDL_Event& Event);

// The application's side of the display while a modal loop of the platform's own runs:
// what SDL has to read is taken in (answering the window manager's pings as it goes),
// the input of disabled windows is dropped, and the rest waits in SDL's queue for the
// toolkit. At the end, what the display sent up to then is taken in and judged the
// same way, while the windows are still disabled: at Finish, or else when it goes.
class ModalInput
{
public:
    ModalInput();
    ~ModalInput();
    ModalInput(const ModalInput&) = delete;
    ModalInput& operator=(const ModalInput&) = delete;

    // SDL's X connection, for the loop to wait on beside its own; -1 where no window
    // is disabled or SDL is not on X11.
    int Connection() const;
    // Takes in what SDL has to read.
    void TakeIn();
    // The end: once only.
    void Finish();

private:
    Display* FDisplay = nullptr;
    bool FFinished = false;
};

} // namespace winapi
