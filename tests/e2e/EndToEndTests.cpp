// The real program in a real window on a private X server: what a user sees, what
// the program reports, and that it always leaves cleanly.
#include "ProgramTest.h"

#include <BmpBuilder.h>
#include <BoxPicture.h>

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;
using testsupport::Image;
using testsupport::Process;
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
    std::string DataLimit; // the most data memory the program may have, in bytes
    // Whether the X server shares memory with its clients; without, as on a remote
    // display, frames go through SDL's window surface.
    bool SharedMemory = true;
};

class EndToEndTest : public ProgramTest
{
protected:
    void Launch(const LaunchOptions& Options)
    {
        ASSERT_NO_FATAL_FAILURE(PrepareDesktop(Options.Screen, Options.WindowManager, Options.Pictures,
                                               Options.SharedMemory ? std::vector<std::string>{}
                                                                    : std::vector<std::string>{"-extension", "MIT-SHM"}));
        Start(Options);
    }

    // Launches the program on a desktop with or without a window manager, and
    // dismisses the boxes Dismissed in turn.
    void LaunchOn(bool WindowManager, LaunchOptions Options, const std::vector<std::string>& Dismissed)
    {
        Options.WindowManager = WindowManager;
        ASSERT_NO_FATAL_FAILURE(Launch(Options));
        for (const std::string& Caption : Dismissed)
            DismissBox(Caption);
    }

    // Starts the program on the desktop PrepareDesktop made.
    void Start(const LaunchOptions& Options)
    {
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
        if (!Options.DataLimit.empty())
            Run.Argv.insert(Run.Argv.begin(), {"prlimit", "--data=" + Options.DataLimit, "--"});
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
        ASSERT_NO_FATAL_FAILURE(ProgramTest::ExpectCleanExit(Window));
        EXPECT_NE(Stderr().find("live objects at unload: 0"), std::string::npos) << Stderr();
    }

    // The program's main window, shown or still hidden (made at start-up, shown once
    // the main window's creation is over).
    unsigned long MainWindowEvenHidden()
    {
        std::optional<unsigned long> Found;
        testsupport::WaitUntil(
            [&] {
                for (unsigned long W : X->AllWindowsOf(Program->Pid()))
                    if (!X->IsDialog(W) && X->Name(W) == "frmD3D")
                        Found = W;
                return Found.has_value();
            },
            20s);
        EXPECT_TRUE(Found) << "the program made no main window";
        return Found.value_or(0);
    }

    Image ShotWhen(unsigned long Window, const std::string& Name, const std::function<bool(const Image&)>& Wanted)
    {
        return ProgramTest::ShotWhen(X->ClientRect(Window), Name, Wanted);
    }

    // On a desktop of fewer colours the back buffer takes its format, R5G6B5 or
    // X1R5G5B5, in which cyan and both key colours are still exact.
    void ExpectTheSchoolOn(const char* Screen)
    {
        ASSERT_NO_FATAL_FAILURE(Launch({.Screen = Screen}));
        const unsigned long Window = RenderingMainWindow();
        ShotWhen(Window, "school", testsupport::ShowsTheSchool);
        ExpectCleanExit(Window);
    }
};

