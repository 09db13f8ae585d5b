// Test support: what a frame of the program shows, read from a picture of its window.
#pragma once

#include "XWindows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace testsupport {

constexpr std::uint32_t Cyan = 0x00FFFF;
// The key colours of the fish pictures, which a frame never shows.
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Red = 0xFF0000;

// The pixels of a frame: cyan water, fish, and key colours.
struct FrameCensus
{
    std::size_t Water = 0;
    std::size_t Fish = 0;
    std::size_t Key = 0;

    explicit FrameCensus(const Image& Picture)
    {
        for (std::uint32_t P : Picture.Pixels)
            (P == Cyan ? Water : P == Green || P == Red ? Key : Fish)++;
    }

    // Plenty of water and of fish: the school swims.
    bool ShowsTheSchool(const Image& Picture) const
    {
        return Water > Picture.Pixels.size() / 10 && Fish > Picture.Pixels.size() / 20;
    }
};

inline bool AllCyan(const Image& Picture)
{
    return !Picture.Pixels.empty() &&
           std::all_of(Picture.Pixels.begin(), Picture.Pixels.end(), [](std::uint32_t P) { return P == Cyan; });
}

} // namespace testsupport
