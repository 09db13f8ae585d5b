#include "Rasterizer.h"
#include "Reference.h"
#include "Surfaces.h"

#include <gtest/gtest.h>

#if defined(RASTER_TEST_COUNTS_ALLOCATIONS)
#include "AllocationCounter.h"
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using raster::AddressMode;
using raster::CullMode;
using raster::DrawState;
using raster::PixelFormat;
using raster::Vertex;
using reference::Canvas;
using reference::TexelGrid;
using rastertest::GuardedTarget;
using rastertest::SameImage;
using rastertest::TextureSurface;

constexpr PixelFormat Formats[] = {PixelFormat::X8R8G8B8, PixelFormat::R5G6B5, PixelFormat::X1R5G5B5};
constexpr PixelFormat SixteenBitFormats[] = {PixelFormat::R5G6B5, PixelFormat::X1R5G5B5};

const char* FormatName(PixelFormat Format)
{
    switch (Format) {
    case PixelFormat::X8R8G8B8:
        return "X8R8G8B8";
    case PixelFormat::R5G6B5:
        return "R5G6B5";
    case PixelFormat::X1R5G5B5:
        break;
    }
    return "X1R5G5B5";
}

// The bits of a stored pixel that hold no colour: drawing leaves them as they are.
std::uint32_t UnusedBits(PixelFormat Format)
{
    switch (Format) {
    case PixelFormat::X8R8G8B8:
        return 0xFF000000u;
    case PixelFormat::R5G6B5:
        return 0;
    case PixelFormat::X1R5G5B5:
        break;
    }
    return 0x8000u;
}

// Screen pixels (y down, centres on integers) to clip space, exact for the sizes used here.
Vertex At(float Sx, float Sy, int Width, int Height, float U = 0, float V = 0, float Z = 0)
{
    return {Sx * 2.0f / static_cast<float>(Width) - 1.0f, 1.0f - Sy * 2.0f / static_cast<float>(Height), Z, U, V};
}

// The program's quad: bottom-left, top-left, bottom-right, top-right, with u running right
// and v running up, drawn as the strip triangles 0 1 2 and 1 3 2.
using Quad = std::array<Vertex, 4>;

Quad ScreenQuad(float Left, float Top, float Right, float Bottom, int Width, int Height)
{
    return {At(Left, Bottom, Width, Height, 0, 0), At(Left, Top, Width, Height, 0, 1),
            At(Right, Bottom, Width, Height, 1, 0), At(Right, Top, Width, Height, 1, 1)};
}

Quad ClipQuad(float Left, float Bottom, float Right, float Top)
{
    return {Vertex{Left, Bottom, 0, 0, 0}, Vertex{Left, Top, 0, 0, 1}, Vertex{Right, Bottom, 0, 1, 0},
            Vertex{Right, Top, 0, 1, 1}};
}

// As the device draws a strip: both triangles at once.
void DrawQuad(GuardedTarget& Target, const TextureSurface* Tex, const DrawState& State, const Quad& Q)
{
    const raster::Texture View = Tex ? Tex->View() : raster::Texture{};
    const Vertex First[3] = {Q[0], Q[1], Q[2]};
    const Vertex Second[3] = {Q[1], Q[3], Q[2]};
    raster::DrawTrianglePair(Target.View(), Tex ? &View : nullptr, State, First, Second);
}

void DrawQuad(Canvas& Expected, const TexelGrid* Tex, const DrawState& State, const Quad& Q)
{
    reference::DrawTriangle(Expected, Tex, State, Q[0], Q[1], Q[2]);
    reference::DrawTriangle(Expected, Tex, State, Q[1], Q[3], Q[2]);
}

// Random texels: a third fully transparent, a third opaque, a third in between; or, with
// Binary, as the program's sprites have them, half transparent and half opaque (which
// blending draws by choosing between texel and pixel).
TexelGrid RandomTexels(int Width, int Height, std::mt19937& Random, bool Binary = false)
{
    TexelGrid Grid{Width, Height, {}};
    for (int N = 0; N < Width * Height; ++N) {
        const auto Rgb = static_cast<std::uint32_t>(Random() & 0xFFFFFF);
        const auto Kind = Random() % (Binary ? 2 : 3);
        const auto Alpha = static_cast<std::uint32_t>(Kind == 0 ? 0 : Kind == 1 ? 255 : 1 + Random() % 254);
        Grid.Texels.push_back(Alpha << 24 | Rgb);
    }
    return Grid;
}

Canvas RandomCanvas(int Width, int Height, PixelFormat Format, std::mt19937& Random)
{
    Canvas Out{Width, Height, Format, {}};
    for (int N = 0; N < Width * Height; ++N)
        Out.Pixels.push_back(Format == PixelFormat::X8R8G8B8 ? static_cast<std::uint32_t>(Random())
                                                             : static_cast<std::uint32_t>(Random() & 0xFFFF));
    return Out;
}

// Count random cases in each format over a random canvas: Draw draws case N into the
// target with the rasterizer and into the model's canvas, and the two must agree after
// every case, with nothing written outside the target. Name prefixes the images saved
// on a mismatch.
template <typename Drawer>
void EachCaseMatchesTheModel(const char* Name, int Width, int Height, int Count, std::mt19937& Random, Drawer Draw)
{
    for (PixelFormat Format : Formats) {
        Canvas Expected = RandomCanvas(Width, Height, Format, Random);
        GuardedTarget Target(Width, Height, Format);
        Target.Write(Expected);
        for (int N = 0; N < Count; ++N) {
            Draw(Target, Expected, N);
            const std::string Image = std::string(Name) + "-" + FormatName(Format) + "-" + std::to_string(N);
            ASSERT_TRUE(SameImage(Target.Read(), Expected, Image)) << Name << " " << N;
        }
        EXPECT_TRUE(Target.GuardsIntact());
    }
}

// A texel grid whose every texel names its own column and row.
TexelGrid IndexTexels(int Width, int Height)
{
    TexelGrid Grid{Width, Height, {}};
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Grid.Texels.push_back(0xFF000000u | static_cast<std::uint32_t>(Y) << 16 | static_cast<std::uint32_t>(X) << 8);
    return Grid;
}

std::uint32_t ColumnOf(std::uint32_t Pixel)
{
    return (Pixel >> 8) & 0xFF;
}

std::uint32_t RowOf(std::uint32_t Pixel)
{
    return (Pixel >> 16) & 0xFF;
}

// Every test runs once with each span writer this processor runs, so that each is held
// to the model's pixels wherever it can be.
class WriterTest : public ::testing::TestWithParam<const raster::SpanWriter*>
{
protected:
    DrawState Drawing() const
    {
        DrawState State;
        State.Writer = GetParam();
        return State;
    }

    void Clear(const raster::Target& Target, std::uint32_t Colour) const { raster::Clear(Target, Colour, GetParam()); }
};

} // namespace

namespace raster {

// Failures name the writer rather than its address.
void PrintTo(const SpanWriter* Writer, std::ostream* Out)
{
    *Out << NameOf(*Writer);
}

} // namespace raster

