// The system's millisecond tick, straight from the clock.
#pragma once

#include <windows.h>

namespace platform {

// Milliseconds since boot (suspended time included), truncated to 32 bits.
DWORD SystemTickCount();

} // namespace platform
