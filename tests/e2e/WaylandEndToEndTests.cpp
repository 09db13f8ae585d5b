// The real program on a Wayland desktop without X: weston with its X11 backend in a
// window of a private Xvfb, which gives the compositor a seat, drawing with pixman and
// loading no XWayland; the program is given no X display at all. What a user sees is
// weston's output, read from the Xvfb: the desktop is black and weston puts no frame
// round a client's window, so the program's window is where the cyan is. Weston draws
// no caption either; the captions are read as weston hears them, which is what a
// taskbar would show, from its debug stream of the protocol.
#include "ProgramTest.h"

#include <Weston.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;
using testsupport::Image;
using testsupport::Process;
using testsupport::Rect;

// The captions of the set_title requests in weston's log of the protocol at Path.
std::set<std::string> TitlesIn(const fs::path& Path)
{
    std::ifstream Log(Path);
    std::set<std::string> Titles;
    const std::string Request = ".set_title(\"";
    for (std::string Line; std::getline(Log, Line);) {
        const size_t At = Line.find(Request);
        const size_t End = Line.rfind("\")");
        if (At != std::string::npos && End != std::string::npos && End >= At + Request.size())
            Titles.insert(Line.substr(At + Request.size(), End - At - Request.size()));
    }
    return Titles;
}

// The window's face where it never drew a frame: the button face, with which the
// toolkit fills a form.
constexpr std::uint32_t ButtonFace = 0xD4D0C8;

struct Ending
{
    const char* Name;
    const char* Faults; // for the fault-injecting runtime; none: the one built beside the program
    int Signal;         // 0: Escape
    std::uint32_t Face; // what the window shows all over but for the fish: its last frame's cyan, or its background
};

void PrintTo(const Ending& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WaylandTest : public ProgramTest, public ::testing::WithParamInterface<Ending>
{
protected:
    void TearDown() override
    {
        if (Program && Program->Running())
            Program->Terminate();
        Program.reset();
        Weston.reset();
        ProgramTest::TearDown();
    }

    // Weston on a fresh private Xvfb.
    void StartWeston()
    {
        ASSERT_NO_FATAL_FAILURE(PrepareDesktop("1024x768x24", false, AllFish));
        Weston = std::make_unique<testsupport::WestonServer>(Server->Display());
        ASSERT_TRUE(Weston->Ok()) << "weston did not start";
    }

    // The program on weston, with no X display to fall back on, and no zenity for
    // SDL's box: a failure report then goes to stderr alone, and the program goes on.
    void Start(const char* Faults)
    {
        fs::path Executable = FISHTANK_PROGRAM;
        Process::Options Run;
        if (*Faults != '\0') {
            Executable = BinFolder() / "fishtank";
            fs::copy_file(FISHTANK_PROGRAM, Executable);
            fs::copy_file(FISHTANK_FAULTY_RUNTIME, BinFolder() / "D3d8.so");
            Run.Env["FISHTANK_D3D8_FAULTS"] = Faults;
        }
        Run.Argv = {Executable.string()};
        Run.WorkingDirectory = WorkFolder().string();
        Run.Env.merge(Weston->ClientEnv());
        Run.Env["PATH"] = BinFolder().string();
        Run.Unset = {"DISPLAY", "LC_ALL", "LC_NUMERIC", "LANG", "LD_LIBRARY_PATH"};
        Run.StderrPath = StderrPath().string();
        Program = std::make_unique<Process>(Run);
    }

    // The program's window once weston shows it whole, its face Face: 308 x 327, the
    // client size the program asks for, since no window manager takes a frame's room
    // from it here.
    Rect ProgramArea(std::uint32_t Face = Cyan)
    {
        Rect Area;
        const bool Shown = testsupport::WaitUntil(
            [&] {
                Area = testsupport::Bounds(X->Capture(X->RootRect()), [&](std::uint32_t P) { return P == Face; });
                return Area.Width == 308 && Area.Height == 327;
            },
            20s);
        EXPECT_TRUE(Shown) << "no window of 308 x 327 came up; the colour " << std::hex << Face << std::dec
                           << " covered " << Area.Width << " x " << Area.Height
                           << " at " << Area.X << "," << Area.Y << "; stderr:\n"
                           << Stderr();
        return Area;
    }

    // Whether the program gives its window two different rates as captions from now
    // on, within a bound.
    bool CaptionShowsTheRateChanging()
    {
        const fs::path Log = Folder / "protocol.txt";
        Process::Options Run;
        Run.Argv = {"weston-debug", "--output", Log.string(), "proto"};
        Run.Env = Weston->ClientEnv();
        Run.Unset = {"DISPLAY"};
        Process Debug(Run);
        return testsupport::WaitUntil(
            [&] {
                const std::set<std::string> Titles = TitlesIn(Log);
                return std::count_if(Titles.begin(), Titles.end(), IsRateCaption) >= 2;
            },
            20s);
    }

    std::unique_ptr<testsupport::WestonServer> Weston;
};

TEST_P(WaylandTest, TheWindowComesUpAtItsSizeAndEndsCleanly)
{
    const Ending& Case = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWeston());
    Start(Case.Faults);
    const Rect Area = ProgramArea(Case.Face);
    ASSERT_FALSE(HasFailure());
    if (*Case.Faults == '\0') {
        ExpectTheSchoolSwimsIn(Area);
        EXPECT_TRUE(CaptionShowsTheRateChanging()) << "see " << (Folder / "protocol.txt");
    } else {
        // The failed frame is reported, after which nothing is drawn: the window keeps
        // its last frame, or its background where every frame failed.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return Stderr().find("Render") != std::string::npos; }, 20s))
            << Stderr();
    }
    // Weston takes keys from its window on the Xvfb, which has them while the pointer
    // is over it (the server's focus follows the pointer), as it is from the start;
    // giving it the focus outright makes weston drop the keyboard focus of its own.
    if (Case.Signal == 0)
        testsupport::RunCommand({"xdotool", "key", "Escape"}, Server->Display());
    else
        Program->Signal(Case.Signal);
    const std::optional<int> Code = Program->Wait(20s);
    ASSERT_TRUE(Code) << "still running after " << Case.Name << "; stderr:\n" << Stderr();
    EXPECT_EQ(*Code, 0) << Stderr();
}

