#include "Fixtures.h"

#include <Scene.h>
#include <School.h>

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

// The program's school is seeded from the time of day; the benchmark's is always this one.
constexpr std::uint64_t SchoolSeed = 20240607u;

// The rasterizer's snapping of a screen coordinate to 1/256 pixel.
std::int64_t Snap(double Screen)
{
    return static_cast<std::int64_t>(std::floor(Screen * 256.0 + 0.5));
}

// The first pixel centre at or after a snapped coordinate.
int FirstCentreFrom(std::int64_t Snapped)
{
    return static_cast<int>(-((-Snapped) >> 8));
}

} // namespace

bool LoadPictures(const std::string& Folder, FishPictures& Out, std::string& Error)
{
    for (int K = 0; K < FishKindCount; ++K) {
        try {
            LoadSpritePicture(Folder + "/" + FishKinds[K].FileName, Out.Working[K]);
        } catch (const Exception& E) {
            Error = std::string(FishKinds[K].FileName) + ": " + E.Message;
            return false;
        }
    }
    return true;
}

FishTexels MakeTexels(const FishPictures& Pictures, int Kind, bool Mirrored)
{
    FishTexels Made;
    Made.Texels.resize(SpriteSize * SpriteSize);
    auto* Bits = reinterpret_cast<BYTE*>(Made.Texels.data());
    constexpr int Pitch = SpriteSize * sizeof(std::uint32_t);
    const TFishKind& Of = FishKinds[Kind];
    FillSpriteTexels(Pictures.Working[Kind], Of.KeyRed, Of.KeyGreen, Of.KeyBlue, Bits, Pitch);
    if (Mirrored)
        MirrorSpriteTexels(Bits, Pitch);
    return Made;
}

School MakeSchool(int Count)
{
    SetRandSeed(SchoolSeed);
    School Made{};
    Made.Fishes.reserve(static_cast<std::size_t>(Count));
    for (int I = 0; I < Count; ++I) {
        const int Kind = SpawnKind();
        Fish F;
        F.X = SpawnX();
        F.Y = SpawnY();
        const float Speed = SpawnSpeed();
        F.Size = SpawnSize();
        F.Texture = I % TextureCount;
        if (I < TextureCount) {
            Made.Kind[I] = Kind;
            Made.Mirrored[I] = Speed < 0.0f; // a fish starting to swim left
        }
        Made.Fishes.push_back(F);
    }
    return Made;
}

ClipQuad QuadOf(const Fish& F)
{
    FishVertex Quad[FishQuadVertices];
    MakeFishQuad(F.X, F.Y, F.Size, Quad);
    // Strip order: lower left, upper left, lower right, upper right.
    return {Quad[0].X, Quad[0].Y, Quad[3].X, Quad[3].Y};
}

ScreenQuad ScreenOf(const ClipQuad& Q, int Width, int Height)
{
    const double HalfWidth = Width * 0.5;
    const double HalfHeight = Height * 0.5;
    return {(double{Q.Left} + 1.0) * HalfWidth, (1.0 - double{Q.Top}) * HalfHeight,
            (double{Q.Right} + 1.0) * HalfWidth, (1.0 - double{Q.Bottom}) * HalfHeight};
}

PixelRect CoveredRect(const ClipQuad& Q, int Width, int Height)
{
    // The left and top edges own the centres on them, the right and bottom ones do not.
    const ScreenQuad S = ScreenOf(Q, Width, Height);
    PixelRect R{FirstCentreFrom(Snap(S.Left)), FirstCentreFrom(Snap(S.Top)), FirstCentreFrom(Snap(S.Right)),
                FirstCentreFrom(Snap(S.Bottom))};
    R.X0 = std::clamp(R.X0, 0, Width);
    R.X1 = std::clamp(R.X1, 0, Width);
    R.Y0 = std::clamp(R.Y0, 0, Height);
    R.Y1 = std::clamp(R.Y1, 0, Height);
    return R;
}

} // namespace bench
