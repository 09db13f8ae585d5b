// fishtank_bench: the program's frame through our software Direct3D 8 runtime, against
// the same frame drawn with pixman and with SDL2's software renderer; how the cost per
// covered pixel scales with fish and target size; start-up and mirror times; and the
// heap allocations a frame makes. Prints markdown tables and writes them, with the
// scaling data and its plot, to the results folder.
#include "AllocationCounter.h"
#include "OurDevice.h"
#include "Renderers.h"
#include "Timing.h"

#include <Graphics.hpp>
#include <Rasterizer.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

namespace bench {
namespace {

// The three paths default to macros set by the build, and ParseOptions overwrites what the command
// line names. Run tests the special modes in a fixed order: ListWriters, SpritePath, Writers, then
// ProfileFrames or AgainstFloor. The first one set is carried out and the others are ignored; with
// none set, the full report is made.
struct Options
{
    std::string Assets = FISHTANK_BENCH_ASSETS;
    std::string Results = FISHTANK_BENCH_RESULTS;
    std::string PlotScript = FISHTANK_BENCH_PLOT;
    bool Quick = false;
    int ProfileFrames = 0; // > 0: only draw this many frames of one renderer, for a profiler
    std::string ProfileRenderer;
    int ProfileFish = 10; // the profiled frame's school and target
    int ProfileWidth = 308;
    int ProfileHeight = 327;
    std::string SpritePath; // non-empty: only write Fish1 as a 24-bit BMP sprite there
    bool ListWriters = false; // only name the span writers this processor runs, one a line
    bool AgainstFloor = false; // only time ours against the floor for the profiled school and target
    bool Writers = false;      // only time every span writer for the profiled school and target
};

// Returns false at the first argument that is unknown, lacks its value, or gives a fish count or
// size that is not above zero. Out may already be partly changed by then. When an option is
// repeated, the later value replaces the earlier one.
bool ParseOptions(int Argc, char** Argv, Options& Out)
{
    for (int I = 1; I < Argc; ++I) {
        const std::string Arg = Argv[I];
        if (Arg == "--quick")
            Out.Quick = true;
        else if (Arg == "--profile" && I + 2 < Argc) {
            Out.ProfileRenderer = Argv[++I];
            Out.ProfileFrames = std::atoi(Argv[++I]);
        }
        else if (Arg == "--fish" && I + 1 < Argc) {
            Out.ProfileFish = std::atoi(Argv[++I]);
            if (Out.ProfileFish <= 0)
                return false;
        }
        else if (Arg == "--size" && I + 1 < Argc) {
            // sscanf returns how many numbers it converted: 640x480 gives 2, while 640 alone gives
            // 1 and is refused.
            if (std::sscanf(Argv[++I], "%dx%d", &Out.ProfileWidth, &Out.ProfileHeight) != 2 || Out.ProfileWidth <= 0 ||
                Out.ProfileHeight <= 0)
                return false;
        }
        else if (Arg == "--against-floor")
            Out.AgainstFloor = true;
        else if (Arg == "--writers")
            Out.Writers = true;
        else if (Arg == "--list-writers")
            Out.ListWriters = true;
        else if (Arg == "--write-sprite" && I + 1 < Argc)
            Out.SpritePath = Argv[++I];
        else if (Arg == "--assets" && I + 1 < Argc)
            Out.Assets = Argv[++I];
        else if (Arg == "--results" && I + 1 < Argc)
            Out.Results = Argv[++I];
        else
            return false;
    }
    return true;
}

// The * in the format takes its precision from Decimals, so Fixed(1.256, 2) gives 1.26. snprintf
// never writes past Text; a longer result is cut short.
std::string Fixed(double Value, int Decimals)
{
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.*f", Decimals, Value);
    return Text;
}

// Rows of the table of goals, "| what | measured | met or not |", which bench/run.sh
// gathers with the window's.
using GoalRows = std::vector<std::string>;

// Both strings enter the table as they are, so a | inside Goal or Measured would start a new cell.
void AddGoal(GoalRows& Rows, const std::string& Goal, const std::string& Measured, bool Met)
{
    Rows.push_back("| " + Goal + " | " + Measured + " | " + (Met ? "met" : "**not met**") + " |");
}

// Sums the clipped rectangle of each fish, so a pixel under three overlapping fish counts three
// times and a fish wholly off the target adds 0. Transparent texels count too, because the whole
// rectangle does. The total can therefore exceed the number of pixels in the target.
std::int64_t CoveredPixels(const School& Fishes, int Width, int Height)
{
    std::int64_t Total = 0;
    for (const Fish& F : Fishes.Fishes)
        Total += CoveredRect(QuadOf(F), Width, Height).Area();
    return Total;
}

struct Renderers
{
    std::unique_ptr<Renderer> Ours, Floor, Pixman, Sdl, OnceFloor;
};

const char* FloorName(FloorWidth Vectors)
{
    return Vectors == FloorWidth::Bits512 ? "512-bit" : Vectors == FloorWidth::Bits256 ? "256-bit" : "128-bit";
}

// Each renderer that can fail is made only if the one before it succeeded, so Error keeps the
// message of the first failure, and a non-null Sdl proves that Ours and Pixman are set as well.
// The two floors report no error and are made in any case. After a false result Out may hold some
// of the renderers.
bool MakeAll(int Width, int Height, const School& Fishes, const FishPictures& Pictures, Renderers& Out,
             std::string& Error)
{
    Out.Ours = MakeOurRenderer(Width, Height, Fishes, Pictures, Error);
    Out.Floor = MakeFloorRenderer(Width, Height, Fishes, Pictures, WidestFloor());
    Out.OnceFloor = MakeFloorRenderer(Width, Height, Fishes, Pictures, WidestFloor(), FloorKind::EachPixelOnce);
    if (Out.Ours)
        Out.Pixman = MakePixmanRenderer(Width, Height, Fishes, Pictures, Error);
    if (Out.Pixman)
        Out.Sdl = MakeSdlRenderer(Width, Height, Fishes, Pictures, Error);
    return Out.Sdl != nullptr;
}

// The order is a contract: timings come back by index, and the tables read T[0] as ours, T[1] as
// the floor, T[2] as pixman, T[3] as SDL and T[4] as the floor that writes each pixel once. The
// lambdas hold a reference to R, so R must outlive the timing and all five pointers must be set.
std::vector<TimedCase> CasesOf(const Renderers& R)
{
    return {{"ours", [&R] { return R.Ours->Frame(); }},
            {"floor", [&R] { return R.Floor->Frame(); }},
            {"pixman", [&R] { return R.Pixman->Frame(); }},
            {"SDL", [&R] { return R.Sdl->Frame(); }},
            {"floor, each pixel once", [&R] { return R.OnceFloor->Frame(); }}};
}

// The program's frame, 10 fish at the window's size, the three ways, and its floor with
// each width of vector the processor has.
bool FrameComparison(const Options& Opts, const FishPictures& Pictures, std::ostream& Report, GoalRows& Goals,
                     std::string& Error)
{
    constexpr int Width = 308;
    constexpr int Height = 327;
    const School Fishes = MakeSchool(10);
    Renderers R;
    if (!MakeAll(Width, Height, Fishes, Pictures, R, Error))
        return false;
    std::vector<TimedCase> Cases = CasesOf(R);
    // Runs parallel to Cases, index for index. A case added to one must be added to the other at
    // the same place, or the rows carry the wrong labels.
    std::vector<std::string> Names = {std::string("ours (Direct3D 8 runtime, ") +
                                          raster::NameOf(*raster::DrawingWriter().Chosen) + " writer)",
                                      std::string("floor, ") + FloorName(WidestFloor()) + " (the widest here)",
                                      "pixman (fill + nearest OVER)", "SDL2 software SDL_RenderGeometry",
                                      std::string("floor, each pixel written once, ") + FloorName(WidestFloor())};
    // The narrower floors, for how much the width of the vectors is worth.
    std::vector<std::unique_ptr<Renderer>> Narrower;
    // The >= test needs the values of FloorWidth to rise with the width. If the widest is Bits512,
    // both of these are added; if it is Bits256, only Bits128; if it is Bits128, neither, so the
    // widest floor is not timed twice.
    for (FloorWidth Vectors : {FloorWidth::Bits256, FloorWidth::Bits128}) {
        if (Vectors >= WidestFloor())
            continue;
        Narrower.push_back(MakeFloorRenderer(Width, Height, Fishes, Pictures, Vectors));
        // The lambda captures the renderer's own address. Narrower may move its unique_ptrs when
        // it grows, but the renderers they own stay where they are, and Narrower keeps them alive
        // until the timing is over.
        Renderer* Floor = Narrower.back().get();
        Cases.push_back({FloorName(Vectors), [Floor] { return Floor->Frame(); }});
        Names.push_back(std::string("floor, ") + FloorName(Vectors));
    }
    std::vector<Timing> T;
    // Batches long enough that the first frame of each, which finds the caches as the
    // case before left them, weighs little.
    const TimingPlan Plan{Opts.Quick ? 21 : 101, 10e6, 60e9};
    if (!TimeInterleaved(Cases, Plan, T, Error))
        return false;
    // The time of a frame includes the clear, but this count does not include the cleared pixels.
    // The cost per covered pixel therefore carries a share of the clear, which weighs more the
    // fewer pixels the fish cover.
    const double Pixels = static_cast<double>(CoveredPixels(Fishes, Width, Height));
    Report << "### The program's frame: 10 fish, 308x327 X8R8G8B8, headless\n\n"
           << "Covered pixels per frame: " << static_cast<std::int64_t>(Pixels) << " (of " << Width * Height
           << "), plus the clear.\n\n"
           << "| renderer | ns / frame | IQR / median | ns / covered pixel | ours / this |\n"
           << "|---|---:|---:|---:|---:|\n";
    // The last column divides our time by the row's, so a value below 1 means ours is faster:
    // 30000 ns against 40000 ns gives 0.750. Row 0 is ours against itself, 1.000.
    for (std::size_t K = 0; K < T.size(); ++K)
        Report << "| " << Names[K] << " | " << Fixed(T[K].MedianNs, 0) << " | " << Fixed(T[K].Spread * 100, 1)
               << "% | " << Fixed(T[K].MedianNs / Pixels, 3) << " | " << Fixed(T[0].MedianNs / T[K].MedianNs, 3)
               << " |\n";
    Report << "\n";
    // One ratio is held against two limits: at 1.20 the first goal is met and the second is not.
    // The figure for the floor that writes each pixel once, T[4], is shown with the second goal
    // but does not decide it.
    const double OverFloor = T[0].MedianNs / T[1].MedianNs;
    AddGoal(Goals, "the 10-fish frame, headless, at most 1.5 × the floor", Fixed(OverFloor, 2) + " × the floor",
            OverFloor <= 1.5);
    AddGoal(Goals, "the 10-fish frame, headless, at most 0.8 × the floor",
            Fixed(OverFloor, 2) + " × the floor, " + Fixed(T[0].MedianNs / T[4].MedianNs, 2) +
                " × the floor writing each pixel once",
            OverFloor <= 0.8);
    return true;
}

// Every span writer this processor runs, each drawing the frame straight through the
// rasterizer, beside ours (the runtime, with the writer it chose at its first draw) and
// the floor, taking turns; then the runtime's choice with its own timings.
bool WriterComparison(const Options& Opts, int Fish, int Width, int Height, const FishPictures& Pictures,
                      std::ostream& Report, GoalRows& Goals, std::string& Error)
{
    const School Fishes = MakeSchool(Fish);
    auto Ours = MakeOurRenderer(Width, Height, Fishes, Pictures, Error);
    if (!Ours)
        return false;
    auto Floor = MakeFloorRenderer(Width, Height, Fishes, Pictures, WidestFloor());
    const std::span<const raster::SpanWriter* const> Writers = raster::UsableWriters();
    std::vector<std::unique_ptr<Renderer>> ByWriter;
    // Sets the layout that the rest of the function relies on: ours at 0, the floor at 1, writer K
    // at K + 2, and the choice last. Each offset of 2 below comes from these two leading cases.
    std::vector<TimedCase> Cases = {{"ours", [&Ours] { return Ours->Frame(); }},
                                    {"floor", [&Floor] { return Floor->Frame(); }}};
    for (const raster::SpanWriter* Writer : Writers) {
        ByWriter.push_back(MakeWriterRenderer(Width, Height, Fishes, Pictures, *Writer));
        Renderer* Drawn = ByWriter.back().get();
        Cases.push_back({raster::NameOf(*Writer), [Drawn] { return Drawn->Frame(); }});
    }
    // How long choosing takes, timed beside the frames.
    Cases.push_back({"choice", [] { return raster::ChooseWriter().Chosen != nullptr; }});
    std::vector<Timing> T;
    const TimingPlan Plan{Opts.Quick ? 11 : 41, 10e6, 30e9};
    if (!TimeInterleaved(Cases, Plan, T, Error))
        return false;

    const raster::WriterChoice& Choice = raster::DrawingWriter();
    std::size_t Fastest = 2;
    // Only the writers compete. Starting at 2 leaves out ours and the floor, and the upper bound
    // leaves out the choice, which is not a frame. The comparison is strict, so on a tie the
    // earlier writer stays. At least one usable writer is needed for index 2 to be a writer at
    // all.
    for (std::size_t K = 2; K < 2 + Writers.size(); ++K)
        if (T[K].MedianNs < T[Fastest].MedianNs)
            Fastest = K;
    Report << "### Span writers: " << Fish << " fish, " << Width << "x" << Height << ", headless\n\n"
           << "| writer | ns / frame | IQR / median | this / floor | this / fastest | |\n"
           << "|---|---:|---:|---:|---:|---|\n";
    for (std::size_t K = 0; K < 2 + Writers.size(); ++K) {
        // The floor gets its own row after the loop, with its ratio to itself written as 1.000.
        if (K == 1)
            continue;
        // K >= 2 must be tested first: K is unsigned, so for ours K - 2 would wrap round to a huge
        // index.
        const bool Chosen = K >= 2 && Writers[K - 2] == Choice.Chosen;
        const std::string Name = K == 0 ? "ours: the runtime, its chosen writer" : Cases[K].Name;
        Report << "| " << Name << " | " << Fixed(T[K].MedianNs, 0) << " | " << Fixed(T[K].Spread * 100, 1) << "% | "
               << Fixed(T[K].MedianNs / T[1].MedianNs, 3) << " | " << Fixed(T[K].MedianNs / T[Fastest].MedianNs, 3)
               << " | " << (Chosen ? "chosen by the runtime" : "") << (Chosen && K == Fastest ? "; " : "")
               << (K == Fastest ? "fastest here" : "") << " |\n";
    }
    Report << "| floor, " << FloorName(WidestFloor()) << " | " << Fixed(T[1].MedianNs, 0) << " | "
           << Fixed(T[1].Spread * 100, 1) << "% | 1.000 | " << Fixed(T[1].MedianNs / T[Fastest].MedianNs, 3)
           << " | |\n\n";
    // Within the chosen one's own spread of the fastest counts as as fast.
    std::size_t ChosenCase = Fastest;
    for (std::size_t K = 0; K < Writers.size(); ++K)
        if (Writers[K] == Choice.Chosen)
            ChosenCase = K + 2;
    // Fastest has the smallest median of the writers, so this ratio is at least 1. With a spread
    // of 0.03, a chosen writer at 1.02 times the fastest meets the goal and one at 1.05 does not.
    const double OverFastest = T[ChosenCase].MedianNs / T[Fastest].MedianNs;
    AddGoal(Goals, "the writer used never slower than another usable one",
            std::string(raster::NameOf(*Choice.Chosen)) + " chosen, " + Fixed(OverFastest, 3) + " × the fastest (" +
                Cases[Fastest].Name + ")",
            OverFastest <= 1.0 + T[ChosenCase].Spread);
    Report << "The runtime chose **" << raster::NameOf(*Choice.Chosen) << "** at its first draw";
    if (Choice.Timed) {
        Report << ", timing each writer over its spans (best of its rounds, ns):";
        // Ns is indexed like Writers, without the offset of 2 that T needs.
        for (std::size_t K = 0; K < Writers.size(); ++K)
            Report << (K == 0 ? " " : ", ") << raster::NameOf(*Writers[K]) << " " << Fixed(Choice.Ns[K], 0);
        // The choice was the last case pushed, so its timing is T.back(). Dividing by 1e3 turns
        // nanoseconds into microseconds: 250000 ns is shown as 250.0.
        Report << ". Choosing takes " << Fixed(T.back().MedianNs / 1e3, 1) << " µs.\n\n";
    } else {
        Report << ", the widest, without timing: this thread has no processor-time clock.\n\n";
    }
    return true;
}

// ns per frame and per covered pixel from 10 to 10,000 fish at two target sizes. The
// fish keep their clip-space sizes, so each covers the same fraction of either target.
bool Scaling(const Options& Opts, const FishPictures& Pictures, std::ostream& Report, GoalRows& Goals, std::string& Error)
{
    // One worst ratio for each target size, since each size has its own goal. Zero lies below any
    // real ratio, so the first school measured replaces it.
    double Worst[2] = {0.0, 0.0};
    const int Sizes[2][2] = {{308, 327}, {1920, 1080}};
    const int Counts[4] = {10, 100, 1000, 10000};
    const std::string DataPath = Opts.Results + "/scaling.dat";
    // Opened before the loop, so a results folder that cannot be written to ends the function
    // before any of its frames are timed.
    std::ofstream Data(DataPath);
    if (!Data) {
        Error = "cannot write " + DataPath;
        return false;
    }
    Data << "# target fish covered_pixels ours_ns floor_ns pixman_ns sdl_ns once_floor_ns (ns per frame)\n";
    Report << "### Scaling (same clip-space fish sizes at both targets; floor " << FloorName(WidestFloor())
           << ")\n\n"
           << "| target | fish | covered px / frame | ours ns/frame | ours ns/px | floor ns/px | pixman ns/px "
              "| SDL ns/px | ours / floor | ours / pixman | ours / SDL | once floor ns/px | ours / once floor |\n"
           << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (int S = 0; S < 2; ++S) {
        const int Width = Sizes[S][0];
        const int Height = Sizes[S][1];
        for (int Count : Counts) {
            // The seed is the same for each call, so a larger school extends a smaller one: the
            // school of 100 starts with the ten fish of the school of 10 and uses the same ten
            // textures. Differences between the rows come from the number of fish and the target,
            // not from another random draw.
            const School Fishes = MakeSchool(Count);
            Renderers R;
            if (!MakeAll(Width, Height, Fishes, Pictures, R, Error))
                return false;
            std::vector<Timing> T;
            const TimingPlan Plan{Opts.Quick ? 5 : 31, 20e6, Opts.Quick ? 3e9 : 25e9};
            if (!TimeInterleaved(CasesOf(R), Plan, T, Error))
                return false;
            const std::int64_t Covered = CoveredPixels(Fishes, Width, Height);
            const double Px = static_cast<double>(Covered);
            Report << "| " << Width << "x" << Height << " | " << Count << " | " << Covered << " | "
                   << Fixed(T[0].MedianNs, 0) << " | " << Fixed(T[0].MedianNs / Px, 3) << " | "
                   << Fixed(T[1].MedianNs / Px, 3) << " | " << Fixed(T[2].MedianNs / Px, 3) << " | "
                   << Fixed(T[3].MedianNs / Px, 3) << " | " << Fixed(T[0].MedianNs / T[1].MedianNs, 3) << " | "
                   << Fixed(T[0].MedianNs / T[2].MedianNs, 3) << " | " << Fixed(T[0].MedianNs / T[3].MedianNs, 3)
                   << " | " << Fixed(T[4].MedianNs / Px, 3) << " | " << Fixed(T[0].MedianNs / T[4].MedianNs, 3)
                   << " |\n";
            // Measured against the ordinary floor, T[1], not against T[4]. Ratios of 1.1, 1.3, 1.2
            // and 1.2 over the four schools leave 1.3, so a single slow school is enough to miss
            // the goal.
            Worst[S] = std::max(Worst[S], T[0].MedianNs / T[1].MedianNs);
            Data << Width << "x" << Height << " " << Count << " " << Covered << " " << T[0].MedianNs << " "
                 << T[1].MedianNs << " " << T[2].MedianNs << " " << T[3].MedianNs << " " << T[4].MedianNs << "\n";
            // Progress goes to std::cerr because the report is collected in memory and appears on
            // std::cout only at the end of the run.
            std::cerr << "  scaling " << Width << "x" << Height << " " << Count << " fish done\n";
        }
        // The row before has ended its own line, so this leaves two blank lines, which gnuplot
        // reads as the end of a data set. Each target size thus becomes a set of its own.
        Data << "\n\n";
        AddGoal(Goals,
                "per covered pixel at most 1.5 × the floor, 10 to 10,000 fish, " + std::to_string(Width) + " × " +
                    std::to_string(Height),
                "at most " + Fixed(Worst[S], 2) + " × the floor", Worst[S] <= 1.5);
    }
    Report << "\n";
    // gnuplot reads this file from the disk while Data is still open, so rows left in the stream's
    // buffer would be missing from the plot. The flush also brings out write errors that earlier
    // output may not have shown.
    if (!Data.flush()) {
        Error = "cannot write " + DataPath;
        return false;
    }
    // The -e text is run before the plot script, which finds its input and output paths in the
    // variables datafile and outfile.
    const std::string Command = "gnuplot -e \"datafile='" + DataPath + "'; outfile='" + Opts.Results +
                                "/scaling.png'\" " + Opts.PlotScript;
    if (std::system(Command.c_str()) != 0) {
        Error = "gnuplot failed: " + Command;
        return false;
    }
    Report << "![ns per covered pixel against fish count](scaling.png)\n\n";
    return true;
}

using Clock = std::chrono::steady_clock;

// steady_clock does not go backwards, so setting the system's time during a run cannot make a
// duration wrong or negative.
double MicrosecondsSince(Clock::time_point Start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - Start).count();
}

// Start-up: the four pictures read and stretched, ten textures made and filled.
// Mirror: one texture flipped in place through a lock.
bool StartupAndMirror(const Options& Opts, std::ostream& Report, std::string& Error)
{
    // Made once, outside the timed loops, so creating the window and device is not part of the
    // start-up figure. It is declared before the textures, and so is destroyed after them.
    OurDevice Device;
    if (!MakeOurDevice(308, 327, false, "fishtank bench", Device, Error))
        return false;
    const School Fishes = MakeSchool(10);
    const int Runs = Opts.Quick ? 11 : 101;
    std::vector<double> Startup;
    for (int Run = 0; Run < Runs; ++Run) {
        // Pictures and textures are new in each pass. They are destroyed at the end of the pass,
        // after the time has been taken, so releasing them is not measured.
        TComInterface<IDirect3DTexture8> Textures[TextureCount];
        const auto Start = Clock::now();
        FishPictures Pictures;
        if (!LoadPictures(Opts.Assets, Pictures, Error))
            return false;
        for (int K = 0; K < TextureCount; ++K)
            if (!MakeFishTexture(Device.Device.Get(), Pictures, Fishes.Kind[K], Fishes.Mirrored[K], Textures[K], Error))
                return false;
        Startup.push_back(MicrosecondsSince(Start));
    }
    FishPictures Pictures;
    if (!LoadPictures(Opts.Assets, Pictures, Error))
        return false;
    TComInterface<IDirect3DTexture8> Texture;
    if (!MakeFishTexture(Device.Device.Get(), Pictures, 0, false, Texture, Error))
        return false;
    std::vector<double> Mirror;
    // Makes 1010 passes, or 110 with --quick, since a mirror is timed ten times as often as a
    // start-up. The same texture is flipped to and fro, so each pass swaps the same number of
    // texels.
    for (int Run = 0; Run < Runs * 10; ++Run) {
        const auto Start = Clock::now();
        if (FAILED(MirrorSpriteTexture(Texture.Get()))) {
            Error = "mirroring a texture failed";
            return false;
        }
        Mirror.push_back(MicrosecondsSince(Start));
    }
    Report << "### Start-up and mirror\n\n| step | median µs |\n|---|---:|\n"
           << "| start-up: 4 pictures read, 10 textures built | " << Fixed(Median(Startup), 1) << " |\n"
           << "| mirror: lock, swap 64 texel pairs x 128 rows, unlock | " << Fixed(Median(Mirror), 2) << " |\n\n";
    return true;
}

// Heap allocations over many of the program's frames through our runtime.
bool AllocationsPerFrame(const FishPictures& Pictures, std::ostream& Report, GoalRows& Goals, std::string& Error)
{
    constexpr int Frames = 1000;
    const School Fishes = MakeSchool(10);
    auto Ours = MakeOurRenderer(308, 327, Fishes, Pictures, Error);
    // One frame is drawn before the count begins, so allocations made only on the first draw are
    // left out. Frame reports failure without a text, which is why an empty Error is filled in
    // below.
    if (!Ours || !Ours->Frame()) {
        Error = Error.empty() ? "a frame failed" : Error;
        return false;
    }
    // The counter runs on from the start of the process, so only the difference between two
    // readings is of use. Nothing else that allocates may come between them; the report text,
    // which does, is built after the second reading.
    const std::uint64_t Before = allocationcounter::AllocationsSoFar();
    for (int I = 0; I < Frames; ++I)
        if (!Ours->Frame()) {
            Error = "a frame failed";
            return false;
        }
    const std::uint64_t Made = allocationcounter::AllocationsSoFar() - Before;
    Report << "### Allocations\n\nHeap allocations (operator new, malloc, calloc, realloc) in " << Frames
           << " frames through our runtime: **" << Made << "**.\n\n";
    AddGoal(Goals, "no allocation a frame", std::to_string(Made) + " in " + std::to_string(Frames) + " frames",
            Made == 0);
    return true;
}

// The first fish, as read and stretched to 128 x 128, as a BMP for SDL's testsprite2,
// which keys out the colour of its top-left pixel (the fish's green key).
bool WriteSprite(const std::string& Path, const FishPictures& Pictures, std::string& Error)
{
    // The surface is freed on each way out, since unique_ptr calls SDL_FreeSurface for it. If
    // creation failed the pointer is null and the deleter is not called.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> Sprite(
        SDL_CreateRGBSurfaceWithFormat(0, SpriteSize, SpriteSize, 24, SDL_PIXELFORMAT_RGB24), SDL_FreeSurface);
    if (!Sprite || SDL_LockSurface(Sprite.get()) != 0) {
        Error = std::string("sprite surface: ") + SDL_GetError();
        return false;
    }
    for (int Y = 0; Y < SpriteSize; ++Y) {
        // Rows are found through the surface's pitch, because SDL may pad a row beyond its 128 x 3
        // = 384 bytes of colour.
        auto* Row = static_cast<std::uint8_t*>(Sprite->pixels) + Y * Sprite->pitch;
        for (int X = 0; X < SpriteSize; ++X) {
            const std::uint32_t Rgb = Pictures.Working[0].Pixels()[Y * SpriteSize + X];
            // RGB24 stores red, green and blue in that byte order. A pixel of 0x00FF8000 is
            // written as 255, 128, 0; each cast keeps only the lowest byte of the shifted value.
            Row[3 * X] = static_cast<std::uint8_t>(Rgb >> 16);
            Row[3 * X + 1] = static_cast<std::uint8_t>(Rgb >> 8);
            Row[3 * X + 2] = static_cast<std::uint8_t>(Rgb);
        }
    }
    SDL_UnlockSurface(Sprite.get());
    if (SDL_SaveBMP(Sprite.get(), Path.c_str()) != 0) {
        Error = std::string("SDL_SaveBMP: ") + SDL_GetError();
        return false;
    }
    return true;
}

