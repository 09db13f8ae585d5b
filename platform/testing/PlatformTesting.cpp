/*
 * Holds one message-box hook and one tick source for the whole process; the setters replace them,
 * and each scripted call looks them up afresh.
 */
#include "PlatformTesting.h"

#include <chrono>
#include <cstdio>

namespace platformtesting {

namespace {

MessageBoxHook& Boxes()
{
    // Built on first use, so a call during another file's static initialisation still finds it
    // constructed.
    static MessageBoxHook Hook;
    return Hook;
}

TickSource& Ticks()
{
    static TickSource Source;
    return Source;
}

} // namespace

void SetMessageBoxHook(MessageBoxHook Hook)
{
    Boxes() = std::move(Hook);
}

void SetTickSource(TickSource Source)
{
    Ticks() = std::move(Source);
}

DWORD ScriptedTickCount()
{
    if (Ticks())
        return Ticks()();
    const auto Now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps as GetTickCount's does: 4294967296 ms,
    // about 49.7 days, gives 0.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(Now).count());
}

int ScriptedMessageBox(HWND Owner, const char* Text, const char* Caption, UINT Type)
{
    if (Boxes())
        return Boxes()(Owner, Text, Caption, Type);
    std::fprintf(stderr, "message box \"%s\": %s\n", Caption ? Caption : "", Text ? Text : "");
    return IDOK;
}

} // namespace platformtesting
