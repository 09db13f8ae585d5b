// Keys as a page reports them (KeyboardEvent's code and key), in the terms of Windows
// keyboard messages.
#pragma once

#include <windows.h>

#include <Classes.hpp>

#include "WebModifier.h"

#include <string_view>

namespace webbackend {

// The Windows virtual-key code of a key, from the key's place on the keyboard (Code,
// "KeyA", "Escape", "Numpad1") and what it types (Key, "a", "Escape"); 0 for a key
// Windows has no code for here. Letters are their upper-case characters and follow the
// keyboard layout, as on Windows; digits follow the key's place, so that Shift+1 is
// still '1'.
WORD VirtualKey(std::string_view Code, std::string_view Key);

// The toolkit's shift state of the modifier flags the page sends with a key
// (WebModifier).
TShiftState ShiftState(unsigned Modifiers);

} // namespace webbackend
