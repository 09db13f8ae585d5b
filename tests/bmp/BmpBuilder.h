// Writes small BMP files from a description, so that tests can make a valid file and
// then break exactly one thing in it.
#pragma once

#include <cstdint>
#include <vector>

struct BmpDesc
{
    std::uint32_t HeaderSize = 40; // 12 writes an OS/2 1.x header with 3-byte palette entries
    std::int32_t Width = 1;
    std::int32_t Height = 1;
    std::uint16_t Planes = 1;
    std::uint16_t BitCount = 24;
    std::uint32_t Compression = 0;
    std::uint32_t ColorsUsed = 0;
    // Colour masks: inside headers of 52 bytes and more, after a 40-byte one.
    std::vector<std::uint32_t> Masks;
    std::vector<std::uint32_t> Palette; // 0x00RRGGBB
    std::vector<std::uint8_t> Data;     // the pixel data as stored
};

std::vector<std::uint8_t> EncodeBmp(const BmpDesc& Desc);

void PutU16(std::vector<std::uint8_t>& Bytes, std::size_t At, std::uint32_t Value);
void PutU32(std::vector<std::uint8_t>& Bytes, std::size_t At, std::uint32_t Value);
