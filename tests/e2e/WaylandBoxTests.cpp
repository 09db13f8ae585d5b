// The program's message boxes on a Wayland desktop without X: weston with its X11
// backend on a private Xvfb, pixman, no XWayland, the program given no X display. The
// boxes are windows of the program's own that the platform draws; weston places them
// where it likes and draws no frame round them, so a box is found on the screen by its
// picture, the one the platform draws for its text. Captions, and what weston sends the
// program, are read from weston's debug stream of the protocol.
#include "WaylandProgramTest.h"

#include <BoxPicture.h>

#include <signal.h>

#include <algorithm>
#include <optional>
#include <ostream>

namespace {

using namespace std::chrono_literals;
using namespace e2e;
using testsupport::Image;
using testsupport::Rect;

bool Inside(const Rect& Area, int X, int Y)
{
    return X >= Area.X && X < Area.X + Area.Width && Y >= Area.Y && Y < Area.Y + Area.Height;
}

std::string Text(int Number)
{
    return std::to_string(Number);
}

class WaylandBoxTest : public WaylandProgramTest
{
protected:
    void SetUp() override
    {
        std::string Reason;
        Font = desktop::BoxFont::Find(Reason);
        ASSERT_TRUE(Font) << Reason;
    }

    // Whether Area of Screen shows the box saying Says, in the font the system gives
    // it: but for its button, whose look follows where the keyboard and the mouse are,
    // or with Focused, the button too, with the keyboard in the box.
    bool ShowsBox(const Image& Screen, const Rect& Area, const std::string& Says, bool Error, bool Focused) const
    {
        const desktop::BoxPicture Picture(*Font, Says, Error);
        const desktop::BoxPixels Drawn = Picture.Draw(desktop::ButtonLook{Focused, false});
        if (Area.X < 0 || Area.Y < 0 || Area.X + Drawn.Width > Screen.Width || Area.Y + Drawn.Height > Screen.Height)
            return false;
        for (int Y = 0; Y < Drawn.Height; ++Y)
            for (int Column = 0; Column < Drawn.Width; ++Column)
                if ((Focused || !Picture.Button().Contains(Column, Y)) &&
                    Screen.At(Area.X + Column, Area.Y + Y) != Drawn.At(Column, Y))
                    return false;
        return true;
    }

    // Where the screen shows the box saying Says (at At, where given) within Bound, the
    // last screen seen in Screen. With Focused, only once it shows that the keyboard is
    // in it too.
    std::optional<Rect> FindBox(const std::string& Says, bool Error, bool Focused, std::optional<Rect> At,
                                std::chrono::milliseconds Bound, Image& Screen)
    {
        const desktop::BoxPicture Picture(*Font, Says, Error);
        const desktop::BoxPixels Drawn = Picture.Draw(desktop::ButtonLook{Focused, false});
        // Weston draws the pointer over whatever is under it: it goes to the corner.
        testsupport::RunCommand({"xdotool", "mousemove", "1023", "767"}, Server->Display());
        std::optional<Rect> Found;
        testsupport::WaitUntil(
            [&] {
                Screen = X->Capture(X->RootRect());
                for (int Y = 0; Y + Drawn.Height <= Screen.Height && !Found; ++Y)
                    for (int Left = 0; Left + Drawn.Width <= Screen.Width && !Found; ++Left) {
                        const Rect Area{Left, Y, Drawn.Width, Drawn.Height};
                        if ((!At || (At->X == Left && At->Y == Y)) && Screen.At(Left, Y) == Drawn.At(0, 0) &&
                            ShowsBox(Screen, Area, Says, Error, Focused))
                            Found = Area;
                    }
                return Found.has_value();
            },
            Bound);
        return Found;
    }

