#include "KeyMap.h"

#include <array>
#include <utility>

namespace desktop {

namespace {

// Keys whose codes are not runs of letters, digits or function keys.
constexpr std::array<std::pair<SDL_Keycode, WORD>, 34> Named{{
    {SDLK_BACKSPACE, VK_BACK},     {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},      {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},      {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},       {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},            {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},          {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},        {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},      {SDLK_DELETE, VK_DELETE},
    {SDLK_PAUSE, VK_PAUSE},        {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},  {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},   {SDLK_KP_0, VK_NUMPAD0},
    // Windows keyboard messages name the generic Shift, Ctrl and Alt keys; the
    // left/right codes are for asking the keyboard's state, not for messages.
    {SDLK_LSHIFT, VK_SHIFT},       {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},      {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},          {SDLK_RALT, VK_MENU},
    {SDLK_APPLICATION, VK_APPS},   {SDLK_PRINTSCREEN, VK_SNAPSHOT},
}};

} // namespace

WORD VirtualKey(SDL_Keycode Key)
{
    if (Key >= SDLK_a && Key <= SDLK_z)
        return static_cast<WORD>('A' + (Key - SDLK_a));
    if (Key >= SDLK_0 && Key <= SDLK_9)
        return static_cast<WORD>('0' + (Key - SDLK_0));
    if (Key >= SDLK_F1 && Key <= SDLK_F12)
        return static_cast<WORD>(VK_F1 + (Key - SDLK_F1));
    if (Key >= SDLK_F13 && Key <= SDLK_F24)
        return static_cast<WORD>(VK_F1 + 12 + (Key - SDLK_F13));
    if (Key >= SDLK_KP_1 && Key <= SDLK_KP_9)
        return static_cast<WORD>(VK_NUMPAD0 + 1 + (Key - SDLK_KP_1));
    for (const auto& [SdlKey, Code] : Named)
        if (SdlKey == Key)
            return Code;
    return 0;
}

} // namespace desktop
