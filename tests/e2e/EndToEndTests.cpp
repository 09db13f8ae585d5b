// The real program in a real window on a private X server: what a user sees, what
// the program reports, and that it always leaves cleanly.
#include "ProgramTest.h"

#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;
using testsupport::Image;
using testsupport::Process;
using testsupport::Rect;
using testsupport::RunCommand;

enum class Runtime {
    Beside,  // the runtime built beside the program
    Faulty,  // the fault-injecting runtime, which also reports its live objects at unload
    Missing, // no runtime anywhere the program looks
};

struct LaunchOptions
{
    Runtime Library = Runtime::Faulty;
    std::vector<std::string> Pictures = AllFish;
    std::string Faults;
    bool StrayRuntimeInWorkingDirectory = false;
    std::string Screen = "1024x768x24";
    bool WindowManager = false;
};

class EndToEndTest : public ProgramTest
{
protected:
    void Launch(const LaunchOptions& Options)
    {
        ASSERT_NO_FATAL_FAILURE(PrepareDesktop(Options.Screen, Options.WindowManager, Options.Pictures));
        if (Options.StrayRuntimeInWorkingDirectory)
            fs::copy_file(FISHTANK_RUNTIME, WorkFolder() / "D3d8.so");

        fs::path Executable = FISHTANK_PROGRAM;
        if (Options.Library != Runtime::Beside) {
            Executable = BinFolder() / "fishtank";
            fs::copy_file(FISHTANK_PROGRAM, Executable);
            if (Options.Library == Runtime::Faulty)
                fs::copy_file(FISHTANK_FAULTY_RUNTIME, BinFolder() / "D3d8.so");
        }

        Process::Options Run;
        Run.Argv = {Executable.string()};
        Run.WorkingDirectory = WorkFolder().string();
        Run.Env = {{"DISPLAY", Server->Display()}, {"FISHTANK_D3D8_REPORT", "1"}};
        if (!Options.Faults.empty())
            Run.Env["FISHTANK_D3D8_FAULTS"] = Options.Faults;
        Run.Unset = {"LC_ALL", "LC_NUMERIC", "LANG", "SDL_VIDEODRIVER", "LD_LIBRARY_PATH"};
        Run.StderrPath = StderrPath().string();
        Program = std::make_unique<Process>(Run);
    }

    // Escape ends the program with exit code 0, every Direct3D object released.
    void ExpectCleanExit(unsigned long Window)
    {
        Press(Window, "Escape");
        std::optional<int> Code = Program->Wait(10s);
        ASSERT_TRUE(Code) << "still running after Escape";
        EXPECT_EQ(*Code, 0) << Stderr();
        EXPECT_NE(Stderr().find("live objects at unload: 0"), std::string::npos) << Stderr();
    }

    Image Shot(unsigned long Window, const std::string& Name) { return ProgramTest::Shot(X->ClientRect(Window), Name); }

    // On a desktop of fewer colours the back buffer takes its format, R5G6B5 or
    // X1R5G5B5, in which cyan and both key colours are still exact.
    void ExpectTheSchoolOn(const char* Screen)
    {
        ASSERT_NO_FATAL_FAILURE(Launch({.Screen = Screen}));
        const unsigned long Window = MainWindow();
        std::this_thread::sleep_for(300ms);
        const Image Picture = Shot(Window, "school");
        const Colours Seen = CountColours(Picture);
        EXPECT_EQ(Seen.KeyColoured, 0u);
        EXPECT_GT(Seen.Cyan, Picture.Pixels.size() / 10);
        EXPECT_GT(Seen.Other, 0u);
        ExpectCleanExit(Window);
    }
};

TEST_F(EndToEndTest, WindowOpensCentredAtItsSizeAndShowsTheFrameRate)
{
    ASSERT_NO_FATAL_FAILURE(Launch({}));
    const unsigned long Window = MainWindow();
    ExpectProgramSizeCentred(X->ClientRect(Window));

    // The rate keeps being updated.
    const std::string First = X->Name(Window);
    const std::string Later = NextCaption(Window, First);
    EXPECT_NE(Later, First);
    EXPECT_TRUE(IsRateCaption(Later)) << Later;
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, TheSchoolSwimsOverCyanWithoutItsKeyColours)
{
    ASSERT_NO_FATAL_FAILURE(Launch({}));
    const unsigned long Window = MainWindow();
    ExpectTheSchoolSwimsIn(X->ClientRect(Window));
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, OnASixteenBitDesktopTheSchoolSwimsToo)
{
    ExpectTheSchoolOn("1024x768x16");
}

TEST_F(EndToEndTest, OnAFifteenBitDesktopTheSchoolSwimsToo)
{
    ExpectTheSchoolOn("1024x768x15");
}

