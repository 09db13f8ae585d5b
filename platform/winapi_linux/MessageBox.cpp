// Message boxes, which the desktop shows (MessageBoxes.h). It stands alone in its file,
// so that a test program that brings its own MessageBoxA never links this one.

#include <windows.h>

#include <functional>

#include "Log.h"
#include "MessageBoxes.h"
#include "SessionEnd.h"

namespace {

// The bits of a box's style that choose its symbol.
constexpr UINT IconMask = 0xF0;

} // namespace

// No report may be lost: one that no box shows to its end (none can be shown, or the
// session ends first) goes to standard error, and the call returns as for an answered
// box. A box whose loop finds that the session ends is closed, and none is shown after
// that, as a box on Windows ends when its loop finds that the program must quit.
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    // Windows captions a box without a caption "Error".
    const char* Caption = lpCaption ? lpCaption : "Error";
    const char* Text = lpText ? lpText : "";
    if (winapi::SessionEnding()) {
        platform::LogFailure(Caption, Text);
        return IDOK;
    }
    // The owner is disabled while its box is open, as on Windows, and enabled again as
    // the box closes.
    bool Disabled = hWnd && !EnableWindow(hWnd, FALSE);
    const std::function<void()> EnableOwner = [&] {
        if (Disabled)
            EnableWindow(hWnd, TRUE);
        Disabled = false;
    };
    desktop::BoxRequest Request;
    Request.Caption = Caption;
    Request.Text = Text;
    Request.Error = (uType & IconMask) == MB_ICONHAND;
    Request.SessionEnd = winapi::SessionEndDescriptor();
    Request.Closing = EnableOwner;
    const bool Seen = desktop::ShowMessageBox(Request, hWnd.Value) == desktop::BoxOutcome::Answered;
    EnableOwner();
    if (!Seen)
        platform::LogFailure(Caption, Text);
    return IDOK;
}
