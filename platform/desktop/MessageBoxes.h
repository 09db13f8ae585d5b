// Message boxes the platform draws itself (BoxPicture.h), on X11 (X11MessageBox.h) and
// on Wayland (WaylandMessageBox.h) alike, answered by the same rules (BoxInput.h);
// SDL's own box where neither can be shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace desktop {

struct BoxRequest
{
    std::string Caption;
    std::string Text;
    bool Error = false; // shows the error symbol
    // Readable once the session ends, which closes the box unanswered; -1 for never.
    int SessionEnd = -1;
    // Run once the box is answered or ended, while it still shows: Windows enables the
    // owner again before it destroys the box, so that what is typed once the box is
    // gone reaches the owner.
    std::function<void()> Closing;
};

enum class BoxOutcome {
    NotShown, // there is no display to show it on
    Answered, // by its button, Return, Escape or Space, or by closing it
    Ended,    // closed unanswered, since the session ends or the display failed
};

// Shows the box, modal to the SDL window Owner (0 for none), which is disabled
// meanwhile; its input, and that of every disabled window, is dropped while the box is
// open, and the rest is kept for the toolkit. On X11, or where SDL's video has not
// started, the box is the platform's own on the X display DISPLAY names; on Wayland, a
// window of SDL's that the platform draws; elsewhere, or where neither can be had (no
// font, no display), SDL's own box, with a line on standard error saying why. Returns
// once the box is answered or the session ends.
BoxOutcome ShowMessageBox(const BoxRequest& Request, std::uint32_t Owner);

} // namespace desktop
