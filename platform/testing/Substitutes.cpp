// The Windows API on Linux puts GetTickCount and MessageBoxA each alone in its own
// object file; these definitions, linked as objects, come first, so the linker never
// takes those.

#include "PlatformTesting.h"

DWORD WINAPI GetTickCount()
{
    return platformtesting::ScriptedTickCount();
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    return platformtesting::ScriptedMessageBox(hWnd, lpText, lpCaption, uType);
}
