// The real program in a real window on a private X server: what a user sees, what
// the program reports, and that it always leaves cleanly.
#include <Frames.h>
#include <Xvfb.h>
#include <XWindows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::AllCyan;
using testsupport::Cyan;
using testsupport::FrameCensus;
using testsupport::Image;
using testsupport::Process;
using testsupport::Rect;
using testsupport::RunCommand;
using testsupport::XDisplay;
using testsupport::XvfbServer;

const std::vector<std::string> AllFish = {"Fish1.bmp", "Fish2.bmp", "Fish3.bmp", "Fish4.bmp"};
const std::set<std::string> BoxCaptions = {"InitD3D", "InitVB", "Render", "InitTexture", "fishtank"};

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

// "FPS = " and a rate of at least six characters: spaces, digits, "." and two digits.
bool IsRateCaption(const std::string& Name)
{
    const std::string Prefix = "FPS = ";
    if (Name.rfind(Prefix, 0) != 0)
        return false;
    const std::string Rate = Name.substr(Prefix.size());
    const size_t Point = Rate.size() - 3;
    if (Rate.size() < 6 || Rate[Point] != '.' || !std::isdigit(Rate[Point + 1]) || !std::isdigit(Rate[Point + 2]))
        return false;
    const size_t Digits = Rate.find_first_not_of(' ');
    if (Digits == Point)
        return false;
    for (size_t i = Digits; i < Point; ++i)
        if (!std::isdigit(static_cast<unsigned char>(Rate[i])))
            return false;
    return true;
}

class EndToEndTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (Program && Program->Running())
            Program->Terminate();
        Program.reset();
        X.reset();
        Server.reset();
        if (!::testing::Test::HasFailure() && !Folder.empty())
            fs::remove_all(Folder);
        else if (!Folder.empty())
            std::printf("kept %s\n", Folder.c_str());
    }

    void Launch(const LaunchOptions& Options)
    {
        Server = std::make_unique<XvfbServer>(Options.Screen);
        ASSERT_TRUE(Server->Ok()) << "Xvfb did not start";
        if (Options.WindowManager) {
            ASSERT_TRUE(Server->StartWindowManager()) << "openbox did not start";
        }
        X = std::make_unique<XDisplay>(Server->Display());
        ASSERT_TRUE(X->Ok());

        Folder = fs::temp_directory_path() /
                 ("fishtank-e2e-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder / "bin");
        fs::create_directories(Folder / "work");
        for (const std::string& Picture : Options.Pictures)
            fs::copy_file(fs::path(FISHTANK_ASSETS_DIR) / Picture, Folder / "work" / Picture);
        if (Options.StrayRuntimeInWorkingDirectory)
            fs::copy_file(FISHTANK_RUNTIME, Folder / "work" / "D3d8.so");

        fs::path Executable = FISHTANK_PROGRAM;
        if (Options.Library != Runtime::Beside) {
            Executable = Folder / "bin" / "fishtank";
            fs::copy_file(FISHTANK_PROGRAM, Executable);
            if (Options.Library == Runtime::Faulty)
                fs::copy_file(FISHTANK_FAULTY_RUNTIME, Folder / "bin" / "D3d8.so");
        }

        Process::Options Run;
        Run.Argv = {Executable.string()};
        Run.WorkingDirectory = (Folder / "work").string();
        Run.Env = {{"DISPLAY", Server->Display()}, {"FISHTANK_D3D8_REPORT", "1"}};
        if (!Options.Faults.empty())
            Run.Env["FISHTANK_D3D8_FAULTS"] = Options.Faults;
        Run.Unset = {"LC_ALL", "LC_NUMERIC", "LANG", "SDL_VIDEODRIVER", "LD_LIBRARY_PATH"};
        Run.StderrPath = (Folder / "stderr.txt").string();
        Program = std::make_unique<Process>(Run);
    }

    std::string Stderr() const
    {
        std::ifstream File(Folder / "stderr.txt");
        std::stringstream Text;
        Text << File.rdbuf();
        return Text.str();
    }

    // The program's main window, found by its process: the caption may already have
    // become the rate before the test looks.
    unsigned long MainWindow()
    {
        std::optional<unsigned long> Window = X->WaitForMainWindowOf(Program->Pid(), 10s);
        EXPECT_TRUE(Window) << "no main window; stderr:\n" << Stderr();
        return Window.value_or(0);
    }

    // The main window once its caption shows the frame rate: frames are being drawn.
    unsigned long RenderingMainWindow()
    {
        const unsigned long Window = MainWindow();
        EXPECT_TRUE(testsupport::WaitUntil([&] { return IsRateCaption(X->Name(Window)); }, 10s))
            << "the caption never showed the rate: \"" << X->Name(Window) << "\"";
        return Window;
    }

    // Waits until the caption has stayed the same for Settle, which it does once the
    // program draws no frames, and returns it.
    std::string SettledCaption(unsigned long Window, std::chrono::milliseconds Settle)
    {
        std::string Caption = X->Name(Window);
        auto Since = std::chrono::steady_clock::now();
        const bool Settled = testsupport::WaitUntil(
            [&] {
                const std::string Now = X->Name(Window);
                if (Now != Caption) {
                    Caption = Now;
                    Since = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - Since >= Settle;
            },
            10s);
        EXPECT_TRUE(Settled) << "the caption kept changing: \"" << Caption << "\"";
        return Caption;
    }

    // Waits, at most Timeout, until the caption differs from Before: frames are drawn.
    bool CaptionChangesFrom(unsigned long Window, const std::string& Before, std::chrono::milliseconds Timeout = 10s)
    {
        return testsupport::WaitUntil([&] { return X->Name(Window) != Before; }, Timeout);
    }

    // Waits until the client area shows a picture that satisfies Wanted, and returns
    // the last picture seen (saved under Name).
    Image ShotWhen(unsigned long Window, const std::string& Name, const std::function<bool(const Image&)>& Wanted)
    {
        Image Picture;
        const bool Seen = testsupport::WaitUntil(
            [&] {
                Picture = X->Capture(X->ClientRect(Window));
                return Wanted(Picture);
            },
            10s);
        testsupport::SavePng(Picture, (Folder / (Name + ".png")).string());
        EXPECT_TRUE(Seen) << "the window never showed what was expected; see " << (Folder / (Name + ".png"));
        return Picture;
    }

    void Press(unsigned long Window, const char* Key) { testsupport::PressKey(Server->Display(), Window, Key); }

    // Waits for a box with this caption, checks it is the only one, and dismisses it.
    void DismissBox(const std::string& Caption)
    {
        std::optional<unsigned long> Box = X->WaitForWindowNamed(Caption, 10s);
        ASSERT_TRUE(Box) << "no \"" << Caption << "\" box; stderr:\n" << Stderr();
        EXPECT_EQ(OpenBoxes(), std::vector<std::string>{Caption});
        ExpectCentred(*Box, Caption);

        // The next box may come up in a window with the same id, so a box is known by
        // its id and its caption together. A box that has only just been mapped may
        // not take the key yet; a user would press again, and so does the test.
        auto Showing = [&] { return X->Viewable(*Box) && X->Name(*Box) == Caption; };
        const std::string Id = std::to_string(*Box);
        for (int Attempt = 0; Attempt < 10 && Showing(); ++Attempt) {
            RunCommand({"xdotool", "key", "--window", Id, "Return"}, Server->Display());
            testsupport::WaitUntil([&] { return !Showing(); }, 1s);
        }
        ASSERT_FALSE(Showing()) << "the \"" << Caption << "\" box stayed";
    }

    // A box is centred, frame and all: on the main window where that is shown, on the
    // screen otherwise. A window manager may move it once it has framed it, so the test
    // waits for it to settle.
    void ExpectCentred(unsigned long Box, const std::string& Caption)
    {
        using Point = std::pair<int, int>;
        const auto Centre = [](const Rect& Area) { return Point(Area.X + Area.Width / 2, Area.Y + Area.Height / 2); };
        const auto Expected = [&] {
            std::vector<unsigned long> Shown;
            for (unsigned long W : X->WindowsOf(Program->Pid()))
                if (!X->IsDialog(W))
                    Shown.push_back(W);
            return Shown.size() == 1 ? Centre(X->OuterRect(Shown[0])) : Centre(X->RootRect());
        };
        Point Seen, Wanted;
        const bool Centred = testsupport::WaitUntil(
            [&] {
                Seen = Centre(X->OuterRect(Box));
                Wanted = Expected();
                return std::abs(Seen.first - Wanted.first) <= 1 && std::abs(Seen.second - Wanted.second) <= 1;
            },
            2s);
        EXPECT_TRUE(Centred) << "the \"" << Caption << "\" box is centred on " << Seen.first << "," << Seen.second
                             << ", not on " << Wanted.first << "," << Wanted.second;
    }

    std::vector<std::string> OpenBoxes()
    {
        std::vector<std::string> Open;
        for (unsigned long W : X->FindWindows([](const std::string& N) { return BoxCaptions.count(N) > 0; }))
            Open.push_back(X->Name(W));
        return Open;
    }

    // No box comes up while Period passes: watched throughout, since a box may come
    // and go between two looks.
    void ExpectNoBoxFor(std::chrono::milliseconds Period)
    {
        std::vector<std::string> Open;
        testsupport::WaitUntil(
            [&] {
                Open = OpenBoxes();
                return !Open.empty();
            },
            Period, 10ms);
        EXPECT_EQ(Open, std::vector<std::string>{});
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

    std::unique_ptr<XvfbServer> Server;
    std::unique_ptr<XDisplay> X;
    std::unique_ptr<Process> Program;
    fs::path Folder;
};

TEST_F(EndToEndTest, WindowOpensCentredAtItsSizeAndShowsTheFrameRate)
{
    ASSERT_NO_FATAL_FAILURE(Launch({}));
    const unsigned long Window = RenderingMainWindow();
    const Rect Client = X->ClientRect(Window);
    EXPECT_EQ(Client.Width, 308);
    EXPECT_EQ(Client.Height, 327);
    EXPECT_EQ(Client.X, (1024 - 308) / 2);
    EXPECT_EQ(Client.Y, (768 - 327) / 2);

    // The rate keeps being updated.
    const std::string First = X->Name(Window);
    EXPECT_TRUE(CaptionChangesFrom(Window, First));
    EXPECT_TRUE(IsRateCaption(X->Name(Window))) << X->Name(Window);
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, TheSchoolSwimsOverCyanWithoutItsKeyColours)
{
    ASSERT_NO_FATAL_FAILURE(Launch({}));
    const unsigned long Window = RenderingMainWindow();
    const Image First = ShotWhen(Window, "first", [](const Image& P) { return FrameCensus(P).ShowsTheSchool(P); });
    const Image Second = ShotWhen(Window, "second", [&](const Image& P) { return P.Pixels != First.Pixels; });
    for (const Image* Picture : {&First, &Second}) {
        const FrameCensus Census(*Picture);
        EXPECT_EQ(Census.Key, 0u);
        EXPECT_TRUE(Census.ShowsTheSchool(*Picture)) << Census.Water << " cyan, " << Census.Fish << " fish pixels";
    }
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, OnASixteenBitDesktopTheSchoolSwimsToo)
{
    // The back buffer takes the desktop's format, R5G6B5 here, in which cyan and both
    // key colours are still exact.
    ASSERT_NO_FATAL_FAILURE(Launch({.Screen = "1024x768x16"}));
    const unsigned long Window = RenderingMainWindow();
    const Image Picture =
        ShotWhen(Window, "sixteen-bit", [](const Image& P) { return FrameCensus(P).ShowsTheSchool(P); });
    EXPECT_EQ(FrameCensus(Picture).Key, 0u);
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, WithoutPicturesTheFrameIsCyanEverywhere)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Pictures = {}}));
    DismissBox("fishtank");
    const unsigned long Window = RenderingMainWindow();
    ShotWhen(Window, "empty", AllCyan);
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, AnUnreadablePictureIsReportedAndTheProgramRunsOn)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Pictures = {"Fish1.bmp"}}));
    DismissBox("fishtank");
    const unsigned long Window = RenderingMainWindow();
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
    const unsigned long Window = MainWindow();
    EXPECT_EQ(X->Name(Window), "frmD3D");
    const Image Picture = ShotWhen(Window, "button-face", [](const Image& P) { return !P.Pixels.empty(); });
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
    const unsigned long Window = MainWindow();
    EXPECT_EQ(X->Name(Window), "frmD3D");
    Press(Window, "Escape");
    EXPECT_EQ(Program->Wait(10s).value_or(-1), 0);
}

