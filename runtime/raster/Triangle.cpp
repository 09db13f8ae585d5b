// Triangles of any shape: each row's span found from the edges, the texels at its start
// carried from the row before, and the span written by the writer where it samples one
// texel row, pixel by pixel where it does not.
#include "Pixels.h"
#include "Separable.h"
#include "Setup.h"

#include <algorithm>

namespace raster {
namespace {

// Count pixels from Out, no more than the fraction stays exact over.
template <PixelFormat Format, bool Blend>
void ShadeExactRun(const Context& Ctx, const Setup& S, bool Inside, std::uint8_t* Out, SpanTexel U, SpanTexel V,
                   std::int64_t Count)
{
    const Sampler& Tex = Ctx.Tex;
    if (Inside && S.V.Right.Q == 0 && S.V.Right.R == 0) {
        // One texel row: the column is the only thing that moves.
        Ctx.Stepped(Out, {Tex.Bits + V.Q * Tex.Pitch, Tex.Width}, U, S.U.RightInSpan, Count);
    } else if (Inside) {
        for (std::int64_t N = 0; N < Count; ++N, Out += BytesPerPixel<Format>) {
            PutPixel<Format, Blend>(Out, Load32(Tex.Bits + V.Q * Tex.Pitch + U.Q * 4));
            Advance(U, S.U.RightInSpan);
            Advance(V, S.V.RightInSpan);
        }
    } else {
        for (std::int64_t N = 0; N < Count; ++N, Out += BytesPerPixel<Format>) {
            const std::int64_t Col = ApplyAddress(U.Q, Tex.Width, Tex.AddressU);
            const std::int64_t Row = ApplyAddress(V.Q, Tex.Height, Tex.AddressV);
            PutPixel<Format, Blend>(Out, Load32(Tex.Bits + Row * Tex.Pitch + Col * 4));
            Advance(U, S.U.RightInSpan);
            Advance(V, S.V.RightInSpan);
        }
    }
}

// Pixels First to Last of row J, from the exact texels at First.
template <PixelFormat Format, bool Blend>
void ShadeRun(const Context& Ctx, const Setup& S, std::int64_t J, std::int64_t First, std::int64_t Last,
              const Quotient& FirstU, const Quotient& FirstV)
{
    std::uint8_t* Out = Ctx.Dest.Bits + J * Ctx.Dest.Pitch + First * BytesPerPixel<Format>;
    const Sampler& Tex = Ctx.Tex;
    const std::int64_t Count = Last - First + 1;
    SpanTexel U = S.U.InSpan(FirstU);
    SpanTexel V = S.V.InSpan(FirstV);

    // The quotient is monotonic along the row, so if both ends land inside the texture
    // every pixel between does and the address modes have nothing to do.
    const bool Short = Count <= S.MaxExactRun;
    const std::int64_t LastU = Short ? TexelAfter(U, S.U.RightInSpan, Count - 1) : S.U.At(Last, J).Q;
    const std::int64_t LastV = Short ? TexelAfter(V, S.V.RightInSpan, Count - 1) : S.V.At(Last, J).Q;
    const bool Inside = std::min(U.Q, LastU) >= 0 && std::max(U.Q, LastU) < Tex.Width &&
                        std::min(V.Q, LastV) >= 0 && std::max(V.Q, LastV) < Tex.Height;

    for (std::int64_t I = First;;) {
        const std::int64_t Run = std::min(Last - I + 1, S.MaxExactRun);
        ShadeExactRun<Format, Blend>(Ctx, S, Inside, Out, U, V, Run);
        I += Run;
        if (I > Last)
            return;
        Out += Run * BytesPerPixel<Format>;
        U = S.U.InSpan(S.U.At(I, J));
        V = S.V.InSpan(S.V.At(I, J));
    }
}

using RunShader = void (*)(const Context&, const Setup&, std::int64_t, std::int64_t, std::int64_t,
                           const Quotient&, const Quotient&);

RunShader PickShader(PixelFormat Format, bool Blend)
{
    switch (Format) {
    case PixelFormat::X8R8G8B8:
        return Blend ? ShadeRun<PixelFormat::X8R8G8B8, true> : ShadeRun<PixelFormat::X8R8G8B8, false>;
    case PixelFormat::R5G6B5:
        return Blend ? ShadeRun<PixelFormat::R5G6B5, true> : ShadeRun<PixelFormat::R5G6B5, false>;
    case PixelFormat::X1R5G5B5:
        break;
    }
    return Blend ? ShadeRun<PixelFormat::X1R5G5B5, true> : ShadeRun<PixelFormat::X1R5G5B5, false>;
}

bool DepthVisible(const Setup& S, std::int64_t I, std::int64_t J)
{
    const double Z = static_cast<double>(S.Edges[0].At(I, J)) * S.Z[0] +
                     static_cast<double>(S.Edges[1].At(I, J)) * S.Z[1] +
                     static_cast<double>(S.Edges[2].At(I, J)) * S.Z[2];
    return Z >= 0.0 && Z <= static_cast<double>(S.Area);
}

// The texels at the start of each row's span, carried from row to row: a step down and a
// few columns sideways while the end moves little, a fresh division otherwise.
struct SpanEnd
{
    std::int64_t Column = 0;
    bool Valid = false; // the previous row had a span
    Quotient U{}, V{};

