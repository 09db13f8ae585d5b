// What every renderer in the benchmark draws: the four fish pictures and their texels,
// read and keyed by the program's own code (SpriteTexture.h), a fixed school of fish
// placed by the program's own spawn draws (School.h), and the pixel rectangle each fish's
// quad covers.
#pragma once

#include <FishKinds.h>
#include <SpriteTexture.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

constexpr int TextureCount = 10; // the program's school: one texture a fish

// 128 x 128 A8R8G8B8 texels, row 0 first, as the program fills its textures: row 0
// holds the picture's bottom row, texels of the key colour have alpha 0, others 255.
struct FishTexels
{
    std::vector<std::uint32_t> Texels;
};

// The four pictures read and stretched to 128 x 128, as the program's working pictures.
struct FishPictures
{
    TBitmap Working[FishKindCount];
};

// Reads the program's pictures (FishKinds) from Folder. False, with Error set, if one
// cannot be read.
bool LoadPictures(const std::string& Folder, FishPictures& Out, std::string& Error);

// The texels of picture Kind (0 .. FishKindCount - 1) under its key colour, mirrored
// left to right when Mirrored (a fish swimming left).
FishTexels MakeTexels(const FishPictures& Pictures, int Kind, bool Mirrored);

struct Fish
{
    float X;
    float Y;
    float Size;
    int Texture; // 0 .. TextureCount - 1
};

// Ten textures and Count fish, from a fixed seed of the program's random source: each
// fish drawn as the program's spawn step draws it. Fish I uses texture I % 10, which
// takes the kind and orientation of fish I % 10.
struct School
{
    int Kind[TextureCount];
    bool Mirrored[TextureCount];
    std::vector<Fish> Fishes;
};
School MakeSchool(int Count);

// The quad of a fish in clip space, exactly as the program computes it.
struct ClipQuad
{
    float Left, Bottom, Right, Top;
};
ClipQuad QuadOf(const Fish& F);

// The pixels a quad covers on a Width x Height target: columns [X0, X1), rows
// [Y0, Y1), following the rasterizer's snapping to 1/256 pixel and its top-left rule.
struct PixelRect
{
    int X0, Y0, X1, Y1;
    std::int64_t Area() const
    {
        return X1 > X0 && Y1 > Y0 ? std::int64_t{X1 - X0} * (Y1 - Y0) : 0;
    }
};
PixelRect CoveredRect(const ClipQuad& Q, int Width, int Height);

// The quad's corners in pixels, before snapping.
struct ScreenQuad
{
    double Left, Top, Right, Bottom;
};
ScreenQuad ScreenOf(const ClipQuad& Q, int Width, int Height);

} // namespace bench
