#include "KeyMap.h"

#include <array>
#include <charconv>
#include <utility>

namespace webbackend {

namespace {

// Keys whose codes are not runs of letters, digits, numpad digits or function keys.
constexpr std::array<std::pair<std::string_view, WORD>, 33> Named{{
    {"Backspace", VK_BACK},          {"Tab", VK_TAB},
    {"Enter", VK_RETURN},            {"NumpadEnter", VK_RETURN},
    {"Escape", VK_ESCAPE},           {"Space", VK_SPACE},
    {"PageUp", VK_PRIOR},            {"PageDown", VK_NEXT},
    {"End", VK_END},                 {"Home", VK_HOME},
    {"ArrowLeft", VK_LEFT},          {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},        {"ArrowDown", VK_DOWN},
    {"Insert", VK_INSERT},           {"Delete", VK_DELETE},
    {"Pause", VK_PAUSE},             {"CapsLock", VK_CAPITAL},
    {"NumLock", VK_NUMLOCK},         {"ScrollLock", VK_SCROLL},
    {"NumpadMultiply", VK_MULTIPLY}, {"NumpadAdd", VK_ADD},
    {"NumpadSubtract", VK_SUBTRACT}, {"NumpadDecimal", VK_DECIMAL},
    {"NumpadDivide", VK_DIVIDE},     {"ContextMenu", VK_APPS},
    // Windows keyboard messages name the generic Shift, Ctrl and Alt keys; the
    // left/right codes are for asking the keyboard's state, not for messages.
    {"ShiftLeft", VK_SHIFT},         {"ShiftRight", VK_SHIFT},
    {"ControlLeft", VK_CONTROL},     {"ControlRight", VK_CONTROL},
    {"AltLeft", VK_MENU},            {"AltRight", VK_MENU},
    {"PrintScreen", VK_SNAPSHOT},
}};

// The number after Prefix in Code ("F12" -> 12), or -1.
int NumberAfter(std::string_view Code, std::string_view Prefix)
{
    if (!Code.starts_with(Prefix) || Code.size() == Prefix.size())
        return -1;
    int Number = -1;
    const char* End = Code.data() + Code.size();
    const auto Parsed = std::from_chars(Code.data() + Prefix.size(), End, Number);
    return Parsed.ec == std::errc() && Parsed.ptr == End ? Number : -1;
}

bool IsLetter(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

} // namespace

WORD VirtualKey(std::string_view Code, std::string_view Key)
{
    if (Key.size() == 1 && IsLetter(Key[0]))
        return static_cast<WORD>(Key[0] & ~0x20);
    // A letter key that types no letter (a layout without Latin letters, or Alt held
    // on some systems) is still the letter of its place.
    if (Code.size() == 4 && Code.starts_with("Key") && IsLetter(Code[3]))
        return static_cast<WORD>(Code[3] & ~0x20);
    if (const int Digit = NumberAfter(Code, "Digit"); Digit >= 0 && Digit <= 9)
        return static_cast<WORD>('0' + Digit);
    if (const int Digit = NumberAfter(Code, "Numpad"); Digit >= 0 && Digit <= 9)
        return static_cast<WORD>(VK_NUMPAD0 + Digit);
    if (const int Function = NumberAfter(Code, "F"); Function >= 1 && Function <= 24)
        return static_cast<WORD>(VK_F1 + Function - 1);
    for (const auto& [Name, VirtualCode] : Named)
        if (Name == Code)
            return VirtualCode;
    return 0;
}

TShiftState ShiftState(unsigned Modifiers)
{
    TShiftState Shift = 0;
    if (Modifiers & WebShift)
        Shift |= ssShift;
    if (Modifiers & WebAlt)
        Shift |= ssAlt;
    if (Modifiers & WebControl)
        Shift |= ssCtrl;
    return Shift;
}

} // namespace webbackend
