// Our Direct3D 8 runtime against Wine's, pixel for pixel: the shot program runs on each
// (fishtank_shots on Linux with our D3d8.so, fishtank_shots.exe under Wine with its
// D3d8.dll drawing through Mesa's OpenGL) on a private X server of each desktop depth,
// and every pair of frames is compared. docs/fidelity.md explains each kind of
// difference these tests allow, and the shot that shows it.
#include "Comparison.h"
#include "Model.h"

#include <Xvfb.h>
#include <XWindows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fidelity::Cause;
using fidelity::Difference;
using fidelity::Filter;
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

// The two runtimes: where each one's files go, and how its Present stretches
// (docs/fidelity.md).
struct Side
{
    const char* Folder;
    Filter Stretch;
};

constexpr Side OurSide = {"ours", Filter::Nearest};
constexpr Side WineSide = {"wine", Filter::Bilinear};

// One line of shots.txt.
struct ShotEntry
{
    std::string Name;
    std::string Group;
    std::string Alpha;
    std::string Window;

    bool operator==(const ShotEntry&) const = default;
};

void PrintTo(const ShotEntry& Entry, std::ostream* Out)
{
    *Out << Entry.Name;
}

std::vector<ShotEntry> ReadShots(const fs::path& Folder)
{
    std::vector<ShotEntry> Shots;
    std::ifstream File(Folder / "shots.txt");
    for (ShotEntry Entry; File >> Entry.Name >> Entry.Group >> Entry.Alpha >> Entry.Window;)
        Shots.push_back(Entry);
    return Shots;
}

std::string Percent(double Share)
{
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.3f %%", 100.0 * Share);
    return Text;
}

