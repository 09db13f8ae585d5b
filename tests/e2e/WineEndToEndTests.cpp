// The Windows build under Wine, on the real Direct3D 8 of Wine, in real windows on a
// private X server with openbox: what a user of fishtank.exe sees. Wine draws the
// window frame itself, as Windows does, and presents each frame into a window of its
// own over the client area.
#include "WineProgramTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;
using testsupport::Image;
using testsupport::Process;
using testsupport::Rect;

const fs::path WindowsBuild = FISHTANK_WINDOWS_BUILD;
constexpr char UndeterminedError[] = "An undetermined error occurred inside the Direct3D subsystem.";

struct LaunchOptions
{
    std::string Program = "fishtank.exe";
    std::vector<std::string> Pictures = AllFish;
    bool Direct3D = true;
};

// What box_text.exe tells of a box.
struct BoxReport
{
    std::string Text;
    std::string Owner;
};

class WineEndToEndTest : public WineProgramTest
{
protected:
    void Launch(const LaunchOptions& Options)
    {
        ASSERT_NO_FATAL_FAILURE(PrepareWine());
        ASSERT_NO_FATAL_FAILURE(PrepareDesktop("1024x768x24", true, Options.Pictures));
        Process::Options Run;
        Run.Argv = {FISHTANK_WINE_RUN, (WindowsBuild / Options.Program).string()};
        Run.WorkingDirectory = WorkFolder().string();
        Run.Env = {{"DISPLAY", Server->Display()}, {"WINEPREFIX", Prefix().string()}};
        if (!Options.Direct3D)
            Run.Env["WINEDLLOVERRIDES"] = "d3d8=";
        Run.Unset = {"LC_ALL", "LC_NUMERIC", "LANG"};
        Run.StderrPath = StderrPath().string();
        Program = std::make_unique<Process>(Run);
    }

    // Asks inside the program's own prefix what the box captioned Caption says.
    BoxReport Box(const std::string& Caption)
    {
        // Starting a program in a prefix under Wine is slow on a busy machine; the bound
        // is for a box that never comes.
        const testsupport::CommandResult Result = RunInPrefix({(WindowsBuild / "box_text.exe").string(), Caption}, 60s);
        EXPECT_EQ(Result.ExitCode, 0) << "box_text.exe " << Caption << " (-1: no answer within its bound) said:\n"
                                      << Result.Output;
        std::map<std::string, std::string> Said = Fields(Result.Output);
        return {Said["text"], Said["owner"]};
    }

    // Checks the box's text and owner, then dismisses it.
    void ExpectBox(const std::string& Caption, const std::string& Text, const std::string& Owner)
    {
        ASSERT_TRUE(X->WaitForWindowNamed(Caption, 20s)) << "no \"" << Caption << "\" box";
        const BoxReport Report = Box(Caption);
        EXPECT_EQ(Report.Text, Text) << Caption;
        EXPECT_EQ(Report.Owner, Owner) << Caption;
        DismissBox(Caption);
    }
};

// The images of fishtank.ico, by their size: as fishgen draws them, each a 32-bit
// bitmap after its 40-byte header, rows bottom-up, pixels blue, green, red and alpha,
// which read as one little-endian number are 0xAARRGGBB.
std::map<int, Image> IconImages(const fs::path& File)
{
    std::ifstream In(File, std::ios::binary);
    const std::vector<unsigned char> Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    const auto Number = [&](size_t At, size_t Size) {
        std::uint32_t Value = 0;
        for (size_t I = Size; I-- > 0;)
            Value = Value << 8 | Bytes.at(At + I);
        return Value;
    };
    std::map<int, Image> Images;
    for (size_t Entry = 0; Entry < Number(4, 2); ++Entry) {
        const size_t Directory = 6 + 16 * Entry;
        const int Side = Bytes.at(Directory) ? Bytes.at(Directory) : 256;
        const size_t Pixels = Number(Directory + 12, 4) + 40;
        Image& Picture = Images[Side] = {Side, Side, {}};
        for (int Y = 0; Y < Side; ++Y)
            for (int X = 0; X < Side; ++X)
                Picture.Pixels.push_back(Number(Pixels + 4 * (size_t(Side - 1 - Y) * size_t(Side) + size_t(X)), 4));
    }
    return Images;
}

