#include "Reference.h"

#include <RasterRules.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace reference {
namespace {

using rasterrules::Cross;
using rasterrules::Inside;
using rasterrules::Int128;
using Point = rasterrules::Fixed;

struct Snapped
{
    Point P[3];
    double Z[3];
    std::int64_t Area; // positive: the vertices have been put in clockwise order
};

std::int64_t SnapTexel(float Coordinate, int Size)
{
    return rasterrules::Snap(std::clamp(double{Coordinate} * Size, -8388608.0, 8388608.0));
}

int Address(std::int64_t Q, int Size, raster::AddressMode Mode)
{
    switch (Mode) {
    case raster::AddressMode::Wrap:
        return rasterrules::Wrap(Q, Size);
    case raster::AddressMode::Mirror: {
        const std::int64_t M = ((Q % (2 * Size)) + 2 * Size) % (2 * Size);
        return static_cast<int>(M < Size ? M : 2 * Size - 1 - M);
    }
    case raster::AddressMode::Clamp:
        return static_cast<int>(std::clamp<std::int64_t>(Q, 0, Size - 1));
    }
    return 0;
}

// False when the triangle draws nothing: non-finite, wholly out in depth, zero area, culled.
bool Prepare(int Width, int Height, const raster::DrawState& State, const raster::Vertex* (&V)[3], Snapped& Out)
{
    bool AllBelow = true, AllAbove = true;
    for (const raster::Vertex* P : V) {
        if (!std::isfinite(P->X) || !std::isfinite(P->Y) || !std::isfinite(P->Z) || !std::isfinite(P->U) ||
            !std::isfinite(P->V))
            return false;
        AllBelow = AllBelow && P->Z < 0.0f;
        AllAbove = AllAbove && P->Z > 1.0f;
    }
    if (AllBelow || AllAbove)
        return false;
    for (int K = 0; K < 3; ++K) {
        Out.P[K] = {rasterrules::Snap(rasterrules::ScreenX(V[K]->X, Width)),
                    rasterrules::Snap(rasterrules::ScreenY(V[K]->Y, Height))};
        Out.Z[K] = V[K]->Z;
    }
    Out.Area = Cross(Out.P[0], Out.P[1], Out.P[2]);
    if (Out.Area == 0)
        return false;
    const bool Clockwise = Out.Area > 0;
    if (State.Cull == raster::CullMode::Clockwise && Clockwise)
        return false;
    if (State.Cull == raster::CullMode::CounterClockwise && !Clockwise)
        return false;
    if (!Clockwise) {
        std::swap(Out.P[1], Out.P[2]);
        std::swap(Out.Z[1], Out.Z[2]);
        std::swap(V[1], V[2]);
        Out.Area = -Out.Area;
    }
    return true;
}

// The three barycentric weights at pixel (X, Y), or false when the centre is not covered.
bool Weights(const Snapped& S, int X, int Y, std::int64_t (&W)[3])
{
    const Point P{std::int64_t{X} * 256, std::int64_t{Y} * 256};
    W[0] = Cross(S.P[1], S.P[2], P);
    W[1] = Cross(S.P[2], S.P[0], P);
    W[2] = Cross(S.P[0], S.P[1], P);
    return Inside(W[0], S.P[1], S.P[2]) && Inside(W[1], S.P[2], S.P[0]) && Inside(W[2], S.P[0], S.P[1]);
}

} // namespace

std::uint32_t Blend8(std::uint32_t Source, std::uint32_t Dest, std::uint32_t Alpha)
{
    return rasterrules::BlendChannel(Source, Dest, Alpha, 8);
}

namespace {

// Red, green and blue of a 16-bit format: each channel's lowest bit and its width.
struct Channel16
{
    int Shift;
    int Bits;
};

std::array<Channel16, 3> ChannelsOf(raster::PixelFormat Format)
{
    if (Format == raster::PixelFormat::R5G6B5)
        return {{{11, 5}, {5, 6}, {0, 5}}};
    return {{{10, 5}, {5, 5}, {0, 5}}};
}

// Blended into a 16-bit target, a channel takes the step nearest to the blend of the
// texel with the exact value of the stored channel (never a tie): one rounding, at the end.
std::uint32_t Blend16(raster::PixelFormat Format, std::uint32_t Texel, std::uint32_t Stored, std::uint32_t Alpha)
{
    std::uint32_t Blended = 0;
    int From = 16;
    for (const Channel16& C : ChannelsOf(Format)) {
        const std::uint32_t Dest = (Stored >> C.Shift) & ((1u << C.Bits) - 1);
        Blended |= rasterrules::BlendChannel((Texel >> From) & 255, Dest, Alpha, C.Bits) << C.Shift;
        From -= 8;
    }
    return Blended;
}

} // namespace

