// Message boxes in the page. It stands alone in its file, so that a test program that
// brings its own MessageBoxA never links this one.

#include <windows.h>

#include "Log.h"

// MessageBox.js: shows the box and returns once it is dismissed; false, at once, where
// there is no page to show it on.
extern "C" bool WebShowMessageBox(const char* Text, const char* Caption, bool Error);

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    // Windows captions a box without a caption "Error".
    const char* Caption = lpCaption ? lpCaption : "Error";
    const char* Text = lpText ? lpText : "";
    constexpr UINT IconMask = 0xF0;
    if (!WebShowMessageBox(Text, Caption, (uType & IconMask) == MB_ICONHAND)) {
        // No report may be lost: where no box can be shown, it goes to standard error.
        platform::LogFailure(Caption, Text);
    }
    return IDOK;
}