namespace {

// A test's name may hold only letters, digits and underscores: "AVX-512 gather" is
// AVX512_gather.
std::string WriterName(const ::testing::TestParamInfo<const raster::SpanWriter*>& Info)
{
    std::string Name;
    for (const char C : std::string(raster::NameOf(*Info.param)))
        if (std::isalnum(static_cast<unsigned char>(C)) != 0)
            Name += C;
        else if (C == ' ')
            Name += '_';
    return Name;
}

#define RASTER_SUITE(Name)                                                                                             \
    class Name : public WriterTest                                                                                     \
    {                                                                                                                  \
    };                                                                                                                 \
    INSTANTIATE_TEST_SUITE_P(EveryWriter, Name, ::testing::ValuesIn(raster::UsableWriters().begin(),                   \
                                                                    raster::UsableWriters().end()),                    \
                             WriterName)

RASTER_SUITE(RasterKnownAnswer);
RASTER_SUITE(RasterClear);
RASTER_SUITE(RasterQuads);
RASTER_SUITE(RasterFillRule);
RASTER_SUITE(RasterCulling);
RASTER_SUITE(RasterClipping);
RASTER_SUITE(RasterSafety);
RASTER_SUITE(RasterBlend);
RASTER_SUITE(RasterTexture);
RASTER_SUITE(RasterRandom);
RASTER_SUITE(RasterFetch);

// Every writer the processor can run is there to be tested and timed: a writer its
// check wrongly turned away would be neither used nor tested.
TEST(RasterWriters, EveryWriterTheProcessorRunsIsOfferedWidestLast)
{
    std::vector<std::string> Expected = {"portable"};
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse2"))
        Expected.push_back("SSE2");
    if (__builtin_cpu_supports("avx2"))
        Expected.insert(Expected.end(), {"AVX2 gather", "AVX2"});
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        Expected.insert(Expected.end(), {"AVX-512 gather", "AVX-512"});
#endif
#if defined(__wasm_simd128__)
    Expected.push_back("SIMD128");
#endif
    std::vector<std::string> Offered;
    for (const raster::SpanWriter* Writer : raster::UsableWriters())
        Offered.push_back(raster::NameOf(*Writer));
    EXPECT_EQ(Offered, Expected);
}

// Drawing takes the writer that was fastest when every usable one was timed, and the
// timing allocates nothing. Where nothing could be timed, the widest draws.
TEST(RasterWriters, DrawingTakesTheWriterTimedFastest)
{
#if defined(RASTER_TEST_COUNTS_ALLOCATIONS)
    const std::uint64_t Before = allocationcounter::AllocationsSoFar();
#endif
    const raster::WriterChoice Choice = raster::ChooseWriter();
#if defined(RASTER_TEST_COUNTS_ALLOCATIONS)
    EXPECT_EQ(allocationcounter::AllocationsSoFar() - Before, 0u);
#endif
    const auto Writers = raster::UsableWriters();
    const auto Chosen = std::find(Writers.begin(), Writers.end(), Choice.Chosen);
    ASSERT_NE(Chosen, Writers.end());
    if (Choice.Timed) {
        const double ChosenNs = Choice.Ns[static_cast<std::size_t>(Chosen - Writers.begin())];
        for (std::size_t K = 0; K < Writers.size(); ++K) {
            EXPECT_GT(Choice.Ns[K], 0.0) << raster::NameOf(*Writers[K]);
            EXPECT_LE(ChosenNs, Choice.Ns[K]) << raster::NameOf(*Writers[K]);
        }
    } else {
        EXPECT_EQ(Choice.Chosen, Writers.back());
    }
    // Made once, and kept.
    const raster::WriterChoice& Drawing = raster::DrawingWriter();
    EXPECT_EQ(&Drawing, &raster::DrawingWriter());
    EXPECT_NE(std::find(Writers.begin(), Writers.end(), Drawing.Chosen), Writers.end());
}

TEST_P(RasterKnownAnswer, FullScreenQuadPutsTexelColumnOnTheSamePixelColumnAndVUpTheScreen)
{
    // Pixel centres sit on integers, so pixel (i, j) samples u = i / 8, v = (8 - j) / 8:
    // column i exactly, row 8 - j. The top row's centre lies on the quad's top edge, where
    // v is exactly 1: texel row 8, which the address mode brings back into the texture.
    struct Case
    {
        AddressMode AddressV;
        std::uint32_t TopRow;
    };
    for (const Case& C : {Case{AddressMode::Wrap, 0}, Case{AddressMode::Clamp, 7}, Case{AddressMode::Mirror, 7}}) {
        SCOPED_TRACE(static_cast<int>(C.AddressV));
        GuardedTarget Target(8, 8, PixelFormat::X8R8G8B8);
        Clear(Target.View(), 0);
        const TextureSurface Tex(IndexTexels(8, 8));
        DrawState State = Drawing();
        State.AddressV = C.AddressV;
        DrawQuad(Target, &Tex, State, ClipQuad(-1, -1, 1, 1));
        const Canvas Image = Target.Read();
        for (int Y = 0; Y < 8; ++Y)
            for (int X = 0; X < 8; ++X) {
                EXPECT_EQ(ColumnOf(Image.At(X, Y)), static_cast<std::uint32_t>(X)) << X << ", " << Y;
                EXPECT_EQ(RowOf(Image.At(X, Y)), Y == 0 ? C.TopRow : static_cast<std::uint32_t>(8 - Y)) << X << ", " << Y;
            }
    }
}

TEST_P(RasterKnownAnswer, AddressModesBeyondTheTexture)
{
    // u runs 0 to 2 over 8 pixels of a 4-texel row: pixel i samples texel column i.
    struct Case
    {
        AddressMode Mode;
        std::array<std::uint32_t, 8> Columns;
    };
    const Case Cases[] = {
        {AddressMode::Wrap, {0, 1, 2, 3, 0, 1, 2, 3}},
        {AddressMode::Mirror, {0, 1, 2, 3, 3, 2, 1, 0}},
        {AddressMode::Clamp, {0, 1, 2, 3, 3, 3, 3, 3}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(static_cast<int>(C.Mode));
        GuardedTarget Target(8, 2, PixelFormat::X8R8G8B8);
        const TextureSurface Tex(IndexTexels(4, 1));
        DrawState State = Drawing();
        State.AddressU = C.Mode;
        Quad Q = ClipQuad(-1, -1, 1, 1);
        Q[2].U = Q[3].U = 2;
        DrawQuad(Target, &Tex, State, Q);
        const Canvas Image = Target.Read();
        for (int X = 0; X < 8; ++X)
            EXPECT_EQ(ColumnOf(Image.At(X, 1)), C.Columns[static_cast<std::size_t>(X)]) << X;
    }
}

TEST_P(RasterKnownAnswer, InsetQuadSamplesEachTexelOverItsOwnPixels)
{
    // A quad from pixel 2 to pixel 10 with a 4-texel row: two pixels a texel, starting on
    // the quad's left edge.
    GuardedTarget Target(12, 4, PixelFormat::X8R8G8B8);
    Clear(Target.View(), 0xFFFFFFFF);
    const TextureSurface Tex(IndexTexels(4, 1));
    DrawQuad(Target, &Tex, Drawing(), ScreenQuad(2, 0, 10, 4, 12, 4));
    const Canvas Image = Target.Read();
    for (int X = 0; X < 12; ++X) {
        if (X < 2 || X >= 10) {
            EXPECT_EQ(Image.At(X, 1), 0xFFFFFFFFu) << X;
        }
        else
            EXPECT_EQ(ColumnOf(Image.At(X, 1)), static_cast<std::uint32_t>((X - 2) / 2)) << X;
    }
}

TEST_P(RasterClear, WritesEveryPixelAndNothingElse)
{
    struct Case
    {
        PixelFormat Format;
        std::uint32_t Colour;
        std::uint32_t Stored;
    };
    const Case Cases[] = {
        {PixelFormat::X8R8G8B8, 0x0000FFFF, 0x0000FFFF},
        {PixelFormat::X8R8G8B8, 0x12345678, 0x12345678}, // the top byte too
        {PixelFormat::R5G6B5, 0x0000FFFF, 0x07FF},
        {PixelFormat::R5G6B5, 0xFF808080, 0x8410}, // 128 -> 16 of 31, 32 of 63
        {PixelFormat::R5G6B5, 0x00FFFFFF, 0xFFFF},
        {PixelFormat::R5G6B5, 0x00040204, 0x0000}, // 4 rounds down to 0 of 31, 2 to 0 of 63
        {PixelFormat::R5G6B5, 0x00050305, 0x0821}, // and 5 up to 1, 3 up to 1
        {PixelFormat::X1R5G5B5, 0x0000FFFF, 0x03FF},
        {PixelFormat::X1R5G5B5, 0xFF808080, 0xC210}, // the X bit is alpha's top bit
        {PixelFormat::X1R5G5B5, 0x80FFFFFF, 0xFFFF},
        {PixelFormat::X1R5G5B5, 0x7FFFFFFF, 0x7FFF},
        {PixelFormat::X1R5G5B5, 0x00050405, 0x0401}, // 5 rounds up to 1 of 31, 4 down to 0
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(FormatName(C.Format)) + " " + std::to_string(C.Colour));
        GuardedTarget Target(13, 7, C.Format);
        Clear(Target.View(), C.Colour);
        EXPECT_TRUE(Target.GuardsIntact());
        for (std::uint32_t Pixel : Target.Read().Pixels)
            ASSERT_EQ(Pixel, C.Stored);
    }
}

// Quads at sub-pixel positions, against the model, in both formats with and without
// blending, over a background that makes every written channel visible.
TEST_P(RasterQuads, SubPixelPositionsMatchTheModel)
{
    struct Case
    {
        float Left, Top, Right, Bottom; // screen pixels
    };
    const Case Cases[] = {
        {0, 0, 32, 24},                         // the whole target
        {3, 2, 19, 14},                         // every edge through pixel centres
        {3.5f, 2.5f, 19.5f, 14.5f},             // every edge between centres
        {3.00390625f, 2.99609375f, 19.00390625f, 14.99609375f}, // 1/256 either side
        {0.25f, 0.75f, 31.75f, 23.25f},
        {5.125f, 7.875f, 6.0f, 8.0f},           // smaller than two pixels
        {10.5f, 4.0f, 10.75f, 20.0f},           // narrower than a pixel, no centre inside
        {7.0f, 3.0f, 8.0f, 4.0f},               // exactly one pixel
    };
    std::mt19937 Random(7);
    const TexelGrid Texels = RandomTexels(16, 16, Random);
    const TextureSurface Tex(Texels);
    for (const Case& C : Cases)
        for (PixelFormat Format : Formats)
            for (bool Blend : {false, true}) {
                const std::string Name = "quad-" + std::to_string(C.Left) + "-" + std::to_string(C.Top) + "-" +
                                         FormatName(Format) + (Blend ? "-blend" : "-opaque");
                SCOPED_TRACE(Name);
                Canvas Expected = RandomCanvas(32, 24, Format, Random);
                GuardedTarget Target(32, 24, Format);
                Target.Write(Expected);
                DrawState State = Drawing();
                State.AlphaBlend = Blend;
                const Quad Q = ScreenQuad(C.Left, C.Top, C.Right, C.Bottom, 32, 24);
                DrawQuad(Target, &Tex, State, Q);
                DrawQuad(Expected, &Texels, State, Q);
                EXPECT_TRUE(SameImage(Target.Read(), Expected, Name));
            }
}

// Triangles that share edges, drawn one at a time: every pixel centre strictly inside the
// outline belongs to exactly one of them, and none to two.
TEST_P(RasterFillRule, SharedEdgesAreDrawnExactlyOnce)
{
    constexpr int Width = 24, Height = 24;
    struct Point
    {
        float X, Y; // screen pixels
    };
    struct Case
    {
        const char* Name;
        std::vector<Point> Outline; // clockwise on screen
        bool Fan;                   // fan around the outline's centre, else the program's strip
    };
    const Case Cases[] = {
        {"square-on-centres", {{2, 20}, {2, 4}, {20, 20}, {20, 4}}, false},
        {"square-off-centres", {{2.5f, 20.5f}, {2.5f, 4.5f}, {20.5f, 20.5f}, {20.5f, 4.5f}}, false},
        {"square-sub-pixel", {{2.1f, 19.9f}, {2.1f, 3.3f}, {20.7f, 19.9f}, {20.7f, 3.3f}}, false},
        {"parallelogram", {{1, 22}, {6, 2}, {17, 22}, {22, 2}}, false},
        {"steep", {{11, 23}, {10, 0}, {13, 23}, {12, 0}}, false},
        {"octagon-fan", {{12, 2}, {19, 5}, {22, 12}, {19, 19}, {12, 22}, {5, 19}, {2, 12}, {5, 5}}, true},
        {"skewed-fan", {{11.3f, 1.7f}, {20.2f, 9.1f}, {17.6f, 21.4f}, {4.9f, 18.8f}, {2.2f, 6.6f}}, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<std::array<Vertex, 3>> Triangles;
        std::vector<Point> Polygon = C.Outline;
        const auto V = [](Point P) { return At(P.X, P.Y, Width, Height); };
        if (C.Fan) {
            Point Centre{0, 0};
            for (Point P : C.Outline) {
                Centre.X += P.X / static_cast<float>(C.Outline.size());
                Centre.Y += P.Y / static_cast<float>(C.Outline.size());
            }
            Centre = {std::round(Centre.X), std::round(Centre.Y)}; // a vertex on a pixel centre
            for (std::size_t K = 0; K < C.Outline.size(); ++K)
                Triangles.push_back({V(Centre), V(C.Outline[K]), V(C.Outline[(K + 1) % C.Outline.size()])});
        } else {
            const Point* P = C.Outline.data();
            Triangles.push_back({V(P[0]), V(P[1]), V(P[2])});
            Triangles.push_back({V(P[1]), V(P[3]), V(P[2])});
            Polygon = {P[0], P[1], P[3], P[2]};
        }

        std::vector<int> Count(Width * Height, 0);
        for (const auto& T : Triangles) {
            // Black (the null texture) over white marks what this triangle covers.
            GuardedTarget Target(Width, Height, PixelFormat::X8R8G8B8);
            Clear(Target.View(), 0xFFFFFFFF);
            raster::DrawTriangle(Target.View(), nullptr, Drawing(), T[0], T[1], T[2]);
            const Canvas Image = Target.Read();
            for (std::size_t N = 0; N < Image.Pixels.size(); ++N)
                Count[N] += Image.Pixels[N] == 0xFF000000u;
        }
        for (int Y = 0; Y < Height; ++Y)
            for (int X = 0; X < Width; ++X) {
                bool StrictlyInside = true;
                for (std::size_t K = 0; K < Polygon.size(); ++K) {
                    const Point A = Polygon[K], B = Polygon[(K + 1) % Polygon.size()];
                    const double Side = (double{B.X} - A.X) * (Y - double{A.Y}) - (double{B.Y} - A.Y) * (X - double{A.X});
                    StrictlyInside = StrictlyInside && Side > 0;
                }
                const int Covered = Count[static_cast<std::size_t>(Y * Width + X)];
                EXPECT_LE(Covered, 1) << X << ", " << Y;
                if (StrictlyInside) {
                    EXPECT_EQ(Covered, 1) << X << ", " << Y;
                }
            }
    }
}

TEST_P(RasterFillRule, AxisAlignedQuadCoversHalfOpenRectangle)
{
    // Left and top edges take the centres on them, right and bottom edges do not.
    struct Case
    {
        float Left, Top, Right, Bottom;
    };
    for (const Case& C : {Case{2, 3, 9, 7}, Case{2.5f, 3.5f, 9.5f, 7.5f}, Case{1.99f, 3.01f, 9.01f, 6.99f}}) {
        SCOPED_TRACE(C.Left);
        GuardedTarget Target(12, 10, PixelFormat::X8R8G8B8);
        Clear(Target.View(), 0xFFFFFFFF);
        DrawQuad(Target, nullptr, Drawing(), ScreenQuad(C.Left, C.Top, C.Right, C.Bottom, 12, 10));
        const Canvas Image = Target.Read();
        for (int Y = 0; Y < 10; ++Y)
            for (int X = 0; X < 12; ++X) {
                const bool Inside = C.Left <= static_cast<float>(X) && static_cast<float>(X) < C.Right &&
                                    C.Top <= static_cast<float>(Y) && static_cast<float>(Y) < C.Bottom;
                EXPECT_EQ(Image.At(X, Y), Inside ? 0xFF000000u : 0xFFFFFFFFu) << X << ", " << Y;
            }
    }
}

TEST_P(RasterCulling, WindingAgainstCullMode)
{
    constexpr int Width = 16, Height = 16;
    const Vertex P0 = At(2, 2, Width, Height, 0, 0), P1 = At(14, 5, Width, Height, 1, 0),
                 P2 = At(4, 13, Width, Height, 0, 1); // clockwise on screen
    struct Case
    {
        bool Clockwise;
        CullMode Cull;
        bool Drawn;
    };
    const Case Cases[] = {
        {true, CullMode::CounterClockwise, true}, {true, CullMode::Clockwise, false}, {true, CullMode::None, true},
        {false, CullMode::CounterClockwise, false}, {false, CullMode::Clockwise, true}, {false, CullMode::None, true},
    };
    std::mt19937 Random(3);
    const TexelGrid Texels = RandomTexels(4, 4, Random);
    const TextureSurface Tex(Texels);
    const raster::Texture View = Tex.View();
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Clockwise) + " " + std::to_string(static_cast<int>(C.Cull)));
        GuardedTarget Target(Width, Height, PixelFormat::X8R8G8B8);
        Clear(Target.View(), 0xFF123456);
        DrawState State = Drawing();
        State.Cull = C.Cull;
        if (C.Clockwise)
            raster::DrawTriangle(Target.View(), &View, State, P0, P1, P2);
        else
            raster::DrawTriangle(Target.View(), &View, State, P0, P2, P1);
        // Either winding draws the same pixels with the same texels when it is drawn.
        Canvas Expected{Width, Height, PixelFormat::X8R8G8B8, std::vector<std::uint32_t>(Width * Height, 0xFF123456)};
        if (C.Drawn)
            reference::DrawTriangle(Expected, &Texels, DrawState{}, P0, P1, P2);
        EXPECT_TRUE(SameImage(Target.Read(), Expected, "cull"));
    }
}