// A shot's frames from both sides, and how far apart they are.
struct Pair
{
    Frame Ours;
    Frame Wine;
    Difference Found;
};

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

    // Runs one side's shot program on a fresh X server of its own until it ends,
    // capturing the client area of each window shot while it is shown.
    void RunSide(const Side& Which, const std::vector<std::string>& Argv, const char* Screen)
    {
        const fs::path Output = Folder / Which.Folder;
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
                // once, and a window no longer showing a shot waits for the next look.
                const std::string Caption = X.Name(Window);
                if (!Shown(Caption))
                    continue;
                const std::string Shot = Caption.substr(0, Caption.size() - 6);
                if (fs::exists(Output / (Shot + ".seen")))
                    continue;
                // Wine presents into a window of its own over the client area; SDL's
                // window is the client area itself.
                const std::vector<unsigned long> Inside = X.Children(Window);
                const testsupport::Rect Client = X.ClientRect(Inside.size() == 1 ? Inside.front() : Window);
                // A runtime may show a frame some time after presenting it, and until
                // then the window shows the shot before: the picture is taken once it
                // is a stretch of this shot's frame, or when waiting is over (and the
                // comparison then finds it is not).
                const std::optional<Frame> Source = fidelity::LoadFrame((Output / (Shot + ".bmp")).string());
                ASSERT_TRUE(Source) << Shot;
                const auto Until = std::chrono::steady_clock::now() + 10s;
                Frame Captured;
                do {
                    std::this_thread::sleep_for(50ms);
                    Captured = fidelity::FromCapture(X.Capture(Client), GetParam().Format);
                } while (fidelity::StrayPixels(*Source, Captured, Which.Stretch) != 0 &&
                         std::chrono::steady_clock::now() < Until);
                ASSERT_TRUE(fidelity::SaveFrame(Captured, (Output / (Shot + "-window.bmp")).string()));
                std::ofstream(Output / (Shot + ".seen")).put('\n');
            }
            std::this_thread::sleep_for(20ms);
        }
        const std::optional<int> Status = Program.Wait(0ms);
        ASSERT_EQ(Status, 0) << "see " << Run.StderrPath;
    }

    // One pair of frames: compared, and their pictures kept where they are not equal;
    // nothing when either is missing or they are unlike in size or format.
    std::optional<Pair> LoadPair(const std::string& Name)
    {
        std::optional<Frame> Ours = Load(Sides[0], Name);
        std::optional<Frame> Wine = Load(Sides[1], Name);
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
            SavePicture(fidelity::Picture(*Ours), Name + "-ours");
            SavePicture(fidelity::Picture(*Wine), Name + "-wine");
            SavePicture(fidelity::DifferencePicture(*Ours, *Wine), Name + "-difference");
        }
        return Pair{std::move(*Ours), std::move(*Wine), Found};
    }

    std::optional<Frame> Load(const Side& Which, const std::string& Name)
    {
        std::optional<Frame> Read = fidelity::LoadFrame((Folder / Which.Folder / (Name + ".bmp")).string());
        EXPECT_TRUE(Read) << "no frame " << Name << " from " << Which.Folder;
        return Read;
    }

    void SavePicture(const testsupport::Image& Picture, const std::string& Name)
    {
        const fs::path Pictures = Folder / "differences";
        fs::create_directories(Pictures);
        testsupport::SavePng(Picture, (Pictures / (Name + ".png")).string());
    }

    // What a shot drew, as both sides noted it; they must have drawn the same, from the
    // same texels. Nothing when a side's notes are missing.
    std::optional<fidelity::Drawing> LoadDrawing(const std::string& Name)
    {
        std::optional<fidelity::Drawing> Drawn[2];
        for (int K = 0; K < 2; ++K) {
            Drawn[K] = fidelity::LoadDrawing((Folder / Sides[K].Folder / (Name + ".drawing")).string());
            EXPECT_TRUE(Drawn[K]) << "no drawing " << Name << " from " << Sides[K].Folder;
        }
        if (!Drawn[0] || !Drawn[1])
            return std::nullopt;
        EXPECT_TRUE(*Drawn[0] == *Drawn[1]) << Name << ": the two sides drew different quads";
        for (const fidelity::DrawnQuad& Quad : Drawn[0]->Quads) {
            if (Textures.count(Quad.TexelsName) != 0)
                continue;
            // A file's name is the hash of its texels, and reading it checks that.
            std::optional<fidelity::Texels> Read[2];
            for (int K = 0; K < 2; ++K) {
                Read[K] = fidelity::LoadTexels((Folder / Sides[K].Folder).string(), Quad.TexelsName);
                EXPECT_TRUE(Read[K]) << "no texels " << Quad.TexelsName << " from " << Sides[K].Folder;
            }
            if (!Read[0] || !Read[1])
                return std::nullopt;
            Textures.emplace(Quad.TexelsName, std::move(*Read[0]));
        }
        return Drawn[0];
    }

    // Checks a shot's frames against what the rules give and sorts every pixel further
    // apart than a step by the rule that leaves it open.
    void CheckFrames(const ShotEntry& Shot, const Pair& Frames)
    {
        const std::optional<fidelity::Drawing> Drawn = LoadDrawing(Shot.Name);
        if (!Drawn)
            return;
        const FrameFormat Format = GetParam().Format;
        const fidelity::ShotModel Model(Frames.Ours.Width, Frames.Ours.Height, Format, *Drawn, Textures);

        // Ours takes each choice the rules leave open as the model takes it, and follows
        // them where they decide, to the last step.
        const Frame Expected = Model.Ours();
        std::size_t OffCount = 0;
        for (std::size_t I = 0; I < Expected.Words.size(); ++I)
            OffCount += fidelity::Distance(Format, Frames.Ours.Words[I], Expected.Words[I]) == 0 ? 0 : 1;
        Tally.OffTheRules += OffCount;
        EXPECT_EQ(OffCount, 0u) << Shot.Name << ": pixels of ours that the rules do not give";
        if (OffCount != 0)
            SavePicture(fidelity::DifferencePicture(Frames.Ours, Expected), Shot.Name + "-off-the-rules");

        // Each draws something besides the clear, on both sides.
        for (const Frame* Side : {&Frames.Ours, &Frames.Wine}) {
            const auto Coloured = std::count_if(Side->Words.begin(), Side->Words.end(), [&](std::uint32_t Word) {
                return fidelity::Distance(Format, Word, Model.Clear()) != 0;
            });
            EXPECT_GT(Coloured, 0) << Shot.Name << ": nothing drawn but the clear";
        }

        const bool Graded = Shot.Alpha == "graded";
        ForEachApart(Frames, [&](int X, int Y, std::uint32_t Ours, std::uint32_t Wine) {
            Note(Explain(Model, Graded, Ours, Wine, X, Y), Shot.Name, X, Y, Ours, Wine);
        });
    }

    // Calls Visit(X, Y, ours, Wine's) for each pixel of the pair further apart than a step.
    template <typename Visitor> void ForEachApart(const Pair& Frames, Visitor Visit) const
    {
        for (int Y = 0; Y < Frames.Ours.Height; ++Y)
            for (int X = 0; X < Frames.Ours.Width; ++X) {
                const std::uint32_t Ours = Frames.Ours.At(X, Y);
                const std::uint32_t Wine = Frames.Wine.At(X, Y);
                if (fidelity::Distance(GetParam().Format, Ours, Wine) > 1)
                    Visit(X, Y, Ours, Wine);
            }
    }

    // Why ours and Wine's pixel (X, Y) may lie more than a step apart: each is what the
    // rules give under some choice they leave open, Wine's give or take the step its
    // narrowing and blending may take, or two where it blends over channels it narrowed
    // its own way.
    std::optional<Cause> Explain(const fidelity::ShotModel& Model, bool Graded, std::uint32_t Ours,
                                 std::uint32_t Wine, int X, int Y) const
    {
        const FrameFormat Format = GetParam().Format;
        const std::vector<fidelity::Outcome> Open = Model.Open(X, Y);
        const auto Gives = [&](std::uint32_t Word, int Steps) {
            return std::find_if(Open.begin(), Open.end(), [&](const fidelity::Outcome& O) {
                return fidelity::Distance(Format, Word, O.Colour) <= Steps;
            });
        };
        if (Gives(Ours, 0) == Open.end())
            return std::nullopt;
        for (const fidelity::Outcome& O : Open)
            if (O.Why && fidelity::Distance(Format, Wine, O.Colour) <= 1)
                return O.Why;
        if (Graded && Format != FrameFormat::X8R8G8B8 && Gives(Wine, 2) != Open.end())
            return Cause::Narrowing;
        return std::nullopt;
    }

    // Checks what Present showed of a shot on each side: a stretch of that side's
    // frame by its own filter; and sorts the window pixels further apart than a step.
    void CheckWindows(const ShotEntry& Shot, const Pair& Frames, const Pair& Windows)
    {
        const Frame* Source[2] = {&Frames.Ours, &Frames.Wine};
        const Frame* Shown[2] = {&Windows.Ours, &Windows.Wine};
        for (int K = 0; K < 2; ++K) {
            EXPECT_EQ(fidelity::StrayPixels(*Source[K], *Shown[K], Sides[K].Stretch), 0u)
                << Sides[K].Folder << " " << Shot.Name << ": not the frame stretched";
        }
        // At an edge of the picture the filters part, and where the frames differ the
        // windows show it; the frames' pixels are checked on their own.
        ForEachApart(Windows, [&](int X, int Y, std::uint32_t Ours, std::uint32_t Wine) {
            const fidelity::Area Under =
                fidelity::PixelsUnder(Frames.Ours, Windows.Ours.Width, Windows.Ours.Height, X, Y);
            const std::optional<Cause> Why =
                fidelity::Uneven(Frames.Ours, Frames.Wine, Under) ? std::optional(Cause::Stretch) : std::nullopt;
            Note(Why, Shot.Name + " (window)", X, Y, Ours, Wine);
        });
    }

    void Note(std::optional<Cause> Why, const std::string& Where, int X, int Y, std::uint32_t Ours,
              std::uint32_t Wine)
    {
        if (Why) {
            ++Tally.ByCause[static_cast<std::size_t>(*Why)];
            return;
        }
        ++Tally.Unexplained;
        if (Tally.Examples.size() < 20) {
            std::ostringstream Text;
            Text << Where << " (" << X << ", " << Y << "): ours " << std::hex << Ours << ", Wine's " << Wine;
            Tally.Examples.push_back(Text.str());
        }
    }

    // What the checks of one desktop found, beyond each shot's own figures.
    struct Findings
    {
        std::size_t ByCause[std::size(fidelity::Causes)] = {};
        std::size_t OffTheRules = 0; // pixels of ours that the rules do not give
        std::size_t Unexplained = 0; // pixels further apart than a step that no rule explains
        std::vector<std::string> Examples;
    };

    static constexpr Side Sides[2] = {OurSide, WineSide};
    fs::path Folder;
    std::map<std::string, fidelity::Texels> Textures;
    Findings Tally;
};