// Ours against the floor alone, taking turns, for one school and target: a quick reading
// of the ratio while working on the rasterizer.
bool AgainstFloor(const Options& Opts, const FishPictures& Pictures, std::string& Error)
{
    const School Fishes = MakeSchool(Opts.ProfileFish);
    auto Ours = MakeOurRenderer(Opts.ProfileWidth, Opts.ProfileHeight, Fishes, Pictures, Error);
    if (!Ours)
        return false;
    auto Floor = MakeFloorRenderer(Opts.ProfileWidth, Opts.ProfileHeight, Fishes, Pictures, WidestFloor());
    auto Once = MakeFloorRenderer(Opts.ProfileWidth, Opts.ProfileHeight, Fishes, Pictures, WidestFloor(),
                                  FloorKind::EachPixelOnce);
    std::vector<Timing> T;
    const TimingPlan Plan{Opts.Quick ? 11 : 41, 20e6, 20e9};
    if (!TimeInterleaved({{"ours", [&Ours] { return Ours->Frame(); }},
                          {"floor", [&Floor] { return Floor->Frame(); }},
                          {"floor, each pixel once", [&Once] { return Once->Frame(); }}},
                         Plan, T, Error))
        return false;
    // This mode prints one line on std::cout and writes no file. The indices follow the order of
    // the three cases above.
    std::cout << Opts.ProfileFish << " fish, " << Opts.ProfileWidth << "x" << Opts.ProfileHeight << ": ours "
              << Fixed(T[0].MedianNs, 0) << " ns, floor " << Fixed(T[1].MedianNs, 0) << " ns, ours / floor "
              << Fixed(T[0].MedianNs / T[1].MedianNs, 3) << "; floor writing each pixel once "
              << Fixed(T[2].MedianNs, 0) << " ns, ours / it " << Fixed(T[0].MedianNs / T[2].MedianNs, 3) << "\n";
    return true;
}