TEST_P(RasterCulling, ZeroAreaTrianglesDrawNothing)
{
    constexpr int Width = 16, Height = 16;
    const std::array<Vertex, 3> Cases[] = {
        {At(3, 3, Width, Height), At(3, 3, Width, Height), At(12, 9, Width, Height)},     // repeated vertex
        {At(2, 2, Width, Height), At(8, 8, Width, Height), At(14, 14, Width, Height)},    // collinear through centres
        {At(2, 5, Width, Height), At(9, 5, Width, Height), At(14, 5, Width, Height)},     // along a row of centres
        {At(6, 6, Width, Height), At(6, 6, Width, Height), At(6, 6, Width, Height)},      // a point on a centre
    };
    for (const auto& T : Cases) {
        GuardedTarget Target(Width, Height, PixelFormat::X8R8G8B8);
        Clear(Target.View(), 0xFFFFFFFF);
        DrawState State = Drawing();
        State.Cull = CullMode::None;
        raster::DrawTriangle(Target.View(), nullptr, State, T[0], T[1], T[2]);
        for (std::uint32_t Pixel : Target.Read().Pixels)
            ASSERT_EQ(Pixel, 0xFFFFFFFFu);
    }
}

TEST_P(RasterClipping, QuadsPartlyAndWhollyBeyondTheEdges)
{
    struct Case
    {
        float Left, Bottom, Right, Top; // clip space
        bool Visible;
    };
    const Case Cases[] = {
        {-1.5f, -1.25f, 0.3f, 0.4f, true},  {0.2f, 0.1f, 2.7f, 3.0f, true},   {-3, -3, 3, 3, true},
        {-1.2f, 0.5f, 1.2f, 1.6f, true},    {1.0f, -0.5f, 1.99f, 0.49f, false}, // the right edge exactly
        {-2.0f, -0.5f, -1.01f, 0.49f, false}, {-0.5f, 1.0f, 0.5f, 2.0f, false},  {-0.5f, -9.0f, 0.5f, -1.0f, false},
    };
    std::mt19937 Random(11);
    const TexelGrid Texels = RandomTexels(8, 8, Random);
    const TextureSurface Tex(Texels);
    for (const Case& C : Cases)
        for (PixelFormat Format : Formats) {
            const std::string Name = "beyond-" + std::to_string(C.Left) + "-" + std::to_string(C.Bottom) + "-" +
                                     FormatName(Format);
            SCOPED_TRACE(Name);
            const Canvas Background = RandomCanvas(20, 16, Format, Random);
            Canvas Expected = Background;
            GuardedTarget Target(20, 16, Format);
            Target.Write(Background);
            DrawState State = Drawing();
            State.AlphaBlend = true;
            const Quad Q = ClipQuad(C.Left, C.Bottom, C.Right, C.Top);
            DrawQuad(Target, &Tex, State, Q);
            DrawQuad(Expected, &Texels, State, Q);
            const Canvas Actual = Target.Read();
            EXPECT_TRUE(SameImage(Actual, Expected, Name));
            EXPECT_EQ(Actual.Pixels != Background.Pixels, C.Visible);
            EXPECT_TRUE(Target.GuardsIntact());
        }
}