TEST_F(EndToEndTest, WithoutPicturesTheFrameIsCyanEverywhere)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Pictures = {}}));
    DismissBox("fishtank");
    const unsigned long Window = MainWindow();
    std::this_thread::sleep_for(200ms);
    const Image Picture = Shot(Window, "empty");
    for (std::uint32_t P : Picture.Pixels)
        ASSERT_EQ(P, Cyan);
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, AnUnreadablePictureIsReportedAndTheProgramRunsOn)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Pictures = {"Fish1.bmp"}}));
    DismissBox("fishtank");
    const unsigned long Window = MainWindow();
    ExpectNoBoxFor(300ms);
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, WithoutTheRuntimeEachStepIsReportedInOrder)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Library = Runtime::Missing}));
    DismissBox("InitD3D");
    DismissBox("InitVB");
    DismissBox("Render");
    ExpectNoBoxFor(500ms);

    // No frame was ever drawn: the caption is the window's own, the face the button face.
    const unsigned long Window = MainWindow("frmD3D");
    const Image Picture = Shot(Window, "button-face");
    EXPECT_NE(Picture.At(Picture.Width / 2, Picture.Height / 2), Cyan);
    Press(Window, "Escape");
    std::optional<int> Code = Program->Wait(10s);
    ASSERT_TRUE(Code);
    EXPECT_EQ(*Code, 0);
}

TEST_F(EndToEndTest, ARuntimeInTheWorkingDirectoryIsNeverLoaded)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Library = Runtime::Missing, .StrayRuntimeInWorkingDirectory = true}));
    DismissBox("InitD3D");
    DismissBox("InitVB");
    DismissBox("Render");
    const unsigned long Window = MainWindow("frmD3D");
    Press(Window, "Escape");
    EXPECT_EQ(Program->Wait(10s).value_or(-1), 0);
}

TEST_F(EndToEndTest, EveryFailingDirect3DCallIsReportedUnderItsStep)
{
    // Texture calls fail at their first use: later ones may belong to a Mirror, which
    // reports nothing, depending on the school the clock seeds.
    const struct
    {
        const char* Faults;
        std::vector<std::string> Boxes;
    } Cases[] = {
        {"Direct3DCreate8=always", {"InitD3D", "InitVB", "Render"}},
        {"GetAdapterDisplayMode=always:D3DERR_NOTAVAILABLE", {"InitD3D", "InitVB", "Render"}},
        {"CreateDevice=always:D3DERR_INVALIDCALL", {"InitD3D", "InitVB", "Render"}},
        {"CreateVertexBuffer=always:E_OUTOFMEMORY", {"InitVB", "Render"}},
        {"SetStreamSource=always:D3DERR_INVALIDCALL", {"InitVB", "Render"}},
        {"SetVertexShader=always:D3DERR_INVALIDCALL", {"InitVB", "Render"}},
        {"CreateTexture=1:D3DERR_OUTOFVIDEOMEMORY", {"InitTexture", "Render"}},
        {"Texture.LockRect=1:D3DERR_INVALIDCALL", {"InitTexture", "Render"}},
        {"Texture.UnlockRect=1:D3DERR_INVALIDCALL", {"InitTexture", "Render"}},
        {"Clear=5:D3DERR_DRIVERINTERNALERROR", {"Render"}},
        {"BeginScene=5:D3DERR_INVALIDCALL", {"Render"}},
        {"EndScene=5:D3DERR_INVALIDCALL", {"Render"}},
        {"Present=5:D3DERR_DEVICELOST", {"Render"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Faults);
        ASSERT_NO_FATAL_FAILURE(Launch({.Faults = Case.Faults}));
        for (const std::string& Caption : Case.Boxes)
            DismissBox(Caption);
        ExpectNoBoxFor(300ms);
        const unsigned long Window = MainWindow("frmD3D");
        ExpectCleanExit(Window);
        TearDown();
    }
}

TEST_F(EndToEndTest, AFailingBufferLockLeavesOutOneFishAndReportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Faults = "VertexBuffer.Lock=always:D3DERR_INVALIDCALL"}));
    const unsigned long Window = MainWindow();
    ExpectNoBoxFor(300ms);
    const Image Picture = Shot(Window, "no-fish");
    for (std::uint32_t P : Picture.Pixels)
        ASSERT_EQ(P, Cyan);
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, MinimisingPausesAndRestoringResumes)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.WindowManager = true}));
    const unsigned long Window = MainWindow();
    ExpectMinimiseFreezesAndRestoreResumes(Window);
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, ALostDeviceIsReportedOnceAndAgainAtEachRestore)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Faults = "Present=5:D3DERR_DEVICELOST", .WindowManager = true}));
    DismissBox("Render");
    ExpectNoBoxFor(500ms);

    const unsigned long Window = MainWindow("frmD3D");
    const std::string Id = std::to_string(Window);
    RunCommand({"xdotool", "windowminimize", "--sync", Id}, Server->Display());
    std::this_thread::sleep_for(200ms);
    ExpectNoBoxFor(200ms);
    RunCommand({"xdotool", "windowactivate", "--sync", Id}, Server->Display());
    DismissBox("Render");
    ExpectNoBoxFor(500ms);
    ExpectCleanExit(Window);
}

} // namespace
