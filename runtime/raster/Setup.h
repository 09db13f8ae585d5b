// Triangle set-up and clipping: from clip-space vertices to snapped, clockwise triangles
// with their edge functions and texel coordinates, and the bounds the edges put on each
// row. What is drawn from a set-up is the business of Triangle.cpp, Separable.cpp and
// Rectangle.cpp.
#pragma once

#include "FixedPoint.h"
#include "Rasterizer.h"
#include "SpanWriter.h"

#include <algorithm>
#include <cstdint>

namespace raster {

struct ScreenVertex
{
    double X, Y, Z, U, V;
};

struct FixedVertex
{
    std::int64_t X, Y;
    double Z;
    std::int64_t U, V; // texel coordinates, 1/256 texel
};

struct Sampler
{
    const std::uint8_t* Bits;
    std::int64_t Pitch;
    std::int32_t Width;
    std::int32_t Height;
    AddressMode AddressU;
    AddressMode AddressV;
    const RowExtent* Rows; // null when not known
    bool BinaryAlpha;      // every alpha 0 or 255
};

// What stays fixed over one draw call, the writer's loops for its target and mix among it.
struct Context
{
    const Target& Dest;
    Sampler Tex;
    Mix Mixing;
    ColumnsWriter Columns;
    SteppedWriter Stepped;
};

Context MakeContext(const Target& Dest, const Texture* Source, const DrawState& State);

// Whether triangles can be drawn into Dest at all.
bool Drawable(const Target& Dest);

std::int64_t ApplyAddress(std::int64_t Q, std::int32_t Size, AddressMode Mode);

// The address mode, skipped for the common quotient already inside the texture.
inline std::int64_t Addressed(std::int64_t Q, std::int32_t Size, AddressMode Mode)
{
    return Q >= 0 && Q < Size ? Q : ApplyAddress(Q, Size, Mode);
}

bool Finite(const Vertex& V);
bool InsideGuardBand(const ScreenVertex& V);
ScreenVertex ToScreen(const Target& Dest, const Vertex& V);

// Whether a triangle of this doubled area (positive when clockwise) is drawn at all.
template <typename T> bool Facing(T Area, CullMode Cull)
{
    return Area != 0 && !(Area > 0 && Cull == CullMode::Clockwise) && !(Area < 0 && Cull == CullMode::CounterClockwise);
}

// A triangle inside the guard band snapped and turned clockwise, with its doubled area;
// false when it faces away or snapping leaves it flat.
bool SnapFacing(const Sampler& Tex, CullMode Cull, const ScreenVertex (&Tri)[3], FixedVertex (&V)[3],
                std::int64_t& Area);

// The same from clip space, for a triangle that needs neither clipping nor a depth test;
// false for one that does, as well as for one not drawn.
bool SnapFacingInside(const Context& Ctx, CullMode Cull, const Vertex (&T)[3], FixedVertex (&V)[3],
                      std::int64_t& Area);

std::int64_t DoubledArea(const FixedVertex& A, const FixedVertex& B, const FixedVertex& C);
FixedVertex Snap(const ScreenVertex& V, const Sampler& Tex);

// A triangle reaching beyond the guard band cut to it, in double precision: a convex
// polygon of up to MaxClippedVertices vertices (each of the four planes can add one),
// which the caller draws as a fan. Returns the vertex count. Where a cut edge has both
// ends far outside, where it crosses the band is only as precise as doubles at that
// distance allow; what is written never leaves the target either way.
constexpr int MaxClippedVertices = 7;
int ClipToGuardBand(const ScreenVertex (&Tri)[3], ScreenVertex (&Polygon)[MaxClippedVertices]);

struct Edge
{
    std::int64_t Origin; // value at the centre of pixel (0, 0)
    std::int64_t StepX;
    std::int64_t StepY;
    std::int64_t Bias; // 0 on a top or left edge, -1 elsewhere

    std::int64_t At(std::int64_t I, std::int64_t J) const { return Origin + StepX * I + StepY * J; }
};

// One triangle after set-up, clockwise on screen, area positive.
struct Setup
{
    Edge Edges[3]; // Edges[k] weighs vertex k
    double Z[3];
    bool DepthTest;
    std::int64_t Area;
    TexelCoordinate U, V;
    std::int64_t MaxExactRun; // pixels a span fraction stays exact over, at least 256
};

// V must be clockwise on screen with a positive doubled area.
Setup MakeSetup(const FixedVertex (&V)[3], std::int64_t Area, bool DepthTest);

// The same in parts, for the rectangle path, which needs few of the steps and often
// none: the edges and the texel coordinates' planes only, and then the two steps the
// separable path takes (U.Right and V.Down); every other step is left zero.
Setup MakeMaps(const FixedVertex (&V)[3], std::int64_t Area, bool DepthTest);
void AddSeparableSteps(Setup& S);

// Texturing is separable when u moves only along rows and v only down columns, as on the
// program's unrotated quads: the exact texel column then depends on the pixel column
// alone and the texel row on the pixel row alone. Both numerators' cross steps are exact
// integers, so the test is exact too.
inline bool Separable(const Setup& S)
{
    return S.U.StepY == 0 && S.V.StepX == 0;
}

// The bound one edge puts on each row's span. With C(j) = Origin + StepY j + Bias the
// pixel (i, j) is inside where C(j) + StepX i >= 0: i >= -floor(C / StepX) when StepX > 0,
// i <= floor(C / -StepX) when StepX < 0, and all or nothing by the sign of C when StepX is
// 0. floor(C / |StepX|) is walked down the rows; |C| < 2^48 and |StepX| < 2^31.
struct RowBound
{
    std::int64_t Den;  // |StepX|, or 0 for a horizontal edge
    bool BoundsFirst;  // StepX > 0
    Quotient Value;    // floor(C / Den) on the current row; for Den = 0, C in Value.Q
    QuotientStep Down; // per row; for Den = 0, StepY in Down.Q
};

RowBound MakeRowBound(const Edge& E, std::int64_t Top);

// The three edges' bounds on each row's span, walked down the rows together.
struct RowSpans
{
    RowBound Bounds[3];

    RowSpans(const Edge (&Edges)[3], std::int64_t Top)
        : Bounds{MakeRowBound(Edges[0], Top), MakeRowBound(Edges[1], Top), MakeRowBound(Edges[2], Top)}
    {
    }

    // Narrows [First, Last] to the current row's covered pixels (empty when First > Last)
    // and moves on to the next row.
    void Next(std::int64_t& First, std::int64_t& Last)
    {
        for (RowBound& B : Bounds) {
            if (B.Den == 0) {
                if (B.Value.Q < 0)
                    Last = First - 1;
                B.Value.Q += B.Down.Q;
                continue;
            }
            if (B.BoundsFirst)
                First = std::max(First, -B.Value.Q);
            else
                Last = std::min(Last, B.Value.Q);
            Advance(B.Value, B.Down, B.Den);
        }
    }
};

} // namespace raster