TEST_F(WineEndToEndTest, WindowOpensCentredAtItsOuterSizeWithItsIconAndShowsTheFrameRate)
{
    ASSERT_NO_FATAL_FAILURE(Launch({}));
    const unsigned long Window = RenderingMainWindow();
    ExpectProgramSizeCentred(X->OuterRect(Window));

    // The icon in the window's frame and the task list is the program's own, each size
    // Wine offers the desktop one of fishtank.ico's images, as the program carries them.
    const std::vector<Image> Offered = X->Icons(Window);
    const std::map<int, Image> Drawn = IconImages(WindowsBuild / "fishtank.ico");
    EXPECT_FALSE(Offered.empty()) << "the window offers no icon";
    for (const Image& Icon : Offered) {
        ASSERT_TRUE(Drawn.count(Icon.Width) && Icon.Height == Icon.Width)
            << Icon.Width << " x " << Icon.Height << " is not a size of fishtank.ico";
        EXPECT_EQ(Icon.Pixels, Drawn.at(Icon.Width).Pixels) << "the " << Icon.Width << " px icon";
    }

    EXPECT_TRUE(CaptionChangesFrom(Window, X->Name(Window)));
    EXPECT_TRUE(IsRateCaption(X->Name(Window))) << X->Name(Window);

    // Closed from the desktop (Alt+F4, as the system menu's Close), it ends as by Escape.
    ExpectCleanExit(Window, "alt+F4");
}

TEST_F(WineEndToEndTest, TheSchoolSwimsOverCyanWithoutItsKeyColours)
{
    ASSERT_NO_FATAL_FAILURE(Launch({}));
    const unsigned long Window = RenderingMainWindow();
    const Rect Client = ClientArea(Window);
    EXPECT_LT(Client.Width, 308);
    EXPECT_LT(Client.Height, 327);
    ExpectTheSchoolSwimsIn(Client);
    ExpectCleanExit(Window);
}

// With Fish1.bmp alone, the first fish of another kind cannot be made: the toolkit's
// error box comes up while the window is still hidden, owned by nothing and in the
// middle of the screen, and the program then runs on with the fish made before it.
TEST_F(WineEndToEndTest, AMissingPictureIsShownInTheToolkitsBoxAndTheProgramRunsOn)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Pictures = {"Fish1.bmp"}}));
    const std::optional<unsigned long> ErrorBox = X->WaitForWindowNamed("fishtank", 20s);
    ASSERT_TRUE(ErrorBox) << "no error box";
    const Rect Placed = X->OuterRect(*ErrorBox);
    EXPECT_LE(std::abs(Placed.X * 2 + Placed.Width - 1024), 2);
    EXPECT_LE(std::abs(Placed.Y * 2 + Placed.Height - 768), 2);
    const BoxReport Report = Box("fishtank");
    EXPECT_TRUE(std::regex_match(Report.Text, std::regex("Cannot open file Fish[234]\\.bmp"))) << Report.Text;
    EXPECT_EQ(Report.Owner, "none");
    DismissBox("fishtank");

    const unsigned long Window = RenderingMainWindow();
    ExpectNoBoxFor(500ms);
    const Image Picture = Shot(ClientArea(Window), "runs-on");
    const Colours Seen = CountColours(Picture);
    EXPECT_EQ(Seen.KeyColoured, 0u);
    EXPECT_GT(Seen.Cyan, Picture.Pixels.size() / 10);
    ExpectCleanExit(Window);
}

// Direct3D 8 switched off in Wine: LoadLibraryA finds no D3d8.dll.
TEST_F(WineEndToEndTest, WithoutDirect3DEachStepIsReportedInOrderWithItsText)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Direct3D = false}));
    ExpectBox("InitD3D", UndeterminedError, "frmD3D");
    ExpectBox("InitVB", UndeterminedError, "frmD3D");
    ExpectBox("Render", UndeterminedError, "frmD3D");
    ExpectNoBoxFor(500ms);

    // No frame was ever drawn: the caption is the window's own, the face the button face.
    const unsigned long Window = MainWindow();
    EXPECT_EQ(X->Name(Window), "frmD3D");
    const Rect Outer = X->OuterRect(Window);
    const Image Middle = Shot({Outer.X + Outer.Width / 2, Outer.Y + Outer.Height / 2, 1, 1}, "middle");
    EXPECT_EQ(Middle.At(0, 0), 0xD4D0C8u) << "not the button face";
    ExpectCleanExit(Window);
}