// The name must match exactly, including case. Null means that no usable writer has that name,
// which Profile turns into an error. The caller does not own the writer it gets.
const raster::SpanWriter* UsableWriterNamed(const std::string& Name)
{
    for (const raster::SpanWriter* Writer : raster::UsableWriters())
        if (Name == raster::NameOf(*Writer))
            return Writer;
    return nullptr;
}

// One renderer's frame alone, over and over, for callgrind or perf to look at: ours,
// floor, pixman, sdl, or the frame straight through the rasterizer with the span writer
// of that name.
bool Profile(const Options& Opts, const FishPictures& Pictures, std::string& Error)
{
    const School Fishes = MakeSchool(Opts.ProfileFish);
    const int Width = Opts.ProfileWidth;
    const int Height = Opts.ProfileHeight;
    // The four fixed names are tested before the span writers, so a writer with one of those names
    // could not be reached from here.
    std::unique_ptr<Renderer> Chosen;
    if (Opts.ProfileRenderer == "ours")
        Chosen = MakeOurRenderer(Width, Height, Fishes, Pictures, Error);
    else if (Opts.ProfileRenderer == "floor")
        Chosen = MakeFloorRenderer(Width, Height, Fishes, Pictures, WidestFloor());
    else if (Opts.ProfileRenderer == "pixman")
        Chosen = MakePixmanRenderer(Width, Height, Fishes, Pictures, Error);
    else if (Opts.ProfileRenderer == "sdl")
        Chosen = MakeSdlRenderer(Width, Height, Fishes, Pictures, Error);
    else if (const raster::SpanWriter* Writer = UsableWriterNamed(Opts.ProfileRenderer))
        Chosen = MakeWriterRenderer(Width, Height, Fishes, Pictures, *Writer);
    else
        Error = "no renderer or usable span writer called " + Opts.ProfileRenderer;
    // One test serves all the branches: an unknown name and a renderer that could not be made both
    // leave Chosen null.
    if (!Chosen)
        return false;
    for (int I = 0; I < Opts.ProfileFrames; ++I)
        if (!Chosen->Frame()) {
            Error = "a frame failed";
            return false;
        }
    // Run comes here only with ProfileFrames above 0, so at least one frame has been drawn and the
    // runtime has settled on its writer.
    if (Opts.ProfileRenderer == "ours")
        std::cout << "the runtime's span writer: " << raster::NameOf(*raster::DrawingWriter().Chosen) << "\n";
    return true;
}

