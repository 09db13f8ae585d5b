#include "Model.h"

#include <RasterRules.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fidelity {
namespace {

using rasterrules::Cross;
using rasterrules::Fixed;
using rasterrules::Int128;
using rasterrules::Subpixels;
using Real = long double;

// How far the other side's floating point may carry a sample across a texel edge, in
// texels: one step of a float holding a coordinate below 128 texels. (Which pixel
// centres a triangle covers needs no such allowance: llvmpipe snaps corners to the
// 1/256 pixel ours does and keeps to the top-left rule.)
constexpr Real TexelSlack = 1.0L / 65536;

// The strip's two triangles.
constexpr int Triangles[2][3] = {{0, 1, 2}, {1, 3, 2}};

struct Point
{
    Real X;
    Real Y;
};

Real Cross(Point A, Point B, Point P)
{
    return (B.X - A.X) * (P.Y - A.Y) - (B.Y - A.Y) * (P.X - A.X);
}

bool Inside(Fixed A, Fixed B, Fixed P)
{
    return rasterrules::Inside(Cross(A, B, P), A, B);
}

// Texture addressing as the program leaves it: wrap.
int Wrap(std::int64_t Q, int Size)
{
    return rasterrules::Wrap(Q, Size);
}

std::int64_t Snap(Real Value)
{
    return rasterrules::Snap(static_cast<double>(Value));
}

// The rank of a way to reach an outcome: ours first, then from the most definite cause.
int Rank(std::optional<Cause> Why)
{
    return Why ? static_cast<int>(*Why) + 1 : 0;
}

std::optional<Cause> Worse(std::optional<Cause> A, std::optional<Cause> B)
{
    return Rank(A) >= Rank(B) ? A : B;
}

// The texel a sample takes along one axis: ours, and the one across the edge where the
// other side may take it.
struct Axis
{
    int Ours = 0;
    std::optional<int> Other;
    Cause Why = Cause::NearEdge;
};

// Ours samples at N / Den texels exactly; the other side at about Other.
Axis Sample(Int128 N, Int128 Den, Real Other, int Size)
{
    const std::int64_t Q = rasterrules::FloorDiv(N, Den);
    const Real Exact = static_cast<Real>(N) / static_cast<Real>(Den);
    const Real Low = std::min(Exact, Other) - TexelSlack;
    const Real Edge = std::floor(std::max(Exact, Other) + TexelSlack);
    Axis Taken{Wrap(Q, Size), std::nullopt, Cause::NearEdge};
    if (Edge >= Low) {
        const auto At = static_cast<std::int64_t>(Edge);
        Taken.Other = Wrap(Q >= At ? At - 1 : At, Size);
        Taken.Why = N % Den == 0 ? Cause::TexelEdge : Cause::NearEdge;
    }
    return Taken;
}

} // namespace

struct ShotModel::Quad
{
    const Texels* Texture = nullptr;
    Fixed P[4] = {};                // corners snapped to 1/256 pixel
    std::int64_t TU[4] = {};        // texture coordinates snapped to 1/256 texel
    std::int64_t TV[4] = {};
    Point R[4] = {};                // corners in real numbers, in pixels
    Real RU[4] = {};                // texture coordinates in real numbers, in texels
    Real RV[4] = {};
    int Left = 0, Top = 0, Right = -1, Bottom = -1; // the pixels it may reach
};

// How a quad meets one pixel centre: whether it covers it, and the texel it takes.
struct ShotModel::Reach
{
    bool Covered = false;
    Axis Column;
    Axis Row;
};

ShotModel::ShotModel(int Width, int Height, FrameFormat Format, const Drawing& Drawn,
                     const std::map<std::string, Texels>& Textures)
    : FWidth(Width)
    , FHeight(Height)
    , FFormat(Format)
    , FLayout(LayoutOf(Format))
    , FClear(0)
{
    FClear = Apply(0xFF000000u | Drawn.Clear, 0);
    for (const DrawnQuad& From : Drawn.Quads) {
        const auto Found = Textures.find(From.TexelsName);
        if (Found == Textures.end())
            throw std::runtime_error("no texels " + From.TexelsName);
        Quad Made;
        Made.Texture = &Found->second;
        Real MinX = 1e30L, MinY = 1e30L, MaxX = -1e30L, MaxY = -1e30L;
        for (int K = 0; K < 4; ++K) {
            const Corner& C = From.Corners[K];
            if (C.Z != 0.0f)
                throw std::runtime_error("a corner off the plane z = 0");
            // As the runtime takes them: in doubles from the floats, exactly.
            const double X = rasterrules::ScreenX(C.X, Width);
            const double Y = rasterrules::ScreenY(C.Y, Height);
            Made.R[K] = {X, Y};
            Made.P[K] = {Snap(X), Snap(Y)};
            Made.RU[K] = Real{C.U} * Made.Texture->Width;
            Made.RV[K] = Real{C.V} * Made.Texture->Height;
            Made.TU[K] = Snap(Made.RU[K]);
            Made.TV[K] = Snap(Made.RV[K]);
            MinX = std::min(MinX, Real{X});
            MaxX = std::max(MaxX, Real{X});
            MinY = std::min(MinY, Real{Y});
            MaxY = std::max(MaxY, Real{Y});
        }
        Made.Left = std::max(0, static_cast<int>(std::floor(MinX)));
        Made.Right = std::min(Width - 1, static_cast<int>(std::ceil(MaxX)));
        Made.Top = std::max(0, static_cast<int>(std::floor(MinY)));
        Made.Bottom = std::min(Height - 1, static_cast<int>(std::ceil(MaxY)));
        FQuads.push_back(Made);
    }
}

