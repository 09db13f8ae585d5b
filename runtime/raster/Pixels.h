// One pixel at a time: loading and storing words, the blend and the 16-bit conversions,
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

// The 16-bit formats: where red and green lie (blue always takes the low five bits), how
// wide green is, and the bits that hold no colour, which drawing leaves as they are.
template <PixelFormat Format> struct Packed16;

template <> struct Packed16<PixelFormat::R5G6B5>
{
    static constexpr int RedShift = 11;
    static constexpr int GreenBits = 6;
    static constexpr std::uint16_t Unused = 0;
};

template <> struct Packed16<PixelFormat::X1R5G5B5>
{
    static constexpr int RedShift = 10;
    static constexpr int GreenBits = 5;
    static constexpr std::uint16_t Unused = 0x8000;
};

// A stored channel of Bits bits to 8 by repeating its bits: 0 and the largest value map
// to 0 and 255 exactly.
template <int Bits> constexpr std::uint32_t WidenChannel(std::uint32_t C)
{
    return C << (8 - Bits) | C >> (2 * Bits - 8);
}

// An 8-bit channel to Bits bits, rounded to the nearest: (c (2^Bits - 1) + 127) / 255.
template <int Bits> constexpr std::uint32_t NarrowChannel(std::uint32_t C)
{
    return (C * ((1u << Bits) - 1) + 127) / 255;
}

template <PixelFormat Format> inline std::uint32_t Widen16(std::uint16_t P)
{
    using Layout = Packed16<Format>;
    constexpr int GreenBits = Layout::GreenBits;
    const std::uint32_t R = (P >> Layout::RedShift) & 31u;
    const std::uint32_t G = (P >> 5) & ((1u << GreenBits) - 1);
    const std::uint32_t B = P & 31u;
    return WidenChannel<5>(R) << 16 | WidenChannel<GreenBits>(G) << 8 | WidenChannel<5>(B);
}

// The colour bits only; the caller decides what the unused bits hold.
template <PixelFormat Format> inline std::uint16_t Narrow16(std::uint32_t Rgb)
{
    using Layout = Packed16<Format>;
    const std::uint32_t R = NarrowChannel<5>((Rgb >> 16) & 0xFFu);
    const std::uint32_t G = NarrowChannel<Layout::GreenBits>((Rgb >> 8) & 0xFFu);
    const std::uint32_t B = NarrowChannel<5>(Rgb & 0xFFu);
    return static_cast<std::uint16_t>(R << Layout::RedShift | G << 5 | B);
}

// A texel's 8-bit channel S blended at alpha A over a stored channel D of Bits bits,
// rounded once: the step nearest to (S A + D' (255 - A)) / 255, D' = D 255 / m being the
// exact value of D and m = 2^Bits - 1. In steps that is (S A m + D 255 (255 - A)) / 65025,
// and 65025 is odd, so there is never a tie. Widening D to 8 bits first and narrowing the
// 8-bit blend would round twice and miss by a step for several per cent of all cases.
// The sum is at most m 65025 + 32512 < 2^22.
template <int Bits> constexpr std::uint32_t BlendChannel(std::uint32_t S, std::uint32_t D, std::uint32_t A)
{
    constexpr std::uint32_t Steps = (1u << Bits) - 1;
    return (S * A * Steps + D * 255 * (255 - A) + 32512) / 65025;
}

// The colour bits of a texel blended over a stored 16-bit pixel.
template <PixelFormat Format> inline std::uint16_t Blend16(std::uint32_t Texel, std::uint16_t Old, std::uint32_t Alpha)
{
    using Layout = Packed16<Format>;
    constexpr int GreenBits = Layout::GreenBits;
    const std::uint32_t R = BlendChannel<5>((Texel >> 16) & 0xFFu, (Old >> Layout::RedShift) & 31u, Alpha);
    const std::uint32_t G = BlendChannel<GreenBits>((Texel >> 8) & 0xFFu, (Old >> 5) & ((1u << GreenBits) - 1), Alpha);
    const std::uint32_t B = BlendChannel<5>(Texel & 0xFFu, Old & 31u, Alpha);
    return static_cast<std::uint16_t>(R << Layout::RedShift | G << 5 | B);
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
        const std::uint16_t Old = Load16(Out);
        const std::uint16_t Colour =
            Blend && Alpha != 255 ? Blend16<Format>(Texel, Old, Alpha) : Narrow16<Format>(Texel);
        Store16(Out, static_cast<std::uint16_t>((Old & Packed16<Format>::Unused) | Colour));
    }
}

} // namespace raster
