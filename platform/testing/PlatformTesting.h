// Test seams of the platform for tests of the program and the toolkit: message boxes
// and the tick counter. A test program that links these takes GetTickCount and
// MessageBoxA in place of the system's, so the code under test runs its real paths
// and only the answers from outside are scripted.
#pragma once

#include <windows.h>

#include <functional>

namespace platformtesting {

// Receives each MessageBoxA, the toolkit's error boxes among them, instead of the
// user; what it returns is what MessageBoxA returns. Without a hook a box is written
// to standard error and answered with IDOK, so that no test ever waits for a user.
using MessageBoxHook = std::function<int(HWND Owner, const char* Text, const char* Caption, UINT Type)>;
void SetMessageBoxHook(MessageBoxHook Hook);

// Answers GetTickCount instead of the clock. An empty source restores the clock.
using TickSource = std::function<DWORD()>;
void SetTickSource(TickSource Source);

// What the substitutes for GetTickCount and MessageBoxA answer; only they call these.
DWORD ScriptedTickCount();
int ScriptedMessageBox(HWND Owner, const char* Text, const char* Caption, UINT Type);

} // namespace platformtesting