// What the frames must share; docs/fidelity.md explains each kind of difference, and
// these bounds, which are the measured figures with a small margin. Of all the frames of
// a desktop, at most this share further apart than a step:
constexpr double MostBeyondOne = 0.00065;
// On 32-bit desktops, the frames of the shots whose textures hold only alpha 0 and 255,
// all together, are at least this share exactly equal:
constexpr double LeastExactlyEqual = 0.99935;
// Blending over the same pixels, the largest difference, in steps: on 32-bit desktops
// only the rounding, on 16- and 15-bit ones the narrowing too.
constexpr int LargestGraded32 = 1;
constexpr int LargestGraded16 = 2;
// Of what the windows show, at most this share further apart than a step:
constexpr double MostWindowsBeyondOne = 0.125;

TEST_P(FidelityTest, OurFramesMatchWines)
{
    const Desktop& Where = GetParam();
    const fs::path OursFolder = Folder / OurSide.Folder;
    const fs::path WineFolder = Folder / WineSide.Folder;
    ASSERT_NO_FATAL_FAILURE(RunSide(OurSide, {FISHTANK_SHOTS, OursFolder.string()}, Where.Screen));
    std::vector<std::string> WineArgv = {FISHTANK_WINE_RUN, FISHTANK_WINDOWS_SHOTS, WineFolder.string()};
    if (Where.WineX1R5G5B5)
        WineArgv.push_back("X1R5G5B5");
    ASSERT_NO_FATAL_FAILURE(RunSide(WineSide, WineArgv, Where.WineScreen));

    const std::vector<ShotEntry> Shots = ReadShots(OursFolder);
    ASSERT_FALSE(Shots.empty());
    ASSERT_EQ(ReadShots(WineFolder), Shots);

    std::ostringstream Report;
    const auto Row = [&Report](const std::string& Name, const Difference& Found) {
        Report << "| " << Name << " | " << Percent(Found.ExactShare()) << " | " << Percent(Found.WithinOneShare())
               << " | " << Found.Largest << " |\n";
    };
    const std::string Head = " | exactly equal | within +-1 | largest |\n|---|---:|---:|---:|\n";
    Report << "| " << Where.Name << " shot" << Head;
    std::map<std::string, Difference> Groups;
    Difference All;
    Difference BinaryAlpha;
    Difference GradedAlpha;
    Difference Windows;
    for (const ShotEntry& Shot : Shots) {
        const std::optional<Pair> Frames = LoadPair(Shot.Name);
        if (!Frames)
            continue;
        Row(Shot.Name, Frames->Found);
        Groups[Shot.Group] += Frames->Found;
        All += Frames->Found;
        (Shot.Alpha == "binary" ? BinaryAlpha : GradedAlpha) += Frames->Found;
        CheckFrames(Shot, *Frames);
        if (Shot.Window == "window") {
            const std::optional<Pair> Shown = LoadPair(Shot.Name + "-window");
            if (Shown) {
                Row(Shot.Name + " (window)", Shown->Found);
                Windows += Shown->Found;
                CheckWindows(Shot, *Frames, *Shown);
            }
        }
    }
    Report << "\n| " << Where.Name << " group" << Head;
    for (const auto& [Group, Found] : Groups)
        Row(Group, Found);
    Row("all back buffers", All);
    Row("all back buffers with alpha 0 and 255 only", BinaryAlpha);
    Row("all back buffers with graded alpha", GradedAlpha);
    Row("all windows", Windows);
    Report << "\n| " << Where.Name << ": pixels further apart than a step | pixels |\n|---|---:|\n";
    for (const fidelity::CauseName& Entry : fidelity::Causes)
        Report << "| " << Entry.Name << " | " << Tally.ByCause[static_cast<std::size_t>(Entry.Which)] << " |\n";
    Report << "| explained by no rule | " << Tally.Unexplained << " |\n";
    Report << "\nPixels of ours that the rules do not give: " << Tally.OffTheRules << "\n";
    for (const std::string& Example : Tally.Examples)
        Report << "\n- " << Example;
    std::ofstream(Folder / "report.md") << Report.str();
    std::printf("%s\n", Report.str().c_str());

    EXPECT_EQ(Tally.Unexplained, 0u) << "pixels further apart than a step that no rule explains";
    EXPECT_LE(1.0 - All.WithinOneShare(), MostBeyondOne);
    if (Where.Format == FrameFormat::X8R8G8B8) {
        EXPECT_GE(BinaryAlpha.ExactShare(), LeastExactlyEqual);
    }
    EXPECT_LE(GradedAlpha.Largest, Where.Format == FrameFormat::X8R8G8B8 ? LargestGraded32 : LargestGraded16);
    EXPECT_LE(1.0 - Windows.WithinOneShare(), MostWindowsBeyondOne);
}

INSTANTIATE_TEST_SUITE_P(Desktops, FidelityTest, ::testing::ValuesIn(Desktops),
                         [](const ::testing::TestParamInfo<Desktop>& Info) {
                             return std::string(Info.param.Name).substr(0, 2) + "Bit";
                         });

} // namespace
