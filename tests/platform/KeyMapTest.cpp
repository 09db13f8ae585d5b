/*
 * Checks how an SDL key press becomes what the toolkit works with: a Windows key code, a shift
 * state and a window. Two tables test desktop::VirtualKey and sdlbackend::ShiftState alone. The
 * last test passes a whole SDL_Event through sdlbackend::Translate and expects both kinds of
 * result in one toolkit event.
 */
#include <gtest/gtest.h>

#include "KeyMap.h"
#include "SdlBackend.h"

namespace {

struct KeyCase
{
    SDL_Keycode Sdl;
    WORD Windows;
};

TEST(KeyMap, SdlKeysBecomeWindowsVirtualKeys)
{
    // Several SDL keys may share a code: Return and keypad Enter both give VK_RETURN. Letters give
    // the upper-case character, though SDLK_a is lower case. Zero means that Windows has no code
    // for the key.
    const KeyCase Cases[] = {
        {SDLK_ESCAPE, 27},        {SDLK_a, 'A'},           {SDLK_z, 'Z'},         {SDLK_0, '0'},
        {SDLK_9, '9'},            {SDLK_F1, 0x70},         {SDLK_F12, 0x7B},      {SDLK_F13, 0x7C},
        {SDLK_LEFT, VK_LEFT},     {SDLK_UP, VK_UP},        {SDLK_RIGHT, VK_RIGHT}, {SDLK_DOWN, VK_DOWN},
        {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_SPACE, VK_SPACE}, {SDLK_TAB, VK_TAB},
        {SDLK_BACKSPACE, VK_BACK}, {SDLK_DELETE, VK_DELETE}, {SDLK_HOME, VK_HOME},  {SDLK_PAGEDOWN, VK_NEXT},
        {SDLK_LSHIFT, VK_SHIFT},  {SDLK_RCTRL, VK_CONTROL}, {SDLK_LALT, VK_MENU},  {SDLK_KP_0, VK_NUMPAD0},
        {SDLK_KP_9, VK_NUMPAD0 + 9}, {SDLK_UNKNOWN, 0},    {SDLK_AUDIOPLAY, 0},
    };
    for (const KeyCase& Case : Cases)
        EXPECT_EQ(desktop::VirtualKey(Case.Sdl), Case.Windows) << SDL_GetKeyName(Case.Sdl);
}

TEST(KeyMap, ModifiersBecomeTheShiftState)
{
    // KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each hold the left and the right bit, yet must give one
    // flag apiece.
    const std::pair<Uint16, TShiftState> Cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LSHIFT, ssShift},
        {KMOD_RSHIFT, ssShift},
        {KMOD_LCTRL | KMOD_RALT, ssCtrl | ssAlt},
        {KMOD_NUM | KMOD_CAPS, 0}, // locks are no modifiers
        {KMOD_SHIFT | KMOD_CTRL | KMOD_ALT, ssShift | ssCtrl | ssAlt},
    };
    for (const auto& [Modifiers, Shift] : Cases)
        EXPECT_EQ(sdlbackend::ShiftState(Modifiers), Shift) << Modifiers;
}

TEST(KeyMap, KeyEventsReachTheToolkitWithTheirWindow)
{
    SDL_Event Pressed{};
    Pressed.type = SDL_KEYDOWN;
    Pressed.key.windowID = 7;
    Pressed.key.keysym.sym = SDLK_ESCAPE;
    Pressed.key.keysym.mod = KMOD_LSHIFT;
    const toolkit::Event Event = sdlbackend::Translate(Pressed);
    EXPECT_EQ(Event.Type, toolkit::Event::Kind::KeyDown);
    EXPECT_EQ(Event.Window, HWND(7u));
    EXPECT_EQ(Event.Key, VK_ESCAPE);
    EXPECT_EQ(Event.Shift, TShiftState(ssShift));

    // A key Windows has no code for is nothing to the toolkit.
    Pressed.key.keysym.sym = SDLK_AUDIOPLAY;
    EXPECT_EQ(sdlbackend::Translate(Pressed).Type, toolkit::Event::Kind::Other);
}

} // namespace
