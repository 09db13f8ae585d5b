/*
 * Runs the program as a client of a weston that itself draws on the private Xvfb, so a test sees
 * the screen and sends input through X while the program is given Wayland alone. Start builds that
 * chain from the X server up, and TearDown takes it down from the other end. Captions come from
 * the protocol log that weston-debug writes, sizes from the colours on the screen, so both must be
 * running before the program is.
 */
#include "WaylandProgramTest.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Process;
using testsupport::Rect;

// Clients go before what they are connected to: the program and weston-debug before weston, and
// weston while the X server it draws on is still there.
void WaylandProgramTest::TearDown()
{
    if (Program && Program->Running())
        Program->Terminate();
    Program.reset();
    Debug.reset();
    Weston.reset();
    ProgramTest::TearDown();
}

// A fatal assertion here leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void WaylandProgramTest::Start(const Launch& Options)
{
    ASSERT_NO_FATAL_FAILURE(PrepareDesktop("1024x768x24", false, Options.Pictures.value_or(AllFish)));
    Weston = std::make_unique<testsupport::WestonServer>(Server->Display());
    ASSERT_TRUE(Weston->Ok()) << "weston did not start";
    Process::Options Log;
    Log.Argv = {"weston-debug", "--output", ProtocolPath().string(), "proto"};
    Log.Env = Weston->ClientEnv();
    Log.Unset = {"DISPLAY"};
    Debug = std::make_unique<Process>(Log);
    // The log has to exist before the program starts, or its first captions could be missed.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return fs::exists(ProtocolPath()); }, 20s))
        << "weston-debug wrote nothing";

    fs::path Executable = FISHTANK_PROGRAM;
    Process::Options Run;
    // Run from the empty bin folder, the copy has no library beside it unless the faulty one is
    // put there.
    if (Options.Library != Runtime::Beside) {
        Executable = BinFolder() / "fishtank";
        fs::copy_file(FISHTANK_PROGRAM, Executable);
        if (Options.Library == Runtime::Faulty) {
            fs::copy_file(FISHTANK_FAULTY_RUNTIME, BinFolder() / "D3d8.so");
            Run.Env["FISHTANK_D3D8_FAULTS"] = Options.Faults;
        }
    }
    Run.Argv = {Executable.string()};
    Run.WorkingDirectory = WorkFolder().string();
    // merge keeps entries already set, such as the faults; PATH is assigned after it, so the bin
    // folder wins.
    Run.Env.merge(Weston->ClientEnv());
    Run.Env["PATH"] = BinFolder().string();
    if (!Options.Fonts) {
        const fs::path NoFonts = Folder / "fonts.conf";
        std::ofstream(NoFonts) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        Run.Env["FONTCONFIG_FILE"] = NoFonts.string();
    }
    // Without DISPLAY the program cannot fall back on the Xvfb; without the locale variables the
    // rate keeps the "." that IsRateCaption expects.
    Run.Unset = {"DISPLAY", "LC_ALL", "LC_NUMERIC", "LANG", "LD_LIBRARY_PATH"};
    Run.StderrPath = StderrPath().string();
    Program = std::make_unique<Process>(Run);
}

// Reads the whole log afresh each time; an empty Part matches every line.
std::vector<std::string> WaylandProgramTest::ProtocolLines(const std::string& Part) const
{
    std::ifstream Log(ProtocolPath());
    std::vector<std::string> Found;
    for (std::string Line; std::getline(Log, Line);)
        if (Line.find(Part) != std::string::npos)
            Found.push_back(Line);
    return Found;
}

std::vector<std::string> WaylandProgramTest::Titles() const
{
    std::vector<std::string> Found;
    const std::string Request = ".set_title(\"";
    for (const std::string& Line : ProtocolLines(Request)) {
        const size_t At = Line.find(Request) + Request.size();
        // Searching from the end keeps quotes inside a caption; a line still being written,
        // without its closing part, is skipped.
        const size_t End = Line.rfind("\")");
        if (End != std::string::npos && End >= At)
            Found.push_back(Line.substr(At, End - At));
    }
    return Found;
}

bool WaylandProgramTest::Titled(const std::string& Caption) const
{
    return testsupport::WaitUntil(
        [&] {
            const std::vector<std::string> Seen = Titles();
            return std::find(Seen.begin(), Seen.end(), Caption) != Seen.end();
        },
        20s);
}

bool WaylandProgramTest::CaptionShowsTheRateChanging() const
{
    const size_t Before = Titles().size();
    return testsupport::WaitUntil(
        [&] {
            const std::vector<std::string> Seen = Titles();
            std::set<std::string> Rates;
            // Only captions set since the call count, and the set drops repeats: 60.01 twice is
            // one rate, 60.01 and 59.98 are two.
            std::copy_if(Seen.begin() + std::ptrdiff_t(std::min(Before, Seen.size())), Seen.end(),
                         std::inserter(Rates, Rates.end()), IsRateCaption);
            return Rates.size() >= 2;
        },
        20s);
}

// After a timeout this returns the last bounds seen with a non-fatal failure, so callers check
// HasFailure before using them.
Rect WaylandProgramTest::ProgramArea(std::uint32_t Face)
{
    Rect Area;
    const bool Shown = testsupport::WaitUntil(
        [&] {
            Area = testsupport::Bounds(X->Capture(X->RootRect()), [&](std::uint32_t P) { return P == Face; });
            return Area.Width == 308 && Area.Height == 327;
        },
        20s);
    EXPECT_TRUE(Shown) << "no window of 308 x 327 came up; the colour " << std::hex << Face << std::dec << " covered "
                       << Area.Width << " x " << Area.Height << " at " << Area.X << "," << Area.Y << "; stderr:\n"
                       << Stderr();
    return Area;
}

bool WaylandProgramTest::DragWithSuper(const char* Button, const std::function<Point()>& From,
                                       const std::vector<Point>& Path,
                                       const std::function<bool(std::chrono::milliseconds)>& Done)
{
    constexpr int Tries = 3;
    for (int Try = 1; Try <= Tries; ++Try) {
        // Asked anew for each try, since a failed drag may have moved the window.
        const Point Start = From();
        std::vector<std::vector<std::string>> Steps = {
            {"xdotool", "mousemove", std::to_string(Start.first), std::to_string(Start.second)},
            {"xdotool", "keydown", "super"},
            {"xdotool", "mousedown", Button}};
        for (const auto& [Left, Top] : Path)
            Steps.push_back({"xdotool", "mousemove", std::to_string(Left), std::to_string(Top)});
        Steps.push_back({"xdotool", "mouseup", Button});
        Steps.push_back({"xdotool", "keyup", "super"});
        for (const std::vector<std::string>& Step : Steps)
            testsupport::RunCommand(Step, Server->Display());
        // Waits 5, 5 and then 20 seconds, so a lost drag is soon repeated.
        if (Done(Try == Tries ? std::chrono::milliseconds(20s) : std::chrono::milliseconds(5s)))
            return true;
    }
    return false;
}

// Empty if the program is still running, which equals no exit code a caller expects.
std::optional<int> WaylandProgramTest::Ended(const char* After)
{
    const std::optional<int> Code = Program->Wait(20s);
    EXPECT_TRUE(Code) << "still running after " << After << "; stderr:\n" << Stderr();
    return Code;
}

} // namespace e2e
