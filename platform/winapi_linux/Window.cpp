// Enabled and disabled windows, which the desktop keeps (DisabledWindows.h), since it
// drops their input. It stands alone in its file, as each service does.

#include <windows.h>

#include "DisabledWindows.h"

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
{
    if (!hWnd)
        return FALSE;
    return desktop::SetWindowDisabled(hWnd.Value, !bEnable);
}

BOOL WINAPI IsWindowEnabled(HWND hWnd)
{
    return hWnd && !desktop::IsWindowDisabled(hWnd.Value);
}