TEST_P(RasterClipping, DepthOutsideZeroToOneIsCut)
{
    constexpr int Width = 16, Height = 12;
    struct Case
    {
        float ZLeft, ZRight;
        int FirstDrawnColumn; // -1: none
    };
    const Case Cases[] = {
        {0, 0, 0}, {1, 1, 0}, {-0.01f, -0.5f, -1}, {1.01f, 3, -1},
        // z = (x - 7.75) / 8 across the target: 0 at x = 7.75 and 1 at 15.75.
        {-0.96875f, 1.03125f, 8},
        // z = (15.75 - x) / 8: 1 at x = 7.75, 0 at 15.75.
        {1.96875f, -0.03125f, 8},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.ZLeft) + " " + std::to_string(C.ZRight));
        Quad Q = ClipQuad(-1, -1, 1, 1);
        Q[0].Z = Q[1].Z = C.ZLeft;
        Q[2].Z = Q[3].Z = C.ZRight;
        GuardedTarget Target(Width, Height, PixelFormat::X8R8G8B8);
        Clear(Target.View(), 0xFFFFFFFF);
        DrawQuad(Target, nullptr, Drawing(), Q);
        Canvas Expected{Width, Height, PixelFormat::X8R8G8B8, std::vector<std::uint32_t>(Width * Height, 0xFFFFFFFF)};
        DrawQuad(Expected, nullptr, DrawState{}, Q);
        const Canvas Actual = Target.Read();
        EXPECT_TRUE(SameImage(Actual, Expected, "depth"));
        if (C.FirstDrawnColumn >= 0) {
            EXPECT_EQ(Actual.At(C.FirstDrawnColumn, 5), 0xFF000000u);
        }
        if (C.FirstDrawnColumn > 0) {
            EXPECT_EQ(Actual.At(C.FirstDrawnColumn - 1, 5), 0xFFFFFFFFu);
        }
        if (C.FirstDrawnColumn < 0) {
            EXPECT_EQ(Actual.At(8, 5), 0xFFFFFFFFu);
        }
    }
}