TEST_F(EndToEndTest, WindowOpensCentredAtItsSizeAndShowsTheFrameRate)
{
    ASSERT_NO_FATAL_FAILURE(Launch({}));
    const unsigned long Window = RenderingMainWindow();
    ExpectProgramSizeCentred(X->ClientRect(Window));

    // The rate keeps being updated.
    EXPECT_TRUE(CaptionChangesFrom(Window, X->Name(Window)));
    EXPECT_TRUE(IsRateCaption(X->Name(Window))) << X->Name(Window);
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, TheSchoolSwimsOverCyanWithoutItsKeyColours)
{
    ASSERT_NO_FATAL_FAILURE(Launch({}));
    const unsigned long Window = RenderingMainWindow();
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

// Where memory runs short, the largest picture the reader takes fails to load as one
// that cannot be read does: in the toolkit's error box ("Out of memory"), after which the
// program runs on without that fish and the ones after it.
TEST_F(EndToEndTest, APictureThatMemoryCannotHoldIsReportedAndTheProgramRunsOn)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory counts as data and takes far more than the limit";
#endif
    const LaunchOptions Options{.Pictures = {}, .DataLimit = std::to_string(64 << 20)};
    ASSERT_NO_FATAL_FAILURE(PrepareDesktop(Options.Screen, Options.WindowManager, Options.Pictures));
    // 8192 x 4096 at 32 bits a pixel: 128 MiB of zeros that take no room on disk.
    constexpr std::uint32_t Width = 8192, Height = 4096, PixelBytes = Width * Height * 4;
    testsupport::BmpDesc Desc;
    Desc.Width = Width;
    Desc.Height = Height;
    Desc.BitCount = 32;
    std::vector<std::uint8_t> Header = testsupport::EncodeBmp(Desc);
    testsupport::PutU32(Header, 2, std::uint32_t(Header.size()) + PixelBytes);
    const fs::path Picture = Folder / "large.bmp";
    {
        std::ofstream Out(Picture, std::ios::binary);
        Out.write(reinterpret_cast<const char*>(Header.data()), std::streamsize(Header.size()));
    }
    fs::resize_file(Picture, Header.size() + std::uintmax_t(PixelBytes));
    for (const std::string& Name : AllFish)
        fs::create_hard_link(Picture, WorkFolder() / Name);
    Start(Options);

    DismissBox("fishtank");
    const unsigned long Window = RenderingMainWindow();
    ShotWhen(Window, "empty", AllCyan);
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
    EXPECT_EQ(Program->Wait(10s), std::optional(0));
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
    EXPECT_EQ(Program->Wait(10s), std::optional(0));
}

// One failing Direct3D call and the boxes it brings, captioned with the steps that
// report them, in order.
struct FailingCall
{
    const char* Faults;
    std::vector<std::string> Boxes;
    // Whether frames were drawn before the call failed: how many fit in the first
    // interval of the frame-rate meter depends on the machine, so the caption may then
    // already show the rate.
    bool AfterFrames = false;
};
constexpr bool AfterFrames = true;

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
    const unsigned long Window = MainWindow();
    const std::string Caption = X->Name(Window);
    ExpectNoBoxFor(300ms);
    if (GetParam().AfterFrames)
        EXPECT_TRUE(Caption == "frmD3D" || IsRateCaption(Caption)) << Caption;
    else
        EXPECT_EQ(Caption, "frmD3D");
    ExpectNoFramesSince(Window, Caption);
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
                      FailingCall{"Clear=5:D3DERR_DRIVERINTERNALERROR", {"Render"}, AfterFrames},
                      FailingCall{"BeginScene=5:D3DERR_INVALIDCALL", {"Render"}, AfterFrames},
                      FailingCall{"EndScene=5:D3DERR_INVALIDCALL", {"Render"}, AfterFrames},
                      FailingCall{"Present=5:D3DERR_DEVICELOST", {"Render"}, AfterFrames}),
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
// be centred as it is dismissed, and where the row gives its text, to show it.
struct BoxesShown
{
    const char* Name;
    LaunchOptions Launch;
    std::vector<std::string> Boxes;
    std::string Text; // what every one of them says
};

void PrintTo(const BoxesShown& Shown, std::ostream* Out)
{
    *Out << Shown.Name;
}

