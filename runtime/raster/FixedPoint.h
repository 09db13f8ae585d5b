// The rasterizer's numbers: snapped positions and texel coordinates, exact quotients
// stepped without dividing, and the bounds that keep every one of them in range.
//
// Range limits, all in the snapped units of Rasterizer.cpp. Geometry is clipped in double
// precision to the guard band |sx|, |sy| <= 2^14 pixels before snapping, so |X|, |Y| <= 2^22
// and vertex differences stay below 2^23. An edge function anywhere in the band is then
// below 2 * 2^23 * 2^23 = 2^47, as is the doubled area, and a one-pixel step (a difference
// times 256) below 2^31. Texel coordinates are held to |T| <= 2^31, so the interpolation
// numerator stays below 3 * 2^47 * 2^31 < 2^81 and is kept in 128 bits; its denominator
// A * 256 stays below 2^55. At a covered pixel the quotient is a convex combination of
// T / 256, so it fits easily; a per-pixel quotient step is below 3 * 2^62 / 256 < 2^56.
// Targets are limited to 8192 pixels a side, which keeps them inside the band.
#pragma once

#include <cstdint>

namespace raster {

__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

constexpr int SubPixelBits = 8;
constexpr std::int64_t SubPixelOne = std::int64_t{1} << SubPixelBits;
constexpr double SubPixelScale = 256.0;
constexpr int TexelFractionBits = 8;
constexpr double TexelScale = 256.0;
constexpr double GuardBand = 16384.0;
constexpr std::int32_t MaxTargetSize = 8192;
constexpr double MaxTexelCoordinate = 2147483648.0;

inline std::int64_t FloorDiv(std::int64_t Num, std::int64_t Den) // Den > 0
{
    const std::int64_t Q = Num / Den;
    return (Num % Den < 0) ? Q - 1 : Q;
}

inline Int128 FloorDiv(Int128 Num, std::int64_t Den) // Den > 0
{
    const Int128 Q = Num / Den;
    return (Num % Den < 0) ? Q - 1 : Q;
}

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

inline QuotientStep MakeStep(Int128 Amount, std::int64_t Den)
{
    const Int128 Q = FloorDiv(Amount, Den);
    return {static_cast<std::int64_t>(Q), static_cast<std::int64_t>(Amount - Q * Den)};
}

// Without a branch: whether the remainder carries follows the fraction of the step, a
// pattern a branch predictor misses often along a span of columns or down the rows.
inline void Advance(Quotient& X, const QuotientStep& S, std::int64_t Den)
{
    X.R += S.R;
    const bool Carry = X.R >= Den;
    X.R -= Carry ? Den : 0;
    X.Q += S.Q + (Carry ? 1 : 0);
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

inline void Advance(SpanTexel& X, const SpanStep& S)
{
    X.Fraction += S.Fraction;
    X.Q += S.Q + (X.Fraction < S.Fraction ? 1 : 0);
}

// The texel Count steps on, Count within an exact run: the fraction's carries counted by
// one wide multiply. S.Q * Count stays within Count of the (small) texel difference.
inline std::int64_t TexelAfter(const SpanTexel& X, const SpanStep& S, std::int64_t Count)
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
inline bool StepToNextRow(Quotient& X, const TexelCoordinate& C, std::int64_t Count)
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

} // namespace raster
