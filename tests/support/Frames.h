// Test support: what a frame of the program shows, read from a picture of its window.
#pragma once

#include "XWindows.h"

#include <algorithm>
#include <functional>
#include <cstddef>
#include <cstdint>

namespace testsupport {

constexpr std::uint32_t Cyan = 0x00FFFF;
// The key colours of the fish pictures, which a frame never shows.
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Red = 0xFF0000;

// The pixels of a picture of the client area, by what they show.
struct Colours
{
    std::size_t Cyan = 0;
    std::size_t KeyColoured = 0; // pure green or pure red, which no fish may show
    std::size_t Other = 0;       // fish
};

inline Colours CountColours(const Image& Picture)
{
    Colours Count;
    for (std::uint32_t P : Picture.Pixels)
        (P == Cyan ? Count.Cyan : P == Green || P == Red ? Count.KeyColoured : Count.Other)++;
    return Count;
}

// Plenty of water and of fish, and no key colour: the school swims.
inline bool ShowsTheSchool(const Image& Picture)
{
    const Colours Seen = CountColours(Picture);
    return Seen.KeyColoured == 0 && Seen.Cyan > Picture.Pixels.size() / 10 && Seen.Other > Picture.Pixels.size() / 20;
}

// The smallest area of Picture that holds every pixel Wanted takes; empty where none does.
inline Rect Bounds(const Image& Picture, const std::function<bool(std::uint32_t)>& Wanted)
{
    int Left = Picture.Width;
    int Top = Picture.Height;
    int Right = -1;
    int Bottom = -1;
    for (int Y = 0; Y < Picture.Height; ++Y)
        for (int X = 0; X < Picture.Width; ++X)
            if (Wanted(Picture.At(X, Y))) {
                Left = std::min(Left, X);
                Top = std::min(Top, Y);
                Right = std::max(Right, X);
                Bottom = std::max(Bottom, Y);
            }
    if (Right < 0)
        return {};
    return {Left, Top, Right - Left + 1, Bottom - Top + 1};
}

inline bool AllCyan(const Image& Picture)
{
    return !Picture.Pixels.empty() &&
           std::all_of(Picture.Pixels.begin(), Picture.Pixels.end(), [](std::uint32_t P) { return P == Cyan; });
}

} // namespace testsupport
