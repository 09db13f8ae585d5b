#include "SdlBackend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "DisabledWindows.h"
#include "FrameExtents.h"
#include "KeyMap.h"
#include "Log.h"
#include "LostDisplay.h"
#include "NativeWindow.h"
#include "SessionEnd.h"
#include "Video.h"
#include "Wait.h"
#include "WindowFill.h"

namespace sdlbackend {

namespace {

void LogSdlFailure(std::string_view Call)
{
    platform::LogFailure(Call, SDL_GetError());
}

class SdlBackend final : public toolkit::Backend
{
public:
    SdlBackend() = default;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    ~SdlBackend() override
    {
        if (FOpen)
            desktop::StopVideo();
    }

    bool Open(String& Error) override
    {
        // A desktop program does not keep the screen saver away; SDL does by default.
        if (!SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1"))
            LogSdlFailure("SDL_SetHint");
        // The end of the session is the platform's to hear of (SessionEnd.h); SDL's
        // own handlers would turn only some signals into a quit that wakes nobody.
        if (!SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"))
            LogSdlFailure("SDL_SetHint");
        // What closing a window does is the toolkit's to say; SDL would add a quit of
        // the whole session when the last one is asked to close, which a window that
        // is disabled meanwhile must not take either.
        if (!SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0"))
            LogSdlFailure("SDL_SetHint");
        if (!desktop::StartVideo()) {
            Error = SDL_GetError();
            return false;
        }
        if (const char* Driver = SDL_GetCurrentVideoDriver(); Driver != nullptr && std::strcmp(Driver, "x11") == 0)
            desktop::EndAtOnceWhenTheDisplayIsLost();
        FOpen = true;
        return true;
    }

    HWND NewWindow(int Width, int Height, const String& Caption) override
    {
        // No renderer is made for the window: the Direct3D runtime presents into it
        // through its window surface, and a renderer would take that over.
        SDL_Window* Window = SDL_CreateWindow(Caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                              Width, Height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!Window) {
            LogSdlFailure("SDL_CreateWindow");
            return nullptr;
        }
        const Uint32 Id = SDL_GetWindowID(Window);
        if (Id == 0) {
            LogSdlFailure("SDL_GetWindowID");
            SDL_DestroyWindow(Window);
            return nullptr;
        }
        // The program sizes its back buffer after the client area as soon as it has
        // the handle, before the window is shown; a client area that shrank only at
        // the first show would have every frame stretched into it. So the frame's
        // room is given up now, where the window manager tells its frame in advance.
        if (const auto Frame = desktop::ExpectedX11Frame(Window, FramePatience)) {
            SDL_SetWindowSize(Window, std::max(Width - Frame->Left - Frame->Right, 1),
                              std::max(Height - Frame->Top - Frame->Bottom, 1));
        }
        if (FConnection < 0 && FWayland == nullptr)
            FindConnection(Window);
        return HWND(Id);
    }

    void DeleteWindow(HWND Handle) override
    {
        // The fill's buffers go first: on Wayland the surface still shows one.
        FFills.erase(Handle.Value);
        if (SDL_Window* Window = Find(Handle))
            SDL_DestroyWindow(Window);
    }

    void SetCaption(HWND Handle, const String& Caption) override
    {
        if (SDL_Window* Window = Find(Handle))
            SDL_SetWindowTitle(Window, Caption.c_str());
    }

    void Show(HWND Handle) override
    {
        // The toolkit's loop ends the program at its next event once the session ends;
        // a window shown meanwhile would only flash up on the way out.
        if (winapi::SessionEnding())
            return;
        if (SDL_Window* Window = Find(Handle))
            SDL_ShowWindow(Window);
    }

    void Hide(HWND Handle) override
    {
        if (SDL_Window* Window = Find(Handle))
            SDL_HideWindow(Window);
    }

    void MoveClient(HWND Handle, int X, int Y) override
    {
        if (SDL_Window* Window = Find(Handle))
            SDL_SetWindowPosition(Window, X, Y);
    }

    void ResizeClient(HWND Handle, int Width, int Height) override
    {
        if (SDL_Window* Window = Find(Handle))
            SDL_SetWindowSize(Window, Width, Height);
    }

    toolkit::FrameExtents Frame(HWND Handle) override
    {
        toolkit::FrameExtents Extents;
        SDL_Window* Window = Find(Handle);
        // Drivers that know of no frames (no window manager, the dummy driver) say
        // so with a failure; to the toolkit that is a frame of nothing.
        if (!Window ||
            SDL_GetWindowBordersSize(Window, &Extents.Top, &Extents.Left, &Extents.Bottom, &Extents.Right) != 0)
            return {};
        return Extents;
    }

    toolkit::Rectangle Desktop() override
    {
        const int Count = SDL_GetNumVideoDisplays();
        if (Count < 1) {
            LogSdlFailure("SDL_GetNumVideoDisplays");
            return {};
        }
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
        bool Any = false;
        for (int Index = 0; Index < Count; ++Index) {
            SDL_Rect Bounds;
            if (SDL_GetDisplayBounds(Index, &Bounds) != 0) {
                LogSdlFailure("SDL_GetDisplayBounds");
                continue;
            }
            Left = Any ? std::min(Left, Bounds.x) : Bounds.x;
            Top = Any ? std::min(Top, Bounds.y) : Bounds.y;
            Right = Any ? std::max(Right, Bounds.x + Bounds.w) : Bounds.x + Bounds.w;
            Bottom = Any ? std::max(Bottom, Bounds.y + Bounds.h) : Bounds.y + Bounds.h;
            Any = true;
        }
        return {Left, Top, Right - Left, Bottom - Top};
    }

    void Fill(HWND Handle, COLORREF Color) override
    {
        if (SDL_Window* Window = Find(Handle))
            FFills[Handle.Value].Paint(Window, GetRValue(Color), GetGValue(Color), GetBValue(Color));
    }

    bool PollEvent(toolkit::Event& Next) override
    {
        if (winapi::SessionEnding()) {
            Next = {};
            Next.Type = toolkit::Event::Kind::Quit;
            return true;
        }
        // What a disabled window is sent never reaches it.
        SDL_Event Event;
        do {
            if (SDL_PollEvent(&Event) == 0)
                return false;
        } while (desktop::IsDisabledWindowInput(Event));
        Next = Translate(Event);
        return true;
    }

    // SDL's own wait does not wake when the session ends. Where SDL's events come
    // from an X or a Wayland connection, the wait is on that connection and the
    // session's end together: SDL has taken in all the connection had before, so what
    // wakes it is new. Elsewhere the session's end waits for SDL's next event.
    bool WaitEvent(toolkit::Event& Next) override
    {
        while (!PollEvent(Next)) {
            if (FWayland != nullptr) {
                if (!WaitWayland())
                    return false;
                continue;
            }
            if (FConnection < 0) {
                if (SDL_WaitEvent(nullptr) == 0) {
                    LogSdlFailure("SDL_WaitEvent");
                    return false;
                }
                continue;
            }
            if (!WaitFor(FConnection))
                return false;
        }
        return true;
    }

private:
    // Notes the connection SDL's window is on, where it is X's or Wayland's.
    void FindConnection(SDL_Window* Window)
    {
        if (const auto X = desktop::X11WindowOf(Window))
            FConnection = ConnectionNumber(X->Connection);
        else if (const auto Wayland = desktop::WaylandWindowOf(Window))
            FWayland = Wayland->Connection;
    }

    // Waits until Connection has something to read or the session ends.
    static bool WaitFor(int Connection)
    {
        return desktop::AwaitReadable({Connection, winapi::SessionEndDescriptor()});
    }

    // Waits on the Wayland connection or the session's end, reading what arrives for
    // SDL to dispatch.
    bool WaitWayland() { return desktop::AwaitWayland(FWayland, winapi::SessionEndDescriptor()); }

    static SDL_Window* Find(HWND Handle)
    {
        SDL_Window* Window = SDL_GetWindowFromID(Handle.Value);
        if (!Window)
            LogSdlFailure("SDL_GetWindowFromID");
        return Window;
    }

    // Long enough for a window manager at work, short enough not to be felt where
    // one announced itself but no longer answers.
    static constexpr std::chrono::milliseconds FramePatience{200};

    bool FOpen = false;
    // Each window's fill, by window id: on Wayland it holds the buffer the window
    // shows until something else is drawn there.
    std::unordered_map<std::uint32_t, desktop::WindowFill> FFills;
    // SDL's X connection or Wayland display, once a window shows that it has one.
    int FConnection = -1;
    wl_display* FWayland = nullptr;
};

} // namespace

TShiftState ShiftState(Uint16 Modifiers)
{
    TShiftState Shift = 0;
    if (Modifiers & KMOD_SHIFT)
        Shift |= ssShift;
    if (Modifiers & KMOD_ALT)
        Shift |= ssAlt;
    if (Modifiers & KMOD_CTRL)
        Shift |= ssCtrl;
    return Shift;
}

toolkit::Event Translate(const SDL_Event& Event)
{
    using Kind = toolkit::Event::Kind;
    toolkit::Event Result;
    switch (Event.type) {
    case SDL_QUIT:
        Result.Type = Kind::Quit;
        break;
    case SDL_WINDOWEVENT:
        Result.Window = HWND(Event.window.windowID);
        switch (Event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Result.Type = Kind::Close;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Result.Type = Kind::Exposed;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Result.Type = Kind::Minimized;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            Result.Type = Kind::Restored;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            Result.Type = Kind::Shown;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Result.Type = Kind::FocusGained;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        Result.Window = HWND(Event.key.windowID);
        Result.Key = desktop::VirtualKey(Event.key.keysym.sym);
        Result.Shift = ShiftState(Event.key.keysym.mod);
        if (Result.Key != 0)
            Result.Type = Kind::KeyDown;
        break;
    default:
        break;
    }
    return Result;
}

} // namespace sdlbackend

std::unique_ptr<toolkit::Backend> toolkit::CreateBackend()
{
    return std::make_unique<sdlbackend::SdlBackend>();
}