// Far outside the guard band, non-finite, and sliver triangles: nothing may be written
// outside the target, and X8R8G8B8's top byte is the caller's.
TEST_P(RasterSafety, NothingOutsideTheTargetIsWritten)
{
    const float Inf = std::numeric_limits<float>::infinity();
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Max = std::numeric_limits<float>::max();
    const std::array<Vertex, 3> Cases[] = {
        {Vertex{-1e30f, -1e30f, 0, 0, 0}, Vertex{-1e30f, 3e30f, 0, 0, 1}, Vertex{3e30f, -1e30f, 0, 1, 0}},
        {Vertex{-Max, -Max, 0, 0, 0}, Vertex{0, Max, 0, 0, 1}, Vertex{Max, -Max, 0, 1, 0}},
        {Vertex{-400, -0.3f, 0, 0, 0}, Vertex{0.1f, 500, 0, -7, 1e9f}, Vertex{900, -1, 0, 1e20f, 0}},
        {Vertex{0.9f, 0.9f, 0, 0, 0}, Vertex{1e6f, 0.95f, 0, 3, 3}, Vertex{0.95f, -1e7f, 0, 1, 1}},
        {Vertex{NaN, 0, 0, 0, 0}, Vertex{0.5f, 0.5f, 0, 0, 0}, Vertex{-0.5f, 0.5f, 0, 0, 0}},
        {Vertex{-1, -1, 0, 0, 0}, Vertex{-1, 1, 0, Inf, 0}, Vertex{1, -1, 0, 0, 0}},
        {Vertex{-1, -1, 0, 0, 0}, Vertex{-1, Inf, 0, 0, 0}, Vertex{1, -1, 0, 0, 0}},
        {Vertex{-1, -1, NaN, 0, 0}, Vertex{-1, 1, 0, 0, 0}, Vertex{1, -1, 0, 0, 0}},
        {Vertex{-1.0001f, -1, 0, 0, 0}, Vertex{-1, 1.0001f, 0, 0, 0}, Vertex{1.0001f, -1.0001f, 0, 0, 0}},
        {Vertex{-5, -5, 0, -1e30f, 1e30f}, Vertex{-5, 5, 0, 1e30f, -1e30f}, Vertex{5, -5, 0, 0.5f, 0.5f}},
    };
    std::mt19937 Random(5);
    const TextureSurface Tex(RandomTexels(5, 3, Random));
    const raster::Texture View = Tex.View();
    for (const auto& T : Cases)
        for (PixelFormat Format : Formats)
            for (AddressMode Mode : {AddressMode::Wrap, AddressMode::Mirror, AddressMode::Clamp}) {
                GuardedTarget Target(17, 11, Format);
                const std::uint32_t Unused = 0xAB008000u & UnusedBits(Format);
                Canvas Background{17, 11, Format, std::vector<std::uint32_t>(17 * 11, Unused)};
                Target.Write(Background);
                DrawState State = Drawing();
                State.Cull = CullMode::None;
                State.AlphaBlend = Format != PixelFormat::R5G6B5;
                State.AddressU = State.AddressV = Mode;
                raster::DrawTriangle(Target.View(), &View, State, T[0], T[1], T[2]);
                EXPECT_TRUE(Target.GuardsIntact());
                for (std::uint32_t Pixel : Target.Read().Pixels)
                    ASSERT_EQ(Pixel & UnusedBits(Format), Unused);
            }
}

TEST_P(RasterSafety, HugeGeometryStillCoversExactly)
{
    constexpr int Width = 20, Height = 14;
    // One triangle around the whole target, and a quad whose shared diagonal, cut far
    // outside, crosses the target: each pixel once.
    const std::array<Vertex, 3> Around = {Vertex{-1e30f, -1e30f, 0, 0, 0}, Vertex{-1e30f, 3e30f, 0, 0, 0},
                                          Vertex{3e30f, -1e30f, 0, 0, 0}};
    const Quad Big = ClipQuad(-1e20f, -1e20f, 1e20f, 1e20f);
    const std::vector<std::array<Vertex, 3>> Sets[] = {
        {Around},
        {{Big[0], Big[1], Big[2]}, {Big[1], Big[3], Big[2]}},
    };
    for (const auto& Triangles : Sets) {
        std::vector<int> Count(Width * Height, 0);
        for (const auto& T : Triangles) {
            GuardedTarget Target(Width, Height, PixelFormat::R5G6B5);
            Clear(Target.View(), 0xFFFFFFFF);
            DrawState State = Drawing();
            State.Cull = CullMode::None;
            raster::DrawTriangle(Target.View(), nullptr, State, T[0], T[1], T[2]);
            EXPECT_TRUE(Target.GuardsIntact());
            const Canvas Image = Target.Read();
            for (std::size_t N = 0; N < Image.Pixels.size(); ++N)
                Count[N] += Image.Pixels[N] == 0;
        }
        for (int Covered : Count)
            ASSERT_EQ(Covered, 1);
    }
}

// The blend tests draw one row of texels over a whole background: texel column i
// carries source i, in each channel through a different permutation, at one alpha, with
// the writer State names.
std::uint32_t BlendSource(std::uint32_t I) { return I << 16 | (255 - I) << 8 | (I ^ 0x5A); }

Canvas BlendSourcesOver(GuardedTarget& Target, const Canvas& Background, std::uint32_t Alpha, DrawState State)
{
    TexelGrid Row{256, 1, {}};
    for (std::uint32_t I = 0; I < 256; ++I)
        Row.Texels.push_back(Alpha << 24 | BlendSource(I));
    const TextureSurface Tex(Row);
    State.AlphaBlend = true;
    Target.Write(Background);
    DrawQuad(Target, &Tex, State, ClipQuad(-1, -1, 1, 1));
    return Target.Read();
}

TEST_P(RasterBlend, EveryChannelAlphaAndBackgroundRoundsToNearest)
{
    // 256 x 256 pixels: texel column i carries source i, pixel row j destination j, in
    // each channel through a different permutation; one draw per alpha.
    GuardedTarget Target(256, 256, PixelFormat::X8R8G8B8);
    const auto Dest = [](std::uint32_t J) { return 0x7F000000u | J << 16 | (J ^ 0xA5) << 8 | (255 - J); };
    Canvas Background{256, 256, PixelFormat::X8R8G8B8, {}};
    for (std::uint32_t J = 0; J < 256; ++J)
        for (std::uint32_t I = 0; I < 256; ++I)
            Background.Pixels.push_back(Dest(J));
    for (std::uint32_t Alpha = 0; Alpha < 256; ++Alpha) {
        const Canvas Image = BlendSourcesOver(Target, Background, Alpha, Drawing());
        for (std::uint32_t J = 0; J < 256; ++J)
            for (std::uint32_t I = 0; I < 256; ++I) {
                std::uint32_t Expected = 0x7F000000u;
                for (int Shift = 0; Shift <= 16; Shift += 8)
                    Expected |= reference::Blend8((BlendSource(I) >> Shift) & 255, (Dest(J) >> Shift) & 255, Alpha) << Shift;
                ASSERT_EQ(Image.At(static_cast<int>(I), static_cast<int>(J)), Expected)
                    << "alpha " << Alpha << " source " << I << " destination " << J;
            }
    }
}

