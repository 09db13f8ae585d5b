// Enabled and disabled windows: a flag of each of the page's windows (WebWindows.js),
// which the toolkit's web backend reads before it delivers a window's input. It
// stands alone in its file, as each service does.

#include <windows.h>

#include <cstdint>

extern "C" {
bool WebEnableWindow(std::uint32_t Window, bool Enable);
bool WebIsWindowEnabled(std::uint32_t Window);
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
{
    return WebEnableWindow(hWnd.Value, bEnable != FALSE);
}

BOOL WINAPI IsWindowEnabled(HWND hWnd)
{
    return WebIsWindowEnabled(hWnd.Value);
}