// A channel of n bits widens (to be looked at) by repeating its bits from the top until
// there are eight, and an 8-bit one narrows to the nearest of the 2^n - 1 steps (never a tie).
std::uint32_t Widen16(raster::PixelFormat Format, std::uint32_t Stored)
{
    std::uint32_t Colour = 0;
    for (const Channel16& C : ChannelsOf(Format)) {
        const std::uint32_t Value = (Stored >> C.Shift) & ((1u << C.Bits) - 1);
        std::uint32_t Eight = 0;
        for (int Bit = 7; Bit >= 0; --Bit)
            Eight |= ((Value >> ((C.Bits - 1) - (7 - Bit) % C.Bits)) & 1u) << Bit;
        Colour = Colour << 8 | Eight;
    }
    return Colour;
}

std::uint32_t Narrow16(raster::PixelFormat Format, std::uint32_t Colour)
{
    std::uint32_t Stored = 0;
    int From = 16;
    for (const Channel16& C : ChannelsOf(Format)) {
        // Narrowing is the blend of an opaque texel.
        Stored |= rasterrules::BlendChannel((Colour >> From) & 255, 0, 255, C.Bits) << C.Shift;
        From -= 8;
    }
    return Stored;
}

std::vector<bool> Coverage(int Width, int Height, const raster::DrawState& State, const raster::Vertex& A,
                           const raster::Vertex& B, const raster::Vertex& C)
{
    std::vector<bool> Covered(static_cast<std::size_t>(Width * Height), false);
    const raster::Vertex* V[3] = {&A, &B, &C};
    Snapped S;
    if (!Prepare(Width, Height, State, V, S))
        return Covered;
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            std::int64_t W[3];
            Covered[static_cast<std::size_t>(Y * Width + X)] = Weights(S, X, Y, W);
        }
    return Covered;
}

void DrawTriangle(Canvas& Dest, const TexelGrid* Texture, const raster::DrawState& State, const raster::Vertex& A,
                  const raster::Vertex& B, const raster::Vertex& C)
{
    const raster::Vertex* V[3] = {&A, &B, &C};
    Snapped S;
    if (!Prepare(Dest.Width, Dest.Height, State, V, S))
        return;
    const bool DepthTest = std::any_of(std::begin(S.Z), std::end(S.Z), [](double Z) { return Z < 0.0 || Z > 1.0; });
    const TexelGrid Black{1, 1, {0xFF000000u}};
    const TexelGrid& Tex = Texture ? *Texture : Black;
    std::int64_t TU[3], TV[3];
    for (int K = 0; K < 3; ++K) {
        TU[K] = SnapTexel(V[K]->U, Tex.Width);
        TV[K] = SnapTexel(V[K]->V, Tex.Height);
    }

    for (int Y = 0; Y < Dest.Height; ++Y)
        for (int X = 0; X < Dest.Width; ++X) {
            std::int64_t W[3];
            if (!Weights(S, X, Y, W))
                continue;
            if (DepthTest) {
                const double Z = static_cast<double>(W[0]) * S.Z[0] + static_cast<double>(W[1]) * S.Z[1] +
                                 static_cast<double>(W[2]) * S.Z[2];
                if (Z < 0.0 || Z > static_cast<double>(S.Area))
                    continue;
            }
            Int128 NU = 0, NV = 0;
            for (int K = 0; K < 3; ++K) {
                NU += Int128{W[K]} * TU[K];
                NV += Int128{W[K]} * TV[K];
            }
            const Int128 Den = Int128{S.Area} * 256;
            const int Col = Address(rasterrules::FloorDiv(NU, Den), Tex.Width, State.AddressU);
            const int Row = Address(rasterrules::FloorDiv(NV, Den), Tex.Height, State.AddressV);
            const std::uint32_t Texel = Tex.At(Col, Row);
            const std::uint32_t Alpha = Texel >> 24;

            // The bits that hold no colour keep what they held.
            std::uint32_t& Pixel = Dest.At(X, Y);
            if (Dest.Format == raster::PixelFormat::X8R8G8B8) {
                std::uint32_t New = Texel & 0xFFFFFF;
                if (State.AlphaBlend) {
                    New = 0;
                    for (int Shift = 0; Shift <= 16; Shift += 8)
                        New |= Blend8((Texel >> Shift) & 255, (Pixel >> Shift) & 255, Alpha) << Shift;
                }
                Pixel = (Pixel & 0xFF000000u) | New;
            } else {
                const std::uint32_t Colours = Narrow16(Dest.Format, 0xFFFFFF);
                const std::uint32_t New =
                    State.AlphaBlend ? Blend16(Dest.Format, Texel, Pixel, Alpha) : Narrow16(Dest.Format, Texel);
                Pixel = (Pixel & ~Colours) | New;
            }
        }
}

} // namespace reference
