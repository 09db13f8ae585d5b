// Message boxes, through SDL's. It stands alone in its file, so that a test program
// that brings its own MessageBoxA never links this one.

#include <windows.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include "Log.h"

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    // Windows captions a box without a caption "Error".
    const char* Caption = lpCaption ? lpCaption : "Error";
    const char* Text = lpText ? lpText : "";

    // One OK button that both Return and Escape press, as on Windows.
    const SDL_MessageBoxButtonData Ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                      IDOK, "OK"};
    SDL_MessageBoxData Data{};
    // A plain box has no symbol; SDL has no flag for that, it is the absence of the
    // others.
    constexpr UINT IconMask = 0xF0;
    Data.flags = (uType & IconMask) == MB_ICONHAND ? SDL_MESSAGEBOX_ERROR : 0;
    // An owner that is gone leaves the box without one rather than unshown.
    Data.window = hWnd ? SDL_GetWindowFromID(hWnd.Value) : nullptr;
    Data.title = Caption;
    Data.message = Text;
    Data.numbuttons = 1;
    Data.buttons = &Ok;
    int Pressed = 0;
    if (SDL_ShowMessageBox(&Data, &Pressed) != 0) {
        // No report may be lost: where no box can be shown, it goes to standard error.
        platform::LogFailure("SDL_ShowMessageBox", SDL_GetError());
        platform::LogFailure(Caption, Text);
    }
    return IDOK;
}
