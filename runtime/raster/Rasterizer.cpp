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
// Down the rows that quotient is stepped with a quotient/remainder pair; along a span with
// a binary fraction over runs short enough that its rounding provably never shows.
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

// The SIMD span writer, unless the portable build asks for plain C++ throughout.
#if defined(__SSE2__) && !defined(FISHTANK_RASTER_PORTABLE)
#define FISHTANK_RASTER_SSE2 1
#include <emmintrin.h>
#else
#define FISHTANK_RASTER_SSE2 0
#endif

namespace raster {
namespace {

static_assert(std::endian::native == std::endian::little,
              "pixels and texels are moved as little-endian words");

__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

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
    const RowExtent* Rows; // null when not known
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

// floor(N / Den) for a numerator that moves by fixed amounts: a quotient and a
// remainder, 0 <= R < Den, kept up to date with adds and compares instead of dividing.
struct Quotient
{
    std::int64_t Q;
    std::int64_t R;
};

// How floor(N / Den) moves when N moves by one fixed amount: Q whole, R over Den,
// 0 <= R < Den.
struct QuotientStep
{
    std::int64_t Q;
    std::int64_t R;
};

QuotientStep MakeStep(Int128 Amount, std::int64_t Den)
{
    const Int128 Q = FloorDiv(Amount, Den);
    return {static_cast<std::int64_t>(Q), static_cast<std::int64_t>(Amount - Q * Den)};
}

void Advance(Quotient& X, const QuotientStep& S, std::int64_t Den)
{
    X.Q += S.Q;
    X.R += S.R;
    if (X.R >= Den) {
        X.R -= Den;
        ++X.Q;
    }
}

// Along a span the remainder travels as a 64-bit binary fraction instead, so that a
// step is one add and one add-with-carry. Fraction(R) = floor(R * Reciprocal / 2^64) + 1
// with Reciprocal = floor((2^128 - 1) / Den) + 1 >= 2^128 / Den lies in [x, x + 2) for
// x = R * 2^64 / Den, and below 2^64 since R < Den < 2^55. After i steps of such a
// fraction the error is below 2 (i + 1) units. A true remainder is at most Den - 1,
// 2^64 / Den units short of the next integer, so the carries, and with them the texels,
// are exact over runs of up to floor(2^64 / Den) / 2 pixels (at least 256). Longer spans
// start afresh from the exact quotient every so many pixels.
struct SpanTexel
{
    std::int64_t Q;
    std::uint64_t Fraction;
};

struct SpanStep
{
    std::int64_t Q;
    std::uint64_t Fraction;
};

void Advance(SpanTexel& X, const SpanStep& S)
{
    X.Fraction += S.Fraction;
    X.Q += S.Q + (X.Fraction < S.Fraction ? 1 : 0);
}

// The texel Count steps on, Count within an exact run: the fraction's carries counted by
// one wide multiply. S.Q * Count stays within Count of the (small) texel difference.
std::int64_t TexelAfter(const SpanTexel& X, const SpanStep& S, std::int64_t Count)
{
    const UInt128 Fraction = UInt128{X.Fraction} + UInt128{S.Fraction} * static_cast<std::uint64_t>(Count);
    return X.Q + S.Q * Count + static_cast<std::int64_t>(Fraction >> 64);
}

// A texel coordinate over the triangle: N = w0 T0 + w1 T1 + w2 T2 is linear in the pixel
// indices, and the texel is floor(N / Den) with Den = A * 256.
struct TexelCoordinate
{
    Int128 Origin, StepX, StepY; // N at pixel (0, 0), and per column and row
    std::int64_t Den;
    QuotientStep Right; // one column on
    QuotientStep Down;  // one row on
    UInt128 Reciprocal;
    SpanStep RightInSpan;

    std::uint64_t Fraction(std::int64_t R) const
    {
        const auto Remainder = static_cast<std::uint64_t>(R);
        const UInt128 Low = UInt128{Remainder} * static_cast<std::uint64_t>(Reciprocal);
        return static_cast<std::uint64_t>(Low >> 64) + Remainder * static_cast<std::uint64_t>(Reciprocal >> 64) + 1;
    }

