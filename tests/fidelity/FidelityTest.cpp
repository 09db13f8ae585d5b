// Our Direct3D 8 runtime against Wine's, pixel for pixel: the scene program runs on each
// (fishtank_scenes on Linux with our D3d8.so, fishtank_scenes.exe under Wine with its
// D3d8.dll drawing through Mesa's OpenGL) on a private X server of each desktop depth,
// and every pair of frames is compared. docs/fidelity.md explains each kind of
// difference these tests allow, and the scene that shows it.
#include "Comparison.h"

#include <Xvfb.h>
#include <XWindows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fidelity::Difference;
using fidelity::Frame;
using fidelity::FrameFormat;
using fidelity::NameOf;

struct Desktop
{
    const char* Name;
    FrameFormat Format;
    const char* Screen;     // ours
    const char* WineScreen; // Wine's: its OpenGL needs a visual that Xvfb has only at 16 and 24 bits
    bool WineX1R5G5B5;      // Wine's back buffer set to X1R5G5B5 rather than taken from the desktop
};

const Desktop Desktops[] = {
    {"32-bit", FrameFormat::X8R8G8B8, "1024x768x24", "1024x768x24", false},
    {"16-bit", FrameFormat::R5G6B5, "1024x768x16", "1024x768x16", false},
    {"15-bit", FrameFormat::X1R5G5B5, "1024x768x15", "1024x768x16", true},
};

void PrintTo(const Desktop& Where, std::ostream* Out)
{
    *Out << Where.Name;
}

// One line of scenes.txt.
struct SceneEntry
{
    std::string Name;
    std::string Group;
    std::string Alpha;
    std::string Window;

    bool operator==(const SceneEntry&) const = default;
};

std::vector<SceneEntry> ReadScenes(const fs::path& Folder)
{
    std::vector<SceneEntry> Scenes;
    std::ifstream File(Folder / "scenes.txt");
    for (SceneEntry Entry; File >> Entry.Name >> Entry.Group >> Entry.Alpha >> Entry.Window;)
        Scenes.push_back(Entry);
    return Scenes;
}

std::string Percent(double Share)
{
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.3f %%", 100.0 * Share);
    return Text;
}

class FidelityTest : public ::testing::TestWithParam<Desktop>
{
protected:
    // Wine's prefix template is made once, before anything is timed.
    static void SetUpTestSuite()
    {
        const testsupport::CommandResult Prepared = testsupport::RunCommand({FISHTANK_WINE_RUN, "--prepare"}, "", 10min);
        ASSERT_EQ(Prepared.ExitCode, 0) << Prepared.Output;
    }

    void SetUp() override
    {
        Folder = fs::path(FISHTANK_FIDELITY_OUTPUT_DIR) / GetParam().Name;
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }

    // Runs one side's scene program on a fresh X server of its own until it ends,
    // capturing the client area of each window scene while it is shown.
    void RunSide(const std::vector<std::string>& Argv, const char* Screen, const fs::path& Output)
    {
        testsupport::XvfbServer Server(Screen);
        ASSERT_TRUE(Server.Ok()) << "Xvfb did not start with " << Screen;
        testsupport::XDisplay X(Server.Display());
        ASSERT_TRUE(X.Ok());
        testsupport::Process::Options Run;
        Run.Argv = Argv;
        Run.WorkingDirectory = FISHTANK_ASSETS_DIR;
        Run.Env = {{"DISPLAY", Server.Display()}};
        Run.StderrPath = (Output.string() + "-stderr.txt");
        testsupport::Process Program(Run);

        const auto Deadline = std::chrono::steady_clock::now() + 5min;
        const auto Shown = [](const std::string& Name) {
            return Name.size() > 6 && Name.compare(Name.size() - 6, 6, " shown") == 0;
        };
        while (Program.Running()) {
            ASSERT_LT(std::chrono::steady_clock::now(), Deadline) << Argv.back() << " did not end";
            for (const unsigned long Window : X.FindWindows(Shown)) {
                // The caption may have moved on since the window was found: it is read
                // once, and a window no longer showing a scene waits for the next look.
                const std::string Caption = X.Name(Window);
                if (!Shown(Caption))
                    continue;
                const std::string Scene = Caption.substr(0, Caption.size() - 6);
                if (fs::exists(Output / (Scene + ".seen")))
                    continue;
                // Wine presents into a window of its own over the client area; SDL's
                // window is the client area itself.
                const std::vector<unsigned long> Inside = X.Children(Window);
                const testsupport::Rect Client = X.ClientRect(Inside.size() == 1 ? Inside.front() : Window);
                // A runtime may show a frame some time after presenting it, and until
                // then the window shows the scene before: the picture is taken once it
                // is a stretch of this scene's frame, or when waiting is over (and the
                // comparison then finds it is not).
                const std::optional<Frame> Source = fidelity::LoadFrame((Output / (Scene + ".bmp")).string());
                ASSERT_TRUE(Source) << Scene;
                const auto Until = std::chrono::steady_clock::now() + 10s;
                Frame Captured;
                do {
                    std::this_thread::sleep_for(50ms);
                    Captured = fidelity::FromCapture(X.Capture(Client), GetParam().Format);
                } while (fidelity::StrayPixels(*Source, Captured) != 0 && std::chrono::steady_clock::now() < Until);
                ASSERT_TRUE(fidelity::SaveFrame(Captured, (Output / (Scene + "-window.bmp")).string()));
                std::ofstream(Output / (Scene + ".seen")).put('\n');
            }
            std::this_thread::sleep_for(20ms);
        }
        const std::optional<int> Status = Program.Wait(0ms);
        ASSERT_EQ(Status, 0) << "see " << Run.StderrPath;
    }

