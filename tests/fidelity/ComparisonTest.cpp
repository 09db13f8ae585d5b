// The comparison's own parts on frames and drawings made here, without Wine: what the
// window check accepts and what it catches, and what the rules let a pixel show.
#include "Comparison.h"
#include "Model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using fidelity::Cause;
using fidelity::Drawing;
using fidelity::Filter;
using fidelity::Frame;
using fidelity::FrameFormat;
using fidelity::Outcome;
using fidelity::ShotModel;
using fidelity::Texels;

// A back buffer of hard edges everywhere: neighbours unlike, every channel far apart.
Frame Patterned(int Width, int Height)
{
    Frame Made{Width, Height, FrameFormat::X8R8G8B8, {}};
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Made.Words.push_back(static_cast<std::uint32_t>((X * 7 + Y * 3) % 5) * 0x3F3F3Fu);
    return Made;
}

// Source stretched onto Width x Height as the filter stretches it (the pixel under the
// window pixel's centre, or the blend of the four round it), and then moved Right and
// Down pixels, the first ones repeated.
Frame Stretched(const Frame& Source, int Width, int Height, Filter By, int Right, int Down)
{
    const auto Along = [](int N, int Count, int SourceCount) {
        return (N + 0.5) * SourceCount / Count;
    };
    const auto Clamped = [](double Value, int Count) {
        return std::clamp(static_cast<int>(std::floor(Value)), 0, Count - 1);
    };
    Frame Made{Width, Height, Source.Format, {}};
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            const double U = Along(std::max(0, X - Right), Width, Source.Width);
            const double V = Along(std::max(0, Y - Down), Height, Source.Height);
            if (By == Filter::Nearest) {
                Made.Words.push_back(Source.At(Clamped(U, Source.Width), Clamped(V, Source.Height)));
                continue;
            }
            const double FU = U - 0.5 - std::floor(U - 0.5);
            const double FV = V - 0.5 - std::floor(V - 0.5);
            const int U0 = Clamped(U - 0.5, Source.Width);
            const int U1 = Clamped(U + 0.5, Source.Width);
            const int V0 = Clamped(V - 0.5, Source.Height);
            const int V1 = Clamped(V + 0.5, Source.Height);
            std::uint32_t Word = 0;
            for (int Shift = 0; Shift <= 16; Shift += 8) {
                const auto C = [&](int I, int J) { return static_cast<double>((Source.At(I, J) >> Shift) & 255); };
                const double Top = C(U0, V0) * (1 - FU) + C(U1, V0) * FU;
                const double Bottom = C(U0, V1) * (1 - FU) + C(U1, V1) * FU;
                Word |= static_cast<std::uint32_t>(std::lround(Top * (1 - FV) + Bottom * FV)) << Shift;
            }
            Made.Words.push_back(Word);
        }
    return Made;
}

struct StretchCase
{
    int Width;
    int Height;
    Filter By;
};

std::string NameOf(const StretchCase& Case)
{
    return std::to_string(Case.Width) + "x" + std::to_string(Case.Height) +
           (Case.By == Filter::Nearest ? "Nearest" : "Bilinear");
}

void PrintTo(const StretchCase& Case, std::ostream* Out)
{
    *Out << NameOf(Case);
}

class FidelityWindowCheck : public ::testing::TestWithParam<StretchCase>
{
};

// The back buffers of the stretched shots onto their 300 x 300 client area, either way.
INSTANTIATE_TEST_SUITE_P(Stretches, FidelityWindowCheck,
                         ::testing::Values(StretchCase{200, 130, Filter::Nearest},
                                           StretchCase{200, 130, Filter::Bilinear},
                                           StretchCase{420, 390, Filter::Nearest},
                                           StretchCase{420, 390, Filter::Bilinear}),
                         [](const ::testing::TestParamInfo<StretchCase>& Info) { return NameOf(Info.param); });

TEST_P(FidelityWindowCheck, TheStretchPassesAndAPictureOnePixelOffIsCaught)
{
    const StretchCase& Case = GetParam();
    const Frame Source = Patterned(Case.Width, Case.Height);
    EXPECT_EQ(fidelity::StrayPixels(Source, Stretched(Source, 300, 300, Case.By, 0, 0), Case.By), 0u);
    for (const auto& [Right, Down] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}})
        EXPECT_GT(fidelity::StrayPixels(Source, Stretched(Source, 300, 300, Case.By, Right, Down), Case.By), 0u)
            << "moved " << Right << " right and " << Down << " down";
}

// The clip-space corners, in the program's strip order, of a quad from pixel Left to
// Right and Top to Bottom of a Size x Size target, showing the whole texture.
fidelity::DrawnQuad QuadOver(double Left, double Top, double Right, double Bottom, int Size, std::string Texture)
{
    const auto X = [Size](double Pixel) { return static_cast<float>(Pixel * 2 / Size - 1); };
    const auto Y = [Size](double Pixel) { return static_cast<float>(1 - Pixel * 2 / Size); };
    return {{{{X(Left), Y(Bottom), 0, 0, 0},
              {X(Left), Y(Top), 0, 0, 1},
              {X(Right), Y(Bottom), 0, 1, 0},
              {X(Right), Y(Top), 0, 1, 1}}},
            std::move(Texture)};
}

constexpr std::uint32_t Cyan = 0x0000FFFF;
constexpr int Size = 8;

