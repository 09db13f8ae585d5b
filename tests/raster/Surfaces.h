// Buffers for the rasterizer tests: targets fenced by guard bytes, textures with padded
// rows, and image comparison that leaves both pictures behind when they differ.
#pragma once

#include "Reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rastertest {

// A target inside a larger block: guard bytes before, after and at the end of every row
// (the pitch is wider than the pixels), all holding a known value.
class GuardedTarget
{
public:
    GuardedTarget(int Width, int Height, raster::PixelFormat Format);

    raster::Target View();
    reference::Canvas Read() const;
    void Write(const reference::Canvas& Pixels);
    // True when no byte outside the pixels has changed.
    bool GuardsIntact() const;

private:
    static constexpr std::uint8_t GuardByte = 0xA5;
    static constexpr std::size_t Margin = 64;
    static constexpr int RowPadding = 12;

    std::uint8_t* Pixel(int X, int Y);
    const std::uint8_t* Pixel(int X, int Y) const;

    int Width;
    int Height;
    raster::PixelFormat Format;
    int BytesPerPixel;
    int Pitch;
    std::vector<std::uint8_t> Storage;
};

// A texture's texels laid out with a pitch wider than a row, its rows measured as the
// device measures them, so that blending may skip their clear ends.
class TextureSurface
{
public:
    explicit TextureSurface(const reference::TexelGrid& Texels);
    raster::Texture View() const;

private:
    int Width;
    int Height;
    int Pitch;
    std::vector<std::uint8_t> Storage;
    std::vector<raster::RowExtent> Rows;
    bool BinaryAlpha = false;
};

// Equal pixel for pixel; otherwise writes Name-actual.ppm and Name-expected.ppm to the
// build folder and names them in the failure.
::testing::AssertionResult SameImage(const reference::Canvas& Actual, const reference::Canvas& Expected,
                                     const std::string& Name);

} // namespace rastertest
