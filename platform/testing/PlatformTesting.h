// Test seams of the platform for tests of the program: message boxes and the tick
// counter, taken over through the application's backend, so the program under test
// runs its real code paths and only the answers from outside are scripted.
#pragma once

#include <windows.h>

#include <Forms.hpp>

#include <functional>

namespace platformtesting {

// Receives each MessageBoxA and each toolkit error box instead of the user. Its
// answer is not used: every box here has the one button OK. An empty hook shows
// boxes again.
using MessageBoxHook = std::function<int(HWND Owner, const char* Text, const char* Caption, UINT Type)>;
void SetMessageBoxHook(MessageBoxHook Hook);

// Answers GetTickCount instead of the clock. An empty source restores the clock.
using TickSource = std::function<DWORD()>;
void SetTickSource(TickSource Source);

// Whether Close has been called on Form.
bool CloseRequested(const TForm* Form);

} // namespace platformtesting
