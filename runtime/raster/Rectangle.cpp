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

} // namespace

bool FindRectangle(const Context& Ctx, CullMode Cull, const Vertex (&First)[3], const Vertex (&Second)[3],
                   RectangleSetup& Found)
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
    Found.S = MakeMaps(P, AreaP, false);
    const Setup Other = MakeMaps(Q, AreaQ, false);
    if (!Separable(Found.S) || !SameMap(Found.S.U, Other.U) || !SameMap(Found.S.V, Other.V))
        return false;
    AddSeparableSteps(Found.S);

    Found.Left = std::max<std::int64_t>(0, -FloorDiv(-Left, SubPixelOne));
    Found.Right = std::min<std::int64_t>(Ctx.Dest.Width, -FloorDiv(-Right, SubPixelOne)) - 1;
    Found.Top = std::max<std::int64_t>(0, -FloorDiv(-Top, SubPixelOne));
    Found.Bottom = std::min<std::int64_t>(Ctx.Dest.Height, -FloorDiv(-Bottom, SubPixelOne)) - 1;
    return Found.Right - Found.Left < MaxColumnTable;
}

void DrawTrianglePair(const Target& Dest, const Texture* Source, const DrawState& State, const Vertex (&First)[3],
                      const Vertex (&Second)[3])
{
    if (!Drawable(Dest))
        return;
    const Context Ctx = MakeContext(Dest, Source, State);
    RectangleSetup Found;
    if (FindRectangle(Ctx, State.Cull, First, Second, Found)) {
        if (Found.Left <= Found.Right && Found.Top <= Found.Bottom)
            RasterizeSeparable(Ctx, Found.S, nullptr, Found.Left, Found.Right, Found.Top, Found.Bottom);
        return;
    }
    DrawTriangle(Dest, Source, State, First[0], First[1], First[2]);
    DrawTriangle(Dest, Source, State, Second[0], Second[1], Second[2]);
}

} // namespace raster