    SpanTexel InSpan(const Quotient& X) const { return {X.Q, Fraction(X.R)}; }

    Quotient At(std::int64_t I, std::int64_t J) const
    {
        const Int128 N = Origin + StepX * I + StepY * J;
        const Int128 Q = FloorDiv(N, Den);
        return {static_cast<std::int64_t>(Q), static_cast<std::int64_t>(N - Q * Den)};
    }
};

// Sideways moves up to this many columns are stepped; longer ones divide afresh. With
// |step quotient| < 2^56 and remainders below 2^55, Count times either stays below 2^60.
constexpr std::int64_t MaxSteppedShift = 8;

// X at pixel (I, J) taken to (I + Count, J + 1), where both are within a pixel of the
// triangle's covered pixels, so every intermediate quotient stays far inside 64 bits.
// False if Count is too large to step; X is then unusable.
bool StepToNextRow(Quotient& X, const TexelCoordinate& C, std::int64_t Count)
{
    if (Count < -MaxSteppedShift || Count > MaxSteppedShift)
        return false;
    Advance(X, C.Down, C.Den);
    X.Q += Count * C.Right.Q;
    X.R += Count * C.Right.R;
    // The remainder is now within |Count| + 1 multiples of Den of its range.
    while (X.R >= C.Den) {
        X.R -= C.Den;
        ++X.Q;
    }
    while (X.R < 0) {
        X.R += C.Den;
        --X.Q;
    }
    return true;
}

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

RowBound MakeRowBound(const Edge& E, std::int64_t Top)
{
    const std::int64_t C = E.Origin + E.StepY * Top + E.Bias;
    if (E.StepX == 0)
        return {0, false, {C, 0}, {E.StepY, 0}};
    const std::int64_t Den = E.StepX > 0 ? E.StepX : -E.StepX;
    const std::int64_t Q = FloorDiv(C, Den);
    const std::int64_t StepQ = FloorDiv(E.StepY, Den);
    return {Den, E.StepX > 0, {Q, C - Q * Den}, {StepQ, E.StepY - StepQ * Den}};
}

// One triangle after setup, clockwise on screen, area positive.
struct Setup
{
    Edge Edges[3]; // Edges[k] weighs vertex k
    double Z[3];
    bool DepthTest;
    std::int64_t Area;
    TexelCoordinate U, V;
    std::int64_t MaxExactRun; // pixels a span fraction stays exact over, at least 256
};

// The copy or blend of one texel into one pixel: alpha 0 leaves it, 255 replaces its
// colour, anything else mixes.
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

#if FISHTANK_RASTER_SSE2
// Four texels into four X8R8G8B8 pixels at once, by the same rule and the same integer
// rounding as PutPixel: per channel t = s a + d (255 - a) + 128 in 16-bit lanes (at most
// 65153, no carry), then (t + (t >> 8)) >> 8. Groups without partial alpha are selected,
// not computed, and that includes groups all of alpha 0: they store the pixels back
// unchanged rather than branch away, because a sprite cut out by a key colour switches
// between clear and opaque groups all along its outline, and a branch on that mispredicts
// at every switch, while the one on partial alpha stays predictable.
template <bool Blend> [[gnu::always_inline]] inline __m128i MixFourPixels(__m128i Old, __m128i Texels)
{
    // The result takes Rgb's bits where Take is set and keeps Old's elsewhere, always
    // including the top byte of each pixel.
    __m128i Take = _mm_set1_epi32(0x00FFFFFF);
    __m128i Rgb = Texels;
    if constexpr (Blend) {
        const __m128i Alpha = _mm_srli_epi32(Texels, 24);
        const __m128i Clear = _mm_cmpeq_epi32(Alpha, _mm_setzero_si128());
        const __m128i Opaque = _mm_cmpeq_epi32(Alpha, _mm_set1_epi32(255));
        if (_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(Clear, Opaque))) == 0xF) {
            Take = _mm_and_si128(Take, Opaque);
        } else {
            const __m128i Zero = _mm_setzero_si128();
            const __m128i Full = _mm_set1_epi16(255);
            const __m128i Half = _mm_set1_epi16(128);
            const auto Mix = [&](__m128i S, __m128i D) {
                __m128i A = _mm_shufflelo_epi16(S, 0xFF);
                A = _mm_shufflehi_epi16(A, 0xFF);
                __m128i T = _mm_add_epi16(_mm_mullo_epi16(S, A), _mm_mullo_epi16(D, _mm_sub_epi16(Full, A)));
                T = _mm_add_epi16(T, Half);
                return _mm_srli_epi16(_mm_add_epi16(T, _mm_srli_epi16(T, 8)), 8);
            };
            const __m128i Low = Mix(_mm_unpacklo_epi8(Texels, Zero), _mm_unpacklo_epi8(Old, Zero));
            const __m128i High = Mix(_mm_unpackhi_epi8(Texels, Zero), _mm_unpackhi_epi8(Old, Zero));
            Rgb = _mm_packus_epi16(Low, High);
        }
    }
    return _mm_or_si128(_mm_and_si128(Rgb, Take), _mm_andnot_si128(Take, Old));
}

