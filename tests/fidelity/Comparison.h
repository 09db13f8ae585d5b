// Two frames of one scene side by side: how many pixels are equal, how many within one
// step of each stored channel, how far apart the farthest are, and pictures to look at.
#pragma once

#include "Frame.h"

#include <XWindows.h>

#include <cstddef>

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

// The pixels of Window, a client area that Present filled with Source, that no stretch
// can give: those with a channel more than one step outside the range of the source
// pixels under the pixel's area, widened by half a source pixel each way. Whatever the
// filter (nearest pixel, bilinear) and its rounding, a stretch takes its values from
// there.
std::size_t StrayPixels(const Frame& Source, const Frame& Window);

// A frame as it looks, each channel widened to 8 bits.
testsupport::Image Picture(const Frame& Source);

// Where two frames of one size and format differ: equal pixels dimmed to grey, pixels one
// step apart yellow, those further apart red.
testsupport::Image DifferencePicture(const Frame& Ours, const Frame& Theirs);

// A screen capture (8 bits a channel, widened from the screen's) back in the stored
// steps of Format.
Frame FromCapture(const testsupport::Image& Captured, FrameFormat Format);

} // namespace fidelity
