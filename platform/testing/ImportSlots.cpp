// On Windows a call of GetTickCount or MessageBoxA goes through the import slot
// __imp_<name>, which the system's import library defines and the loader fills. These
// definitions, linked as objects, come first, so the linker never takes the system's
// slots, and every call in the program reaches the scripted answers instead.

#include "PlatformTesting.h"

namespace {

DWORD WINAPI AnswerTickCount()
{
    return platformtesting::ScriptedTickCount();
}

int WINAPI AnswerMessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    return platformtesting::ScriptedMessageBox(hWnd, lpText, lpCaption, uType);
}

} // namespace

extern "C" {
decltype(&GetTickCount) __imp_GetTickCount = &AnswerTickCount;
decltype(&MessageBoxA) __imp_MessageBoxA = &AnswerMessageBox;
}