// A program whose main window owns the box "Render": fishtank.exe without Direct3D,
// once it has shown the boxes before, or a plain Win32 program that does only that, which
// tells what Wine and the window manager do on their own.
struct BoxOwner
{
    std::string Name;
    std::string Program;
    std::vector<std::string> BoxesBefore;
    std::string Caption;
};

// What the user does to the main window while its box is open.
enum class Input
{
    KeyAndCloseRequest,
    Click,
};

std::string NameOf(Input Sent)
{
    return Sent == Input::Click ? "Click" : "KeyAndCloseRequest";
}

void PrintTo(const BoxOwner& Owner, std::ostream* Out)
{
    *Out << Owner.Name;
}

void PrintTo(Input Sent, std::ostream* Out)
{
    *Out << NameOf(Sent);
}

class WineModalBoxTest : public WineEndToEndTest, public ::testing::WithParamInterface<std::tuple<BoxOwner, Input>>
{
};

// The box owns the main window and Wine disables the owner, as Windows does: a key, a
// close request or a click sent to the main window while "Render" is open does nothing.
// Once the box is gone the owner has the keyboard back, its window still there, and
// Escape typed then, wherever the desktop left the focus, ends the program.
TEST_P(WineModalBoxTest, WhileABoxIsOpenTheMainWindowTakesNoInput)
{
    const auto& [Owner, Sent] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Launch({.Program = Owner.Program, .Direct3D = false}));
    for (const std::string& Caption : Owner.BoxesBefore)
        DismissBox(Caption);
    const std::optional<unsigned long> Render = X->WaitForWindowNamed("Render", 20s);
    ASSERT_TRUE(Render) << "no \"Render\" box";
    const unsigned long Window = MainWindow();

    if (Sent == Input::Click) {
        // Near the bottom left corner: the box stands over the middle.
        const Rect Area = X->ClientRect(Window);
        testsupport::RunCommand({"xdotool", "mousemove", "--sync", "--window", std::to_string(Window), "10",
                                 std::to_string(Area.Height - 10), "click", "1"},
                                Server->Display());
    } else {
        // The close request first: the key may reach the box and end it, and a close
        // request arriving after that would rightly end the program.
        X->RequestClose(Window);
        Press(Window, "Escape");
    }
    // A window manager may hand a key meant for the owner to its box, which is then
    // answered by it, whether the test sees it still there or not.
    AnswerBox(*Render, "Render");

    EXPECT_TRUE(testsupport::WaitUntil([&] { return X->FocusedWindow() == Window; }, 10s))
        << "the focus is on " << X->FocusedWindow() << ", not on the main window " << Window;
    EXPECT_EQ(X->Name(Window), Owner.Caption);
    testsupport::RunCommand({"xdotool", "key", "--clearmodifiers", "Escape"}, Server->Display());
    const std::optional<int> Code = Program->Wait(20s);
    ASSERT_TRUE(Code) << "still running after Escape";
    EXPECT_EQ(*Code, 0) << Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    EveryInput, WineModalBoxTest,
    ::testing::Combine(::testing::Values(BoxOwner{"fishtank", "fishtank.exe", {"InitD3D", "InitVB"}, "frmD3D"},
                                         BoxOwner{"PlainWin32", "owned_box.exe", {}, "owner"}),
                       ::testing::Values(Input::KeyAndCloseRequest, Input::Click)),
    [](const ::testing::TestParamInfo<std::tuple<BoxOwner, Input>>& Info) {
        return std::get<0>(Info.param).Name + "_" + NameOf(std::get<1>(Info.param));
    });

TEST_F(WineEndToEndTest, MinimisingPausesAndRestoringResumes)
{
    ASSERT_NO_FATAL_FAILURE(Launch({}));
    const unsigned long Window = RenderingMainWindow();
    ExpectMinimiseFreezesAndRestoreResumes(Window);
    ExpectCleanExit(Window);
}

} // namespace
