// Triangle setup and span filling for the software device.
//
// Every decision below is exact integer arithmetic on snapped coordinates, so a slow
// per-pixel model can reproduce the output bit for bit. The definitions:
//
// Position. A clip-space vertex goes to the screen as sx = (x + 1) * (Width / 2) and
// sy = (1 - y) * (Height / 2), in double precision, then snaps to 1/256 pixel:
// X = floor(sx * 256 + 0.5). Pixel (i, j) has its centre at (i, j), i.e. (256 i, 256 j).
//
// Coverage. With the edge function E(a, b, p) = (b.x - a.x)(p.y - a.y) - (b.y - a.y)(p.x - a.x)
// and y pointing down, a clockwise triangle has E(v0, v1, v2) > 0 and its inside is where
// all three of E(v1, v2, p), E(v2, v0, p), E(v0, v1, p) are positive. A centre exactly on an
// edge belongs to the triangle only if the edge is a top edge (horizontal, running right)
// or a left edge (running up the screen); that is folded into a per-edge bias of 0 or -1.
//
// Texel. A texture coordinate snaps to 1/256 texel: T = floor(u * TexWidth * 256 + 0.5),
// clamped to +-2^31 (+-2^23 texels) first. With w0, w1, w2 the three edge functions at the
// pixel centre (unbiased) and A = w0 + w1 + w2 the doubled area, the sampled column is
// floor((w0 T0 + w1 T1 + w2 T2) / (A * 256)) before the address mode; rows likewise from v.
// Along a span that quotient is stepped with a quotient/remainder pair, never rounded.
//
// Depth. z is interpolated as Z = w0 z0 + w1 z1 + w2 z2 in double precision, in that order,
// and the pixel is drawn only where 0 <= Z <= A. Triangles wholly inside skip the test.
//
// Blending. Each 8-bit channel is (s a + d (255 - a) + 127) / 255 in integers: the exact
// nearest value, never a tie because 255 is odd. Alpha 0 keeps d, alpha 255 gives s.
//
// R5G6B5. A stored channel widens to 8 bits by bit replication (r5 -> r5 << 3 | r5 >> 2,
// g6 -> g6 << 2 | g6 >> 4), and an 8-bit result narrows as (c * 31 + 127) / 255 and
// (c * 63 + 127) / 255. Narrowing a widened value gives it back, so alpha 0 is lossless.
#include "Rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace raster {
namespace {

static_assert(std::endian::native == std::endian::little,
              "pixels and texels are moved as little-endian words");

__extension__ using Int128 = __int128;

// Range limits, all in the snapped units above. Geometry is clipped in double precision
// to the guard band |sx|, |sy| <= 2^14 pixels before snapping, so |X|, |Y| <= 2^22 and
// vertex differences stay below 2^23. An edge function anywhere in the band is then below
// 2 * 2^23 * 2^23 = 2^47, as is the doubled area, and a one-pixel step (a difference times
// 256) below 2^31. Texel coordinates are held to |T| <= 2^31, so the interpolation
// numerator stays below 3 * 2^47 * 2^31 < 2^81 and is kept in 128 bits; its denominator
// A * 256 stays below 2^55. At a covered pixel the quotient is a convex combination of
// T / 256, so it fits easily; a per-pixel quotient step is below 3 * 2^62 / 256 < 2^56.
// Targets are limited to 8192 pixels a side, which keeps them inside the band.
constexpr int SubPixelBits = 8;
constexpr std::int64_t SubPixelOne = std::int64_t{1} << SubPixelBits;
constexpr double SubPixelScale = 256.0;
constexpr int TexelFractionBits = 8;
constexpr double TexelScale = 256.0;
constexpr double GuardBand = 16384.0;
constexpr std::int32_t MaxTargetSize = 8192;
constexpr double MaxTexelCoordinate = 2147483648.0;

// Where the texture is null every texel reads as opaque black.
constexpr std::uint8_t OpaqueBlack[4] = {0, 0, 0, 0xFF};

std::int64_t FloorDiv(std::int64_t Num, std::int64_t Den) // Den > 0
{
    const std::int64_t Q = Num / Den;
    return (Num % Den < 0) ? Q - 1 : Q;
}

Int128 FloorDiv(Int128 Num, std::int64_t Den) // Den > 0
{
    const Int128 Q = Num / Den;
    return (Num % Den < 0) ? Q - 1 : Q;
}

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
};