// The load average, for whether the machine was busy with other work meanwhile.
std::string LoadLine()
{
    std::ifstream Load("/proc/loadavg");
    double One = 0.0;
    double Five = 0.0;
    double Fifteen = 0.0;
    // The file begins with the averages over 1, 5 and 15 minutes. If it could not be opened, the
    // first read fails and the whole chain tests false, so opening needs no check of its own.
    if (!(Load >> One >> Five >> Fifteen))
        return "Load average unknown";
    return "Load average " + Fixed(One, 2) + ", " + Fixed(Five, 2) + ", " + Fixed(Fifteen, 2);
}

// Counts the lines that begin with "model name", of which Linux on x86 gives one for each logical
// CPU, and names the model on the last of them. Where there is no such line, the result says
// "unknown CPU" and 0.
std::string MachineLine()
{
    std::ifstream CpuInfo("/proc/cpuinfo");
    std::string Line;
    std::string Model = "unknown CPU";
    int Cores = 0;
    while (std::getline(CpuInfo, Line)) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test that does not search the rest.
        if (Line.rfind("model name", 0) == 0) {
            // Adding 2 steps over the colon and the space after it, so only the model's name is
            // left.
            Model = Line.substr(Line.find(':') + 2);
            ++Cores;
        }
    }
    char Date[32];
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    // strftime returns 0 if the text does not fit and then leaves the buffer undefined, so Date is
    // written afresh before it is used. This format needs 16 characters and the terminator, well
    // within 32.
    if (localtime_r(&Now, &Local) == nullptr || std::strftime(Date, sizeof Date, "%Y-%m-%d %H:%M", &Local) == 0)
        std::snprintf(Date, sizeof Date, "unknown date");
    return "Machine: " + Model + ", " + std::to_string(Cores) + " logical CPUs. Date: " + Date + ". " + LoadLine() + ".";
}

