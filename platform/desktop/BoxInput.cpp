#include "BoxInput.h"

namespace desktop {

void BoxInput::KeyPressed(unsigned Key, bool Answering)
{
    FHeld = Answering ? Key : 0;
}

void BoxInput::KeyReleased(unsigned Key)
{
    FAnswered = FAnswered || (FHeld != 0 && Key == FHeld);
}

void BoxInput::ButtonPressed(bool Primary, int X, int Y)
{
    FPressed = Primary && FButton.Contains(X, Y);
    FPointerOnButton = FPressed;
}

void BoxInput::PointerMoved(int X, int Y)
{
    FPointerOnButton = FButton.Contains(X, Y);
}

void BoxInput::ButtonReleased(bool Primary, int X, int Y)
{
    FAnswered = FAnswered || (FPressed && Primary && FButton.Contains(X, Y));
    FPressed = false;
}

void BoxInput::Focused(bool Has)
{
    FHasKeyboard = Has;
}

// The button looks as the user holds it: pushed in while a key for it is down, or the
// mouse that pressed it is still over it.
std::optional<ButtonLook> BoxInput::ToShow()
{
    const ButtonLook Look{FHasKeyboard, FHeld != 0 || (FPressed && FPointerOnButton)};
    if (FAnswered || (FShown && FShown->Focused == Look.Focused && FShown->Pressed == Look.Pressed))
        return std::nullopt;
    FShown = Look;
    return Look;
}

} // namespace desktop
