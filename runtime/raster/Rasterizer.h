// The software rasterizer behind the device: clears and fixed-function, point-sampled,
// optionally alpha-blended triangles into a locked colour buffer. It knows nothing of
// devices, windows or reference counts; the device validates its states and vertices
// and hands over only what is described here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace raster {

enum class PixelFormat : std::uint8_t {
    X8R8G8B8, // 32 bits a pixel; the top byte is not written by drawing
    R5G6B5,   // 16 bits a pixel
    X1R5G5B5, // 16 bits a pixel; the top bit is not written by drawing
};

// A colour buffer, rows top to bottom. Triangles are drawn into targets of up to 8192
// pixels a side; larger ones are only cleared.
struct Target
{
    std::uint8_t* Bits;
    std::int32_t Pitch; // bytes from one row to the next
    std::int32_t Width;
    std::int32_t Height;
    PixelFormat Format;
};

// Where the texels of one texture row that are not wholly transparent lie: columns
// First to Last, First > Last when there are none.
struct RowExtent
{
    std::int32_t First;
    std::int32_t Last;
};

// Level 0 of an A8R8G8B8 texture.
struct Texture
{
    const std::uint8_t* Bits;
    std::int32_t Pitch; // bytes from one row to the next
    std::int32_t Width;
    std::int32_t Height;
    // Each row's extent as MeasureTexels gives it for the current texels, or null. With
    // it, blending skips the clear ends of a sprite's rows instead of reading them.
    const RowExtent* Rows = nullptr;
    // Whether every texel's alpha is 0 or 255, as MeasureTexels tells it: blending then
    // only chooses between texel and pixel. False when not known.
    bool BinaryAlpha = false;
};

// Fills Rows[0] to Rows[Height - 1] for Source's texels, and tells whether every alpha
// among them is 0 or 255.
bool MeasureTexels(const Texture& Source, RowExtent* Rows);

// The loops that write pixels, one table of them per instruction set (SpanWriter.h).
// All of them give the same pixels.
struct SpanWriter;

// The span writers this build has and this processor runs, plain C++ first, the widest
// last.
std::span<const SpanWriter* const> UsableWriters();
const char* NameOf(const SpanWriter& Writer);

// No build has more writers than this.
constexpr std::size_t MaxWriters = 8;

// Which writer draws where none is named. Each usable writer is timed over one small
// fixed set of spans of the program's kind (sprite rows of alpha 0 and 255 at one to two
// texels a pixel, and magnified), the writers taking turns over a few rounds, and the one
// with the least best time is taken: the processor, not the width of its vectors, says
// which is fastest. Where the clock is too coarse to tell them apart (a browser's) the
// widest is taken.
struct WriterChoice
{
    const SpanWriter* Chosen;
    // Each usable writer's best time over the spans, in ns, in the order of UsableWriters;
    // zero where nothing was timed.
    std::array<double, MaxWriters> Ns;
    bool Timed;
};

// Times the usable writers now and chooses among them. Allocates nothing; takes well
// under a millisecond.
WriterChoice ChooseWriter();

// The choice drawing uses: made once, the first time anything is drawn or this is asked.
const WriterChoice& DrawingWriter();

enum class CullMode : std::uint8_t { None, Clockwise, CounterClockwise };
enum class AddressMode : std::uint8_t { Wrap, Mirror, Clamp };

struct DrawState
{
    CullMode Cull = CullMode::CounterClockwise;
    AddressMode AddressU = AddressMode::Wrap;
    AddressMode AddressV = AddressMode::Wrap;
    // Off: the texel replaces the pixel. On: source alpha over the pixel
    // (SRCALPHA, INVSRCALPHA).
    bool AlphaBlend = false;
    // Null: the one DrawingWriter() chose.
    const SpanWriter* Writer = nullptr;
};

// A vertex in clip space (identity transforms): x from -1 at the left edge to +1 at
// the right, y from -1 at the bottom to +1 at the top, z visible from 0 to 1.
struct Vertex
{
    float X;
    float Y;
    float Z;
    float U;
    float V;
};

// Fills the whole target with an A8R8G8B8 colour, through Writer (null: the one
// DrawingWriter() chose).
void Clear(const Target& Dest, std::uint32_t Colour, const SpanWriter* Writer = nullptr);

// Draws one triangle, vertices in the order given (clockwise on screen is front
// facing). Texture may be null: every texel then reads as opaque black.
void DrawTriangle(const Target& Dest, const Texture* Source, const DrawState& State, const Vertex& A,
                  const Vertex& B, const Vertex& C);

// Draws two triangles exactly as two DrawTriangle calls would, in one pass when they
// halve an axis-aligned rectangle under one texture mapping, as a sprite's quad does.
void DrawTrianglePair(const Target& Dest, const Texture* Source, const DrawState& State, const Vertex (&First)[3],
                      const Vertex (&Second)[3]);

} // namespace raster
