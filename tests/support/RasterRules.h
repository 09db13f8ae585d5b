// The rules our rasterizer keeps, written plainly for the tests that hold it to them: the
// raster tests' slow reference and the fidelity comparison's model of a frame both work
// out pixels with these, so that the two cannot come to disagree about the rules.
//
// Positions snap to 1/256 pixel and texture coordinates to 1/256 texel; a pixel centre
// is covered when it is inside every edge of a clockwise triangle, a centre exactly on an
// edge only when that is a top or a left edge; a texel is taken at floor(u * size); a
// blend goes to the nearest step of the stored channel, with one rounding.
#pragma once

#include <cstdint>

namespace rasterrules {

__extension__ using Int128 = __int128;

// Steps to a pixel or a texel.
inline constexpr std::int64_t Subpixels = 256;

// A point in 1/256 pixel, y down.
struct Fixed
{
    std::int64_t X;
    std::int64_t Y;
};

// Value, in pixels or texels, to the nearest 1/256, halves up.
std::int64_t Snap(double Value);

// A clip-space position to the target's pixels (x right, y down), before snapping.
double ScreenX(float X, int Width);
double ScreenY(float Y, int Height);

// Positive where P lies to the right of A -> B on the screen: inside, for a triangle
// taken clockwise.
std::int64_t Cross(Fixed A, Fixed B, Fixed P);

// Top: horizontal with the triangle below, which for clockwise order means running
// right. Left: the triangle to its right, which means running up the screen.
bool TopOrLeft(Fixed A, Fixed B);

// Whether a point whose Cross with edge A -> B is Weight is inside that edge.
bool Inside(std::int64_t Weight, Fixed A, Fixed B);

// N / D rounded down.
std::int64_t FloorDiv(Int128 N, Int128 D);

// Texel Q of a row or column of Size, wrapped.
int Wrap(std::int64_t Q, int Size);

// An 8-bit texel channel with its alpha over a stored channel of Bits bits (8, 6 or 5),
// to the nearest step of the stored channel: (s a m + d 255 (255 - a)) / 65025, m its
// largest step, which is never a tie.
std::uint32_t BlendChannel(std::uint32_t Texel, std::uint32_t Stored, std::uint32_t Alpha, int Bits);

} // namespace rasterrules
