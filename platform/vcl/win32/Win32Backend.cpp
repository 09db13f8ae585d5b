// The window toolkit's backend on Win32: windows of one registered class, the
// thread's message queue, and GDI for the one colour a form paints itself.
//
// The window procedure turns what the toolkit acts on into its events and queues
// them; PollEvent hands them out one at a time, dispatching the queue's messages
// until one yields an event or the queue is empty. Messages that Windows sends
// straight to the procedure (from ShowWindow, from a message box's own loop) wait in
// the same queue, so the toolkit always handles its events in order and in its own
// loop, never in the middle of one of its calls.

#include "Backend.h"

#include <windows.h>

#include <deque>
#include <string>

#include "Log.h"

namespace win32backend {

namespace {

constexpr char ClassName[] = "TForm";
// The icon a program carries for its windows, as the resource of this name; one without
// it gets the system's icon for applications.
constexpr char MainIconName[] = "MAINICON";

std::string SystemText(DWORD Error)
{
    char Text[256];
    DWORD Length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Error, 0,
                                  Text, sizeof Text, nullptr);
    while (Length > 0 && (Text[Length - 1] == '\r' || Text[Length - 1] == '\n' || Text[Length - 1] == ' '))
        --Length;
    return Length > 0 ? std::string(Text, Length) : "error " + std::to_string(Error);
}

void LogLastError(std::string_view Call)
{
    platform::LogFailure(Call, SystemText(GetLastError()));
}

TShiftState ShiftState()
{
    TShiftState State = 0;
    // The high bit of a key's state is set while the key is down.
    if (GetKeyState(VK_SHIFT) < 0)
        State |= ssShift;
    if (GetKeyState(VK_MENU) < 0)
        State |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0)
        State |= ssCtrl;
    return State;
}

class Win32Backend final : public toolkit::Backend
{
public:
    Win32Backend() = default;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    ~Win32Backend() override
    {
        if (FRegistered && !UnregisterClassA(ClassName, GetModuleHandleA(nullptr)))
            LogLastError("UnregisterClassA");
    }

    bool Open(String& Error) override
    {
        WNDCLASSEXA Class{};
        Class.cbSize = sizeof Class;
        Class.lpfnWndProc = &WindowProcedure;
        Class.hInstance = GetModuleHandleA(nullptr);
        // Windows picks the caption's smaller icon from the same resource.
        Class.hIcon = LoadIconA(Class.hInstance, MainIconName);
        if (!Class.hIcon)
            Class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        Class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // No background brush: the toolkit paints the client area itself.
        Class.lpszClassName = ClassName;
        if (!RegisterClassExA(&Class)) {
            Error = "RegisterClassExA: " + SystemText(GetLastError());
            return false;
        }
        FRegistered = true;
        return true;
    }

    // Windows counts a window's size with its frame, as the toolkit does.
    HWND NewWindow(int Width, int Height, const String& Caption) override
    {
        HWND Window = CreateWindowExA(0, ClassName, Caption.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                      Width, Height, nullptr, nullptr, GetModuleHandleA(nullptr), this);
        if (!Window)
            LogLastError("CreateWindowExA");
        return Window;
    }

    void DeleteWindow(HWND Window) override
    {
        if (!DestroyWindow(Window))
            LogLastError("DestroyWindow");
    }

    void SetCaption(HWND Window, const String& Caption) override
    {
        if (!SetWindowTextA(Window, Caption.c_str()))
            LogLastError("SetWindowTextA");
    }

    // ShowWindow tells whether the window was visible before; there is no failure.
    void Show(HWND Window) override { ShowWindow(Window, SW_SHOWNORMAL); }
    void Hide(HWND Window) override { ShowWindow(Window, SW_HIDE); }

    void MoveClient(HWND Window, int X, int Y) override
    {
        const toolkit::FrameExtents Extents = Frame(Window);
        if (!SetWindowPos(Window, nullptr, X - Extents.Left, Y - Extents.Top, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE))
            LogLastError("SetWindowPos");
    }

