// Writes small BMP files from a description, so that tests can make a valid file and
// then break exactly one thing in it, or make the picture a test needs.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport {

struct BmpDesc
{
    std::uint32_t HeaderSize = 40; // 12 writes an OS/2 1.x header with 3-byte palette entries
    std::int32_t Width = 1;
    std::int32_t Height = 1; // negative: rows from the top
    std::uint16_t Planes = 1;
    std::uint16_t BitCount = 24;
    std::uint32_t Compression = 0;
    std::uint32_t ImageSize = 0;
    std::uint32_t ColorsUsed = 0;
    // Colour masks: after a 40-byte header (with compression 3), or inside headers of 52
    // bytes and more.
    std::vector<std::uint32_t> Masks;
    std::vector<std::uint32_t> Palette; // 0x00RRGGBB
    std::vector<std::uint8_t> Data;     // the pixel data as stored
};

std::vector<std::uint8_t> EncodeBmp(const BmpDesc& Desc);

struct Rgb
{
    std::uint8_t R, G, B;
};

// A bottom-up 24-bit picture of Width x Height whose pixel (X, Y), Y counted from the
// top, is Pixel(X, Y).
BmpDesc Bmp24(int Width, int Height, const std::function<Rgb(int X, int Y)>& Pixel);

void PutU16(std::vector<std::uint8_t>& Bytes, std::size_t At, std::uint32_t Value);
void PutU32(std::vector<std::uint8_t>& Bytes, std::size_t At, std::uint32_t Value);

} // namespace testsupport
