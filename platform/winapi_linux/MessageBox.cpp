// Message boxes. On an X11 display the box is our own (X11MessageBox.h), placed as a
// standard box is; elsewhere it is SDL's. It stands alone in its file, so that a test
// program that brings its own MessageBoxA never links this one.

#include <windows.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <optional>

#include "DisabledWindows.h"
#include "Log.h"
#include "NativeWindow.h"
#include "SessionEnd.h"
#include "X11MessageBox.h"

namespace {

constexpr UINT IconMask = 0xF0;

// The owner's X11 window, when the owner is shown: a box is centred on its owner only
// where the user sees it.
std::optional<Window> ShownX11Owner(SDL_Window* Owner)
{
    if (!Owner || (SDL_GetWindowFlags(Owner) & (SDL_WINDOW_SHOWN | SDL_WINDOW_MINIMIZED)) != SDL_WINDOW_SHOWN)
        return std::nullopt;
    const auto Native = desktop::X11WindowOf(Owner);
    if (!Native)
        return std::nullopt;
    return Native->Handle;
}

winapi::BoxOutcome ShowOnX11(SDL_Window* Owner, winapi::ModalInput& Application, const char* Caption,
                             const char* Text, UINT Style, const std::function<void()>& EnableOwner)
{
    winapi::X11BoxRequest Request;
    Request.Caption = Caption;
    Request.Text = Text;
    Request.Error = (Style & IconMask) == MB_ICONHAND;
    Request.Owner = ShownX11Owner(Owner);
    // The screen is the one the owner is on, or SDL's first; the X server's whole
    // root where SDL knows of no screen.
    const int Display = Owner ? SDL_GetWindowDisplayIndex(Owner) : 0;
    SDL_Rect Bounds;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayBounds(Display < 0 ? 0 : Display, &Bounds) == 0) {
        Request.ScreenX = Bounds.x;
        Request.ScreenY = Bounds.y;
        Request.ScreenWidth = Bounds.w;
        Request.ScreenHeight = Bounds.h;
    }
    Request.ApplicationConnection = Application.Connection();
    Request.TakeApplicationInput = [&Application] { Application.TakeIn(); };
    Request.Closing = [&Application, &EnableOwner] {
        Application.Finish();
        EnableOwner();
    };
    return winapi::ShowX11MessageBox(Request);
}

bool ShowWithSdl(SDL_Window* Owner, const char* Caption, const char* Text, UINT Style)
{
    // One OK button that both Return and Escape press, as on Windows.
    const SDL_MessageBoxButtonData Ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                      IDOK, "OK"};
    SDL_MessageBoxData Data{};
    // A plain box has no symbol; SDL has no flag for that, it is the absence of the
    // others.
    Data.flags = (Style & IconMask) == MB_ICONHAND ? SDL_MESSAGEBOX_ERROR : 0;
    Data.window = Owner;
    Data.title = Caption;
    Data.message = Text;
    Data.numbuttons = 1;
    Data.buttons = &Ok;
    int Pressed = 0;
    if (SDL_ShowMessageBox(&Data, &Pressed) != 0) {
        platform::LogFailure("SDL_ShowMessageBox", SDL_GetError());
        return false;
    }
    return true;
}

// Whether the user saw the box to its end: false where none could be shown, or it
// closed unanswered since the session ends.
bool ShowBox(SDL_Window* Owner, const char* Caption, const char* Text, UINT Style,
             const std::function<void()>& EnableOwner)
{
    winapi::ModalInput Application;
    // SDL on X11, or not started yet: the box is ours, on the display DISPLAY names.
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver == nullptr || std::strcmp(Driver, "x11") == 0) {
        switch (ShowOnX11(Owner, Application, Caption, Text, Style, EnableOwner)) {
        case winapi::BoxOutcome::Answered:
            return true;
        case winapi::BoxOutcome::Ended:
            return false;
        case winapi::BoxOutcome::NotShown:
            break;
        }
    }
    return ShowWithSdl(Owner, Caption, Text, Style);
}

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
    // An owner that is gone leaves the box without one rather than unshown.
    SDL_Window* Owner = hWnd ? SDL_GetWindowFromID(hWnd.Value) : nullptr;
    // The owner is disabled while its box is open, as on Windows, and enabled again as
    // the box closes.
    bool Disabled = Owner && !EnableWindow(hWnd, FALSE);
    const std::function<void()> EnableOwner = [&] {
        if (Disabled)
            EnableWindow(hWnd, TRUE);
        Disabled = false;
    };
    const bool Seen = ShowBox(Owner, Caption, Text, uType, EnableOwner);
    EnableOwner();
    if (!Seen)
        platform::LogFailure(Caption, Text);
    return IDOK;
}