TEST_P(RasterBlend, SixteenBitBlendRoundsOnceForEverySourceAlphaAndDestination)
{
    // Every source s and alpha a over every stored channel d of 5 and 6 bits: the step
    // nearest to the exact blend, (s a m + d 255 (255 - a) + 32512) / 65025 with
    // m = 2^bits - 1. Texel column i carries source i, pixel row j destination j, in each
    // channel through a different permutation; one draw per alpha. In X1R5G5B5 the X bit
    // of the lower rows is set, and stays as it was.
    const auto Nearest = [](std::uint32_t S, std::uint32_t D, std::uint32_t A, std::uint32_t Bits) {
        const std::uint32_t Steps = (1u << Bits) - 1;
        return (S * A * Steps + D * 255 * (255 - A) + 32512) / 65025;
    };
    for (PixelFormat Format : SixteenBitFormats) {
        const bool Green6 = Format == PixelFormat::R5G6B5;
        const int RedShift = Green6 ? 11 : 10;
        const std::uint32_t GreenBits = Green6 ? 6 : 5;
        const int Rows = 1 << GreenBits;
        // Destination j: red j, green j, blue the reverse, each within its width.
        const auto Dest = [&](std::uint32_t J) {
            const std::uint32_t Unused = Green6 || J < 16 ? 0 : 0x8000;
            return Unused | (J & 31) << RedShift | J << 5 | (31 - (J & 31));
        };
        Canvas Background{256, Rows, Format, {}};
        for (int J = 0; J < Rows; ++J)
            for (int I = 0; I < 256; ++I)
                Background.Pixels.push_back(Dest(static_cast<std::uint32_t>(J)));
        GuardedTarget Target(256, Rows, Format);
        for (std::uint32_t Alpha = 0; Alpha < 256; ++Alpha) {
            const Canvas Image = BlendSourcesOver(Target, Background, Alpha, Drawing());
            for (std::uint32_t J = 0; J < static_cast<std::uint32_t>(Rows); ++J)
                for (std::uint32_t I = 0; I < 256; ++I) {
                    const std::uint32_t S = BlendSource(I);
                    const std::uint32_t D = Dest(J);
                    const std::uint32_t Expected =
                        (D & UnusedBits(Format)) | Nearest(S >> 16, (D >> RedShift) & 31, Alpha, 5) << RedShift |
                        Nearest((S >> 8) & 255, J, Alpha, GreenBits) << 5 | Nearest(S & 255, D & 31, Alpha, 5);
                    ASSERT_EQ(Image.At(static_cast<int>(I), static_cast<int>(J)), Expected)
                        << FormatName(Format) << " alpha " << Alpha << " source " << I << " destination " << J;
                }
        }
        EXPECT_TRUE(Target.GuardsIntact());
    }
}

TEST_P(RasterBlend, EndpointsAreExactIn16Bits)
{
    // Every 16-bit value once: alpha 0 keeps it, alpha 255 replaces its colour with the
    // narrowed texel, alphas between blend as the model does; an X bit stays as it was
    // throughout.
    std::mt19937 Random(13);
    for (PixelFormat Format : SixteenBitFormats) {
        Canvas Background{256, 256, Format, {}};
        for (std::uint32_t N = 0; N < 65536; ++N)
            Background.Pixels.push_back(N);
        for (std::uint32_t Alpha : {0u, 255u, 128u, 1u, 254u}) {
            SCOPED_TRACE(std::string(FormatName(Format)) + " alpha " + std::to_string(Alpha));
            TexelGrid Texels{16, 16, {}};
            for (int N = 0; N < 256; ++N)
                Texels.Texels.push_back(Alpha << 24 | (Random() & 0xFFFFFF));
            const TextureSurface Tex(Texels);
            GuardedTarget Target(256, 256, Format);
            Target.Write(Background);
            DrawState State = Drawing();
            State.AlphaBlend = true;
            const Quad Q = ClipQuad(-1, -1, 1, 1);
            DrawQuad(Target, &Tex, State, Q);
            Canvas Expected = Background;
            DrawQuad(Expected, &Texels, State, Q);
            const Canvas Actual = Target.Read();
            EXPECT_TRUE(SameImage(Actual, Expected, std::string(FormatName(Format)) + "-alpha-" + std::to_string(Alpha)));
            if (Alpha == 0) {
                EXPECT_EQ(Actual.Pixels, Background.Pixels);
            }
            if (Alpha == 255)
                for (int Y = 0; Y < 256; ++Y)
                    for (int X = 0; X < 256; ++X) {
                        // Column X / 16; v = (256 - Y) / 256 gives row (256 - Y) / 16, wrapped.
                        const std::uint32_t Texel = Texels.At(X / 16, (256 - Y) / 16 % 16);
                        const std::uint32_t Kept = Background.At(X, Y) & UnusedBits(Format);
                        ASSERT_EQ(Actual.At(X, Y), Kept | reference::Narrow16(Format, Texel)) << X << ", " << Y;
                    }
        }
    }
}

TEST_P(RasterTexture, NullTextureIsOpaqueBlack)
{
    for (PixelFormat Format : Formats)
        for (bool Blend : {false, true}) {
            GuardedTarget Target(8, 8, Format);
            Clear(Target.View(), 0xFFFFFFFF);
            DrawState State = Drawing();
            State.AlphaBlend = Blend;
            DrawQuad(Target, nullptr, State, ClipQuad(-1, -1, 1, 1));
            for (std::uint32_t Pixel : Target.Read().Pixels)
                ASSERT_EQ(Pixel, UnusedBits(Format)); // black, the bits without colour kept
        }
}

// Random triangles of every kind against the model, one at a time over the same canvas.
TEST_P(RasterRandom, TrianglesMatchTheModel)
{
    std::mt19937 Random(20240611);
    std::uniform_real_distribution<float> Position(-1.3f, 1.3f);
    std::uniform_real_distribution<float> Texcoord(-2.0f, 3.0f);
    constexpr int Width = 48, Height = 40;
    EachCaseMatchesTheModel("random", Width, Height, 600, Random, [&](GuardedTarget& Target, Canvas& Expected, int) {
        const int TexWidth = 1 + static_cast<int>(Random() % 17), TexHeight = 1 + static_cast<int>(Random() % 17);
        const TexelGrid Texels = RandomTexels(TexWidth, TexHeight, Random, Random() % 2 == 0);
        const TextureSurface Tex(Texels);
        const raster::Texture View = Tex.View();
        const bool OnCentres = Random() % 3 == 0; // vertices on pixel centres: ties everywhere
        const auto MakeVertex = [&] {
            Vertex V{Position(Random), Position(Random), Random() % 8 == 0 ? Position(Random) : 0.0f,
                     Texcoord(Random), Texcoord(Random)};
            if (OnCentres) {
                V.X = std::round(V.X * Width / 2) / (Width / 2);
                V.Y = std::round(V.Y * Height / 2) / (Height / 2);
            }
            return V;
        };
        const Vertex A = MakeVertex(), B = MakeVertex(), C = MakeVertex();
        DrawState State = Drawing();
        State.Cull = static_cast<CullMode>(Random() % 3);
        State.AddressU = static_cast<AddressMode>(Random() % 3);
        State.AddressV = static_cast<AddressMode>(Random() % 3);
        State.AlphaBlend = Random() % 2 == 0;
        const bool Untextured = Random() % 20 == 0;
        raster::DrawTriangle(Target.View(), Untextured ? nullptr : &View, State, A, B, C);
        reference::DrawTriangle(Expected, Untextured ? nullptr : &Texels, State, A, B, C);
    });
}

