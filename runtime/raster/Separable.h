// Separable texturing (u along rows only, v down columns only): the texel column of every
// pixel column is worked out once, into a table, and the texel row once a row.
#pragma once

#include "Setup.h"

namespace raster {

// Separable triangles up to this many columns wide keep their texel columns in a table on
// the stack (8 KiB); wider ones take the general path.
constexpr std::int64_t MaxColumnTable = 2048;

// Which way a table of texel columns runs, where that is known without looking.
enum class Run : std::uint8_t { Rising, Falling, Unknown };

// The addressed texel columns of Count pixels from column Left (on row Top), stepped
// exactly, and which way they run. Every column lies inside the triangle's bounding box,
// where a separable u is between its values at the vertices, so each quotient is within
// 2^23 of zero and fits 32 bits, as does the addressed column, below the texture's width.
// The quotient moves one way, so when both ends are inside the texture no address mode is
// at work and the table runs the way the step does.
Run FillColumns(std::int32_t* Columns, const TexelCoordinate& U, const Sampler& Tex, std::int64_t Left,
                std::int64_t Top, std::int64_t Count);

// Where the texel columns of a span cross each texel column, for narrowing its rows to
// the texels that show. Only for tables that run one way: Cut[c] is the index of the
// first entry at or past c in the direction they run (>= c rising, < c falling), for c
// from 0 to the texture's width, found once per draw instead of once per row, into
// storage of the caller's.
class ColumnCuts
{
public:
    // Textures up to this wide; wider ones are not narrowed.
    static constexpr std::int32_t MaxWidth = 2048;

    // Usable afterwards unless the table runs both ways or the texture is too wide; Cut
    // has room for TexWidth + 1 entries and is used for as long as this is. Direction
    // says which way the table runs, if that is known.
    void Measure(const std::int32_t* Columns, std::int64_t Count, std::int32_t TexWidth, Run Direction,
                 std::int32_t* Cut);

    bool Usable() const { return FUsable; }

    // Narrows the entries First to Last of the table to those within Extent.
    void Narrow(const RowExtent& Extent, std::int64_t& First, std::int64_t& Last) const
    {
        const std::int32_t From = FCut[FRising ? Extent.First : Extent.Last + 1];
        const std::int32_t To = FCut[FRising ? Extent.Last + 1 : Extent.First];
        First = std::max<std::int64_t>(First, From);
        Last = std::min<std::int64_t>(Last, To - 1);
    }

private:
    bool FUsable = false;
    bool FRising = true;
    const std::int32_t* FCut = nullptr;
};

// What a separable draw needs from row to row: the texture, the writer's loop, and the
// texel row's quotient, kept at the next row to be written.
struct SeparableRows
{
    Sampler Tex;
    ColumnsWriter Write;
    QuotientStep Down;
    std::int64_t Den;
    Quotient V;
};

// Rows Top to Bottom of a separable draw, Columns holding the texel columns of pixel
// columns Left to Right, Rows.V at row Top and left at Bottom + 1. Spans narrows each row
// to the covered pixels (and is walked down from Top); null for a rectangle, whose rows
// are covered from Left to Right. Cuts narrow rows to the texels that show where usable.
void WriteSeparableRows(const Target& Dest, SeparableRows& Rows, RowSpans* Spans, const ColumnCuts& Cuts,
                        const std::int32_t* Columns, std::int64_t Left, std::int64_t Right, std::int64_t Top,
                        std::int64_t Bottom);

// A separable triangle or rectangle without depth test, Right - Left < MaxColumnTable:
// one table of texel columns for all of it, one exact step of the texel row per row.
// Spans narrows each row to the covered pixels; null for a rectangle, whose rows are
// covered from Left to Right. Of S's steps only U.Right and V.Down are used.
void RasterizeSeparable(const Context& Ctx, const Setup& S, RowSpans* Spans, std::int64_t Left, std::int64_t Right,
                        std::int64_t Top, std::int64_t Bottom);

// A sprite's quad drawn in one pass: its set-up and the pixels it covers, columns Left to
// Right of rows Top to Bottom (either may be empty).
struct RectangleSetup
{
    Setup S; // of its steps only U.Right and V.Down
    std::int64_t Left, Right, Top, Bottom;
};

// Whether two triangles halve one axis-aligned rectangle along the same diagonal, both
// facing the viewer, inside the guard band and the depth range, textured by the same
// separable map, and less than MaxColumnTable pixels wide. Under the fill rule each pixel
// centre on the shared diagonal goes to exactly one of them, so together they cover
// exactly the rectangle's centres with its left and top sides in and its right and
// bottom sides out, each with the texel either would give it: the rectangle is drawn in
// one pass, without edges. False for any other pair.
bool FindRectangle(const Context& Ctx, CullMode Cull, const Vertex (&First)[3], const Vertex (&Second)[3],
                   RectangleSetup& Found);

} // namespace raster
