// The program on a Wayland desktop (WaylandProgramTest.h): its window, its caption,
// what the compositor asks of it, and its end.
#include "WaylandProgramTest.h"

#include <signal.h>

#include <ostream>

namespace {

using namespace std::chrono_literals;
using namespace e2e;
using testsupport::Rect;

struct Ending
{
    const char* Name;
    int Signal; // 0: Escape
};

void PrintTo(const Ending& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WaylandTest : public WaylandProgramTest, public ::testing::WithParamInterface<Ending>
{
};

TEST_P(WaylandTest, TheWindowComesUpAtItsSizeAndEndsCleanly)
{
    const Ending& Case = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start({}));
    const Rect Area = ProgramArea();
    ASSERT_FALSE(HasFailure());
    ExpectTheSchoolSwimsIn(Area);
    EXPECT_TRUE(CaptionShowsTheRateChanging()) << "see " << ProtocolPath();
    // Weston takes keys from its window on the Xvfb, which has them while the pointer
    // is over it (the server's focus follows the pointer), as it is from the start;
    // giving it the focus outright makes weston drop the keyboard focus of its own.
    if (Case.Signal == 0)
        testsupport::RunCommand({"xdotool", "key", "Escape"}, Server->Display());
    else
        Program->Signal(Case.Signal);
    EXPECT_EQ(Ended(Case.Name), std::optional(0)) << Stderr();
}

// Weston resizes a window dragged by a corner with the right button while Super is
// held, telling the program its new size; the school then fills the new size.
TEST_F(WaylandTest, ANewSizeFromTheCompositorIsFilled)
{
    ASSERT_NO_FATAL_FAILURE(Start({}));
    const Rect Area = ProgramArea();
    ASSERT_FALSE(HasFailure());
    Rect Larger;
    const bool Resized = DragWithSuper(
        "3", [&] { return Point(Area.X + Area.Width - 10, Area.Y + Area.Height - 10); },
        {{Area.X + Area.Width + 200, Area.Y + Area.Height + 150}},
        [&](std::chrono::milliseconds Bound) {
            return testsupport::WaitUntil(
                [&] {
                    Larger = testsupport::Bounds(X->Capture(X->RootRect()), [](std::uint32_t P) { return P == Cyan; });
                    return Larger.Width > Area.Width + 100 && Larger.Height > Area.Height + 100;
                },
                Bound);
        });
    // Weston draws the pointer over the window.
    testsupport::RunCommand({"xdotool", "mousemove", "1", "1"}, Server->Display());
    ASSERT_TRUE(Resized) << "the window stayed " << Larger.Width << " x " << Larger.Height << "; stderr:\n" << Stderr();
    ExpectTheSchoolSwimsIn(Larger);
    Program->Signal(SIGTERM);
    EXPECT_EQ(Ended("SIGTERM"), std::optional(0)) << Stderr();
}

// Weston cannot minimise a window that draws no title bar, and the program's draws
// none; a user puts it out of sight by turning to another workspace. A Wayland client
// is not told that it is out of sight, so the program draws on, its rate in its
// caption changing, and once the user turns back the school is there, swimming.
TEST_F(WaylandTest, OutOfSightTheProgramDrawsOnAndComesBackSwimming)
{
    ASSERT_NO_FATAL_FAILURE(Start({}));
    ProgramArea();
    ASSERT_FALSE(HasFailure());
    const auto CyanShown = [&] { return CountColours(X->Capture(X->RootRect())).Cyan; };
    testsupport::RunCommand({"xdotool", "key", "super+Down"}, Server->Display());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return CyanShown() == 0; }, 20s))
        << "the window is still on the screen; stderr:\n" << Stderr();
    EXPECT_TRUE(CaptionShowsTheRateChanging()) << "see " << ProtocolPath();
    EXPECT_EQ(CyanShown(), 0) << "the window came back on its own";
    testsupport::RunCommand({"xdotool", "key", "super+Up"}, Server->Display());
    const Rect Back = ProgramArea();
    ASSERT_FALSE(HasFailure());
    ExpectTheSchoolSwimsIn(Back);
    testsupport::RunCommand({"xdotool", "key", "Escape"}, Server->Display());
    EXPECT_EQ(Ended("the end"), std::optional(0)) << Stderr();
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandTest,
                         ::testing::Values(Ending{"Escape", 0}, Ending{"SigtermWhileDrawing", SIGTERM}),
                         [](const ::testing::TestParamInfo<Ending>& Info) { return std::string(Info.param.Name); });

} // namespace