class BoxPlacementTest : public EndToEndTest, public ::testing::WithParamInterface<std::tuple<BoxesShown, bool>>
{
protected:
    // The box shows Text, a box without a symbol, as it is drawn in the font the
    // system gives it: read from the screen, the button aside, whose look follows
    // where the keyboard is.
    void ExpectBoxSays(const std::string& Caption, const std::string& Text)
    {
        std::string Reason;
        const std::unique_ptr<desktop::BoxFont> Font = desktop::BoxFont::Find(Reason);
        ASSERT_TRUE(Font) << Reason;
        const desktop::BoxPicture Expected(*Font, Text, false);
        const desktop::BoxPixels Drawn = Expected.Draw(desktop::ButtonLook{});
        const std::optional<unsigned long> Box = X->WaitForWindowNamed(Caption, 20s);
        ASSERT_TRUE(Box) << "no \"" << Caption << "\" box";
        Image Seen;
        const bool Says = testsupport::WaitUntil(
            [&] {
                Seen = X->Capture(X->ClientRect(*Box));
                if (Seen.Width != Drawn.Width || Seen.Height != Drawn.Height)
                    return false;
                for (int Y = 0; Y < Seen.Height; ++Y)
                    for (int Left = 0; Left < Seen.Width; ++Left)
                        if (!Expected.Button().Contains(Left, Y) && Seen.At(Left, Y) != Drawn.At(Left, Y))
                            return false;
                return true;
            },
            20s);
        const fs::path Saved = Folder / (Caption + ".png");
        testsupport::SavePng(Seen, Saved.string());
        EXPECT_TRUE(Says) << "the \"" << Caption << "\" box does not say \"" << Text << "\"; see " << Saved;
    }
};

TEST_P(BoxPlacementTest, EveryBoxIsCentred)
{
    const auto& [Shown, WindowManager] = GetParam();
    ASSERT_NO_FATAL_FAILURE(LaunchOn(WindowManager, Shown.Launch, {}));
    for (const std::string& Caption : Shown.Boxes) {
        if (!Shown.Text.empty())
            ExpectBoxSays(Caption, Shown.Text);
        DismissBox(Caption);
    }
    Press(MainWindow(), "Escape");
    EXPECT_EQ(Program->Wait(10s), std::optional(0));
}