    // Compares one pair, keeping the pictures of a pair that is not equal; nothing when
    // the frames are missing or unlike in size or format.
    std::optional<Difference> ComparePair(const std::string& Name)
    {
        const std::optional<Frame> Ours = Load("ours", Name);
        const std::optional<Frame> Wine = Load("wine", Name);
        if (!Ours || !Wine)
            return std::nullopt;
        EXPECT_EQ(Ours->Format, GetParam().Format) << Name;
        const bool Alike = Wine->Format == Ours->Format && Wine->Width == Ours->Width && Wine->Height == Ours->Height;
        EXPECT_TRUE(Alike) << Name << ": " << Ours->Width << " x " << Ours->Height << " " << NameOf(Ours->Format)
                           << " against " << Wine->Width << " x " << Wine->Height << " " << NameOf(Wine->Format);
        if (!Alike)
            return std::nullopt;
        const Difference Found = fidelity::Compare(*Ours, *Wine);
        if (Found.Exact != Found.Pixels) {
            const fs::path Pictures = Folder / "differences";
            fs::create_directories(Pictures);
            testsupport::SavePng(fidelity::Picture(*Ours), (Pictures / (Name + "-ours.png")).string());
            testsupport::SavePng(fidelity::Picture(*Wine), (Pictures / (Name + "-wine.png")).string());
            testsupport::SavePng(fidelity::DifferencePicture(*Ours, *Wine),
                                 (Pictures / (Name + "-difference.png")).string());
        }
        return Found;
    }

    std::optional<Frame> Load(const char* Side, const std::string& Name)
    {
        std::optional<Frame> Read = fidelity::LoadFrame((Folder / Side / (Name + ".bmp")).string());
        EXPECT_TRUE(Read) << "no frame " << Name << " from " << Side;
        return Read;
    }

    // Checks that what Present showed of Name on each side is a stretch of that side's
    // back buffer (the filter is each runtime's own; see docs/fidelity.md).
    void ExpectStretched(const std::string& Name)
    {
        for (const char* Side : {"ours", "wine"}) {
            const std::optional<Frame> Source = Load(Side, Name);
            const std::optional<Frame> Window = Load(Side, Name + "-window");
            if (Source && Window) {
                EXPECT_EQ(fidelity::StrayPixels(*Source, *Window), 0u) << Side << " " << Name;
            }
        }
    }

    fs::path Folder;
};

// What the frames must share; docs/fidelity.md explains each kind of difference, and
// these bounds. A texel chosen where a pixel centre samples (next to) exactly on a texel
// edge is left open by the rules and differs at single pixels by as much as two texels
// differ: at most this share of any frame.
constexpr double MostFarApart = 0.01;
// On 32-bit desktops, the frames of the scenes whose textures hold only alpha 0 and 255,
// all together, are at least this share exactly equal.
constexpr double LeastExactlyEqual = 0.999;

TEST_P(FidelityTest, OurFramesMatchWines)
{
    const Desktop& Where = GetParam();
    const fs::path Ours = Folder / "ours";
    const fs::path Wine = Folder / "wine";
    ASSERT_NO_FATAL_FAILURE(RunSide({FISHTANK_SCENES, Ours.string()}, Where.Screen, Ours));
    std::vector<std::string> WineArgv = {FISHTANK_WINE_RUN, FISHTANK_WINDOWS_SCENES, Wine.string()};
    if (Where.WineX1R5G5B5)
        WineArgv.push_back("X1R5G5B5");
    ASSERT_NO_FATAL_FAILURE(RunSide(WineArgv, Where.WineScreen, Wine));

    const std::vector<SceneEntry> Scenes = ReadScenes(Ours);
    ASSERT_FALSE(Scenes.empty());
    ASSERT_EQ(ReadScenes(Wine), Scenes);

    std::ostringstream Report;
    const auto Row = [&Report](const std::string& Name, const Difference& Found) {
        Report << "| " << Name << " | " << Percent(Found.ExactShare()) << " | " << Percent(Found.WithinOneShare())
               << " | " << Found.Largest << " |\n";
    };
    const std::string Head = " | exactly equal | within +-1 | largest |\n|---|---:|---:|---:|\n";
    Report << "| " << Where.Name << " scene" << Head;
    std::map<std::string, Difference> Groups;
    Difference BinaryAlpha;
    Difference Windows;
    for (const SceneEntry& Scene : Scenes) {
        const std::optional<Difference> Found = ComparePair(Scene.Name);
        if (!Found)
            continue;
        Row(Scene.Name, *Found);
        Groups[Scene.Group] += *Found;
        if (Scene.Alpha == "binary")
            BinaryAlpha += *Found;
        EXPECT_LE(1.0 - Found->WithinOneShare(), MostFarApart) << Scene.Name;
        if (Scene.Window == "window") {
            const std::optional<Difference> Shown = ComparePair(Scene.Name + "-window");
            if (Shown) {
                Row(Scene.Name + " (window)", *Shown);
                Windows += *Shown;
            }
            ExpectStretched(Scene.Name);
        }
    }
    Report << "\n| " << Where.Name << " group" << Head;
    for (const auto& [Group, Found] : Groups)
        Row(Group, Found);
    Row("all back buffers with alpha 0 and 255 only", BinaryAlpha);
    Row("all windows", Windows);
    std::ofstream(Folder / "report.md") << Report.str();
    std::printf("%s", Report.str().c_str());

    if (Where.Format == FrameFormat::X8R8G8B8) {
        EXPECT_GE(BinaryAlpha.ExactShare(), LeastExactlyEqual);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, FidelityTest, ::testing::ValuesIn(Desktops),
                         [](const ::testing::TestParamInfo<Desktop>& Info) {
                             return std::string(Info.param.Name).substr(0, 2) + "Bit";
                         });

} // namespace
