// One pixel at a time: loading and storing words, the blend and the R5G6B5 conversions,
// exactly as Rasterizer.cpp defines them. The span writers of every instruction set must
// give the same pixels as PutPixel.
#pragma once

#include "Rasterizer.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace raster {

static_assert(std::endian::native == std::endian::little, "pixels and texels are moved as little-endian words");

inline std::uint32_t Load32(const std::uint8_t* P)
{
    std::uint32_t Value;
    std::memcpy(&Value, P, sizeof Value);
    return Value;
}

inline void Store32(std::uint8_t* P, std::uint32_t Value)
{
    std::memcpy(P, &Value, sizeof Value);
}

inline std::uint16_t Load16(const std::uint8_t* P)
{
    std::uint16_t Value;
    std::memcpy(&Value, P, sizeof Value);
    return Value;
}

inline void Store16(std::uint8_t* P, std::uint16_t Value)
{
    std::memcpy(P, &Value, sizeof Value);
}

// s * a + d * (255 - a), rounded to nearest over 255, for R and B in one word and G in
// another. Each 16-bit lane holds at most 65025 + 128 + 254 < 2^16, so lanes never carry.
inline std::uint32_t BlendRgb(std::uint32_t Src, std::uint32_t Dst, std::uint32_t Alpha)
{
    const std::uint32_t Inverse = 255 - Alpha;
    std::uint32_t Rb = (Src & 0xFF00FFu) * Alpha + (Dst & 0xFF00FFu) * Inverse + 0x800080u;
    Rb = ((Rb + ((Rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    std::uint32_t G = (Src & 0xFF00u) * Alpha + (Dst & 0xFF00u) * Inverse + 0x8000u;
    G = ((G + ((G >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
    return Rb | G;
}

inline std::uint32_t Widen565(std::uint16_t P)
{
    const std::uint32_t R = (P >> 11) & 31u;
    const std::uint32_t G = (P >> 5) & 63u;
    const std::uint32_t B = P & 31u;
    return ((R << 3 | R >> 2) << 16) | ((G << 2 | G >> 4) << 8) | (B << 3 | B >> 2);
}

inline std::uint16_t Narrow565(std::uint32_t Rgb)
{
    const std::uint32_t R = (((Rgb >> 16) & 0xFFu) * 31 + 127) / 255;
    const std::uint32_t G = (((Rgb >> 8) & 0xFFu) * 63 + 127) / 255;
    const std::uint32_t B = ((Rgb & 0xFFu) * 31 + 127) / 255;
    return static_cast<std::uint16_t>(R << 11 | G << 5 | B);
}

template <PixelFormat Format> constexpr std::int64_t BytesPerPixel = Format == PixelFormat::X8R8G8B8 ? 4 : 2;

// The copy or blend of one texel into one pixel: alpha 0 leaves it, 255 replaces its
// colour, anything else mixes.
template <PixelFormat Format, bool Blend> inline void PutPixel(std::uint8_t* Out, std::uint32_t Texel)
{
    const std::uint32_t Alpha = Texel >> 24;
    if constexpr (Blend) {
        if (Alpha == 0)
            return;
    }
    if constexpr (Format == PixelFormat::X8R8G8B8) {
        const std::uint32_t Old = Load32(Out);
        std::uint32_t Rgb = Texel & 0xFFFFFFu;
        if (Blend && Alpha != 255)
            Rgb = BlendRgb(Texel, Old, Alpha);
        Store32(Out, (Old & 0xFF000000u) | Rgb);
    } else {
        std::uint32_t Rgb = Texel;
        if (Blend && Alpha != 255)
            Rgb = BlendRgb(Texel, Widen565(Load16(Out)), Alpha);
        Store16(Out, Narrow565(Rgb));
    }
}

} // namespace raster
