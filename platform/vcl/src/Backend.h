// What the window toolkit needs from a windowing system. The toolkit (forms, the
// application's message loop) decides what happens and when; a backend only carries
// it out. The SDL backend (sdl/), the Win32 backend (win32/) and the web backend (web/)
// drive real windows; tests plug in a scripted one to watch the loop's decisions one
// call at a time.
#pragma once

#include <windows.h>

#include <Classes.hpp>
#include <System.hpp>

#include <memory>

namespace toolkit {

struct Event
{
    enum class Kind {
        Other,       // something the toolkit does not act on (a mouse move, say)
        Quit,        // the session asks the application to end
        Close,       // the user asked to close Window
        Exposed,     // part of Window must be painted again
        Minimized,
        Restored,    // a window came back from being minimised or maximised
        Shown,
        FocusGained,
        KeyDown,
    };

    Kind Type = Kind::Other;
    HWND Window = nullptr;
    WORD Key = 0; // Windows virtual-key code, for KeyDown
    TShiftState Shift = 0;
};

struct Rectangle
{
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// The frame the desktop draws around a window's client area, in pixels per side.
struct FrameExtents
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Every operation reports its own failure details (to standard error); the result
// tells the toolkit whether to go on.
class Backend
{
public:
    virtual ~Backend() = default;

    // Connects to the desktop. On failure Error says why.
    virtual bool Open(String& Error) = 0;

    // A new hidden, resizable top-level window of Width x Height frame included,
    // where the desktop tells its frame before the window is shown; elsewhere the
    // client area is Width x Height. A null handle on failure.
    virtual HWND NewWindow(int Width, int Height, const String& Caption) = 0;
    virtual void DeleteWindow(HWND Window) = 0;

    virtual void SetCaption(HWND Window, const String& Caption) = 0;
    virtual void Show(HWND Window) = 0;
    virtual void Hide(HWND Window) = 0;
    // Position and size of the client area, in desktop coordinates.
    virtual void MoveClient(HWND Window, int X, int Y) = 0;
    virtual void ResizeClient(HWND Window, int Width, int Height) = 0;
    // The frame around a shown window; all zero where the desktop draws none.
    virtual FrameExtents Frame(HWND Window) = 0;
    // The whole desktop, all screens together.
    virtual Rectangle Desktop() = 0;
    // Paints the client area in one colour.
    virtual void Fill(HWND Window, COLORREF Color) = 0;

    // The next waiting event, if there is one; returns at once.
    virtual bool PollEvent(Event& Next) = 0;
    // Blocks until an event arrives. False when waiting itself failed.
    virtual bool WaitEvent(Event& Next) = 0;
};

// The backend of this build: each backend defines it, and the program links one.
std::unique_ptr<Backend> CreateBackend();

} // namespace toolkit