__m128i LoadFour(const std::uint8_t* P)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
}

void StoreFour(std::uint8_t* P, __m128i Pixels)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(P), Pixels);
}

template <bool Blend> [[gnu::always_inline]] inline void PutFourPixels(std::uint8_t* Out, __m128i Texels)
{
    StoreFour(Out, MixFourPixels<Blend>(LoadFour(Out), Texels));
}
#endif

// Four texels from one texel row, the column stepping on after each.
#if FISHTANK_RASTER_SSE2
[[gnu::always_inline]] inline __m128i FetchFour(const std::uint8_t* Row, SpanTexel& U, const SpanStep& Step)
{
    const __m128i T0 = _mm_cvtsi32_si128(static_cast<int>(Load32(Row + U.Q * 4)));
    Advance(U, Step);
    const __m128i T1 = _mm_cvtsi32_si128(static_cast<int>(Load32(Row + U.Q * 4)));
    Advance(U, Step);
    const __m128i T2 = _mm_cvtsi32_si128(static_cast<int>(Load32(Row + U.Q * 4)));
    Advance(U, Step);
    const __m128i T3 = _mm_cvtsi32_si128(static_cast<int>(Load32(Row + U.Q * 4)));
    Advance(U, Step);
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(T0, T1), _mm_unpacklo_epi32(T2, T3));
}
#endif

// A run whose every pixel samples one texel row, all inside the texture: the column is
// the only thing that moves.
template <PixelFormat Format, bool Blend>
void ShadeRowRun(std::uint8_t* Out, const std::uint8_t* Row, SpanTexel U, const SpanStep& Step, std::int64_t Count)
{
    std::int64_t N = 0;
#if FISHTANK_RASTER_SSE2
    if constexpr (Format == PixelFormat::X8R8G8B8) {
        for (; N + 4 <= Count; N += 4, Out += 16)
            PutFourPixels<Blend>(Out, FetchFour(Row, U, Step));
    }
#endif
    for (; N < Count; ++N, Out += BytesPerPixel<Format>) {
        PutPixel<Format, Blend>(Out, Load32(Row + U.Q * 4));
        Advance(U, Step);
    }
}