// Quads like the program's over a canvas wide enough for long spans: textures with runs
// of clear and opaque texels and some partial alpha, magnified and minified, blended and
// copied, so that every way a span is written (whole groups clear, opaque, mixed, and
// the pixels left over) meets the model.
TEST_P(RasterRandom, ProgramQuadsOverLongSpansMatchTheModel)
{
    std::mt19937 Random(20240612);
    std::uniform_real_distribution<float> Corner(-1.2f, 1.0f);
    std::uniform_real_distribution<float> Extent(0.05f, 1.2f);
    constexpr int Width = 203, Height = 97;
    EachCaseMatchesTheModel("program-quad", Width, Height, 120, Random, [&](GuardedTarget& Target, Canvas& Expected, int N) {
        const int TexSize = N % 3 == 0 ? 128 : 1 + static_cast<int>(Random() % 300);
        TexelGrid Texels{TexSize, TexSize, {}};
        // Every other texture without partial alpha, as the program's own.
        const bool Binary = N % 2 == 1;
        for (int T = 0; T < TexSize * TexSize;) {
            // Runs of one kind, as a sprite's key colour gives.
            const auto Kind = Random() % (Binary ? 7 : 8);
            const auto Alpha = static_cast<std::uint32_t>(Kind < 3 ? 0 : Kind < 7 ? 255 : 1 + Random() % 254);
            for (int Run = 1 + static_cast<int>(Random() % 20); Run > 0 && T < TexSize * TexSize; --Run, ++T)
                Texels.Texels.push_back(Alpha << 24 | static_cast<std::uint32_t>(Random() & 0xFFFFFF));
        }
        const TextureSurface Tex(Texels);
        const float Left = Corner(Random), Bottom = Corner(Random);
        const Quad Q = ClipQuad(Left, Bottom, Left + Extent(Random), Bottom + Extent(Random));
        DrawState State = Drawing();
        State.AlphaBlend = Random() % 4 != 0;
        DrawQuad(Target, &Tex, State, Q);
        DrawQuad(Expected, &Texels, State, Q);
    });
}

// Large triangles of every slope, so that span ends move by a few columns a row (carried
// from the row before) and by many (worked out afresh), with textures sheared both ways.
TEST_P(RasterRandom, LargeTrianglesOfEverySlopeMatchTheModel)
{
    std::mt19937 Random(20240613);
    std::uniform_real_distribution<float> Position(-1.5f, 1.5f);
    std::uniform_real_distribution<float> Texcoord(-1.0f, 2.0f);
    constexpr int Width = 160, Height = 120;
    EachCaseMatchesTheModel("large", Width, Height, 150, Random, [&](GuardedTarget& Target, Canvas& Expected, int) {
        const TexelGrid Texels = RandomTexels(1 + static_cast<int>(Random() % 40), 1 + static_cast<int>(Random() % 40), Random);
        const TextureSurface Tex(Texels);
        const raster::Texture View = Tex.View();
        const auto MakeVertex = [&] { return Vertex{Position(Random), Position(Random), 0.0f, Texcoord(Random), Texcoord(Random)}; };
        const Vertex A = MakeVertex(), B = MakeVertex(), C = MakeVertex();
        DrawState State = Drawing();
        State.Cull = CullMode::None;
        State.AddressU = static_cast<AddressMode>(Random() % 3);
        State.AddressV = static_cast<AddressMode>(Random() % 3);
        State.AlphaBlend = Random() % 3 != 0;
        raster::DrawTriangle(Target.View(), &View, State, A, B, C);
        reference::DrawTriangle(Expected, &Texels, State, A, B, C);
    });
}

// Spans thousands of pixels long under a triangle reaching the guard band: the largest
// areas, where the texel stepping along a span has to start afresh part of the way.
TEST_P(RasterRandom, LongestSpansOfTheLargestTrianglesMatchTheModel)
{
    std::mt19937 Random(20240614);
    constexpr int Width = 8192, Height = 3;
    for (int N = 0; N < 4; ++N) {
        const TexelGrid Texels = RandomTexels(1 + static_cast<int>(Random() % 9), 1 + static_cast<int>(Random() % 9), Random);
        const TextureSurface Tex(Texels);
        const raster::Texture View = Tex.View();
        Canvas Expected = RandomCanvas(Width, Height, PixelFormat::X8R8G8B8, Random);
        GuardedTarget Target(Width, Height, PixelFormat::X8R8G8B8);
        Target.Write(Expected);
        DrawState State = Drawing();
        State.Cull = CullMode::None;
        State.AlphaBlend = N % 2 == 0;
        const float Reach = 2.9f + 0.03f * static_cast<float>(N);
        const Vertex A{-Reach, -Reach, 0, -37.3f, 5.1f}, B{-Reach, Reach, 0, 11.7f, -61.9f}, C{Reach, 0.1f, 0, 93.1f, 17.2f};
        raster::DrawTriangle(Target.View(), &View, State, A, B, C);
        reference::DrawTriangle(Expected, &Texels, State, A, B, C);
        ASSERT_TRUE(SameImage(Target.Read(), Expected, "longest-span-" + std::to_string(N))) << N;
        EXPECT_TRUE(Target.GuardsIntact());
    }
}

// Quads whose u runs only along rows and v only down columns, as the program draws them,
// but with texture coordinates reaching beyond the texture either way, running backwards,
// every address mode pair, sub-pixel corners and corners off the target: the texel column
// of each pixel column and the texel row of each pixel row are then worked out once.
TEST_P(RasterRandom, SeparableQuadsInEveryAddressModeMatchTheModel)
{
    std::mt19937 Random(20261216);
    std::uniform_real_distribution<float> Corner(-1.3f, 1.1f);
    std::uniform_real_distribution<float> Extent(0.02f, 1.4f);
    std::uniform_real_distribution<float> Texcoord(-2.5f, 3.5f);
    constexpr int Width = 131, Height = 77;
    EachCaseMatchesTheModel("separable", Width, Height, 240, Random, [&](GuardedTarget& Target, Canvas& Expected, int N) {
        const TexelGrid Texels = RandomTexels(1 + static_cast<int>(Random() % 37), 1 + static_cast<int>(Random() % 37), Random);
        const TextureSurface Tex(Texels);
        // Quarter-pixel steps and arbitrary floats alike.
        const auto Snapped = [&](float X) { return N % 2 == 0 ? std::round(X * 4 * Width) / (4 * Width) : X; };
        const float Left = Snapped(Corner(Random)), Bottom = Snapped(Corner(Random));
        const float Right = Snapped(Left + Extent(Random)), Top = Snapped(Bottom + Extent(Random));
        const float U0 = Texcoord(Random), U1 = Texcoord(Random), V0 = Texcoord(Random), V1 = Texcoord(Random);
        const Quad Q = {Vertex{Left, Bottom, 0, U0, V0}, Vertex{Left, Top, 0, U0, V1}, Vertex{Right, Bottom, 0, U1, V0},
                        Vertex{Right, Top, 0, U1, V1}};
        DrawState State = Drawing();
        State.Cull = CullMode::None;
        State.AddressU = static_cast<AddressMode>(N % 3);
        State.AddressV = static_cast<AddressMode>(N / 3 % 3);
        State.AlphaBlend = Random() % 4 != 0;
        DrawQuad(Target, &Tex, State, Q);
        DrawQuad(Expected, &Texels, State, Q);
    });
}

// Separable quads around the width up to which their texel columns are tabled (2048
// columns), on both sides of it, over a wrapping texture.
TEST_P(RasterRandom, SeparableQuadsAroundTheColumnTableWidthMatchTheModel)
{
    std::mt19937 Random(20261217);
    constexpr int Width = 2100, Height = 5;
    for (const float Columns : {2046.5f, 2047.0f, 2047.5f, 2048.25f, 2049.0f, 2099.0f}) {
        const TexelGrid Texels = RandomTexels(1 + static_cast<int>(Random() % 200), 1 + static_cast<int>(Random() % 5), Random);
        const TextureSurface Tex(Texels);
        for (PixelFormat Format : Formats) {
            const std::string Name = std::string("table-width-") + std::to_string(Columns) + "-" + FormatName(Format);
            SCOPED_TRACE(Name);
            Canvas Expected = RandomCanvas(Width, Height, Format, Random);
            GuardedTarget Target(Width, Height, Format);
            Target.Write(Expected);
            DrawState State = Drawing();
            State.AlphaBlend = true;
            const Quad Q = {At(0.5f, 4.5f, Width, Height, -0.3f, 0.0f), At(0.5f, 0.25f, Width, Height, -0.3f, 1.7f),
                            At(0.5f + Columns, 4.5f, Width, Height, 9.1f, 0.0f),
                            At(0.5f + Columns, 0.25f, Width, Height, 9.1f, 1.7f)};
            DrawQuad(Target, &Tex, State, Q);
            DrawQuad(Expected, &Texels, State, Q);
            EXPECT_TRUE(SameImage(Target.Read(), Expected, Name));
            EXPECT_TRUE(Target.GuardsIntact());
        }
    }
}