    void ResizeClient(HWND Window, int Width, int Height) override
    {
        const toolkit::FrameExtents Extents = Frame(Window);
        if (!SetWindowPos(Window, nullptr, 0, 0, Width + Extents.Left + Extents.Right,
                          Height + Extents.Top + Extents.Bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
            LogLastError("SetWindowPos");
    }

    // Windows knows a window's frame from its style, shown or not.
    toolkit::FrameExtents Frame(HWND Window) override
    {
        RECT Outer;
        RECT Client;
        POINT Origin{0, 0};
        if (!GetWindowRect(Window, &Outer) || !GetClientRect(Window, &Client) || !ClientToScreen(Window, &Origin)) {
            LogLastError("GetWindowRect");
            return {};
        }
        return {static_cast<int>(Origin.x - Outer.left), static_cast<int>(Origin.y - Outer.top),
                static_cast<int>(Outer.right - (Origin.x + Client.right)),
                static_cast<int>(Outer.bottom - (Origin.y + Client.bottom))};
    }

    toolkit::Rectangle Desktop() override
    {
        return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    }

    void Fill(HWND Window, COLORREF Color) override
    {
        RECT Client;
        if (!GetClientRect(Window, &Client)) {
            LogLastError("GetClientRect");
            return;
        }
        HDC Context = GetDC(Window);
        if (!Context) {
            platform::LogFailure("GetDC", "no device context");
            return;
        }
        if (HBRUSH Brush = CreateSolidBrush(Color)) {
            if (!FillRect(Context, &Client, Brush))
                platform::LogFailure("FillRect", "failed");
            DeleteObject(Brush);
        } else {
            platform::LogFailure("CreateSolidBrush", "failed");
        }
        ReleaseDC(Window, Context);
    }

    bool PollEvent(toolkit::Event& Next) override
    {
        while (FQueued.empty()) {
            MSG Message;
            if (!PeekMessageA(&Message, nullptr, 0, 0, PM_REMOVE))
                return false;
            if (Message.message == WM_QUIT) {
                Queue(toolkit::Event::Kind::Quit, nullptr);
                break;
            }
            TranslateMessage(&Message);
            DispatchMessageA(&Message);
        }
        Next = FQueued.front();
        FQueued.pop_front();
        return true;
    }

    bool WaitEvent(toolkit::Event& Next) override
    {
        while (!PollEvent(Next)) {
            if (!WaitMessage()) {
                LogLastError("WaitMessage");
                return false;
            }
        }
        return true;
    }

private:
    void Queue(toolkit::Event::Kind Type, HWND Window, WORD Key = 0, TShiftState Shift = 0)
    {
        toolkit::Event Event;
        Event.Type = Type;
        Event.Window = Window;
        Event.Key = Key;
        Event.Shift = Shift;
        FQueued.push_back(Event);
    }

    // What the toolkit acts on becomes its event; everything else, and the system keys
    // after the toolkit has seen them (Alt+F4 still closes), is Windows' own business.
    LRESULT Handle(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
    {
        using Kind = toolkit::Event::Kind;
        switch (Message) {
        case WM_CLOSE:
            // The toolkit decides; the window stays until it is deleted.
            Queue(Kind::Close, Window);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT Paint;
            if (BeginPaint(Window, &Paint))
                EndPaint(Window, &Paint);
            Queue(Kind::Exposed, Window);
            return 0;
        }
        case WM_SIZE:
            // The window's own state: the minimise and restore events follow it,
            // whatever brought it about.
            if (WParam == SIZE_MINIMIZED)
                Queue(Kind::Minimized, Window);
            else if (WParam == SIZE_RESTORED || WParam == SIZE_MAXIMIZED)
                Queue(Kind::Restored, Window);
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Queue(Kind::KeyDown, Window, static_cast<WORD>(WParam), ShiftState());
            if (Message == WM_KEYDOWN)
                return 0;
            break;
        default:
            break;
        }
        return DefWindowProcA(Window, Message, WParam, LParam);
    }

    static LRESULT CALLBACK WindowProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
    {
        if (Message == WM_NCCREATE) {
            const auto* Creation = reinterpret_cast<const CREATESTRUCTA*>(LParam);
            SetWindowLongPtrA(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Creation->lpCreateParams));
        }
        // Nothing comes before WM_NCCREATE that the toolkit would act on.
        if (auto* Self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrA(Window, GWLP_USERDATA)))
            return Self->Handle(Window, Message, WParam, LParam);
        return DefWindowProcA(Window, Message, WParam, LParam);
    }

    bool FRegistered = false;
    std::deque<toolkit::Event> FQueued;
};

} // namespace

} // namespace win32backend

std::unique_ptr<toolkit::Backend> toolkit::CreateBackend()
{
    return std::make_unique<win32backend::Win32Backend>();
}
