// The rectangle path: a sprite's quad, handed over as two triangles, drawn in one pass
// without edges when the two exactly halve an axis-aligned rectangle.
#include "Separable.h"
#include "Setup.h"

#include <algorithm>
#include <bit>

namespace raster {
namespace {

bool SameMap(const TexelCoordinate& A, const TexelCoordinate& B)
{
    return A.Den == B.Den && A.Origin == B.Origin && A.StepX == B.StepX && A.StepY == B.StepY;
}

// The corner of the box [Left, Right] x [Top, Bottom] a triangle does not touch, as
// (right ? 1 : 0) | (bottom ? 2 : 0), or -1 unless its vertices are three of the corners.
int MissingCorner(const FixedVertex (&V)[3], std::int64_t Left, std::int64_t Right, std::int64_t Top,
                  std::int64_t Bottom)
{
    unsigned Seen = 0;
    for (const FixedVertex& P : V) {
        if ((P.X != Left && P.X != Right) || (P.Y != Top && P.Y != Bottom))
            return -1;
        Seen |= 1u << ((P.X == Right ? 1 : 0) | (P.Y == Bottom ? 2 : 0));
    }
    return std::popcount(Seen) == 3 ? std::countr_zero(~Seen) : -1;
}

// Two triangles that halve one axis-aligned rectangle along the same diagonal, both
// facing the viewer, inside the guard band and the depth range, and textured by the
// same separable map. Under the fill rule each pixel centre on the shared diagonal goes
// to exactly one of them, so together they cover exactly the rectangle's centres with
// its left and top sides in and its right and bottom sides out, each with the texel
// either would give it: the rectangle is drawn in one pass, without edges. False, with
// nothing drawn, for any other pair.
bool DrawRectangle(const Context& Ctx, CullMode Cull, const Vertex (&First)[3], const Vertex (&Second)[3])
{
    FixedVertex P[3];
    FixedVertex Q[3];
    std::int64_t AreaP = 0;
    std::int64_t AreaQ = 0;
    if (!SnapFacingInside(Ctx, Cull, First, P, AreaP) || !SnapFacingInside(Ctx, Cull, Second, Q, AreaQ))
        return false;
    const auto [Left, Right] = std::minmax({P[0].X, P[1].X, P[2].X});
    const auto [Top, Bottom] = std::minmax({P[0].Y, P[1].Y, P[2].Y});
    const int MissingP = MissingCorner(P, Left, Right, Top, Bottom);
    const int MissingQ = MissingCorner(Q, Left, Right, Top, Bottom);
    if (MissingP < 0 || MissingQ < 0 || (MissingP ^ MissingQ) != 3)
        return false;
    Setup S = MakeMaps(P, AreaP, false);
    const Setup Other = MakeMaps(Q, AreaQ, false);
    if (!Separable(S) || !SameMap(S.U, Other.U) || !SameMap(S.V, Other.V))
        return false;
    AddSeparableSteps(S);

    const std::int64_t FirstColumn = std::max<std::int64_t>(0, -FloorDiv(-Left, SubPixelOne));
    const std::int64_t LastColumn = std::min<std::int64_t>(Ctx.Dest.Width, -FloorDiv(-Right, SubPixelOne)) - 1;
    const std::int64_t FirstRow = std::max<std::int64_t>(0, -FloorDiv(-Top, SubPixelOne));
    const std::int64_t LastRow = std::min<std::int64_t>(Ctx.Dest.Height, -FloorDiv(-Bottom, SubPixelOne)) - 1;
    if (LastColumn - FirstColumn >= MaxColumnTable)
        return false;
    if (FirstColumn <= LastColumn && FirstRow <= LastRow)
        RasterizeSeparable(Ctx, S, nullptr, FirstColumn, LastColumn, FirstRow, LastRow);
    return true;
}

} // namespace

void DrawTrianglePair(const Target& Dest, const Texture* Source, const DrawState& State, const Vertex (&First)[3],
                      const Vertex (&Second)[3])
{
    if (!Drawable(Dest))
        return;
    if (DrawRectangle(MakeContext(Dest, Source, State), State.Cull, First, Second))
        return;
    DrawTriangle(Dest, Source, State, First[0], First[1], First[2]);
    DrawTriangle(Dest, Source, State, Second[0], Second[1], Second[2]);
}

} // namespace raster
