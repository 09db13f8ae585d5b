#include "Fixtures.h"

#include <Graphics.hpp>
#include <Scene.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace bench {
namespace {

std::uint32_t Rgb(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue)
{
    return std::uint32_t{Red} << 16 | std::uint32_t{Green} << 8 | Blue;
}

std::uint32_t RgbOf(COLORREF Colour)
{
    return Rgb(GetRValue(Colour), GetGValue(Colour), GetBValue(Colour));
}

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
        TBitmap Source;
        try {
            Source.LoadFromFile(Folder + "/" + FishKinds[K].FileName);
        } catch (const Exception& E) {
            Error = std::string(FishKinds[K].FileName) + ": " + E.Message;
            return false;
        }
        TBitmap Working;
        Working.SetSize(SpriteSize, SpriteSize);
        Working.Canvas()->StretchDraw(Rect(0, 0, SpriteSize, SpriteSize), &Source);
        Out.Pixels[K].resize(SpriteSize * SpriteSize);
        for (int Y = 0; Y < SpriteSize; ++Y)
            for (int X = 0; X < SpriteSize; ++X)
                Out.Pixels[K][Y * SpriteSize + X] = RgbOf(Working.Canvas()->Pixel(X, Y));
    }
    return true;
}

FishTexels MakeTexels(const FishPictures& Pictures, int Kind, bool Mirrored)
{
    FishTexels Made;
    Made.Texels.resize(SpriteSize * SpriteSize);
    const std::vector<std::uint32_t>& Picture = Pictures.Pixels[Kind];
    const std::uint32_t Key = Rgb(FishKinds[Kind].KeyRed, FishKinds[Kind].KeyGreen, FishKinds[Kind].KeyBlue);
    for (int Row = 0; Row < SpriteSize; ++Row) {
        for (int Col = 0; Col < SpriteSize; ++Col) {
            const std::uint32_t Colour = Picture[(SpriteSize - 1 - Row) * SpriteSize + Col];
            const std::uint32_t Alpha = Colour == Key ? 0u : 255u;
            const int Stored = Mirrored ? SpriteSize - 1 - Col : Col;
            Made.Texels[Row * SpriteSize + Stored] = Alpha << 24 | Colour;
        }
    }
    return Made;
}

School MakeSchool(int Count)
{
    std::mt19937 Random(20240607u);
    std::uniform_real_distribution<double> Unit(0.0, 1.0);
    School Made{};
    for (int K = 0; K < TextureCount; ++K) {
        Made.Kind[K] = static_cast<int>(Random() % FishKindCount);
        Made.Mirrored[K] = Unit(Random) < 0.5; // a fish starting to swim left
    }
    Made.Fishes.reserve(static_cast<std::size_t>(Count));
    for (int I = 0; I < Count; ++I) {
        Fish F;
        F.X = static_cast<float>(Unit(Random) - 0.5);
        F.Y = static_cast<float>((static_cast<int>(Random() % 60) - 30) / 100.0);
        F.Size = static_cast<float>((static_cast<int>(Random() % 60) + 40) / 100.0);
        F.Texture = I % TextureCount;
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
