/*
 * Turns three vertices into what the drawing loops read: integer positions, three edge functions,
 * and texel coordinates as exact fractions over one denominator. A vertex goes through ToScreen,
 * is cut by ClipToGuardBand if its triangle reaches beyond the guard band, and is then snapped by
 * SnapFacing, whose clockwise order and positive area MakeMaps and MakeSetup rely on. Positions
 * and texel coordinates leave floating point at the snap, so triangles sharing snapped vertices
 * share their edges exactly. MakeContext separately fixes the sampler, mix and writer loops for a
 * draw.
 */
#include "Setup.h"

#include <cmath>
#include <utility>

namespace raster {
namespace {

// The loops that draw into a target of Format: the writer's own for X8R8G8B8, the
// portable ones for 16 bits.
struct SpanLoops
{
    ColumnsWriter Columns;
    SteppedWriter Stepped;
};

template <PixelFormat Format, int... MixIndices>
SpanLoops PortableLoops(Mix Mixing, std::integer_sequence<int, MixIndices...>)
{
    // The index sequence runs from 0 to MixCount - 1, so entry N holds the loops of the mix whose
    // MixIndex is N; the lookup below relies on that order.
    constexpr SpanLoops Table[] = {{PortableColumns<Format, static_cast<Mix>(MixIndices)>,
                                    Stepped<Format, PortableColumns<Format, static_cast<Mix>(MixIndices)>>}...};
    return Table[MixIndex(Mixing)];
}

SpanLoops LoopsFor(const SpanWriter& Writer, PixelFormat Format, Mix Mixing)
{
    constexpr auto Mixes = std::make_integer_sequence<int, MixCount>{};
    switch (Format) {
    case PixelFormat::X8R8G8B8:
        break;
    case PixelFormat::R5G6B5:
        return PortableLoops<PixelFormat::R5G6B5>(Mixing, Mixes);
    case PixelFormat::X1R5G5B5:
        return PortableLoops<PixelFormat::X1R5G5B5>(Mixing, Mixes);
    }
    return {Writer.Columns[MixIndex(Mixing)], Writer.Stepped[MixIndex(Mixing)]};
}

// Where the texture is null every texel reads as opaque black.
constexpr std::uint8_t OpaqueBlack[4] = {0, 0, 0, 0xFF};

Sampler MakeSampler(const Texture* Source, const DrawState& State)
{
    if (Source != nullptr && Source->Bits != nullptr && Source->Width > 0 && Source->Height > 0)
        return {Source->Bits,   Source->Pitch,  Source->Width, Source->Height,
                State.AddressU, State.AddressV, Source->Rows,  Source->BinaryAlpha};
    // With a size of 1 every address mode gives column and row 0, so these four bytes are all that
    // is ever addressed.
    return {OpaqueBlack, 4, 1, 1, State.AddressU, State.AddressV, nullptr, true};
}

std::int64_t SnapPosition(double Screen)
{
    // Floor after adding a half rounds ties upwards on both sides of zero (2.5 gives 3, -2.5 gives
    // -2); the cast alone would round towards zero.
    return static_cast<std::int64_t>(std::floor(Screen * SubPixelScale + 0.5));
}

std::int64_t SnapTexel(double Coordinate, std::int32_t Size)
{
    // Clamped before the cast, since converting a double outside the range of int64 is undefined.
    // NaN passes through std::clamp, so the coordinate must be finite.
    const double Scaled = Coordinate * static_cast<double>(Size) * TexelScale;
    return static_cast<std::int64_t>(
        std::floor(std::clamp(Scaled, -MaxTexelCoordinate, MaxTexelCoordinate) + 0.5));
}

// The value at P is Dx * (P.Y - From.Y) - Dy * (P.X - From.X), multiplied out into a constant and
// two per-pixel steps. It is zero on the edge and positive inside a clockwise triangle.
Edge MakeEdge(const FixedVertex& From, const FixedVertex& To)
{
    const std::int64_t Dx = To.X - From.X;
    const std::int64_t Dy = To.Y - From.Y;
    // Two clockwise triangles run along a shared edge in opposite directions, so exactly one of
    // them finds it top or left. The other's bias of -1 turns its >= 0 test into > 0, and a pixel
    // centre on the edge is drawn once.
    const bool TopLeft = Dy < 0 || (Dy == 0 && Dx > 0);
    return {Dy * From.X - Dx * From.Y, -Dy * SubPixelOne, Dx * SubPixelOne, TopLeft ? 0 : -1};
}

// The numerator's plane alone; the steps, each a 128-bit division, come later and only
// where they are used.
TexelCoordinate MakeTexelMap(const Edge (&Edges)[3], const std::int64_t (&T)[3], std::int64_t Den)
{
    TexelCoordinate C{};
    for (int K = 0; K < 3; ++K) {
        // At vertex K the other two edges are zero and edge K equals the doubled area, so the sum
        // there is Area * T[K]. The operands are widened before multiplying, as the product may
        // not fit 64 bits.
        C.Origin += Int128{Edges[K].Origin} * T[K];
        C.StepX += Int128{Edges[K].StepX} * T[K];
        C.StepY += Int128{Edges[K].StepY} * T[K];
    }
    C.Den = Den;
    return C;
}

void AddSpanSteps(TexelCoordinate& C)
{
    C.Right = MakeStep(C.StepX, C.Den);
    C.Down = MakeStep(C.StepY, C.Den);
    // 2^128 itself does not fit, so all ones are divided and one is added, giving 2^128 / Den
    // rounded up: for Den = 256, 2^120 - 1 + 1 = 2^120. Den must be above 1, or the sum wraps to
    // zero.
    C.Reciprocal = ~UInt128{0} / static_cast<std::uint64_t>(C.Den) + 1;
    C.RightInSpan = {C.Right.Q, C.Fraction(C.Right.R)};
}

ScreenVertex Lerp(const ScreenVertex& A, const ScreenVertex& B, double T)
{
    return {A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T, A.Z + (B.Z - A.Z) * T, A.U + (B.U - A.U) * T,
            A.V + (B.V - A.V) * T};
}

} // namespace

Context MakeContext(const Target& Dest, const Texture* Source, const DrawState& State)
{
    const SpanWriter& Writer = State.Writer != nullptr ? *State.Writer : *DrawingWriter().Chosen;
    const Sampler Tex = MakeSampler(Source, State);
    // Read from the sampler, not from Source, so that a missing texture, replaced by opaque black,
    // gets Select when blending.
    const Mix Mixing = !State.AlphaBlend ? Mix::Copy : Tex.BinaryAlpha ? Mix::Select : Mix::Blend;
    const SpanLoops Loops = LoopsFor(Writer, Dest.Format, Mixing);
    // The context refers to Dest and points at the texture's bits, so both must outlive it.
    return {Dest, Tex, Mixing, Loops.Columns, Loops.Stepped};
}

bool Drawable(const Target& Dest)
{
    return Dest.Bits != nullptr && Dest.Width > 0 && Dest.Height > 0 && Dest.Width <= MaxTargetSize &&
           Dest.Height <= MaxTargetSize;
}

std::int64_t ApplyAddress(std::int64_t Q, std::int32_t Size, AddressMode Mode)
{
    switch (Mode) {
    case AddressMode::Wrap: {
        // The remainder takes the sign of Q: for Size 4, -1 gives -1, which becomes column 3.
        const std::int64_t M = Q % Size;
        return M < 0 ? M + Size : M;
    }
    case AddressMode::Mirror: {
        const std::int64_t Period = std::int64_t{2} * Size;
        std::int64_t M = Q % Period;
        if (M < 0)
            M += Period;
        // The second half of the period runs backwards: for Size 4, Q = 4 gives 8 - 1 - 4 = 3, and
        // Q = -1 becomes 7 and gives 0.
        return M < Size ? M : Period - 1 - M;
    }
    case AddressMode::Clamp:
        break;
    }
    return std::clamp<std::int64_t>(Q, 0, Size - 1);
}

bool Finite(const Vertex& V)
{
    return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z) && std::isfinite(V.U) &&
           std::isfinite(V.V);
}

