#include <gtest/gtest.h>

#include "KeyMap.h"

#include <string_view>

namespace {

struct KeyCase
{
    std::string_view Code;
    std::string_view Key;
    WORD Windows;
};

TEST(WebKeyMap, PageKeysBecomeWindowsVirtualKeys)
{
    const KeyCase Cases[] = {
        {"Escape", "Escape", VK_ESCAPE},
        {"KeyA", "a", 'A'},
        {"KeyA", "A", 'A'},
        // Letters follow the layout (AZERTY's A sits where QWERTY's Q does); a key that
        // types no Latin letter is the letter of its place.
        {"KeyQ", "a", 'A'},
        {"KeyZ", "\u044f", 'Z'},
        // Digits follow the place, whatever Shift makes of them.
        {"Digit0", "0", '0'},
        {"Digit1", "!", '1'},
        {"Numpad0", "0", VK_NUMPAD0},
        {"Numpad9", "PageUp", VK_NUMPAD0 + 9},
        {"NumpadEnter", "Enter", VK_RETURN},
        {"NumpadAdd", "+", VK_ADD},
        {"F1", "F1", VK_F1},
        {"F12", "F12", VK_F1 + 11},
        {"F24", "F24", VK_F1 + 23},
        {"ArrowLeft", "ArrowLeft", VK_LEFT},
        {"ArrowDown", "ArrowDown", VK_DOWN},
        {"Enter", "Enter", VK_RETURN},
        {"Space", " ", VK_SPACE},
        {"ShiftRight", "Shift", VK_SHIFT},
        {"ControlLeft", "Control", VK_CONTROL},
        {"AltRight", "AltGraph", VK_MENU},
        // Keys Windows has no code for here, and names that only look like codes.
        {"F25", "F25", 0},
        {"F0", "F0", 0},
        {"Digit10", "", 0},
        {"MediaPlayPause", "MediaPlayPause", 0},
        {"", "Unidentified", 0},
    };
    for (const KeyCase& Case : Cases)
        EXPECT_EQ(webbackend::VirtualKey(Case.Code, Case.Key), Case.Windows) << Case.Code << " " << Case.Key;
}

TEST(WebKeyMap, ModifiersBecomeTheShiftState)
{
    using namespace webbackend;
    const std::pair<unsigned, TShiftState> Cases[] = {
        {0, 0},
        {WebShift, ssShift},
        {WebControl | WebAlt, ssCtrl | ssAlt},
        {WebShift | WebControl | WebAlt, ssShift | ssCtrl | ssAlt},
    };
    for (const auto& [Modifiers, Shift] : Cases)
        EXPECT_EQ(ShiftState(Modifiers), Shift) << Modifiers;
}

} // namespace