// Weston resizes a window dragged by a corner with the right button while Super is
// held, telling the program its new size; the school then fills the new size.
TEST_F(WaylandTest, ANewSizeFromTheCompositorIsFilled)
{
    ASSERT_NO_FATAL_FAILURE(StartWeston());
    Start("");
    const Rect Area = ProgramArea();
    ASSERT_FALSE(HasFailure());
    const std::string Corner[] = {std::to_string(Area.X + Area.Width - 10), std::to_string(Area.Y + Area.Height - 10)};
    const std::string Away[] = {std::to_string(Area.X + Area.Width + 200), std::to_string(Area.Y + Area.Height + 150)};
    for (const std::vector<std::string>& Step : std::vector<std::vector<std::string>>{
             {"xdotool", "mousemove", Corner[0], Corner[1]},
             {"xdotool", "keydown", "super"},
             {"xdotool", "mousedown", "3"},
             {"xdotool", "mousemove", Away[0], Away[1]},
             {"xdotool", "mouseup", "3"},
             {"xdotool", "keyup", "super"},
             {"xdotool", "mousemove", "1", "1"}})
        testsupport::RunCommand(Step, Server->Display());
    Rect Larger;
    const bool Resized = testsupport::WaitUntil(
        [&] {
            Larger = testsupport::Bounds(X->Capture(X->RootRect()), [](std::uint32_t P) { return P == Cyan; });
            return Larger.Width > Area.Width + 100 && Larger.Height > Area.Height + 100;
        },
        20s);
    ASSERT_TRUE(Resized) << "the window stayed " << Larger.Width << " x " << Larger.Height << "; stderr:\n" << Stderr();
    ExpectTheSchoolSwimsIn(Larger);
    Program->Signal(SIGTERM);
    const std::optional<int> Code = Program->Wait(20s);
    ASSERT_TRUE(Code) << Stderr();
    EXPECT_EQ(*Code, 0) << Stderr();
}

// Weston cannot minimise a window that draws no title bar, and the program's draws
// none; a user puts it out of sight by turning to another workspace. A Wayland client
// is not told that it is out of sight, so the program draws on, its rate in its
// caption changing, and once the user turns back the school is there, swimming.
TEST_F(WaylandTest, OutOfSightTheProgramDrawsOnAndComesBackSwimming)
{
    ASSERT_NO_FATAL_FAILURE(StartWeston());
    Start("");
    ProgramArea();
    ASSERT_FALSE(HasFailure());
    const auto CyanShown = [&] { return CountColours(X->Capture(X->RootRect())).Cyan; };
    testsupport::RunCommand({"xdotool", "key", "super+Down"}, Server->Display());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return CyanShown() == 0; }, 20s))
        << "the window is still on the screen; stderr:\n" << Stderr();
    EXPECT_TRUE(CaptionShowsTheRateChanging()) << "see " << (Folder / "protocol.txt");
    EXPECT_EQ(CyanShown(), 0) << "the window came back on its own";
    testsupport::RunCommand({"xdotool", "key", "super+Up"}, Server->Display());
    const Rect Back = ProgramArea();
    ASSERT_FALSE(HasFailure());
    ExpectTheSchoolSwimsIn(Back);
    testsupport::RunCommand({"xdotool", "key", "Escape"}, Server->Display());
    const std::optional<int> Code = Program->Wait(20s);
    ASSERT_TRUE(Code) << Stderr();
    EXPECT_EQ(*Code, 0) << Stderr();
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandTest,
                         ::testing::Values(Ending{"Escape", "", 0, Cyan}, Ending{"SigtermWhileDrawing", "", SIGTERM, Cyan},
                                           Ending{"SigtermAfterAFailedFrame", "Present=5:D3DERR_DEVICELOST", SIGTERM, Cyan},
                                           Ending{"SigtermWithEveryFrameFailed", "Present=1+:D3DERR_DEVICELOST", SIGTERM,
                                                  ButtonFace}),
                         [](const ::testing::TestParamInfo<Ending>& Info) { return std::string(Info.param.Name); });

} // namespace