INSTANTIATE_TEST_SUITE_P(
    EveryBox, BoxPlacementTest,
    ::testing::Combine(
        ::testing::Values(BoxesShown{"UnreadablePicture", {.Pictures = {}}, {"fishtank"}},
                          BoxesShown{"NoRuntime",
                                     {.Library = Runtime::Missing},
                                     {"InitD3D", "InitVB", "Render"},
                                     "An undetermined error occurred inside the Direct3D subsystem."},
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
    ExpectMinimiseFreezesAndRestoreResumes(Window);
    ExpectCleanExit(Window);
}

TEST_F(EndToEndTest, ALostDeviceIsReportedOnceAndAgainAtEachRestore)
{
    ASSERT_NO_FATAL_FAILURE(Launch({.Faults = "Present=5:D3DERR_DEVICELOST", .WindowManager = true}));
    DismissBox("Render");
    const unsigned long Window = MainWindow();
    const std::string Caption = X->Name(Window);
    ExpectNoBoxFor(500ms);
    EXPECT_TRUE(Caption == "frmD3D" || IsRateCaption(Caption)) << Caption;
    ExpectNoFramesSince(Window, Caption);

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

// What reaches the main window while a box is open.
enum class Input {
    Escape,
    Click,
    Close, // the frame's close button, or a window manager asking
};

const char* NameOf(Input Sent)
{
    switch (Sent) {
    case Input::Escape:
        return "Escape";
    case Input::Click:
        return "Click";
    case Input::Close:
        return "Close";
    }
    return "";
}

// A box and how it comes to be open: Render while the program runs (no runtime), or
// the toolkit's error box at start-up (no pictures), before the main window shows.
struct OpenBox
{
    const char* Name;
    LaunchOptions Launch;
    std::vector<std::string> Before; // the boxes dismissed before it
    std::string Caption;
    bool MainWindowShown;
};

void PrintTo(const OpenBox& Box, std::ostream* Out)
{
    *Out << Box.Name;
}

// A box is modal to the main window, as an owned box on Windows is: what is sent to
// the main window while it is open (a key, a click, a request to close) is dropped,
// and the program runs on once the box is answered. Escape then ends it with 0.
class ModalBoxTest : public EndToEndTest, public ::testing::WithParamInterface<std::tuple<OpenBox, Input, bool>>
{
protected:
    // A shown window gets real input, typed and clicked where the user would; a hidden
    // one only what a program can send it.
    void Send(Input Sent, unsigned long Window, bool Shown)
    {
        const std::string Id = std::to_string(Window);
        switch (Sent) {
        case Input::Escape:
            if (Shown)
                Press(Window, "Escape");
            else
                RunCommand({"xdotool", "key", "--window", Id, "Escape"}, Server->Display());
            break;
        case Input::Click:
            // Near the corner: the box stands over the middle.
            if (Shown)
                RunCommand({"xdotool", "mousemove", "--sync", "--window", Id, "10", "10", "click", "1"},
                           Server->Display());
            else
                RunCommand({"xdotool", "click", "--window", Id, "1"}, Server->Display());
            break;
        case Input::Close:
            X->RequestClose(Window);
            break;
        }
    }

    // Hides the window and shows it again; with a window manager, as its minimise and
    // restore do.
    void MinimiseAndRestore(unsigned long Window, bool WindowManager)
    {
        const std::string Id = std::to_string(Window);
        RunCommand({"xdotool", WindowManager ? "windowminimize" : "windowunmap", "--sync", Id}, Server->Display());
        RunCommand({"xdotool", WindowManager ? "windowactivate" : "windowmap", "--sync", Id}, Server->Display());
    }
};

TEST_P(ModalBoxTest, TheMainWindowTakesNoInputWhileTheBoxIsOpen)
{
    const auto& [Box, Sent, WindowManager] = GetParam();
    ASSERT_NO_FATAL_FAILURE(LaunchOn(WindowManager, Box.Launch, Box.Before));
    const std::optional<unsigned long> Shown = X->WaitForWindowNamed(Box.Caption, 20s);
    ASSERT_TRUE(Shown) << "no \"" << Box.Caption << "\" box; stderr:\n" << Stderr();
    const unsigned long Window = Box.MainWindowShown ? MainWindow() : MainWindowEvenHidden();

    Send(Sent, Window, Box.MainWindowShown);
    // A window manager may hand a key meant for the owner to its modal box, as Windows
    // does when the owner is clicked; the box is then answered by it, whether the test
    // sees it still there or not.
    AnswerBox(*Shown, Box.Caption);

    if (Box.MainWindowShown) {
        // The owner has its keyboard back: Escape typed now, wherever the focus is,
        // goes to it.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return X->FocusedWindow() == Window; }, 10s))
            << "the focus is on " << X->FocusedWindow() << ", not on the main window " << Window;
        // Running, it draws again once shown again, and reports its missing runtime
        // again.
        MinimiseAndRestore(Window, WindowManager);
        DismissBox("Render");
        RunCommand({"xdotool", "key", "--clearmodifiers", "Escape"}, Server->Display());
    } else {
        // Running, it shows its window and draws.
        ASSERT_EQ(RenderingMainWindow(), Window);
        Press(Window, "Escape");
    }
    const std::optional<int> Code = Program->Wait(10s);
    ASSERT_TRUE(Code) << "still running after Escape";
    EXPECT_EQ(*Code, 0) << Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    EveryInput, ModalBoxTest,
    ::testing::Combine(::testing::Values(OpenBox{"Render", {.Library = Runtime::Missing}, {"InitD3D", "InitVB"},
                                                 "Render", true},
                                         OpenBox{"ErrorBox", {.Pictures = {}}, {}, "fishtank", false}),
                       ::testing::Values(Input::Escape, Input::Click, Input::Close), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<OpenBox, Input, bool>>& Info) {
        return std::string(std::get<0>(Info.param).Name) + NameOf(std::get<1>(Info.param)) +
               (std::get<2>(Info.param) ? "WithWindowManager" : "WithoutWindowManager");
    });

// While a box is open the program's loop waits on it, yet its main window still shows
// what it showed when uncovered: its last frame again, whichever way it went to the
// screen, or where it never drew one, its background. Another window is passed across it, and once that has gone the main
// window shows exactly what it showed before, wherever the box does not stand.
class ExposedOwnerTest : public EndToEndTest, public ::testing::WithParamInterface<std::tuple<OpenBox, bool>>
{
};

TEST_P(ExposedOwnerTest, ShowsWhatItShowedBefore)
{
    const auto& [Box, WindowManager] = GetParam();
    ASSERT_NO_FATAL_FAILURE(LaunchOn(WindowManager, Box.Launch, Box.Before));
    const std::optional<unsigned long> Shown = X->WaitForWindowNamed(Box.Caption, 20s);
    ASSERT_TRUE(Shown) << "no \"" << Box.Caption << "\" box; stderr:\n" << Stderr();
    const testsupport::Rect Area = X->ClientRect(MainWindow());
    const testsupport::Rect BoxArea = X->OuterRect(*Shown);
    // The main window's area with what the box covers blanked out.
    const auto OwnerPart = [&](Image Picture) {
        for (int Row = 0; Row < Picture.Height; ++Row)
            for (int Column = 0; Column < Picture.Width; ++Column)
                if (Column + Area.X >= BoxArea.X && Column + Area.X < BoxArea.X + BoxArea.Width &&
                    Row + Area.Y >= BoxArea.Y && Row + Area.Y < BoxArea.Y + BoxArea.Height)
                    Picture.Pixels[std::size_t(Row) * std::size_t(Picture.Width) + std::size_t(Column)] = 0;
        return Picture.Pixels;
    };
    // What the window shows once it stands still: the same in two pictures running.
    std::vector<std::uint32_t> Before;
    ProgramTest::ShotWhen(Area, "before", [&](const Image& Picture) {
        const bool Still = OwnerPart(Picture) == Before;
        Before = OwnerPart(Picture);
        return Still;
    });

    constexpr std::uint32_t Passing = 0x7F3F1F;
    const testsupport::Rect Start{Area.X - 60, Area.Y + Area.Height / 4, 120, Area.Height / 2};
    const unsigned long Cover = X->ShowPlainWindow(Start, Passing);
    for (int Left = Start.X; Left < Area.X + Area.Width; Left += Area.Width / 4) {
        X->MoveWindow(Cover, Left, Start.Y);
        ProgramTest::ShotWhen({Left, Start.Y, Start.Width, Start.Height}, "passing", [&](const Image& Picture) {
            return !Picture.Pixels.empty() &&
                   std::all_of(Picture.Pixels.begin(), Picture.Pixels.end(), [](std::uint32_t P) { return P == Passing; });
        });
    }
    X->DestroyWindow(Cover);
    ProgramTest::ShotWhen(Area, "after", [&](const Image& Picture) { return OwnerPart(Picture) == Before; });

    Program->Signal(SIGTERM);
    const std::optional<int> Code = Program->Wait(10s);
    ASSERT_TRUE(Code) << "still running after SIGTERM";
    EXPECT_EQ(*Code, 0) << Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    EveryBox, ExposedOwnerTest,
    ::testing::Combine(::testing::Values(OpenBox{"RenderAfterFrames",
                                                 {.Faults = "Present=5:D3DERR_DEVICELOST"},
                                                 {},
                                                 "Render",
                                                 true},
                                         OpenBox{"RenderAfterFramesThroughSdl",
                                                 {.Faults = "Present=5:D3DERR_DEVICELOST", .SharedMemory = false},
                                                 {},
                                                 "Render",
                                                 true},
                                         OpenBox{"RenderWithoutFrames",
                                                 {.Library = Runtime::Missing},
                                                 {"InitD3D", "InitVB"},
                                                 "Render",
                                                 true}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<OpenBox, bool>>& Info) {
        return std::string(std::get<0>(Info.param).Name) +
               (std::get<1>(Info.param) ? "WithWindowManager" : "WithoutWindowManager");
    });

// Where the program is when the session ends.
struct EndingState
{
    const char* Name;
    LaunchOptions Launch;
    std::vector<std::string> Dismissed; // boxes answered first
    std::string OpenBox;                // the box open when the signal comes, if any
    bool Drawing = false;               // frames are being drawn
    bool StartingUp = false;            // the main window is made but not shown yet
    std::string Reported;               // the open box's caption and text, on stderr once
};

void PrintTo(const EndingState& State, std::ostream* Out)
{
    *Out << State.Name;
}

const char* SignalName(int Number)
{
    switch (Number) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal";
    }
}

// SIGTERM (the system ending the session), SIGINT (Ctrl+C in the program's terminal)
// and SIGHUP (the terminal gone) end the program in its normal order: the main window
// is destroyed (FormDestroy frees the fish, Cleanup releases the device), the runtime
// is unloaded with no object alive; an open box closes unanswered and no other comes
// up. The session's end gives exit code 0; after Ctrl+C the process ends by SIGINT,
// so that a shell running it stops too (status 130). A main window not shown yet is
// never shown on the way out, and the report of a box closed so is not lost: it goes
// to standard error.
class SessionEndTest : public EndToEndTest, public ::testing::WithParamInterface<std::tuple<EndingState, int>>
{
};

TEST_P(SessionEndTest, EndsTheProgramInItsNormalOrder)
{
    const auto& [State, Signal] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Launch(State.Launch));
    for (const std::string& Caption : State.Dismissed)
        DismissBox(Caption);
    if (State.Drawing)
        RenderingMainWindow();
    else if (!State.OpenBox.empty())
        ASSERT_TRUE(X->WaitForWindowNamed(State.OpenBox, 20s)) << "no \"" << State.OpenBox << "\" box";
    else
        MainWindow();
    const unsigned long Hidden = State.StartingUp ? MainWindowEvenHidden() : 0;
    if (State.StartingUp)
        X->WatchMapping(Hidden);

    Program->Signal(Signal);
    const std::optional<int> Code = Program->Wait(10s);
    ASSERT_TRUE(Code) << "still running after " << SignalName(Signal) << "; boxes open: " << OpenBoxes().size();
    EXPECT_EQ(*Code, Signal == SIGINT ? 128 + SIGINT : 0) << Stderr();
    EXPECT_NE(Stderr().find("live objects at unload: 0"), std::string::npos) << Stderr();
    if (State.StartingUp) {
        EXPECT_FALSE(X->MappedSinceWatched(Hidden)) << "the main window was shown on the way out";
    }
    if (!State.Reported.empty()) {
        const std::string Written = Stderr();
        const std::size_t First = Written.find(State.Reported);
        EXPECT_NE(First, std::string::npos) << Written;
        EXPECT_EQ(Written.find(State.Reported, First + 1), std::string::npos) << "reported twice:\n" << Written;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EverySignal, SessionEndTest,
    ::testing::Combine(
        ::testing::Values(EndingState{"Drawing", {}, {}, "", true},
                          EndingState{"RenderBoxOpen",
                                      {.Faults = "Present=5:D3DERR_DEVICELOST"},
                                      {},
                                      "Render",
                                      false,
                                      false,
                                      "Render: The device is lost and cannot be restored at the current time"},
                          EndingState{"ErrorBoxOpenAtStartUp",
                                      {.Pictures = {}},
                                      {},
                                      "fishtank",
                                      false,
                                      true,
                                      "fishtank: Cannot open file"},
                          EndingState{"WaitingAfterAFailedFrame", {.Faults = "Present=5:D3DERR_DEVICELOST"},
                                      {"Render"}, ""}),
        ::testing::Values(SIGTERM, SIGINT, SIGHUP)),
    [](const ::testing::TestParamInfo<std::tuple<EndingState, int>>& Info) {
        return std::string(std::get<0>(Info.param).Name) + SignalName(std::get<1>(Info.param));
    });

// The X server going away while frames are drawn leaves nothing to end in order: the
// program ends at once, saying why, and does not spin on waiting for the server that
// is gone.
TEST_F(EndToEndTest, LosingTheDisplayEndsTheProgramAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Launch({}));
    RenderingMainWindow();
    X.reset();
    Server.reset();
    const std::optional<int> Code = Program->Wait(20s);
    ASSERT_TRUE(Code) << "still running after its display went";
    EXPECT_EQ(*Code, 1) << Stderr();
    EXPECT_NE(Stderr().find("is lost"), std::string::npos) << Stderr();
}

} // namespace
