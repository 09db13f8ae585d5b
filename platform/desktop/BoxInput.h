// What the user does to a message box, and the rules by which it answers, the same
// whatever display shows it: the X11 box and the Wayland box hand their events here and
// show the button as it says. Nothing here knows a window system.
#pragma once

#include "BoxPicture.h"

#include <optional>

namespace desktop {

class BoxInput
{
public:
    explicit BoxInput(const BoxArea& Button) : FButton(Button) {}

    // A key pressed, Key as the display numbers its keys; Answering: it is Return,
    // Enter, Escape or Space. Such a key answers the box when it is let go after being
    // pressed here: one still held from the box before (or pressed for it) leaves this
    // one be.
    void KeyPressed(unsigned Key, bool Answering);
    void KeyReleased(unsigned Key);
    // The mouse answers by a press of its first button on the button and a release
    // there; Primary is that button, the point in the box's pixels.
    void ButtonPressed(bool Primary, int X, int Y);
    void PointerMoved(int X, int Y);
    void ButtonReleased(bool Primary, int X, int Y);
    // The keyboard has come to the box, or gone.
    void Focused(bool Has);
    // The desktop asks the box to close, as its close button does.
    void Closed() { FAnswered = true; }
    // What the box shows is lost and must be drawn again.
    void Exposed() { FShown.reset(); }

    bool Answered() const { return FAnswered; }
    // The look the button is to be drawn in, where it differs from the one drawn last
    // (which it then becomes); nothing once the box is answered.
    std::optional<ButtonLook> ToShow();

private:
    const BoxArea FButton;
    bool FAnswered = false;
    unsigned FHeld = 0;    // the answering key pressed here and not yet let go; 0 for none
    bool FPressed = false; // the mouse pressed the button and is still down
    bool FPointerOnButton = false;
    bool FHasKeyboard = false;
    std::optional<ButtonLook> FShown;
};

} // namespace desktop