    // The box captioned Caption and saying Says, once the screen shows it (at At, where
    // given): where it is. With Focused, once it shows that the keyboard is in it too.
    Rect WaitForBox(const std::string& Caption, const std::string& Says, bool Error = false, bool Focused = false,
                    std::optional<Rect> At = std::nullopt)
    {
        EXPECT_TRUE(Titled(Caption)) << "no window captioned \"" << Caption << "\"; see " << ProtocolPath()
                                     << "; stderr:\n"
                                     << Stderr();
        Image Screen;
        const std::optional<Rect> Found = FindBox(Says, Error, Focused, At, 20s, Screen);
        const std::filesystem::path Saved = Folder / (Caption + ".png");
        testsupport::SavePng(Screen, Saved.string());
        EXPECT_TRUE(Found) << "no box saying \"" << Says << "\" on the screen" << (At ? " where it was taken" : "")
                           << "; see " << Saved << "; stderr:\n"
                           << Stderr();
        return Found.value_or(Rect{});
    }

    // The toolkit's box for the first picture the school needs that is not there: with
    // Fish1.bmp alone, one of the other three, whichever kind the draws come to first.
    // Where it is, and what it says.
    std::pair<Rect, std::string> WaitForMissingPictureBox()
    {
        EXPECT_TRUE(Titled("fishtank")) << "no box; see " << ProtocolPath() << "; stderr:\n" << Stderr();
        Image Screen;
        std::optional<Rect> Found;
        std::string Says;
        testsupport::WaitUntil(
            [&] {
                for (const char* Name : {"Fish2.bmp", "Fish3.bmp", "Fish4.bmp"}) {
                    Says = std::string("Cannot open file ") + Name;
                    if ((Found = FindBox(Says, true, false, std::nullopt, 0s, Screen)))
                        return true;
                }
                return false;
            },
            20s);
        const std::filesystem::path Saved = Folder / "fishtank.png";
        testsupport::SavePng(Screen, Saved.string());
        EXPECT_TRUE(Found) << "no box for a missing picture on the screen; see " << Saved << "; stderr:\n" << Stderr();
        return {Found.value_or(Rect{}), Says};
    }

    // Waits until the box saying Says has gone from Box.
    void ExpectGone(const Rect& Box, const std::string& Says, bool Error)
    {
        EXPECT_TRUE(
            testsupport::WaitUntil([&] { return !ShowsBox(X->Capture(X->RootRect()), Box, Says, Error, false); }, 20s))
            << "the box stays on the screen";
    }

    // Answers the box at Box with Return, which it takes once the keyboard is in it.
    void AnswerWithReturn(const Rect& Box, const std::string& Says)
    {
        testsupport::RunCommand({"xdotool", "key", "Return"}, Server->Display());
        ExpectGone(Box, Says, false);
    }

    // Presses and lets go of the mouse's first button at X, Y of the screen.
    void Click(int Left, int Top)
    {
        testsupport::RunCommand({"xdotool", "mousemove", Text(Left), Text(Top), "click", "1"}, Server->Display());
    }

    // Answers the box at Box with a click on its OK button, in its lower right corner.
    void AnswerWithClick(const Rect& Box, const std::string& Says, bool Error = false)
    {
        Click(Box.X + Box.Width - 45, Box.Y + Box.Height - 22);
        ExpectGone(Box, Says, Error);
    }

    // The main window, 308 x 327 of cyan and fish, with the box at Box (if any) perhaps
    // over a whole side of it, which hides that much of it.
    Rect Owner(const Rect& Box)
    {
        Rect Area;
        const bool Seen = testsupport::WaitUntil(
            [&] {
                Image Screen = X->Capture(X->RootRect());
                for (int Y = 0; Y < Screen.Height; ++Y)
                    for (int Left = 0; Left < Screen.Width; ++Left)
                        if (Inside(Box, Left, Y))
                            Screen.Pixels[size_t(Y) * size_t(Screen.Width) + size_t(Left)] = 0;
                Area = testsupport::Bounds(Screen, [](std::uint32_t P) { return P == Cyan; });
                const bool Hidden = Box.Width > 0 && Area.Width > 0;
                if (Hidden && Area.Width < 308 && Box.X <= Area.X)
                    Area.X += Area.Width - 308;
                if (Hidden && Area.Height < 327 && Box.Y <= Area.Y)
                    Area.Y += Area.Height - 327;
                if (Hidden && Area.Width <= 308 && Area.Height <= 327) {
                    Area.Width = 308;
                    Area.Height = 327;
                }
                return Area.Width == 308 && Area.Height == 327;
            },
            20s);
        EXPECT_TRUE(Seen) << "no main window of 308 x 327; the cyan covered " << Area.Width << " x " << Area.Height
                          << "; stderr:\n"
                          << Stderr();
        return Area;
    }

