// The four kinds of fish: the picture each is drawn from and the colour around the fish
// in it, which its texture makes transparent. The one list of the pictures: the build
// installs and serves the files it names, and tools/fishgen.cpp draws each picture
// around its key colour, which is why this header needs nothing of the Windows API.
#pragma once

#include <cstdint>

struct TFishKind
{
    const char* FileName;
    std::uint8_t KeyRed;
    std::uint8_t KeyGreen;
    std::uint8_t KeyBlue;
};

inline constexpr int FishKindCount = 4;
inline constexpr TFishKind FishKinds[FishKindCount] = {
    {"Fish1.bmp", 0, 255, 0},
    {"Fish2.bmp", 255, 0, 0},
    {"Fish3.bmp", 0, 255, 0},
    {"Fish4.bmp", 0, 255, 0},
};