// One failing Direct3D call and the boxes it brings, captioned with the steps that
// report them, in order.
struct FailingCall
{
    const char* Faults;
    std::vector<std::string> Boxes;
};

void PrintTo(const FailingCall& Call, std::ostream* Out)
{
    *Out << Call.Faults;
}

class FailingCallTest : public EndToEndTest, public ::testing::WithParamInterface<FailingCall>
{
};

TEST_P(FailingCallTest, IsReportedUnderItsStep)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Faults = GetParam().Faults}));
    for (const std::string& Caption : GetParam().Boxes)
        DismissBox(Caption);
    ExpectNoBoxFor(300ms);
    const unsigned long Window = MainWindow();
    EXPECT_EQ(X->Name(Window), "frmD3D");
    ExpectCleanExit(Window);
}

// Texture calls fail at their first use: later ones may belong to a Mirror, which
// reports nothing, depending on the school the clock seeds.
INSTANTIATE_TEST_SUITE_P(
    EveryCall, FailingCallTest,
    ::testing::Values(FailingCall{"Direct3DCreate8=always", {"InitD3D", "InitVB", "Render"}},
                      FailingCall{"GetAdapterDisplayMode=always:D3DERR_NOTAVAILABLE", {"InitD3D", "InitVB", "Render"}},
                      FailingCall{"CreateDevice=always:D3DERR_INVALIDCALL", {"InitD3D", "InitVB", "Render"}},
                      FailingCall{"CreateVertexBuffer=always:E_OUTOFMEMORY", {"InitVB", "Render"}},
                      FailingCall{"SetStreamSource=always:D3DERR_INVALIDCALL", {"InitVB", "Render"}},
                      FailingCall{"SetVertexShader=always:D3DERR_INVALIDCALL", {"InitVB", "Render"}},
                      FailingCall{"CreateTexture=1:D3DERR_OUTOFVIDEOMEMORY", {"InitTexture", "Render"}},
                      FailingCall{"Texture.LockRect=1:D3DERR_INVALIDCALL", {"InitTexture", "Render"}},
                      FailingCall{"Texture.UnlockRect=1:D3DERR_INVALIDCALL", {"InitTexture", "Render"}},
                      FailingCall{"Clear=5:D3DERR_DRIVERINTERNALERROR", {"Render"}},
                      FailingCall{"BeginScene=5:D3DERR_INVALIDCALL", {"Render"}},
                      FailingCall{"EndScene=5:D3DERR_INVALIDCALL", {"Render"}},
                      FailingCall{"Present=5:D3DERR_DEVICELOST", {"Render"}}),
    // Named after the failing call: "Texture.LockRect=1:..." runs as TextureLockRect.
    [](const ::testing::TestParamInfo<FailingCall>& Info) {
        std::string Name;
        for (const char* C = Info.param.Faults; *C != '=' && *C != '\0'; ++C)
            if (std::isalnum(static_cast<unsigned char>(*C)))
                Name += *C;
        return Name;
    });