    std::unique_ptr<desktop::BoxFont> Font;
};

const std::string NoRuntime = "An undetermined error occurred inside the Direct3D subsystem.";
const std::string DeviceLost =
    "The device is lost and cannot be restored at the current time, so rendering is not possible.";
const Launch LostAfterFrames{.Library = Runtime::Faulty, .Faults = "Present=5:D3DERR_DEVICELOST"};
const Launch FirstPictureAlone{.Pictures = std::vector<std::string>{"Fish1.bmp"}};

// Each step of the start reports its failure in a box of its own, one after the other,
// and each box says what failed.
TEST_F(WaylandBoxTest, WithoutTheRuntimeEachStepIsReportedInOrder)
{
    ASSERT_NO_FATAL_FAILURE(Start({.Library = Runtime::Missing}));
    const std::vector<std::string> Steps = {"InitD3D", "InitVB", "Render"};
    for (const std::string& Caption : Steps) {
        const Rect Box = WaitForBox(Caption, NoRuntime, false, true);
        ASSERT_FALSE(HasFailure());
        AnswerWithReturn(Box, NoRuntime);
    }
    std::vector<std::string> Boxes = Titles();
    Boxes.erase(std::remove(Boxes.begin(), Boxes.end(), "frmD3D"), Boxes.end());
    EXPECT_EQ(Boxes, Steps);
    Program->Signal(SIGTERM);
    EXPECT_EQ(Ended("SIGTERM"), std::optional(0));
}

// A window whose every frame fails still appears, in its background: the failure is
// reported, and once the box is answered the window shows the button face all over,
// and nothing more is drawn.
TEST_F(WaylandBoxTest, AWindowWhoseFramesAllFailShowsItsBackground)
{
    ASSERT_NO_FATAL_FAILURE(Start({.Library = Runtime::Faulty, .Faults = "Present=1+:D3DERR_DEVICELOST"}));
    const Rect Box = WaitForBox("Render", DeviceLost, false, true);
    ASSERT_FALSE(HasFailure());
    AnswerWithReturn(Box, DeviceLost);
    ProgramArea(ButtonFace);
    ASSERT_FALSE(HasFailure());
    Program->Signal(SIGTERM);
    EXPECT_EQ(Ended("SIGTERM"), std::optional(0));
}

// Without a font the platform draws no box: SDL's would come instead, and there being
// no zenity here, each report goes to standard error, after a line that says why, and
// the program runs on.
TEST_F(WaylandBoxTest, WithoutAFontEachReportGoesToStandardError)
{
    ASSERT_NO_FATAL_FAILURE(Start({.Library = Runtime::Missing, .Fonts = false}));
    const std::vector<std::string> Reports = {"InitD3D: " + NoRuntime, "InitVB: " + NoRuntime, "Render: " + NoRuntime};
    const bool Reported = testsupport::WaitUntil(
        [&] {
            const std::string Written = Stderr();
            size_t At = 0;
            for (const std::string& Report : Reports)
                if (At = Written.find(Report, At); At == std::string::npos)
                    return false;
            return true;
        },
        20s);
    ASSERT_TRUE(Reported) << Stderr();
    EXPECT_NE(Stderr().find("no font for a message box"), std::string::npos) << Stderr();
    ASSERT_TRUE(Program->Running()) << Stderr();
    Program->Signal(SIGTERM);
    EXPECT_EQ(Ended("SIGTERM"), std::optional(0));
}

// A picture that is not there is reported in the toolkit's box, with the error symbol,
// after which the program runs with the fish made before it, and Escape ends it.
TEST_F(WaylandBoxTest, AMissingPictureIsReportedInTheToolkitsBox)
{
    ASSERT_NO_FATAL_FAILURE(Start(FirstPictureAlone));
    const auto [Box, Says] = WaitForMissingPictureBox();
    ASSERT_FALSE(HasFailure());
    AnswerWithClick(Box, Says, true);
    // Running, it shows its window and draws: the caption shows the rate.
    Owner({});
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            const std::vector<std::string> Seen = Titles();
            return std::any_of(Seen.begin(), Seen.end(), IsRateCaption);
        },
        20s))
        << "no rate in the caption; see " << ProtocolPath();
    testsupport::RunCommand({"xdotool", "key", "Escape"}, Server->Display());
    EXPECT_EQ(Ended("Escape"), std::optional(0));
}

