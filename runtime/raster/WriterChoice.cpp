// Choosing the writer that draws by timing every usable one. Which is fastest depends on
// the processor more than on the width of its vectors: a gather of eight texels is one
// fast instruction on Intel's cores and a slow one on AMD's, and 512-bit vectors pay on
// some processors and not on others. So the writers are timed, once, over a few spans
// like the program's, and the fastest draws.
#include "SpanWriter.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>

namespace raster {
namespace {

constexpr std::int32_t TexelWidth = 128; // a sprite's row
constexpr int TexelRows = 4;
constexpr std::int64_t MaxSpan = 256;

// Texels a pixel, in 1/256: magnified six times (a sprite on a large target), and one to
// two texels a pixel (the program's fish in its window).
constexpr std::int64_t Steps[] = {43, 218, 333, 525};

// Rounds of turns, and passes over every span in one timing: enough that each timing
// lasts microseconds even for the fastest writer, and that the best round of each writer
// missed whatever else the processor was doing (the wall clock counts that too; a thread's
// processor-time clock would not, but reading it is a system call, microseconds in a
// virtual machine, where the monotonic clock is read without one).
constexpr int Rounds = 5;
constexpr int Passes = 2;

struct TrialSpans
{
    std::uint32_t Texels[TexelRows][TexelWidth];
    std::int32_t Columns[std::size(Steps)][MaxSpan];
    std::int64_t Lengths[std::size(Steps)];
    std::uint32_t Pixels[MaxSpan];

    TrialSpans()
    {
        // Runs of clear and opaque texels, as a sprite cut out by a key colour has, from a
        // fixed linear congruential sequence.
        std::uint32_t Seed = 20240607u;
        const auto Next = [&Seed] {
            Seed = Seed * 1664525u + 1013904223u;
            return Seed >> 8;
        };
        for (auto& Row : Texels) {
            for (std::int32_t X = 0; X < TexelWidth;) {
                const std::uint32_t Alpha = (Next() & 1) != 0 ? 0xFF000000u : 0;
                for (std::uint32_t Run = 1 + Next() % 20; Run > 0 && X < TexelWidth; --Run, ++X)
                    Row[X] = Alpha | (Next() & 0xFFFFFFu);
            }
        }
        for (std::size_t K = 0; K < std::size(Steps); ++K) {
            const std::int64_t Length = std::min<std::int64_t>(MaxSpan, TexelWidth * 256 / Steps[K]);
            for (std::int64_t N = 0; N < Length; ++N)
                Columns[K][N] = static_cast<std::int32_t>((N * Steps[K] + 128) >> 8);
            Lengths[K] = Length;
        }
        for (std::uint32_t& Pixel : Pixels)
            Pixel = 0x0000FFFFu;
    }

    void Draw(const SpanWriter& Writer)
    {
        const ColumnsWriter Write = Writer.Columns[MixIndex(Mix::Select)];
        auto* Out = reinterpret_cast<std::uint8_t*>(Pixels);
        for (int Pass = 0; Pass < Passes; ++Pass)
            for (std::size_t K = 0; K < std::size(Steps); ++K)
                for (const auto& Row : Texels)
                    Write(Out, {reinterpret_cast<const std::uint8_t*>(Row), TexelWidth}, Columns[K], Lengths[K]);
    }
};

double Now()
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

WriterChoice ChooseWriter()
{
    const std::span<const SpanWriter* const> Writers = UsableWriters();
    WriterChoice Choice{Writers.back(), {}, false};
    if (Writers.size() < 2)
        return Choice;

    TrialSpans Spans;
    std::array<double, MaxWriters> Best;
    Best.fill(std::numeric_limits<double>::infinity());
    for (int Round = 0; Round < Rounds; ++Round) {
        // Each round starts with another writer, so that none always comes first.
        for (std::size_t Turn = 0; Turn < Writers.size(); ++Turn) {
            const std::size_t K = (Turn + static_cast<std::size_t>(Round)) % Writers.size();
            const double Before = Now();
            Spans.Draw(*Writers[K]);
            Best[K] = std::min(Best[K], Now() - Before);
        }
    }
    // Ties go to the later, wider writer. A clock that has not moved over one writer's
    // best round (a browser's, coarsened against timing attacks) tells them nothing.
    std::size_t Fastest = 0;
    for (std::size_t K = 0; K < Writers.size(); ++K) {
        if (Best[K] <= 0.0)
            return Choice;
        Choice.Ns[K] = Best[K];
        if (Best[K] <= Best[Fastest])
            Fastest = K;
    }
    Choice.Chosen = Writers[Fastest];
    Choice.Timed = true;
    return Choice;
}

} // namespace raster