// Every box the program can show, with and without a window manager: those of the
// start, before the main window is shown, and "Render" once it is. Each is checked to
// be centred as it is dismissed.
struct BoxesShown
{
    const char* Name;
    LaunchOptions Launch;
    std::vector<std::string> Boxes;
};

void PrintTo(const BoxesShown& Shown, std::ostream* Out)
{
    *Out << Shown.Name;
}

class BoxPlacementTest : public EndToEndTest, public ::testing::WithParamInterface<std::tuple<BoxesShown, bool>>
{
};

TEST_P(BoxPlacementTest, EveryBoxIsCentred)
{
    const auto& [Shown, WindowManager] = GetParam();
    LaunchOptions Options = Shown.Launch;
    Options.WindowManager = WindowManager;
    ASSERT_NO_FATAL_FAILURE(Launch(Options));
    for (const std::string& Caption : Shown.Boxes)
        DismissBox(Caption);
    Press(MainWindow(), "Escape");
    EXPECT_EQ(Program->Wait(10s), std::optional(0));
}

INSTANTIATE_TEST_SUITE_P(
    EveryBox, BoxPlacementTest,
    ::testing::Combine(
        ::testing::Values(BoxesShown{"UnreadablePicture", {.Pictures = {}}, {"fishtank"}},
                          BoxesShown{"NoRuntime", {.Library = Runtime::Missing}, {"InitD3D", "InitVB", "Render"}},
                          BoxesShown{"NoTexture", {.Faults = "CreateTexture=1"}, {"InitTexture", "Render"}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<BoxesShown, bool>>& Info) {
        return std::string(std::get<0>(Info.param).Name) +
               (std::get<1>(Info.param) ? "WithWindowManager" : "WithoutWindowManager");
    });

TEST_F(EndToEndTest, AFailingBufferLockLeavesOutOneFishAndReportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Faults = "VertexBuffer.Lock=always:D3DERR_INVALIDCALL"}));
    const unsigned long Window = RenderingMainWindow();
    ExpectNoBoxFor(300ms);
    ShotWhen(Window, "no-fish", AllCyan);
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, MinimisingPausesAndRestoringResumes)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.WindowManager = true}));
    const unsigned long Window = RenderingMainWindow();
    const std::string Id = std::to_string(Window);

    // Frames stop: the caption settles and then holds for ten meter intervals.
    RunCommand({"xdotool", "windowminimize", "--sync", Id}, Server->Display());
    const std::string Paused = SettledCaption(Window, 200ms);
    EXPECT_FALSE(CaptionChangesFrom(Window, Paused, 500ms)) << "frames went on while minimised";

    RunCommand({"xdotool", "windowactivate", "--sync", Id}, Server->Display());
    EXPECT_TRUE(CaptionChangesFrom(Window, Paused)) << "frames did not resume on restore";
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, ALostDeviceIsReportedOnceAndAgainAtEachRestore)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Faults = "Present=5:D3DERR_DEVICELOST", .WindowManager = true}));
    DismissBox("Render");
    ExpectNoBoxFor(500ms);

    const unsigned long Window = MainWindow();
    EXPECT_EQ(X->Name(Window), "frmD3D");
    const std::string Id = std::to_string(Window);
    // Moved away from the middle of the screen, the window takes its next box with it.
    RunCommand({"xdotool", "windowmove", "--sync", Id, "40", "30"}, Server->Display());
    RunCommand({"xdotool", "windowminimize", "--sync", Id}, Server->Display());
    ExpectNoBoxFor(400ms);
    RunCommand({"xdotool", "windowactivate", "--sync", Id}, Server->Display());
    DismissBox("Render");
    ExpectNoBoxFor(500ms);
    ExpectCleanExit(Window);
}

} // namespace