ShotModel::~ShotModel() = default;

std::uint32_t ShotModel::Clear() const
{
    return FClear;
}

// A texel over the colour bits Under: alpha 0 leaves them, anything else blends to the
// nearest step of each channel; at alpha 255 that is the texel narrowed to the nearest
// step.
std::uint32_t ShotModel::Apply(std::uint32_t Texel, std::uint32_t Under) const
{
    const std::uint32_t Alpha = Texel >> 24;
    if (Alpha == 0)
        return Under;
    std::uint32_t Colour = 0;
    for (int K = 0; K < 3; ++K) {
        const Channel& C = FLayout.Channels[K];
        Colour |= rasterrules::BlendChannel((Texel >> (16 - 8 * K)) & 255, C.Of(Under), Alpha, C.Bits) << C.Shift;
    }
    return Colour;
}

ShotModel::Reach ShotModel::At(const Quad& Of, int X, int Y) const
{
    Reach Met;
    if (X < Of.Left || X > Of.Right || Y < Of.Top || Y > Of.Bottom)
        return Met;
    const Fixed P{X * Subpixels, Y * Subpixels};
    for (const int* V : Triangles) {
        // Counter-clockwise triangles are culled, as the program leaves the cull mode,
        // and those of no area draw nothing.
        const std::int64_t Area = Cross(Of.P[V[0]], Of.P[V[1]], Of.P[V[2]]);
        if (Area <= 0 || !Inside(Of.P[V[0]], Of.P[V[1]], P) || !Inside(Of.P[V[1]], Of.P[V[2]], P) ||
            !Inside(Of.P[V[2]], Of.P[V[0]], P))
            continue;
        const Point Centre{static_cast<Real>(X), static_cast<Real>(Y)};
        Int128 NU = 0, NV = 0;
        Real RU = 0, RV = 0;
        for (int K = 0; K < 3; ++K) {
            const int B = V[(K + 1) % 3];
            const int C = V[(K + 2) % 3];
            const Int128 W = Cross(Of.P[B], Of.P[C], P);
            NU += W * Of.TU[V[K]];
            NV += W * Of.TV[V[K]];
            const Real Weight = Cross(Of.R[B], Of.R[C], Centre);
            RU += Weight * Of.RU[V[K]];
            RV += Weight * Of.RV[V[K]];
        }
        const Int128 Den = Int128{Area} * Subpixels;
        const Real RealArea = Cross(Of.R[V[0]], Of.R[V[1]], Of.R[V[2]]);
        Met.Covered = true;
        Met.Column = Sample(NU, Den, RU / RealArea, Of.Texture->Width);
        Met.Row = Sample(NV, Den, RV / RealArea, Of.Texture->Height);
        return Met;
    }
    return Met;
}

Frame ShotModel::Ours() const
{
    Frame Made{FWidth, FHeight, FFormat, {}};
    Made.Words.assign(static_cast<std::size_t>(FWidth) * FHeight, FClear);
    for (const Quad& Of : FQuads)
        for (int Y = Of.Top; Y <= Of.Bottom; ++Y)
            for (int X = Of.Left; X <= Of.Right; ++X) {
                const Reach Met = At(Of, X, Y);
                if (!Met.Covered)
                    continue;
                std::uint32_t& Pixel = Made.Words[static_cast<std::size_t>(Y) * FWidth + X];
                Pixel = Apply(Of.Texture->At(Met.Column.Ours, Met.Row.Ours), Pixel);
            }
    return Made;
}

std::vector<Outcome> ShotModel::Open(int X, int Y) const
{
    std::vector<Outcome> Now{{FClear, std::nullopt}};
    for (const Quad& Of : FQuads) {
        const Reach Met = At(Of, X, Y);
        if (!Met.Covered)
            continue;
        std::vector<Outcome> Next;
        const auto Add = [&Next](std::uint32_t Colour, std::optional<Cause> Why) {
            const auto Same = std::find_if(Next.begin(), Next.end(), [Colour](const Outcome& O) {
                return O.Colour == Colour;
            });
            if (Same == Next.end())
                Next.push_back({Colour, Why});
            else if (Rank(Why) < Rank(Same->Why))
                Same->Why = Why;
        };
        // Either texel along each axis where the other side may take the one across.
        std::vector<std::pair<int, std::optional<Cause>>> Columns{{Met.Column.Ours, std::nullopt}};
        if (Met.Column.Other)
            Columns.push_back({*Met.Column.Other, Met.Column.Why});
        std::vector<std::pair<int, std::optional<Cause>>> Rows{{Met.Row.Ours, std::nullopt}};
        if (Met.Row.Other)
            Rows.push_back({*Met.Row.Other, Met.Row.Why});
        for (const Outcome& Under : Now)
            for (const auto& [Column, ColumnWhy] : Columns)
                for (const auto& [Row, RowWhy] : Rows)
                    Add(Apply(Of.Texture->At(Column, Row), Under.Colour), Worse(Under.Why, Worse(ColumnWhy, RowWhy)));
        Now = std::move(Next);
    }
    std::stable_sort(Now.begin(), Now.end(),
                     [](const Outcome& A, const Outcome& B) { return Rank(A.Why) < Rank(B.Why); });
    return Now;
}

} // namespace fidelity
