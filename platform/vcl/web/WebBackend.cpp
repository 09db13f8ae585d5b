// The window toolkit's backend on a web page: each window is a framed element of the
// page with a canvas for its client area, events come from the page's listeners, and
// the loop waits on the browser (WebBackend.js). Idle passes follow each other as fast
// as on the desktop, not at the browser's animation frames: between two, the page has
// a turn of its own (to show the canvas as it stands, to take input), and the next look
// at the queue comes right after it.
#include "Backend.h"
#include "KeyMap.h"
#include "Log.h"

#include <cstdint>
#include <string_view>

extern "C" {
bool WebToolkitOpen();
void WebToolkitClose();
std::uint32_t WebNewWindow(int Width, int Height, const char* Caption);
void WebDeleteWindow(std::uint32_t Window);
void WebSetCaption(std::uint32_t Window, const char* Caption);
void WebShowWindow(std::uint32_t Window, bool Shown);
void WebResizeClient(std::uint32_t Window, int Width, int Height);
void WebFillWindow(std::uint32_t Window, unsigned Red, unsigned Green, unsigned Blue);
void WebDesktopSize(int* Width, int* Height);
// The oldest event waiting, false when there is none. Modifiers are WebModifier flags.
bool WebTakeEvent(char* Type, int TypeSize, std::uint32_t* Window, unsigned* Modifiers, char* Code, int CodeSize,
                  char* Key, int KeySize);
// These two return only once the browser has moved on: after the page's turn (or, while
// the page is hidden, at the next event), or at an event (at once if one is waiting).
void WebYield();
void WebWaitForEvent();
}

namespace webbackend {

namespace {

class WebBackend final : public toolkit::Backend
{
public:
    WebBackend() = default;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    ~WebBackend() override
    {
        if (FOpen)
            WebToolkitClose();
    }

    bool Open(String& Error) override
    {
        if (!WebToolkitOpen()) {
            Error = "there is no page to show windows on";
            return false;
        }
        FOpen = true;
        return true;
    }

    // The page draws its frame around the client area rather than taking it out of
    // the window's size, so the client area is the size asked for.
    HWND NewWindow(int Width, int Height, const String& Caption) override
    {
        const HWND Window(WebNewWindow(Width, Height, Caption.c_str()));
        if (!Window)
            platform::LogFailure("a window of the page", "cannot be made");
        return Window;
    }

    void DeleteWindow(HWND Window) override { WebDeleteWindow(Window.Value); }
    void SetCaption(HWND Window, const String& Caption) override { WebSetCaption(Window.Value, Caption.c_str()); }
    void Show(HWND Window) override { WebShowWindow(Window.Value, true); }
    void Hide(HWND Window) override { WebShowWindow(Window.Value, false); }

    // The page lays its windows out itself, in its middle.
    void MoveClient(HWND, int, int) override {}

    void ResizeClient(HWND Window, int Width, int Height) override { WebResizeClient(Window.Value, Width, Height); }

    toolkit::FrameExtents Frame(HWND) override { return {}; }

    toolkit::Rectangle Desktop() override
    {
        toolkit::Rectangle Page;
        WebDesktopSize(&Page.Width, &Page.Height);
        return Page;
    }

    void Fill(HWND Window, COLORREF Color) override
    {
        WebFillWindow(Window.Value, GetRValue(Color), GetGValue(Color), GetBValue(Color));
    }

    bool PollEvent(toolkit::Event& Next) override
    {
        if (FRanDry) {
            WebYield();
            FRanDry = false;
        }
        if (Take(Next))
            return true;
        FRanDry = true;
        return false;
    }

    bool WaitEvent(toolkit::Event& Next) override
    {
        FRanDry = false;
        while (!Take(Next))
            WebWaitForEvent();
        return true;
    }

private:
    static bool Take(toolkit::Event& Next)
    {
        char Type[16];
        char Code[32];
        char Key[32];
        std::uint32_t Window = 0;
        unsigned Modifiers = 0;
        if (!WebTakeEvent(Type, sizeof Type, &Window, &Modifiers, Code, sizeof Code, Key, sizeof Key))
            return false;
        using Kind = toolkit::Event::Kind;
        const std::string_view Happened(Type);
        Next = {};
        Next.Window = HWND(Window);
        if (Happened == "keydown") {
            Next.Key = VirtualKey(Code, Key);
            Next.Shift = ShiftState(Modifiers);
            if (Next.Key != 0)
                Next.Type = Kind::KeyDown;
        } else if (Happened == "close") {
            Next.Type = Kind::Close;
        } else if (Happened == "minimized") {
            Next.Type = Kind::Minimized;
        } else if (Happened == "restored") {
            Next.Type = Kind::Restored;
        }
        return true;
    }

    bool FOpen = false;
    bool FRanDry = false; // the queue ran dry, and an idle pass followed
};

} // namespace

} // namespace webbackend

std::unique_ptr<toolkit::Backend> toolkit::CreateBackend()
{
    return std::make_unique<webbackend::WebBackend>();
}