// Count pixels from Out, no more than the fraction stays exact over.
template <PixelFormat Format, bool Blend>
void ShadeExactRun(const Context& Ctx, const Setup& S, bool Inside, std::uint8_t* Out, SpanTexel U, SpanTexel V,
                   std::int64_t Count)
{
    const Sampler& Tex = Ctx.Tex;
    if (Inside && S.V.Right.Q == 0 && S.V.Right.R == 0) {
        ShadeRowRun<Format, Blend>(Out, Tex.Bits + V.Q * Tex.Pitch, U, S.U.RightInSpan, Count);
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

TexelCoordinate MakeTexelCoordinate(const Edge (&Edges)[3], const std::int64_t (&T)[3], std::int64_t Den)
{
    TexelCoordinate C{};
    for (int K = 0; K < 3; ++K) {
        C.Origin += Int128{Edges[K].Origin} * T[K];
        C.StepX += Int128{Edges[K].StepX} * T[K];
        C.StepY += Int128{Edges[K].StepY} * T[K];
    }
    C.Den = Den;
    C.Right = MakeStep(C.StepX, Den);
    C.Down = MakeStep(C.StepY, Den);
    C.Reciprocal = ~UInt128{0} / static_cast<std::uint64_t>(Den) + 1;
    C.RightInSpan = {C.Right.Q, C.Fraction(C.Right.R)};
    return C;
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

// Texturing is separable when u moves only along rows and v only down columns, as on the
// program's unrotated quads: the exact texel column then depends on the pixel column
// alone and the texel row on the pixel row alone. Both numerators' cross steps are exact
// integers, so the test is exact too.
bool Separable(const Setup& S)
{
    return S.U.StepY == 0 && S.V.StepX == 0;
}

// Separable triangles up to this many columns wide keep their texel columns in a table on
// the stack (8 KiB); wider ones take the general path.
constexpr std::int64_t MaxColumnTable = 2048;

// The address mode, skipped for the common quotient already inside the texture.
std::int64_t Addressed(std::int64_t Q, std::int32_t Size, AddressMode Mode)
{
    return Q >= 0 && Q < Size ? Q : ApplyAddress(Q, Size, Mode);
}

// The addressed texel columns of Count pixels from column Left, stepped exactly. Every
// column lies inside the triangle's bounding box, where a separable u is between its
// values at the vertices, so each quotient is within 2^23 of zero and fits 32 bits, as
// does the addressed column, below the texture's width.
void FillColumns(std::int32_t* Columns, const TexelCoordinate& U, const Sampler& Tex, std::int64_t Left,
                 std::int64_t Top, std::int64_t Count)
{
    Quotient X = U.At(Left, Top);
    for (std::int64_t N = 0; N < Count; ++N) {
        Columns[N] = static_cast<std::int32_t>(Addressed(X.Q, Tex.Width, Tex.AddressU));
        Advance(X, U.Right, U.Den);
    }
}

#if FISHTANK_RASTER_SSE2
[[gnu::always_inline]] inline __m128i FetchFour(const std::uint8_t* Row, const std::int32_t* Columns)
{
    const __m128i T0 = _mm_cvtsi32_si128(static_cast<int>(Load32(Row + std::int64_t{Columns[0]} * 4)));
    const __m128i T1 = _mm_cvtsi32_si128(static_cast<int>(Load32(Row + std::int64_t{Columns[1]} * 4)));
    const __m128i T2 = _mm_cvtsi32_si128(static_cast<int>(Load32(Row + std::int64_t{Columns[2]} * 4)));
    const __m128i T3 = _mm_cvtsi32_si128(static_cast<int>(Load32(Row + std::int64_t{Columns[3]} * 4)));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(T0, T1), _mm_unpacklo_epi32(T2, T3));
}
#endif

// Count pixels from Out, pixel N sampling Row at Columns[N].
template <PixelFormat Format, bool Blend>
void ShadeTableRun(std::uint8_t* Out, const std::uint8_t* Row, const std::int32_t* Columns, std::int64_t Count)
{
#if FISHTANK_RASTER_SSE2
    if constexpr (Format == PixelFormat::X8R8G8B8) {
        if (Count >= 4) {
            // The last four pixels are worked out first, from pixels nothing has written
            // yet, and stored last. Where they overlap the final whole group, both hold
            // the same values, so no pixel is blended twice and no single-pixel tail
            // (with its unpredictable branches) is left.
            const std::int64_t Tail = (Count - 4) * 4;
            const __m128i Last = MixFourPixels<Blend>(LoadFour(Out + Tail), FetchFour(Row, Columns + Count - 4));
            for (std::int64_t N = 0; N + 4 < Count; N += 4)
                PutFourPixels<Blend>(Out + N * 4, FetchFour(Row, Columns + N));
            StoreFour(Out + Tail, Last);
            return;
        }
    }
#endif
    for (std::int64_t N = 0; N < Count; ++N, Out += BytesPerPixel<Format>)
        PutPixel<Format, Blend>(Out, Load32(Row + std::int64_t{Columns[N]} * 4));
}

using TableShader = void (*)(std::uint8_t*, const std::uint8_t*, const std::int32_t*, std::int64_t);

TableShader PickTableShader(PixelFormat Format, bool Blend)
{
    if (Format == PixelFormat::X8R8G8B8)
        return Blend ? ShadeTableRun<PixelFormat::X8R8G8B8, true> : ShadeTableRun<PixelFormat::X8R8G8B8, false>;
    return Blend ? ShadeTableRun<PixelFormat::R5G6B5, true> : ShadeTableRun<PixelFormat::R5G6B5, false>;
}

// Where the texel columns of a span cross each texel column, for narrowing its rows to
// the texels that show. Only for tables that run one way: Cut[c] is the index of the
// first entry at or past c in the direction they run (>= c rising, < c falling), for c
// from 0 to the texture's width, found once per triangle instead of once per row.
class ColumnCuts
{
public:
    // Textures up to this wide; wider ones are not narrowed.
    static constexpr std::int32_t MaxWidth = 2048;

    // Usable afterwards unless the table runs both ways or the texture is too wide.
    void Measure(const std::int32_t* Columns, std::int64_t Count, std::int32_t TexWidth)
    {
        bool Rises = false;
        bool Falls = false;
        for (std::int64_t N = 1; N < Count; ++N) {
            Rises = Rises || Columns[N] > Columns[N - 1];
            Falls = Falls || Columns[N] < Columns[N - 1];
        }
        if (TexWidth > MaxWidth || (Rises && Falls))
            return;
        FRising = !Falls;
        // Either way the cut moves only forwards as c moves on: up from 0 for a rising
        // table, down from the width for a falling one.
        std::int32_t N = 0;
        for (std::int32_t K = 0; K <= TexWidth; ++K) {
            const std::int32_t C = FRising ? K : TexWidth - K;
            while (N < Count && (FRising ? Columns[N] < C : Columns[N] >= C))
                ++N;
            FCut[C] = N;
        }
        FUsable = true;
    }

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
    std::int32_t FCut[MaxWidth + 1];
};

// Every row of a rectangle is covered from Left to Right.
struct WholeRows
{
    void Next(std::int64_t&, std::int64_t&) {}
};

// A separable triangle or rectangle without depth test, Right - Left < MaxColumnTable:
// one table of texel columns for all of it, one exact step of the texel row per row.
// Spans narrows each row to the covered pixels.
template <typename Spans>
void RasterizeSeparable(const Context& Ctx, const Setup& S, Spans& Rows, std::int64_t Left, std::int64_t Right,
                        std::int64_t Top, std::int64_t Bottom)
{
    const Sampler& Tex = Ctx.Tex;
    std::int32_t Columns[MaxColumnTable];
    FillColumns(Columns, S.U, Tex, Left, Top, Right - Left + 1);
    ColumnCuts Cuts;
    if (Ctx.Blend && Tex.Rows != nullptr)
        Cuts.Measure(Columns, Right - Left + 1, Tex.Width);
    const TableShader Shade = PickTableShader(Ctx.Dest.Format, Ctx.Blend);
    const std::int64_t PixelBytes = Ctx.Dest.Format == PixelFormat::X8R8G8B8 ? 4 : 2;
    Quotient V = S.V.At(Left, Top);
    // Rows and columns from here on count from the top left of the box.
    std::uint8_t* RowOut = Ctx.Dest.Bits + Top * Ctx.Dest.Pitch + Left * PixelBytes;
    for (std::int64_t J = Top; J <= Bottom; ++J, RowOut += Ctx.Dest.Pitch) {
        std::int64_t First = Left;
        std::int64_t Last = Right;
        Rows.Next(First, Last);
        const std::int64_t TexelRow = Addressed(V.Q, Tex.Height, Tex.AddressV);
        Advance(V, S.V.Down, S.V.Den);
        First -= Left;
        Last -= Left;
        if (Cuts.Usable())
            Cuts.Narrow(Tex.Rows[TexelRow], First, Last);
        if (First <= Last)
            Shade(RowOut + First * PixelBytes, Tex.Bits + TexelRow * Tex.Pitch, Columns + First, Last - First + 1);
    }
}

Setup MakeSetup(const FixedVertex (&V)[3], std::int64_t Area, bool DepthTest)
{
    Setup S{};
    S.Edges[0] = MakeEdge(V[1], V[2]);
    S.Edges[1] = MakeEdge(V[2], V[0]);
    S.Edges[2] = MakeEdge(V[0], V[1]);
    S.Area = Area;
    S.DepthTest = DepthTest;
    for (int K = 0; K < 3; ++K)
        S.Z[K] = V[K].Z;
    const std::int64_t Den = Area << TexelFractionBits;
    S.U = MakeTexelCoordinate(S.Edges, {V[0].U, V[1].U, V[2].U}, Den);
    S.V = MakeTexelCoordinate(S.Edges, {V[0].V, V[1].V, V[2].V}, Den);
    S.MaxExactRun = static_cast<std::int64_t>((UInt128{1} << 64) / static_cast<std::uint64_t>(Den) / 2);
    return S;
}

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
    const RunShader Shade = PickShader(Ctx.Dest.Format, Ctx.Blend);

    RowSpans Spans(S.Edges, Top);
    if (!S.DepthTest && Separable(S) && Right - Left < MaxColumnTable) {
        RasterizeSeparable(Ctx, S, Spans, Left, Right, Top, Bottom);
        return;
    }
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

bool Drawable(const Target& Dest)
{
    return Dest.Bits != nullptr && Dest.Width > 0 && Dest.Height > 0 && Dest.Width <= MaxTargetSize &&
           Dest.Height <= MaxTargetSize;
}

Sampler MakeSampler(const Texture* Source, const DrawState& State)
{
    if (Source != nullptr && Source->Bits != nullptr && Source->Width > 0 && Source->Height > 0)
        return {Source->Bits, Source->Pitch, Source->Width, Source->Height, State.AddressU, State.AddressV, Source->Rows};
    return {OpaqueBlack, 4, 1, 1, State.AddressU, State.AddressV, nullptr};
}

ScreenVertex ToScreen(const Target& Dest, const Vertex& V)
{
    const double HalfWidth = Dest.Width * 0.5;
    const double HalfHeight = Dest.Height * 0.5;
    return {(double{V.X} + 1.0) * HalfWidth, (1.0 - double{V.Y}) * HalfHeight, V.Z, V.U, V.V};
}

// Whether a triangle of this doubled area (positive when clockwise) is drawn at all.
template <typename T> bool Facing(T Area, CullMode Cull)
{
    return Area != 0 && !(Area > 0 && Cull == CullMode::Clockwise) && !(Area < 0 && Cull == CullMode::CounterClockwise);
}

// A triangle inside the guard band and the depth range that faces the viewer, snapped
// and turned clockwise; false for any other.
bool SnapFacing(const Context& Ctx, CullMode Cull, const Vertex (&T)[3], FixedVertex (&V)[3], std::int64_t& Area)
{
    for (int K = 0; K < 3; ++K) {
        if (!Finite(T[K]) || !(T[K].Z >= 0.0f && T[K].Z <= 1.0f))
            return false;
        const ScreenVertex Screen = ToScreen(Ctx.Dest, T[K]);
        if (!InsideGuardBand(Screen))
            return false;
        V[K] = Snap(Screen, Ctx.Tex);
    }
    Area = DoubledArea(V[0], V[1], V[2]);
    if (!Facing(Area, Cull))
        return false;
    if (Area < 0) {
        std::swap(V[1], V[2]);
        Area = -Area;
    }
    return true;
}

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
    if (!SnapFacing(Ctx, Cull, First, P, AreaP) || !SnapFacing(Ctx, Cull, Second, Q, AreaQ))
        return false;
    const auto [Left, Right] = std::minmax({P[0].X, P[1].X, P[2].X});
    const auto [Top, Bottom] = std::minmax({P[0].Y, P[1].Y, P[2].Y});
    const int MissingP = MissingCorner(P, Left, Right, Top, Bottom);
    const int MissingQ = MissingCorner(Q, Left, Right, Top, Bottom);
    if (MissingP < 0 || MissingQ < 0 || (MissingP ^ MissingQ) != 3)
        return false;
    const Setup S = MakeSetup(P, AreaP, false);
    const Setup Other = MakeSetup(Q, AreaQ, false);
    if (!Separable(S) || !SameMap(S.U, Other.U) || !SameMap(S.V, Other.V))
        return false;

    const std::int64_t FirstColumn = std::max<std::int64_t>(0, -FloorDiv(-Left, SubPixelOne));
    const std::int64_t LastColumn = std::min<std::int64_t>(Ctx.Dest.Width, -FloorDiv(-Right, SubPixelOne)) - 1;
    const std::int64_t FirstRow = std::max<std::int64_t>(0, -FloorDiv(-Top, SubPixelOne));
    const std::int64_t LastRow = std::min<std::int64_t>(Ctx.Dest.Height, -FloorDiv(-Bottom, SubPixelOne)) - 1;
    if (LastColumn - FirstColumn >= MaxColumnTable)
        return false;
    if (FirstColumn <= LastColumn && FirstRow <= LastRow) {
        WholeRows Rows;
        RasterizeSeparable(Ctx, S, Rows, FirstColumn, LastColumn, FirstRow, LastRow);
    }
    return true;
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

void MeasureRows(const Texture& Source, RowExtent* Rows)
{
    for (std::int32_t Y = 0; Y < Source.Height; ++Y) {
        const std::uint8_t* Row = Source.Bits + std::int64_t{Y} * Source.Pitch;
        const auto Shows = [Row](std::int32_t X) { return (Load32(Row + std::int64_t{X} * 4) >> 24) != 0; };
        std::int32_t First = 0;
        while (First < Source.Width && !Shows(First))
            ++First;
        std::int32_t Last = Source.Width - 1;
        while (Last > First && !Shows(Last))
            --Last;
        Rows[Y] = First < Source.Width ? RowExtent{First, Last} : RowExtent{Source.Width, -1};
    }
}

void DrawTriangle(const Target& Dest, const Texture* Source, const DrawState& State, const Vertex& A,
                  const Vertex& B, const Vertex& C)
{
    if (!Drawable(Dest) || !Finite(A) || !Finite(B) || !Finite(C))
        return;

    const bool Depth[3] = {A.Z >= 0.0f && A.Z <= 1.0f, B.Z >= 0.0f && B.Z <= 1.0f, C.Z >= 0.0f && C.Z <= 1.0f};
    if ((A.Z < 0.0f && B.Z < 0.0f && C.Z < 0.0f) || (A.Z > 1.0f && B.Z > 1.0f && C.Z > 1.0f))
        return;
    const bool DepthTest = !(Depth[0] && Depth[1] && Depth[2]);

    const Context Ctx{Dest, MakeSampler(Source, State), State.AlphaBlend};
    ScreenVertex Tri[3] = {ToScreen(Dest, A), ToScreen(Dest, B), ToScreen(Dest, C)};

    if (InsideGuardBand(Tri[0]) && InsideGuardBand(Tri[1]) && InsideGuardBand(Tri[2])) {
        FixedVertex V[3] = {Snap(Tri[0], Ctx.Tex), Snap(Tri[1], Ctx.Tex), Snap(Tri[2], Ctx.Tex)};
        std::int64_t Area = DoubledArea(V[0], V[1], V[2]);
        if (!Facing(Area, State.Cull))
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
    if (!Facing(Area, State.Cull))
        return;
    if (Area < 0)
        std::swap(Tri[1], Tri[2]);
    RasterizeClipped(Ctx, Tri, DepthTest);
}

void DrawTrianglePair(const Target& Dest, const Texture* Source, const DrawState& State, const Vertex (&First)[3],
                      const Vertex (&Second)[3])
{
    if (!Drawable(Dest))
        return;
    const Context Ctx{Dest, MakeSampler(Source, State), State.AlphaBlend};
    if (DrawRectangle(Ctx, State.Cull, First, Second))
        return;
    DrawTriangle(Dest, Source, State, First[0], First[1], First[2]);
    DrawTriangle(Dest, Source, State, Second[0], Second[1], Second[2]);
}

} // namespace raster
