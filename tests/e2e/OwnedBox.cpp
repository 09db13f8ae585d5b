// A plain Win32 program that does what fishtank.exe does when a frame cannot be drawn,
// with nothing of fishtank's own: the end-to-end tests under Wine put it through the
// same input as fishtank.exe, so that what Wine and the window manager do on their own
// is told apart from what fishtank's toolkit does.
//
//   owned_box.exe
//
// shows the window "owner", then the box "Render" owned by it (MessageBoxA, MB_OK).
// Once the box is answered, Escape in the window ends the program with exit code 0.
#include <windows.h>

#include <cstdio>

namespace {

LRESULT CALLBACK OwnerProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_KEYDOWN && WParam == VK_ESCAPE) {
        if (!DestroyWindow(Window))
            std::fprintf(stderr, "owned_box: DestroyWindow failed (error %lu)\n", GetLastError());
        return 0;
    }
    if (Message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(Window, Message, WParam, LParam);
}

int Fail(const char* What)
{
    std::fprintf(stderr, "owned_box: %s failed (error %lu)\n", What, GetLastError());
    return 1;
}

} // namespace

int main()
{
    WNDCLASSA Class{};
    Class.lpfnWndProc = &OwnerProcedure;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = "Owner";
    if (!RegisterClassA(&Class))
        return Fail("RegisterClassA");
    HWND Owner = CreateWindowExA(0, Class.lpszClassName, "owner", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 308, 327, nullptr, nullptr, Class.hInstance, nullptr);
    if (!Owner)
        return Fail("CreateWindowExA");
    ShowWindow(Owner, SW_SHOWNORMAL);
    if (!UpdateWindow(Owner))
        return Fail("UpdateWindow");
    if (!MessageBoxA(Owner, "An undetermined error occurred inside the Direct3D subsystem.", "Render", MB_OK))
        return Fail("MessageBoxA");
    MSG Message;
    BOOL Got;
    while ((Got = GetMessageA(&Message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&Message);
        DispatchMessageA(&Message);
    }
    return Got == 0 ? static_cast<int>(Message.wParam) : Fail("GetMessageA");
}
