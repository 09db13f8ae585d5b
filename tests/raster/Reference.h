// A deliberately slow model of the rasterizer: every pixel centre of the target is tested
// against the triangle on its own, with no stepping, no spans and no fill-rule bias, so a
// mismatch points at the fast path rather than at a shared mistake.
#pragma once

#include "Rasterizer.h"

#include <cstdint>
#include <vector>

namespace reference {

// A target's pixels as stored: 32-bit X8R8G8B8 words, or 16-bit R5G6B5 or X1R5G5B5 words.
struct Canvas
{
    int Width = 0;
    int Height = 0;
    raster::PixelFormat Format = raster::PixelFormat::X8R8G8B8;
    std::vector<std::uint32_t> Pixels; // row-major, top row first

    std::uint32_t& At(int X, int Y) { return Pixels[static_cast<std::size_t>(Y * Width + X)]; }
    std::uint32_t At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y * Width + X)]; }
};

// Texels as A8R8G8B8 words, row 0 first.
struct TexelGrid
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Texels;

    std::uint32_t At(int X, int Y) const { return Texels[static_cast<std::size_t>(Y * Width + X)]; }
};

// Texture null: texels read as opaque black.
void DrawTriangle(Canvas& Dest, const TexelGrid* Texture, const raster::DrawState& State, const raster::Vertex& A,
                  const raster::Vertex& B, const raster::Vertex& C);

// Which pixel centres the triangle covers, by the fill rule alone (culling applied).
std::vector<bool> Coverage(int Width, int Height, const raster::DrawState& State, const raster::Vertex& A,
                           const raster::Vertex& B, const raster::Vertex& C);

std::uint32_t Blend8(std::uint32_t Source, std::uint32_t Dest, std::uint32_t Alpha);
// A stored 16-bit word to 0x00RRGGBB (to look at), and a colour 0x??RRGGBB to the colour bits of one.
std::uint32_t Widen16(raster::PixelFormat Format, std::uint32_t Stored);
std::uint32_t Narrow16(raster::PixelFormat Format, std::uint32_t Colour);

} // namespace reference
