// Two frames of one shot side by side: how many pixels are equal, how many within one
// step of each stored channel, how far apart the farthest are, and pictures to look at.
#pragma once

#include "Frame.h"

#include <XWindows.h>

#include <cstddef>
#include <cstdint>

namespace fidelity {

struct Difference
{
    std::size_t Pixels = 0;
    std::size_t Exact = 0;     // every channel equal (unused bits are not compared)
    std::size_t WithinOne = 0; // no channel more than one step apart
    int Largest = 0;           // the largest channel difference, in steps of the stored channel

    Difference& operator+=(const Difference& Other);
    double ExactShare() const { return Share(Exact); }
    double WithinOneShare() const { return Share(WithinOne); }
    double Share(std::size_t Count) const
    {
        return Pixels == 0 ? 1.0 : static_cast<double>(Count) / static_cast<double>(Pixels);
    }
};

// Frames of one size and format.
Difference Compare(const Frame& Ours, const Frame& Theirs);

// The largest difference of any channel of two stored words of Format, in steps.
int Distance(FrameFormat Format, std::uint32_t A, std::uint32_t B);

// How Present stretches a back buffer onto a client area of another size. Both filters
// look at the point of the back buffer under the centre of the window pixel: for window
// pixel X of a window W pixels wide over a back buffer S wide, (X + 1/2) S / W pixels
// from the left edge; rows alike.
enum class Filter : std::uint8_t
{
    // The pixel whose area holds that point (at the border of two, either).
    Nearest,
    // The four pixels whose centres lie round it, weighted by nearness.
    Bilinear,
};

// The pixels of Window, a client area that Present filled with Source, that the filter
// does not give: for Nearest, those that are not exactly the pixel it takes; for
// Bilinear, those with a channel further from the exact blend than its rounding allows
// (Comparison.cpp).
std::size_t StrayPixels(const Frame& Source, const Frame& Window, Filter By);

// The back buffer pixels, Left to Right and Top to Bottom, that window pixel (X, Y) of
// a window Width x Height may take its colour from by either filter.
struct Area
{
    int Left;
    int Top;
    int Right;
    int Bottom;
};
Area PixelsUnder(const Frame& Source, int Width, int Height, int X, int Y);

// Whether the pixels of Under, in either frame, differ by more than a step in some
// channel: an edge of the picture, where the filters part, or a difference of the frames.
bool Uneven(const Frame& First, const Frame& Second, const Area& Under);

// A frame as it looks, each channel widened to 8 bits.
testsupport::Image Picture(const Frame& Source);

// Where two frames of one size and format differ: equal pixels dimmed to grey, pixels one
// step apart yellow, those further apart red.
testsupport::Image DifferencePicture(const Frame& Ours, const Frame& Theirs);

// A screen capture (8 bits a channel, widened from the screen's) back in the stored
// steps of Format.
Frame FromCapture(const testsupport::Image& Captured, FrameFormat Format);

} // namespace fidelity
