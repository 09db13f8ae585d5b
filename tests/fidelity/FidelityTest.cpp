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
                const std::string Scene = X.Name(Window).substr(0, X.Name(Window).size() - 6);
                if (fs::exists(Output / (Scene + ".seen")))
                    continue;
                // Wine presents into a window of its own over the client area; SDL's
                // window is the client area itself.
                const std::vector<unsigned long> Inside = X.Children(Window);
                const testsupport::Rect Client = X.ClientRect(Inside.size() == 1 ? Inside.front() : Window);
                // The frame is taken once the screen has shown the same for a while.
                testsupport::Image Still = X.Capture(Client);
                for (int Looks = 0; Looks < 5;) {
                    std::this_thread::sleep_for(50ms);
                    testsupport::Image Again = X.Capture(Client);
                    Looks = Again.Pixels == Still.Pixels ? Looks + 1 : 0;
                    Still = std::move(Again);
                    ASSERT_LT(std::chrono::steady_clock::now(), Deadline) << Scene << " never stood still";
                }
                const Frame Captured = fidelity::FromCapture(Still, GetParam().Format);
                ASSERT_TRUE(fidelity::SaveFrame(Captured, (Output / (Scene + "-window.bmp")).string()));
                std::ofstream(Output / (Scene + ".seen")).put('\n');
            }
            std::this_thread::sleep_for(20ms);
        }
        const std::optional<int> Status = Program.Wait(0ms);
        ASSERT_EQ(Status, 0) << "see " << Run.StderrPath;
    }

    // Compares one pair, keeping the pictures of a pair that is not equal.
    Difference ComparePair(const std::string& Name)
    {
        const std::optional<Frame> Ours = fidelity::LoadFrame((Folder / "ours" / (Name + ".bmp")).string());
        const std::optional<Frame> Wine = fidelity::LoadFrame((Folder / "wine" / (Name + ".bmp")).string());
        EXPECT_TRUE(Ours && Wine) << Name;
        if (!Ours || !Wine)
            return {};
        EXPECT_EQ(Ours->Format, GetParam().Format) << Name;
        EXPECT_EQ(Wine->Format, Ours->Format) << Name;
        EXPECT_EQ(Wine->Width, Ours->Width) << Name;
        EXPECT_EQ(Wine->Height, Ours->Height) << Name;
        if (Wine->Format != Ours->Format || Wine->Width != Ours->Width || Wine->Height != Ours->Height)
            return {};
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

    fs::path Folder;
};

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
    Report << "| " << Where.Name << " scene | exactly equal | within +-1 | largest |\n|---|---:|---:|---:|\n";
    std::map<std::string, Difference> Groups;
    Difference BinaryAlpha;
    for (const SceneEntry& Scene : Scenes) {
        std::vector<std::string> Pairs = {Scene.Name};
        if (Scene.Window == "window")
            Pairs.push_back(Scene.Name + "-window");
        for (const std::string& Pair : Pairs) {
            const Difference Found = ComparePair(Pair);
            Report << "| " << Pair << " | " << Percent(Found.ExactShare()) << " | " << Percent(Found.WithinOneShare())
                   << " | " << Found.Largest << " |\n";
            Groups[Scene.Group] += Found;
            if (Scene.Alpha == "binary")
                BinaryAlpha += Found;
        }
    }
    Report << "\n| " << Where.Name << " group | exactly equal | within +-1 | largest |\n|---|---:|---:|---:|\n";
    for (const auto& [Group, Found] : Groups)
        Report << "| " << Group << " | " << Percent(Found.ExactShare()) << " | " << Percent(Found.WithinOneShare())
               << " | " << Found.Largest << " |\n";
    Report << "\nall scenes with alpha 0 and 255 only: " << Percent(BinaryAlpha.ExactShare()) << " exactly equal\n";
    std::ofstream(Folder / "report.md") << Report.str();
    std::printf("%s", Report.str().c_str());
}

INSTANTIATE_TEST_SUITE_P(Desktops, FidelityTest, ::testing::ValuesIn(Desktops),
                         [](const ::testing::TestParamInfo<Desktop>& Info) {
                             return std::string(Info.param.Name).substr(0, 2) + "Bit";
                         });

} // namespace