// What stays fixed over one DrawTriangle call.
struct Context
{
    const Target& Dest;
    Sampler Tex;
    bool Blend;
};

std::int64_t SnapPosition(double Screen)
{
    return static_cast<std::int64_t>(std::floor(Screen * SubPixelScale + 0.5));
}

std::int64_t SnapTexel(double Coordinate, std::int32_t Size)
{
    const double Scaled = Coordinate * static_cast<double>(Size) * TexelScale;
    return static_cast<std::int64_t>(
        std::floor(std::clamp(Scaled, -MaxTexelCoordinate, MaxTexelCoordinate) + 0.5));
}

std::int64_t ApplyAddress(std::int64_t Q, std::int32_t Size, AddressMode Mode)
{
    switch (Mode) {
    case AddressMode::Wrap: {
        const std::int64_t M = Q % Size;
        return M < 0 ? M + Size : M;
    }
    case AddressMode::Mirror: {
        const std::int64_t Period = std::int64_t{2} * Size;
        std::int64_t M = Q % Period;
        if (M < 0)
            M += Period;
        return M < Size ? M : Period - 1 - M;
    }
    case AddressMode::Clamp:
        break;
    }
    return std::clamp<std::int64_t>(Q, 0, Size - 1);
}

std::uint32_t Load32(const std::uint8_t* P)
{
    std::uint32_t Value;
    std::memcpy(&Value, P, sizeof Value);
    return Value;
}

void Store32(std::uint8_t* P, std::uint32_t Value)
{
    std::memcpy(P, &Value, sizeof Value);
}

std::uint16_t Load16(const std::uint8_t* P)
{
    std::uint16_t Value;
    std::memcpy(&Value, P, sizeof Value);
    return Value;
}

void Store16(std::uint8_t* P, std::uint16_t Value)
{
    std::memcpy(P, &Value, sizeof Value);
}