bool InsideGuardBand(const ScreenVertex& V)
{
    return std::abs(V.X) <= GuardBand && std::abs(V.Y) <= GuardBand;
}

ScreenVertex ToScreen(const Target& Dest, const Vertex& V)
{
    const double HalfWidth = Dest.Width * 0.5;
    const double HalfHeight = Dest.Height * 0.5;
    // Y is flipped because clip space points up and rows count down: Y = 1 lands on row 0, Y = -1
    // on Height.
    return {(double{V.X} + 1.0) * HalfWidth, (1.0 - double{V.Y}) * HalfHeight, V.Z, V.U, V.V};
}

FixedVertex Snap(const ScreenVertex& V, const Sampler& Tex)
{
    return {SnapPosition(V.X), SnapPosition(V.Y), V.Z, SnapTexel(V.U, Tex.Width), SnapTexel(V.V, Tex.Height)};
}

std::int64_t DoubledArea(const FixedVertex& A, const FixedVertex& B, const FixedVertex& C)
{
    return (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
}

bool SnapFacing(const Sampler& Tex, CullMode Cull, const ScreenVertex (&Tri)[3], FixedVertex (&V)[3],
                std::int64_t& Area)
{
    for (int K = 0; K < 3; ++K)
        V[K] = Snap(Tri[K], Tex);
    // Measured after snapping, in integers, so a triangle that snapping flattens gives exactly
    // zero and is rejected by Facing.
    Area = DoubledArea(V[0], V[1], V[2]);
    if (!Facing(Area, Cull))
        return false;
    if (Area < 0) {
        // Swapping two vertices reverses the winding. This must follow the culling test, which
        // needs the original sign.
        std::swap(V[1], V[2]);
        Area = -Area;
    }
    return true;
}

bool SnapFacingInside(const Context& Ctx, CullMode Cull, const Vertex (&T)[3], FixedVertex (&V)[3],
                      std::int64_t& Area)
{
    ScreenVertex Screen[3];
    for (int K = 0; K < 3; ++K) {
        if (!Finite(T[K]) || !(T[K].Z >= 0.0f && T[K].Z <= 1.0f))
            return false;
        Screen[K] = ToScreen(Ctx.Dest, T[K]);
        if (!InsideGuardBand(Screen[K]))
            return false;
    }
    return SnapFacing(Ctx.Tex, Cull, Screen, V, Area);
}

int ClipToGuardBand(const ScreenVertex (&Tri)[3], ScreenVertex (&Polygon)[MaxClippedVertices])
{
    ScreenVertex Other[MaxClippedVertices];
    // Each plane reads one buffer and writes the other, so the fourth leaves its result in Polygon
    // again.
    ScreenVertex* Buffers[2] = {Polygon, Other};
    int Count = 3;
    std::copy(Tri, Tri + 3, Polygon);
    int Current = 0;
    for (int Plane = 0; Plane < 4 && Count > 0; ++Plane) {
        const auto Distance = [Plane](const ScreenVertex& P) {
            switch (Plane) {
            case 0:
                return P.X + GuardBand;
            case 1:
                return GuardBand - P.X;
            case 2:
                return P.Y + GuardBand;
            default:
                return GuardBand - P.Y;
            }
        };
        const ScreenVertex* In = Buffers[Current];
        ScreenVertex* Out = Buffers[1 - Current];
        int OutCount = 0;
        for (int K = 0; K < Count; ++K) {
            const ScreenVertex& P = In[K];
            const ScreenVertex& Q = In[(K + 1) % Count];
            // Distances are positive inside, and a vertex on the plane counts as inside. A cut
            // therefore has one distance >= 0 and the other < 0, and its divisor cannot be zero: 3
            // and -1 cut at 3 / 4 of the way.
            const double Dp = Distance(P);
            const double Dq = Distance(Q);
            if (Dp >= 0)
                Out[OutCount++] = P;
            // Always measured from the endpoint inside, so both triangles that share an
            // edge cut it at the very same point.
            if (Dp >= 0 && Dq < 0)
                Out[OutCount++] = Lerp(P, Q, Dp / (Dp - Dq));
            else if (Dp < 0 && Dq >= 0)
                Out[OutCount++] = Lerp(Q, P, Dq / (Dq - Dp));
        }
        Count = OutCount;
        Current = 1 - Current;
    }
    if (Current != 0)
        std::copy(Other, Other + Count, Polygon);
    return Count;
}

Setup MakeMaps(const FixedVertex (&V)[3], std::int64_t Area, bool DepthTest)
{
    Setup S{};
    // Each edge joins the two vertices other than its own, in clockwise order, so that it can
    // weigh the vertex opposite.
    S.Edges[0] = MakeEdge(V[1], V[2]);
    S.Edges[1] = MakeEdge(V[2], V[0]);
    S.Edges[2] = MakeEdge(V[0], V[1]);
    S.Area = Area;
    S.DepthTest = DepthTest;
    for (int K = 0; K < 3; ++K)
        S.Z[K] = V[K].Z;
    // The shift takes the texel fraction bits into the denominator, so the quotient counts whole
    // texels.
    const std::int64_t Den = Area << TexelFractionBits;
    S.U = MakeTexelMap(S.Edges, {V[0].U, V[1].U, V[2].U}, Den);
    S.V = MakeTexelMap(S.Edges, {V[0].V, V[1].V, V[2].V}, Den);
    return S;
}

void AddSeparableSteps(Setup& S)
{
    S.U.Right = MakeStep(S.U.StepX, S.U.Den);
    S.V.Down = MakeStep(S.V.StepY, S.V.Den);
}

Setup MakeSetup(const FixedVertex (&V)[3], std::int64_t Area, bool DepthTest)
{
    Setup S = MakeMaps(V, Area, DepthTest);
    AddSpanSteps(S.U);
    AddSpanSteps(S.V);
    // Half of 2^64 / Den, worked out in 128 bits because 2^64 does not fit in 64. U.Den serves for
    // V too, as MakeMaps gives both the same.
    S.MaxExactRun = static_cast<std::int64_t>((UInt128{1} << 64) / static_cast<std::uint64_t>(S.U.Den) / 2);
    return S;
}

RowBound MakeRowBound(const Edge& E, std::int64_t Top)
{
    // The bias goes in once here, so every later test on a row is a plain >= 0.
    const std::int64_t C = E.Origin + E.StepY * Top + E.Bias;
    if (E.StepX == 0)
        return {0, false, {C, 0}, {E.StepY, 0}};
    const std::int64_t Den = E.StepX > 0 ? E.StepX : -E.StepX;
    // The floor keeps the remainder in 0 to Den - 1 for negative C too. With StepX = 16 and C =
    // -40, Q is -3 and the remainder 8, so the first pixel is 3: -40 + 48 = 8 is inside, while
    // pixel 2 gives -8.
    const std::int64_t Q = FloorDiv(C, Den);
    const std::int64_t StepQ = FloorDiv(E.StepY, Den);
    return {Den, E.StepX > 0, {Q, C - Q * Den}, {StepQ, E.StepY - StepQ * Den}};
}

} // namespace raster
