/*
 * Works out coverage, texels and blends in whole numbers once Snap has made positions into 1/256
 * steps, so no floating-point rounding can creep in after it.
 */
#include "RasterRules.h"

#include <cmath>

namespace rasterrules {

std::int64_t Snap(double Value)
{
    return static_cast<std::int64_t>(std::floor(Value * Subpixels + 0.5));
}

double ScreenX(float X, int Width)
{
    return (double{X} + 1.0) * (Width * 0.5);
}

double ScreenY(float Y, int Height)
{
    return (1.0 - double{Y}) * (Height * 0.5);
}

std::int64_t Cross(Fixed A, Fixed B, Fixed P)
{
    return (B.X - A.X) * (P.Y - A.Y) - (B.Y - A.Y) * (P.X - A.X);
}

bool TopOrLeft(Fixed A, Fixed B)
{
    return (A.Y == B.Y && B.X > A.X) || B.Y < A.Y;
}

bool Inside(std::int64_t Weight, Fixed A, Fixed B)
{
    return Weight > 0 || (Weight == 0 && TopOrLeft(A, B));
}

std::int64_t FloorDiv(Int128 N, Int128 D)
{
    // Division cuts towards zero, so an inexact negative quotient is one too high: -7 / 2 gives -3
    // and is lowered to -4.
    Int128 Q = N / D;
    if (N % D != 0 && (N < 0) != (D < 0))
        --Q;
    return static_cast<std::int64_t>(Q);
}

int Wrap(std::int64_t Q, int Size)
{
    return static_cast<int>(((Q % Size) + Size) % Size);
}

std::uint32_t BlendChannel(std::uint32_t Texel, std::uint32_t Stored, std::uint32_t Alpha, int Bits)
{
    const std::uint32_t Steps = (1u << Bits) - 1;
    // Adding 32512, half the divisor rounded down, rounds to nearest: texel 255 over 0 at alpha
    // 128 in 5 bits is 15.56 steps, and gives 16.
    return (Texel * Alpha * Steps + Stored * 255 * (255 - Alpha) + 32512) / 65025;
}

} // namespace rasterrules