// Texels fetched a block at a time (SpanWriterAvx2.cpp): rows as wide as a block, a
// little wider and a little narrower, and spans taking from a third of a texel to four
// texels a pixel, so that a group's texels lie within one block, reach the row's last
// texel, or lie too far apart for a block, with the table running either way.
TEST_P(RasterFetch, SpansTakingTexelsFromBlocksOfTheRowMatchTheModel)
{
    std::mt19937 Random(20261220);
    constexpr int Width = 440, Height = 3;
    int Case = 0;
    for (const int TexWidth : {7, 15, 16, 17, 31, 32, 33, 48, 128})
        for (const float Step : {0.3f, 0.9f, 1.0f, 1.7f, 2.0f, 2.1f, 2.3f, 3.9f})
            for (const bool Backwards : {false, true}) {
                const std::string Name = "fetch-" + std::to_string(TexWidth) + "-" + std::to_string(Step) +
                                         (Backwards ? "-backwards" : "-forwards");
                SCOPED_TRACE(Name);
                const TexelGrid Texels = RandomTexels(TexWidth, 2, Random, Case % 3 != 0);
                const TextureSurface Tex(Texels);
                Canvas Expected = RandomCanvas(Width, Height, PixelFormat::X8R8G8B8, Random);
                GuardedTarget Target(Width, Height, PixelFormat::X8R8G8B8);
                Target.Write(Expected);
                const float Left = 1.5f + static_cast<float>(Case % 7) / 8.0f;
                const float Right = Left + static_cast<float>(TexWidth) / Step;
                const float U0 = Backwards ? 1.0f : 0.0f;
                const Quad Q = {At(Left, 2.5f, Width, Height, U0, 0.0f), At(Left, 0.5f, Width, Height, U0, 1.0f),
                                At(Right, 2.5f, Width, Height, 1.0f - U0, 0.0f),
                                At(Right, 0.5f, Width, Height, 1.0f - U0, 1.0f)};
                DrawState State = Drawing();
                State.Cull = CullMode::None;
                State.AlphaBlend = Case % 4 != 0;
                DrawQuad(Target, &Tex, State, Q);
                DrawQuad(Expected, &Texels, State, Q);
                ASSERT_TRUE(SameImage(Target.Read(), Expected, Name));
                EXPECT_TRUE(Target.GuardsIntact());
                ++Case;
            }
}

} // namespace

// Pairs of triangles as a device hands them over: halves of axis-aligned rectangles in
// every vertex order, winding and diagonal, and pairs spoiled in each way that keeps them
// from being one rectangle (halves on different diagonals that overlap, the same half
// twice, one half culled or flat, a corner off the box, a texture map that differs between
// the halves or is not separable, a vertex beyond the depth range or the guard band).
// Whichever way the pair is drawn, it must match the model drawing its two triangles.
TEST_P(RasterRandom, TrianglePairsMatchTheModel)
{
    enum class Spoil { None, OtherDiagonal, SameHalf, Culled, Flat, CornerOff, OtherMap, Rotated, Depth, Guard, Count };
    std::mt19937 Random(20261218);
    std::uniform_real_distribution<float> Position(-1.2f, 1.2f);
    std::uniform_real_distribution<float> Texcoord(-1.5f, 2.5f);
    constexpr int Width = 67, Height = 53;
    EachCaseMatchesTheModel("pair", Width, Height, 400, Random, [&](GuardedTarget& Target, Canvas& Expected, int N) {
        const TexelGrid Texels =
            RandomTexels(1 + static_cast<int>(Random() % 23), 1 + static_cast<int>(Random() % 23), Random, N % 2 == 0);
        const TextureSurface Tex(Texels);
        const raster::Texture View = Tex.View();
        const auto Spoiled = static_cast<Spoil>(N % static_cast<int>(Spoil::Count));
        const bool OnCentres = Random() % 2 == 0;
        const auto Coordinate = [&](int Size) {
            const float X = Position(Random);
            return OnCentres ? std::round(X * static_cast<float>(Size) / 2) / (static_cast<float>(Size) / 2) : X;
        };
        const float X0 = Coordinate(Width), X1 = Coordinate(Width), Y0 = Coordinate(Height), Y1 = Coordinate(Height);
        const float U0 = Texcoord(Random), U1 = Texcoord(Random), V0 = Texcoord(Random), V1 = Texcoord(Random);
        // Corner K: right when K & 1, top when K & 2.
        std::array<Vertex, 4> Corner;
        for (int K = 0; K < 4; ++K)
            Corner[K] = Vertex{K & 1 ? X1 : X0, K & 2 ? Y1 : Y0, 0.0f, K & 1 ? U1 : U0, K & 2 ? V1 : V0};
        if (Spoiled == Spoil::Rotated)
            for (int K = 0; K < 4; ++K)
                Corner[K].U = (K & 2 ? U1 : U0), Corner[K].V = (K & 1 ? V1 : V0);
        // One diagonal joins corners 0 and 3, the other 1 and 2; each half leaves out
        // one corner off that diagonal.
        const bool MainDiagonal = Random() % 2 == 0;
        const int Off[2] = {MainDiagonal ? 1 : 0, MainDiagonal ? 2 : 3};
        const auto Half = [&](int Left) {
            std::array<Vertex, 3> T;
            int Count = 0;
            for (int K = 0; K < 4; ++K)
                if (K != Left)
                    T[static_cast<std::size_t>(Count++)] = Corner[K];
            std::shuffle(T.begin(), T.end(), Random);
            return T;
        };
        std::array<Vertex, 3> First = Half(Off[0]);
        std::array<Vertex, 3> Second = Half(Off[1]);
        DrawState State = Drawing();
        State.Cull = static_cast<CullMode>(Random() % 3);
        State.AddressU = static_cast<AddressMode>(Random() % 3);
        State.AddressV = static_cast<AddressMode>(Random() % 3);
        State.AlphaBlend = Random() % 4 != 0;
        switch (Spoiled) {
        case Spoil::OtherDiagonal:
            Second = Half(MainDiagonal ? 0 : 1);
            break;
        case Spoil::SameHalf:
            Second = First;
            break;
        case Spoil::Culled:
            std::swap(Second[1], Second[2]);
            State.Cull = Random() % 2 == 0 ? CullMode::Clockwise : CullMode::CounterClockwise;
            break;
        case Spoil::Flat:
            Second[2] = Second[1];
            break;
        case Spoil::CornerOff:
            Second[Random() % 3].X += 0.5f / Width;
            break;
        case Spoil::OtherMap:
            Second[Random() % 3].U += 0.25f;
            break;
        case Spoil::Depth:
            First[Random() % 3].Z = Random() % 2 == 0 ? -0.5f : 1.5f;
            break;
        case Spoil::Guard:
            Second[Random() % 3].Y *= 900.0f;
            break;
        default:
            break;
        }
        const Vertex FirstVertices[3] = {First[0], First[1], First[2]};
        const Vertex SecondVertices[3] = {Second[0], Second[1], Second[2]};
        raster::DrawTrianglePair(Target.View(), &View, State, FirstVertices, SecondVertices);
        reference::DrawTriangle(Expected, &Texels, State, First[0], First[1], First[2]);
        reference::DrawTriangle(Expected, &Texels, State, Second[0], Second[1], Second[2]);
    });
}