// A box open when the session ends closes unanswered; its report goes to standard
// error, once, and the program ends in its normal order: with 0, or after Ctrl+C by
// SIGINT.
struct OpenBox
{
    const char* Name;
    Launch Start;
    std::string Caption; // "fishtank": the box for a missing picture
    std::string Says;
    bool Error;
    int Signal;
};

void PrintTo(const OpenBox& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WaylandBoxEndTest : public WaylandBoxTest, public ::testing::WithParamInterface<OpenBox>
{
};

TEST_P(WaylandBoxEndTest, ASignalClosesTheBoxAndKeepsItsReport)
{
    const OpenBox& Case = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(Case.Start));
    const std::string Says = Case.Caption == "fishtank" ? WaitForMissingPictureBox().second
                                                       : (WaitForBox(Case.Caption, Case.Says, Case.Error), Case.Says);
    ASSERT_FALSE(HasFailure());
    Program->Signal(Case.Signal);
    EXPECT_EQ(Ended("the signal"), std::optional(Case.Signal == SIGINT ? 128 + SIGINT : 0));
    const std::string Written = Stderr();
    const std::string Reported = Case.Caption + ": " + Says;
    const size_t First = Written.find(Reported);
    EXPECT_NE(First, std::string::npos) << Written;
    EXPECT_EQ(Written.find(Reported, First + 1), std::string::npos) << "reported twice:\n" << Written;
}

INSTANTIATE_TEST_SUITE_P(
    EverySignal, WaylandBoxEndTest,
    ::testing::Values(
        OpenBox{"RenderSIGTERM", LostAfterFrames, "Render", DeviceLost, false, SIGTERM},
        OpenBox{"RenderSIGINT", LostAfterFrames, "Render", DeviceLost, false, SIGINT},
        OpenBox{"StartUpSIGTERM", FirstPictureAlone, "fishtank", "", true, SIGTERM}),
    [](const ::testing::TestParamInfo<OpenBox>& Info) { return std::string(Info.param.Name); });

// The box dragged across its owner leaves no trace there: the owner shows its last
// frame exactly, wherever the box does not stand. Weston moves a window dragged with
// the first button while Super is held.
TEST_F(WaylandBoxTest, ABoxDraggedAcrossItsOwnerLeavesNoTrace)
{
    ASSERT_NO_FATAL_FAILURE(Start(LostAfterFrames));
    const Rect Box = WaitForBox("Render", DeviceLost);
    ASSERT_FALSE(HasFailure());
    const Rect Area = Owner(Box);
    ASSERT_FALSE(HasFailure());
    // The owner's picture with the places of the box, before and after, blanked out.
    Rect Moved = Box;
    const auto OwnerPart = [&](Image Picture) {
        for (int Y = 0; Y < Picture.Height; ++Y)
            for (int Left = 0; Left < Picture.Width; ++Left)
                if (Inside(Box, Area.X + Left, Area.Y + Y) || Inside(Moved, Area.X + Left, Area.Y + Y))
                    Picture.Pixels[size_t(Y) * size_t(Picture.Width) + size_t(Left)] = 0;
        return Picture.Pixels;
    };
    const Image Before = X->Capture(Area);

    // Grabbed by its panel, left of its text, the box goes from the left of the owner
    // across it to its right, a quarter of the owner at a time, staying on the screen.
    const Rect Screen = X->RootRect();
    const auto Across = [&](int Left) { return std::clamp(Left, 0, Screen.Width - Box.Width); };
    const int Top = std::clamp(Area.Y + Area.Height / 2 - Box.Height / 2, 0, Screen.Height - Box.Height);
    std::vector<Point> Path;
    for (int Left = Area.X - Box.Width; Left < Area.X + Area.Width + Area.Width / 4; Left += Area.Width / 4) {
        Moved = {Across(std::min(Left, Area.X + Area.Width)), Top, Box.Width, Box.Height};
        Path.emplace_back(Moved.X + 8, Moved.Y + 8);
    }
    Image Seen;
    DragWithSuper(
        "1",
        [&] {
            const Rect At = FindBox(DeviceLost, false, false, std::nullopt, 20s, Seen).value_or(Box);
            return Point(At.X + 8, At.Y + 8);
        },
        Path, [&](std::chrono::milliseconds Bound) { return FindBox(DeviceLost, false, false, Moved, Bound, Seen).has_value(); });
    WaitForBox("Render", DeviceLost, false, false, Moved);
    ProgramTest::ShotWhen(Area, "after", [&](const Image& Picture) { return OwnerPart(Picture) == OwnerPart(Before); });

    Program->Signal(SIGTERM);
    EXPECT_EQ(Ended("SIGTERM"), std::optional(0));
}

