// The rules a message box answers by, on every display: what the user does, step by
// step, whether the box is answered at the end, and how its button looks meanwhile.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "BoxInput.h"

namespace {

using desktop::BoxArea;
using desktop::BoxInput;
using desktop::ButtonLook;

// The point (120, 60) has to lie on this button and (10, 10) off it, so moving or resizing the
// button means checking both again.
const BoxArea Button{100, 50, 75, 23};
constexpr int OnX = 120, OnY = 60, OffX = 10, OffY = 10;
// Whether a key answers is told by the step's Answering flag, not by these numbers. Return and
// Letter must differ, or AnotherKeyLetGo would release the very key it pressed.
constexpr unsigned Return = 36, Escape = 9, Letter = 38;

enum class Act {
    Press,
    Release,
    MouseDown,
    MouseMove,
    MouseUp,
    RightDown,
    RightUp,
    Focus,
    Close
};

// Fields an act has no use for keep their defaults, so a bare {Act::Focus} is a whole step.
struct Step
{
    Act Does;
    unsigned Key = 0;       // Press, Release
    bool Answering = false; // Press
    int X = 0, Y = 0;       // the mouse's
};

// Keys answer unless told otherwise, so a case that presses a letter has to pass false.
Step Press(unsigned Key, bool Answering = true)
{
    return {Act::Press, Key, Answering};
}
Step Release(unsigned Key)
{
    return {Act::Release, Key};
}
Step Mouse(Act Does, int X, int Y)
{
    return {Does, 0, false, X, Y};
}

struct Case
{
    const char* Name;
    std::vector<Step> Steps;
    bool Answered;
    ButtonLook Last; // the look shown last, where it is not answered
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Case's namespace; a
// failure then prints the case's name.
void PrintTo(const Case& Shown, std::ostream* Out)
{
    *Out << Shown.Name;
}

class BoxInputTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(BoxInputTest, AnswersByItsRules)
{
    BoxInput User(Button);
    ButtonLook Shown;
    // An empty ToShow leaves Shown as it was, so Shown holds the last look handed out, however
    // many steps ago.
    const auto Look = [&] {
        if (const std::optional<ButtonLook> Next = User.ToShow())
            Shown = *Next;
    };
    // Taken before the first step too, so that a case whose steps change nothing is still compared
    // with the opening look.
    Look();
    for (const Step& Taken : GetParam().Steps) {
        switch (Taken.Does) {
        case Act::Press:
            User.KeyPressed(Taken.Key, Taken.Answering);
            break;
        case Act::Release:
            User.KeyReleased(Taken.Key);
            break;
        // Both mouse buttons go the same way; only the flag, true for MouseDown, tells them apart.
        case Act::MouseDown:
        case Act::RightDown:
            User.ButtonPressed(Taken.Does == Act::MouseDown, Taken.X, Taken.Y);
            break;
        case Act::MouseMove:
            User.PointerMoved(Taken.X, Taken.Y);
            break;
        case Act::MouseUp:
        case Act::RightUp:
            User.ButtonReleased(Taken.Does == Act::MouseUp, Taken.X, Taken.Y);
            break;
        case Act::Focus:
            User.Focused(true);
            break;
        case Act::Close:
            User.Closed();
            break;
        }
        Look();
    }
    EXPECT_EQ(User.Answered(), GetParam().Answered);
    // Once the box is answered its look no longer matters, so those cases leave Last empty.
    if (!GetParam().Answered) {
        EXPECT_EQ(Shown.Focused, GetParam().Last.Focused);
        EXPECT_EQ(Shown.Pressed, GetParam().Last.Pressed);
    }
}

// The last braces give Focused, then Pressed. In ALetterAfterReturn the letter's press calls off
// the held Return: its release answers nothing and the button ends up not pressed, {}. In
// AnotherKeyLetGo a mere release of the letter leaves Return held, hence {false, true}.
const Case Cases[] = {
    {"ReturnPressedAndReleased", {Press(Return), Release(Return)}, true, {}},
    {"EscapeHeld", {{Act::Focus}, Press(Escape)}, false, {true, true}},
    {"ReleasedWithoutAPressHere", {Release(Return)}, false, {}},
    {"AnotherKeyLetGo", {Press(Return), Release(Letter)}, false, {false, true}},
    {"ALetter", {Press(Letter, false), Release(Letter)}, false, {}},
    {"ALetterAfterReturn", {Press(Return), Press(Letter, false), Release(Return)}, false, {}},
    {"ClickedOnTheButton", {Mouse(Act::MouseDown, OnX, OnY), Mouse(Act::MouseUp, OnX, OnY)}, true, {}},
    {"HeldOnTheButton", {Mouse(Act::MouseDown, OnX, OnY)}, false, {false, true}},
    {"HeldAndMovedOff", {Mouse(Act::MouseDown, OnX, OnY), Mouse(Act::MouseMove, OffX, OffY)}, false, {}},
    {"MovedOffAndLetGo",
     {Mouse(Act::MouseDown, OnX, OnY), Mouse(Act::MouseMove, OffX, OffY), Mouse(Act::MouseUp, OffX, OffY)},
     false,
     {}},
    {"MovedOffAndBack",
     {Mouse(Act::MouseDown, OnX, OnY), Mouse(Act::MouseMove, OffX, OffY), Mouse(Act::MouseMove, OnX, OnY),
      Mouse(Act::MouseUp, OnX, OnY)},
     true,
     {}},
    {"PressedOffLetGoOn", {Mouse(Act::MouseDown, OffX, OffY), Mouse(Act::MouseUp, OnX, OnY)}, false, {}},
    {"RightButton", {Mouse(Act::RightDown, OnX, OnY), Mouse(Act::RightUp, OnX, OnY)}, false, {}},
    {"Closed", {{Act::Close}}, true, {}},
};

// The name ends the test's full name, as in Steps/BoxInputTest.AnswersByItsRules/Closed, so each
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Steps, BoxInputTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& Info) { return std::string(Info.param.Name); });

} // namespace