// Returns the exit code: 0 when the chosen mode succeeded, 1 when it failed. Once SDL has started,
// each path calls SDL_Quit before it returns. In each mode that draws, LoadPictures stands first
// in an && chain, so nothing is timed or written unless all the pictures were read.
int Run(const Options& Opts)
{
    // Handled before SDL starts, as naming the writers needs neither a window nor the pictures.
    // Only the names go to std::cout, so a script can read them line by line.
    if (Opts.ListWriters) {
        for (const raster::SpanWriter* Writer : raster::UsableWriters())
            std::cout << raster::NameOf(*Writer) << "\n";
        return 0;
    }
    // Headless: the device needs a window but nothing is shown.
    if (setenv("SDL_VIDEODRIVER", "dummy", 1) != 0 || SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "SDL_Init: " << SDL_GetError() << "\n";
        return 1;
    }
    std::string Error;
    FishPictures Pictures;
    if (!Opts.SpritePath.empty()) {
        // Error holds its own copy of any SDL message, so it can still be printed after SDL_Quit.
        const bool Written = LoadPictures(Opts.Assets, Pictures, Error) && WriteSprite(Opts.SpritePath, Pictures, Error);
        SDL_Quit();
        if (!Written)
            std::cerr << "fishtank_bench: " << Error << "\n";
        return Written ? 0 : 1;
    }
    if (Opts.Writers) {
        std::ostringstream Table;
        // WriterComparison needs somewhere to put its goal row, but this mode does not show it.
        GoalRows Unused;
        const bool Timed = LoadPictures(Opts.Assets, Pictures, Error) &&
                           WriterComparison(Opts, Opts.ProfileFish, Opts.ProfileWidth, Opts.ProfileHeight, Pictures,
                                            Table, Unused, Error);
        SDL_Quit();
        // After a failure this prints nothing: WriterComparison writes to Table only once the
        // timing has succeeded.
        std::cout << Table.str();
        if (!Timed)
            std::cerr << "fishtank_bench: " << Error << "\n";
        return Timed ? 0 : 1;
    }
    // If both options are given, the comparison with the floor is made and the profiled frames are
    // not drawn.
    if (Opts.ProfileFrames > 0 || Opts.AgainstFloor) {
        const bool Profiled = LoadPictures(Opts.Assets, Pictures, Error) &&
                              (Opts.AgainstFloor ? AgainstFloor(Opts, Pictures, Error) : Profile(Opts, Pictures, Error));
        SDL_Quit();
        if (!Profiled)
            std::cerr << "fishtank_bench: " << Error << "\n";
        return Profiled ? 0 : 1;
    }
    std::ostringstream Report;
    Report << "## Benchmark results\n\n" << MachineLine() << "\n\n";
    // Holds the row of each goal tested, whether it was met or not.
    GoalRows Met;
    // The chain stops at the first step that fails. Report and Met then keep what the earlier
    // steps added, and that part is still printed below, before the error.
    const bool Ok = LoadPictures(Opts.Assets, Pictures, Error) && FrameComparison(Opts, Pictures, Report, Met, Error) &&
                    WriterComparison(Opts, 10, 308, 327, Pictures, Report, Met, Error) &&
                    AllocationsPerFrame(Pictures, Report, Met, Error) && StartupAndMirror(Opts, Report, Error) &&
                    Scaling(Opts, Pictures, Report, Met, Error);
    SDL_Quit();
    Report << "### Against the goals, headless\n\n| goal | measured | |\n|---|---|---|\n";
    for (const std::string& Row : Met)
        Report << Row << "\n";
    // A second reading, to set beside the one in the heading, since the load may have changed
    // while the frames were timed.
    Report << "\nAt the end: " << LoadLine() << ".\n";
    std::cout << Report.str();
    if (!Ok) {
        std::cerr << "fishtank_bench: " << Error << "\n";
        return 1;
    }
    // Reached only when all the steps succeeded, so a failed run leaves an earlier latest.md as it
    // was. The flush is tested too, because a full disk may show only when the buffer is written
    // out.
    std::ofstream Out(Opts.Results + "/latest.md");
    if (!(Out << Report.str()) || !Out.flush()) {
        std::cerr << "fishtank_bench: cannot write " << Opts.Results << "/latest.md\n";
        return 1;
    }
    return 0;
}

} // namespace
} // namespace bench

int main(int Argc, char** Argv)
{
    bench::Options Opts;
    if (!bench::ParseOptions(Argc, Argv, Opts)) {
        std::cerr << "usage: fishtank_bench [--quick] [--assets DIR] [--results DIR]\n"
                     "                      [--profile ours|floor|pixman|sdl|WRITER FRAMES | --against-floor |\n"
                     "                       --writers | --list-writers]\n"
                     "                      [--fish N] [--size WxH]\n"
                     "                      [--write-sprite FILE.bmp]\n";
        // Exit code 2 marks a wrong command line, apart from the 1 that Run returns when the work
        // itself fails.
        return 2;
    }
    return bench::Run(Opts);
}
