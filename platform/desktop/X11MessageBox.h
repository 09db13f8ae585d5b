// A message box shown with Xlib: the caption, the text, an OK button, and for an error
// box its symbol. It exists for where it appears: a standard box is centred on its
// owner where the owner is shown, otherwise on the screen, which SDL's box is not.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <optional>

#include "MessageBoxes.h"

namespace desktop {

struct X11BoxRequest : BoxRequest
{
    std::optional<Window> Owner; // a shown window the box is modal to and centred on
    // The screen to centre on when there is no owner, in root coordinates.
    int ScreenX = 0;
    int ScreenY = 0;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // The application's own connection to the display, and what takes in what arrives
    // there while the box is open; -1 and nothing where there is none.
    int ApplicationConnection = -1;
    std::function<void()> TakeApplicationInput;
};

// Shows the box on the X display DISPLAY names and returns once it is answered, or the
// session ends.
BoxOutcome ShowX11MessageBox(const X11BoxRequest& Request);

} // namespace desktop