// s * a + d * (255 - a), rounded to nearest over 255, for R and B in one word and G in
// another. Each 16-bit lane holds at most 65025 + 128 + 254 < 2^16, so lanes never carry.
std::uint32_t BlendRgb(std::uint32_t Src, std::uint32_t Dst, std::uint32_t Alpha)
{
    const std::uint32_t Inverse = 255 - Alpha;
    std::uint32_t Rb = (Src & 0xFF00FFu) * Alpha + (Dst & 0xFF00FFu) * Inverse + 0x800080u;
    Rb = ((Rb + ((Rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    std::uint32_t G = (Src & 0xFF00u) * Alpha + (Dst & 0xFF00u) * Inverse + 0x8000u;
    G = ((G + ((G >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
    return Rb | G;
}

std::uint32_t Widen565(std::uint16_t P)
{
    const std::uint32_t R = (P >> 11) & 31u;
    const std::uint32_t G = (P >> 5) & 63u;
    const std::uint32_t B = P & 31u;
    return ((R << 3 | R >> 2) << 16) | ((G << 2 | G >> 4) << 8) | (B << 3 | B >> 2);
}

std::uint16_t Narrow565(std::uint32_t Rgb)
{
    const std::uint32_t R = (((Rgb >> 16) & 0xFFu) * 31 + 127) / 255;
    const std::uint32_t G = (((Rgb >> 8) & 0xFFu) * 63 + 127) / 255;
    const std::uint32_t B = ((Rgb & 0xFFu) * 31 + 127) / 255;
    return static_cast<std::uint16_t>(R << 11 | G << 5 | B);
}

template <PixelFormat Format> constexpr std::int64_t BytesPerPixel = Format == PixelFormat::X8R8G8B8 ? 4 : 2;

template <PixelFormat Format, bool Blend> void PutPixel(std::uint8_t* Out, std::uint32_t Texel)
{
    const std::uint32_t Alpha = Texel >> 24;
    if constexpr (Blend) {
        if (Alpha == 0)
            return;
    }
    if constexpr (Format == PixelFormat::X8R8G8B8) {
        const std::uint32_t Old = Load32(Out);
        std::uint32_t Rgb = Texel & 0xFFFFFFu;
        if (Blend && Alpha != 255)
            Rgb = BlendRgb(Texel, Old, Alpha);
        Store32(Out, (Old & 0xFF000000u) | Rgb);
    } else {
        std::uint32_t Rgb = Texel;
        if (Blend && Alpha != 255)
            Rgb = BlendRgb(Texel, Widen565(Load16(Out)), Alpha);
        Store16(Out, Narrow565(Rgb));
    }
}

// floor(N / Den) at successive pixels of a row: one add and one compare a step.
struct TexelWalker
{
    std::int64_t Q;
    std::int64_t R; // 0 <= R < Den
    std::int64_t StepQ;
    std::int64_t StepR; // 0 <= StepR < Den
    std::int64_t Den;

    void Advance()
    {
        Q += StepQ;
        R += StepR;
        if (R >= Den) {
            R -= Den;
            ++Q;
        }
    }
};

// A quantity linear in the pixel indices: Origin + i * StepX + j * StepY.
struct Linear
{
    Int128 Origin, StepX, StepY;

    Int128 At(std::int64_t I, std::int64_t J) const { return Origin + StepX * I + StepY * J; }
};

struct Edge
{
    std::int64_t Origin; // value at the centre of pixel (0, 0)
    std::int64_t StepX;
    std::int64_t StepY;
    std::int64_t Bias; // 0 on a top or left edge, -1 elsewhere

    std::int64_t At(std::int64_t I, std::int64_t J) const { return Origin + StepX * I + StepY * J; }
};

Edge MakeEdge(const FixedVertex& From, const FixedVertex& To)
{
    const std::int64_t Dx = To.X - From.X;
    const std::int64_t Dy = To.Y - From.Y;
    const bool TopLeft = Dy < 0 || (Dy == 0 && Dx > 0);
    return {Dy * From.X - Dx * From.Y, -Dy * SubPixelOne, Dx * SubPixelOne, TopLeft ? 0 : -1};
}

// One triangle after setup, clockwise on screen, area positive.
struct Setup
{
    Edge Edges[3]; // Edges[k] weighs vertex k
    double Z[3];
    bool DepthTest;
    std::int64_t Area;
    Linear U, V;
    TexelWalker StepU, StepV; // per-pixel steps, Q and R unused
};

TexelWalker MakeStep(Int128 Step, std::int64_t Den)
{
    const Int128 Q = FloorDiv(Step, Den);
    return {0, 0, static_cast<std::int64_t>(Q), static_cast<std::int64_t>(Step - Q * Den), Den};
}

TexelWalker StartWalker(const Linear& Value, const TexelWalker& Step, std::int64_t I, std::int64_t J)
{
    const Int128 N = Value.At(I, J);
    const Int128 Q = FloorDiv(N, Step.Den);
    TexelWalker W = Step;
    W.Q = static_cast<std::int64_t>(Q);
    W.R = static_cast<std::int64_t>(N - Q * Step.Den);
    return W;
}

template <PixelFormat Format, bool Blend>
void ShadeRun(const Context& Ctx, const Setup& S, std::int64_t J, std::int64_t First, std::int64_t Last)
{
    std::uint8_t* Out = Ctx.Dest.Bits + J * Ctx.Dest.Pitch + First * BytesPerPixel<Format>;
    TexelWalker U = StartWalker(S.U, S.StepU, First, J);
    TexelWalker V = StartWalker(S.V, S.StepV, First, J);
    const Sampler& Tex = Ctx.Tex;
    const std::int64_t Count = Last - First + 1;

    // The quotient is monotonic along the row, so if both ends land inside the texture
    // every pixel between does and the address modes have nothing to do.
    const std::int64_t LastU = static_cast<std::int64_t>(FloorDiv(S.U.At(Last, J), S.StepU.Den));
    const std::int64_t LastV = static_cast<std::int64_t>(FloorDiv(S.V.At(Last, J), S.StepV.Den));
    const bool Inside = std::min(U.Q, LastU) >= 0 && std::max(U.Q, LastU) < Tex.Width &&
                        std::min(V.Q, LastV) >= 0 && std::max(V.Q, LastV) < Tex.Height;

    if (Inside && S.StepV.StepQ == 0 && S.StepV.StepR == 0) {
        const std::uint8_t* Row = Tex.Bits + V.Q * Tex.Pitch;
        for (std::int64_t N = 0; N < Count; ++N, Out += BytesPerPixel<Format>) {
            PutPixel<Format, Blend>(Out, Load32(Row + U.Q * 4));
            U.Advance();
        }
    } else if (Inside) {
        for (std::int64_t N = 0; N < Count; ++N, Out += BytesPerPixel<Format>) {
            PutPixel<Format, Blend>(Out, Load32(Tex.Bits + V.Q * Tex.Pitch + U.Q * 4));
            U.Advance();
            V.Advance();
        }
    } else {
        for (std::int64_t N = 0; N < Count; ++N, Out += BytesPerPixel<Format>) {
            const std::int64_t Col = ApplyAddress(U.Q, Tex.Width, Tex.AddressU);
            const std::int64_t Row = ApplyAddress(V.Q, Tex.Height, Tex.AddressV);
            PutPixel<Format, Blend>(Out, Load32(Tex.Bits + Row * Tex.Pitch + Col * 4));
            U.Advance();
            V.Advance();
        }
    }
}

using RunShader = void (*)(const Context&, const Setup&, std::int64_t, std::int64_t, std::int64_t);

RunShader PickShader(PixelFormat Format, bool Blend)
{
    if (Format == PixelFormat::X8R8G8B8)
        return Blend ? ShadeRun<PixelFormat::X8R8G8B8, true> : ShadeRun<PixelFormat::X8R8G8B8, false>;
    return Blend ? ShadeRun<PixelFormat::R5G6B5, true> : ShadeRun<PixelFormat::R5G6B5, false>;
}

bool DepthVisible(const Setup& S, std::int64_t I, std::int64_t J)
{
    const double Z = static_cast<double>(S.Edges[0].At(I, J)) * S.Z[0] +
                     static_cast<double>(S.Edges[1].At(I, J)) * S.Z[1] +
                     static_cast<double>(S.Edges[2].At(I, J)) * S.Z[2];
    return Z >= 0.0 && Z <= static_cast<double>(S.Area);
}

// V must be clockwise on screen with a positive doubled area.
void Rasterize(const Context& Ctx, const FixedVertex (&V)[3], std::int64_t Area, bool DepthTest)
{
    Setup S{};
    S.Edges[0] = MakeEdge(V[1], V[2]);
    S.Edges[1] = MakeEdge(V[2], V[0]);
    S.Edges[2] = MakeEdge(V[0], V[1]);
    S.Area = Area;
    S.DepthTest = DepthTest;
    for (int K = 0; K < 3; ++K) {
        S.Z[K] = V[K].Z;
        const Edge& E = S.Edges[K];
        S.U.Origin += Int128{E.Origin} * V[K].U;
        S.U.StepX += Int128{E.StepX} * V[K].U;
        S.U.StepY += Int128{E.StepY} * V[K].U;
        S.V.Origin += Int128{E.Origin} * V[K].V;
        S.V.StepX += Int128{E.StepX} * V[K].V;
        S.V.StepY += Int128{E.StepY} * V[K].V;
    }
    const std::int64_t Den = Area << TexelFractionBits;
    S.StepU = MakeStep(S.U.StepX, Den);
    S.StepV = MakeStep(S.V.StepX, Den);

    const std::int64_t Width = Ctx.Dest.Width;
    const std::int64_t Height = Ctx.Dest.Height;
    const auto [MinX, MaxX] = std::minmax({V[0].X, V[1].X, V[2].X});
    const auto [MinY, MaxY] = std::minmax({V[0].Y, V[1].Y, V[2].Y});
    const std::int64_t Left = std::max<std::int64_t>(0, -FloorDiv(-MinX, SubPixelOne));
    const std::int64_t Right = std::min<std::int64_t>(Width - 1, FloorDiv(MaxX, SubPixelOne));
    const std::int64_t Top = std::max<std::int64_t>(0, -FloorDiv(-MinY, SubPixelOne));
    const std::int64_t Bottom = std::min<std::int64_t>(Height - 1, FloorDiv(MaxY, SubPixelOne));
    const RunShader Shade = PickShader(Ctx.Dest.Format, Ctx.Blend);

    for (std::int64_t J = Top; J <= Bottom; ++J) {
        // Each edge bounds the row's pixels from one side; solve for that bound exactly.
        std::int64_t First = Left;
        std::int64_t Last = Right;
        for (const Edge& E : S.Edges) {
            const std::int64_t C = E.Origin + E.StepY * J + E.Bias;
            if (E.StepX > 0)
                First = std::max(First, -FloorDiv(C, E.StepX));
            else if (E.StepX < 0)
                Last = std::min(Last, FloorDiv(C, -E.StepX));
            else if (C < 0)
                Last = First - 1;
        }
        if (First > Last)
            continue;
        if (!S.DepthTest) {
            Shade(Ctx, S, J, First, Last);
            continue;
        }
        for (std::int64_t I = First; I <= Last;) {
            if (!DepthVisible(S, I, J)) {
                ++I;
                continue;
            }
            std::int64_t End = I;
            while (End < Last && DepthVisible(S, End + 1, J))
                ++End;
            Shade(Ctx, S, J, I, End);
            I = End + 1;
        }
    }
}

FixedVertex Snap(const ScreenVertex& V, const Sampler& Tex)
{
    return {SnapPosition(V.X), SnapPosition(V.Y), V.Z, SnapTexel(V.U, Tex.Width), SnapTexel(V.V, Tex.Height)};
}

std::int64_t DoubledArea(const FixedVertex& A, const FixedVertex& B, const FixedVertex& C)
{
    return (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
}

void SnapAndRasterize(const Context& Ctx, const ScreenVertex& A, const ScreenVertex& B, const ScreenVertex& C,
                      bool DepthTest)
{
    const FixedVertex V[3] = {Snap(A, Ctx.Tex), Snap(B, Ctx.Tex), Snap(C, Ctx.Tex)};
    const std::int64_t Area = DoubledArea(V[0], V[1], V[2]);
    // A clipped piece keeps its parent's winding; one that snapping flattens or flips is a
    // sliver under a pixel wide and is dropped.
    if (Area > 0)
        Rasterize(Ctx, V, Area, DepthTest);
}

ScreenVertex Lerp(const ScreenVertex& A, const ScreenVertex& B, double T)
{
    return {A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T, A.Z + (B.Z - A.Z) * T, A.U + (B.U - A.U) * T,
            A.V + (B.V - A.V) * T};
}

// For triangles reaching beyond the guard band: cut the polygon to the band in double
// precision and draw it as a fan. The fan's inner edges are shared exactly, so the fill
// rule still draws each pixel once. Where a cut edge has both ends far outside, where it
// crosses the band is only as precise as doubles at that distance allow; what is written
// never leaves the target either way.
void RasterizeClipped(const Context& Ctx, const ScreenVertex (&Tri)[3], bool DepthTest)
{
    // Each of the four planes can add one vertex to the triangle's three.
    constexpr int MaxVertices = 7;
    ScreenVertex Buffers[2][MaxVertices];
    int Count = 3;
    std::copy(Tri, Tri + 3, Buffers[0]);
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
    const ScreenVertex* Polygon = Buffers[Current];
    for (int K = 1; K + 1 < Count; ++K)
        SnapAndRasterize(Ctx, Polygon[0], Polygon[K], Polygon[K + 1], DepthTest);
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

} // namespace

void Clear(const Target& Dest, std::uint32_t Colour)
{
    if (Dest.Bits == nullptr || Dest.Width <= 0 || Dest.Height <= 0)
        return;
    std::uint8_t* First = Dest.Bits;
    std::int64_t RowBytes;
    if (Dest.Format == PixelFormat::X8R8G8B8) {
        RowBytes = std::int64_t{Dest.Width} * 4;
        for (std::int64_t I = 0; I < Dest.Width; ++I)
            Store32(First + I * 4, Colour);
    } else {
        RowBytes = std::int64_t{Dest.Width} * 2;
        const std::uint16_t Packed = Narrow565(Colour);
        for (std::int64_t I = 0; I < Dest.Width; ++I)
            Store16(First + I * 2, Packed);
    }
    for (std::int64_t J = 1; J < Dest.Height; ++J)
        std::memcpy(First + J * Dest.Pitch, First, static_cast<std::size_t>(RowBytes));
}

void DrawTriangle(const Target& Dest, const Texture* Source, const DrawState& State, const Vertex& A,
                  const Vertex& B, const Vertex& C)
{
    if (Dest.Bits == nullptr || Dest.Width <= 0 || Dest.Height <= 0 || Dest.Width > MaxTargetSize ||
        Dest.Height > MaxTargetSize)
        return;
    if (!Finite(A) || !Finite(B) || !Finite(C))
        return;

    const bool Depth[3] = {A.Z >= 0.0f && A.Z <= 1.0f, B.Z >= 0.0f && B.Z <= 1.0f, C.Z >= 0.0f && C.Z <= 1.0f};
    if ((A.Z < 0.0f && B.Z < 0.0f && C.Z < 0.0f) || (A.Z > 1.0f && B.Z > 1.0f && C.Z > 1.0f))
        return;
    const bool DepthTest = !(Depth[0] && Depth[1] && Depth[2]);

    Sampler Tex{OpaqueBlack, 4, 1, 1, State.AddressU, State.AddressV};
    if (Source != nullptr && Source->Bits != nullptr && Source->Width > 0 && Source->Height > 0)
        Tex = {Source->Bits, Source->Pitch, Source->Width, Source->Height, State.AddressU, State.AddressV};
    const Context Ctx{Dest, Tex, State.AlphaBlend};

    const double HalfWidth = Dest.Width * 0.5;
    const double HalfHeight = Dest.Height * 0.5;
    const auto ToScreen = [&](const Vertex& V) {
        return ScreenVertex{(double{V.X} + 1.0) * HalfWidth, (1.0 - double{V.Y}) * HalfHeight, V.Z, V.U, V.V};
    };
    ScreenVertex Tri[3] = {ToScreen(A), ToScreen(B), ToScreen(C)};

    if (InsideGuardBand(Tri[0]) && InsideGuardBand(Tri[1]) && InsideGuardBand(Tri[2])) {
        FixedVertex V[3] = {Snap(Tri[0], Tex), Snap(Tri[1], Tex), Snap(Tri[2], Tex)};
        std::int64_t Area = DoubledArea(V[0], V[1], V[2]);
        if (Area == 0 || (Area > 0 && State.Cull == CullMode::Clockwise) ||
            (Area < 0 && State.Cull == CullMode::CounterClockwise))
            return;
        if (Area < 0) {
            std::swap(V[1], V[2]);
            Area = -Area;
        }
        Rasterize(Ctx, V, Area, DepthTest);
        return;
    }

    // Too far out to snap: decide the winding in double precision instead.
    const double Area = (Tri[1].X - Tri[0].X) * (Tri[2].Y - Tri[0].Y) - (Tri[1].Y - Tri[0].Y) * (Tri[2].X - Tri[0].X);
    if (Area == 0.0 || (Area > 0 && State.Cull == CullMode::Clockwise) ||
        (Area < 0 && State.Cull == CullMode::CounterClockwise))
        return;
    if (Area < 0)
        std::swap(Tri[1], Tri[2]);
    RasterizeClipped(Ctx, Tri, DepthTest);
}

} // namespace raster