// While the box is open its owner takes no input: a click on it, and Escape typed after
// it, reach the program, which drops what is the owner's. Weston, told that the box is
// the owner's child, keeps the keyboard in the box, as Windows does when the owner of a
// box is clicked: the Escape may then answer the box. Answered, the box goes, the
// program runs on, and Escape ends it with 0.
TEST_F(WaylandBoxTest, TheOwnerTakesNoInputWhileTheBoxIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(Start(LostAfterFrames));
    const Rect Box = WaitForBox("Render", DeviceLost);
    ASSERT_FALSE(HasFailure());
    const Rect Area = Owner(Box);
    ASSERT_FALSE(HasFailure());
    // A corner of the owner the box leaves free.
    std::pair<int, int> Free{-1, -1};
    for (const auto& [Left, Top] : {std::pair(Area.X + 5, Area.Y + 5), std::pair(Area.X + Area.Width - 5, Area.Y + 5),
                                    std::pair(Area.X + 5, Area.Y + Area.Height - 5),
                                    std::pair(Area.X + Area.Width - 5, Area.Y + Area.Height - 5)})
        if (Free.first < 0 && !Inside(Box, Left, Top))
            Free = {Left, Top};
    const auto Sent = [&](const char* Event) { return ProtocolLines(Event).size(); };

    const size_t ClicksBefore = Sent(".button(");
    Click(Free.first, Free.second);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Sent(".button(") >= ClicksBefore + 2; }, 20s))
        << "the click never reached the program; see " << ProtocolPath();
    const size_t KeysBefore = Sent(".key(");
    testsupport::RunCommand({"xdotool", "key", "Escape"}, Server->Display());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Sent(".key(") >= KeysBefore + 2; }, 20s))
        << "Escape never reached the program; see " << ProtocolPath();

    // Unless the Escape has answered it, the box is answered by its button.
    AnswerWithClick(Box, DeviceLost);
    // The owner, which has the keyboard again once the box has gone, takes Escape.
    const auto OwnerHasTheKeyboard = [&] {
        const std::vector<std::string> Lines = ProtocolLines("");
        const auto Hidden = std::find_if(Lines.rbegin(), Lines.rend(), [](const std::string& Line) {
            return Line.find(".attach(nil") != std::string::npos;
        });
        return std::any_of(Lines.rbegin(), Hidden, [](const std::string& Line) {
            return Line.find("wl_keyboard@") != std::string::npos && Line.find(".enter(") != std::string::npos;
        });
    };
    Click(Free.first, Free.second);
    ASSERT_TRUE(testsupport::WaitUntil(OwnerHasTheKeyboard, 20s))
        << "the owner never got the keyboard back; see " << ProtocolPath();
    ASSERT_TRUE(Program->Running()) << "the program ended while its box was open; stderr:\n" << Stderr();
    testsupport::RunCommand({"xdotool", "key", "Escape"}, Server->Display());
    EXPECT_EQ(Ended("Escape"), std::optional(0));
}

} // namespace