    void MoveTo(const Setup& S, std::int64_t I, std::int64_t J)
    {
        const std::int64_t Shift = I - Column;
        if (!Valid || !StepToNextRow(U, S.U, Shift) || !StepToNextRow(V, S.V, Shift)) {
            U = S.U.At(I, J);
            V = S.V.At(I, J);
        }
        Column = I;
        Valid = true;
    }
};

// V must be clockwise on screen with a positive doubled area.
void Rasterize(const Context& Ctx, const FixedVertex (&V)[3], std::int64_t Area, bool DepthTest)
{
    const Setup S = MakeSetup(V, Area, DepthTest);

    const std::int64_t Width = Ctx.Dest.Width;
    const std::int64_t Height = Ctx.Dest.Height;
    const auto [MinX, MaxX] = std::minmax({V[0].X, V[1].X, V[2].X});
    const auto [MinY, MaxY] = std::minmax({V[0].Y, V[1].Y, V[2].Y});
    const std::int64_t Left = std::max<std::int64_t>(0, -FloorDiv(-MinX, SubPixelOne));
    const std::int64_t Right = std::min<std::int64_t>(Width - 1, FloorDiv(MaxX, SubPixelOne));
    const std::int64_t Top = std::max<std::int64_t>(0, -FloorDiv(-MinY, SubPixelOne));
    const std::int64_t Bottom = std::min<std::int64_t>(Height - 1, FloorDiv(MaxY, SubPixelOne));

    RowSpans Spans(S.Edges, Top);
    if (!S.DepthTest && Separable(S) && Right - Left < MaxColumnTable) {
        RasterizeSeparable(Ctx, S, &Spans, Left, Right, Top, Bottom);
        return;
    }
    const RunShader Shade = PickShader(Ctx.Dest.Format, Blends(Ctx.Mixing));
    SpanEnd Start;
    for (std::int64_t J = Top; J <= Bottom; ++J) {
        std::int64_t First = Left;
        std::int64_t Last = Right;
        Spans.Next(First, Last);
        if (First > Last) {
            Start.Valid = false;
            continue;
        }
        if (!S.DepthTest) {
            Start.MoveTo(S, First, J);
            Shade(Ctx, S, J, First, Last, Start.U, Start.V);
            continue;
        }
        for (std::int64_t I = First; I <= Last;) {
            if (!DepthVisible(S, I, J)) {
                ++I;
                continue;
            }
            std::int64_t RunEnd = I;
            while (RunEnd < Last && DepthVisible(S, RunEnd + 1, J))
                ++RunEnd;
            Shade(Ctx, S, J, I, RunEnd, S.U.At(I, J), S.V.At(I, J));
            I = RunEnd + 1;
        }
    }
}

// Snaps and draws a piece of a clipped triangle turned clockwise. A piece keeps its
// parent's winding; one that snapping flattens or flips is a sliver under a pixel wide
// and is dropped, as culling counter-clockwise pieces does.
void SnapAndRasterize(const Context& Ctx, const ScreenVertex (&Tri)[3], bool DepthTest)
{
    FixedVertex V[3];
    std::int64_t Area = 0;
    if (SnapFacing(Ctx.Tex, CullMode::CounterClockwise, Tri, V, Area))
        Rasterize(Ctx, V, Area, DepthTest);
}

} // namespace

void DrawTriangle(const Target& Dest, const Texture* Source, const DrawState& State, const Vertex& A,
                  const Vertex& B, const Vertex& C)
{
    if (!Drawable(Dest) || !Finite(A) || !Finite(B) || !Finite(C))
        return;

    const bool Depth[3] = {A.Z >= 0.0f && A.Z <= 1.0f, B.Z >= 0.0f && B.Z <= 1.0f, C.Z >= 0.0f && C.Z <= 1.0f};
    if ((A.Z < 0.0f && B.Z < 0.0f && C.Z < 0.0f) || (A.Z > 1.0f && B.Z > 1.0f && C.Z > 1.0f))
        return;
    const bool DepthTest = !(Depth[0] && Depth[1] && Depth[2]);

    const Context Ctx = MakeContext(Dest, Source, State);
    ScreenVertex Tri[3] = {ToScreen(Dest, A), ToScreen(Dest, B), ToScreen(Dest, C)};

    if (InsideGuardBand(Tri[0]) && InsideGuardBand(Tri[1]) && InsideGuardBand(Tri[2])) {
        FixedVertex V[3];
        std::int64_t Area = 0;
        if (SnapFacing(Ctx.Tex, State.Cull, Tri, V, Area))
            Rasterize(Ctx, V, Area, DepthTest);
        return;
    }

    // Too far out to snap: decide the winding in double precision instead, and draw the
    // part inside the guard band as a fan, whose inner edges are shared exactly, so the
    // fill rule still draws each pixel once.
    const double Area = (Tri[1].X - Tri[0].X) * (Tri[2].Y - Tri[0].Y) - (Tri[1].Y - Tri[0].Y) * (Tri[2].X - Tri[0].X);
    if (!Facing(Area, State.Cull))
        return;
    if (Area < 0)
        std::swap(Tri[1], Tri[2]);
    ScreenVertex Polygon[MaxClippedVertices];
    const int Count = ClipToGuardBand(Tri, Polygon);
    for (int K = 1; K + 1 < Count; ++K)
        SnapAndRasterize(Ctx, {Polygon[0], Polygon[K], Polygon[K + 1]}, DepthTest);
}

} // namespace raster