// A 4 x 4 texture whose every texel is its own opaque colour: column and row in red and
// green.
Texels Numbered()
{
    Texels Made{4, 4, {}};
    for (int Row = 0; Row < 4; ++Row)
        for (int Column = 0; Column < 4; ++Column)
            Made.Words.push_back(0xFF000000u | static_cast<std::uint32_t>(Column) << 16 |
                                 static_cast<std::uint32_t>(Row) << 8);
    return Made;
}

const Outcome* Find(const std::vector<Outcome>& Open, std::uint32_t Colour)
{
    const auto Found =
        std::find_if(Open.begin(), Open.end(), [Colour](const Outcome& O) { return O.Colour == Colour; });
    return Found == Open.end() ? nullptr : &*Found;
}

TEST(FidelityModel, EdgesOnPixelCentresAreDecidedByTheTopLeftRuleOnBothSides)
{
    const Texels Texture = Numbered();
    const std::map<std::string, Texels> Textures{{"numbered", Texture}};
    const Drawing Drawn{Cyan, {QuadOver(2, 2, 6, 6, Size, "numbered")}};
    const ShotModel Model(Size, Size, FrameFormat::X8R8G8B8, Drawn, Textures);
    const Frame Ours = Model.Ours();
    for (int Y = 0; Y < Size; ++Y)
        for (int X = 0; X < Size; ++X) {
            const bool Inside = X >= 2 && X < 6 && Y >= 2 && Y < 6;
            EXPECT_EQ(Ours.At(X, Y) != Cyan, Inside) << X << ", " << Y;
        }
    // Past the right and bottom edges nothing is open: only the clear.
    for (const auto& [X, Y] : {std::pair{6, 3}, std::pair{3, 6}, std::pair{6, 6}}) {
        const std::vector<Outcome> Open = Model.Open(X, Y);
        ASSERT_EQ(Open.size(), 1u) << X << ", " << Y;
        EXPECT_EQ(Open.front().Colour, Cyan);
    }
}

TEST(FidelityModel, ASampleOnATexelEdgeMayTakeTheTexelAcross)
{
    // One texel a pixel, texel edges on pixel centres: at pixel (3, 3), u = 1 and v = 3.
    const Texels Texture = Numbered();
    const std::map<std::string, Texels> Textures{{"numbered", Texture}};
    const Drawing Drawn{Cyan, {QuadOver(2, 2, 6, 6, Size, "numbered")}};
    const ShotModel Model(Size, Size, FrameFormat::X8R8G8B8, Drawn, Textures);
    const std::vector<Outcome> Open = Model.Open(3, 3);
    ASSERT_EQ(Open.size(), 4u);
    EXPECT_EQ(Open.front().Colour, Texture.At(1, 3) & 0xFFFFFF);
    EXPECT_FALSE(Open.front().Why);
    EXPECT_EQ(Model.Ours().At(3, 3), Texture.At(1, 3) & 0xFFFFFF);
    for (const auto& [Column, Row] : {std::pair{0, 3}, std::pair{1, 2}, std::pair{0, 2}}) {
        const Outcome* Across = Find(Open, Texture.At(Column, Row) & 0xFFFFFF);
        ASSERT_NE(Across, nullptr) << Column << ", " << Row;
        EXPECT_EQ(Across->Why, Cause::TexelEdge);
    }
}

TEST(FidelityModel, CoverageIsOursOnBothSidesAndATexelEdgeNextToTheSampleIsOpen)
{
    // 128 texels, each its own red, over the pixels from 1.4738 to 4.7858: ours snaps the
    // left edge to 1.4727 and samples pixel 3 at u = 59.019 texels, where in real numbers
    // it is 58.984, across the edge of texel 59.
    Texels Texture{128, 1, {}};
    for (std::uint32_t Column = 0; Column < 128; ++Column)
        Texture.Words.push_back(0xFF000000u | Column << 16);
    const std::map<std::string, Texels> Textures{{"columns", Texture}};
    const Drawing Drawn{Cyan, {QuadOver(1.4738, 1.5, 4.7858, 5.5, Size, "columns")}};
    const ShotModel Model(Size, Size, FrameFormat::X8R8G8B8, Drawn, Textures);
    const std::vector<Outcome> Open = Model.Open(3, 3);
    ASSERT_EQ(Open.size(), 2u);
    EXPECT_EQ(Open[0].Colour, 59u << 16);
    EXPECT_FALSE(Open[0].Why);
    EXPECT_EQ(Open[1].Colour, 58u << 16);
    EXPECT_EQ(Open[1].Why, Cause::NearEdge);
    // Coverage is never open: pixel 1 lies outside, pixel 2 inside, on either side.
    EXPECT_EQ(Model.Open(1, 3).size(), 1u);
    EXPECT_EQ(Model.Open(1, 3).front().Colour, Cyan);
    EXPECT_EQ(Model.Ours().At(2, 3), 20u << 16);
}

TEST(FidelityModel, BlendsInto16BitTargetsRoundOnce)
{
    // (57, 9, 17) at alpha 128 over cyan: rounded once, red 3 of 31 (3.48), green 32 of 63
    // (32.49) and blue 16 of 31 (16.48); widened, blended and narrowed, each a step more.
    const Texels Texture{1, 1, {0x80390911u}};
    const std::map<std::string, Texels> Textures{{"half", Texture}};
    const Drawing Drawn{Cyan, {QuadOver(1.5, 1.5, 5.5, 5.5, Size, "half")}};
    const ShotModel Model(Size, Size, FrameFormat::R5G6B5, Drawn, Textures);
    EXPECT_EQ(Model.Clear(), 0x07FFu);
    EXPECT_EQ(Model.Ours().At(3, 3), 3u << 11 | 32u << 5 | 16u);
}

} // namespace
