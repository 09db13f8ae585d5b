/*
 * Builds a BMP in file order inside one growing byte vector: headers, masks, palette, then pixel
 * data. The little-endian writers PutU16 and PutU32 set fields at fixed offsets, while the data
 * offset and the file size wait until the bytes they measure are in place.
 */
#include "BmpBuilder.h"

#include <algorithm>

void PutU16(std::vector<std::uint8_t>& Bytes, std::size_t At, std::uint32_t Value)
{
    // Growing here zero-fills any gap, so a field may be written past the current end.
    if (Bytes.size() < At + 2)
        Bytes.resize(At + 2);
    Bytes[At] = std::uint8_t(Value);
    Bytes[At + 1] = std::uint8_t(Value >> 8);
}

void PutU32(std::vector<std::uint8_t>& Bytes, std::size_t At, std::uint32_t Value)
{
    PutU16(Bytes, At, Value & 0xFFFF);
    PutU16(Bytes, At + 2, Value >> 16);
}

std::vector<std::uint8_t> EncodeBmp(const BmpDesc& Desc)
{
    std::vector<std::uint8_t> Bytes(14 + Desc.HeaderSize, 0);
    Bytes[0] = 'B';
    Bytes[1] = 'M';
    PutU32(Bytes, 14, Desc.HeaderSize);
    if (Desc.HeaderSize == 12) {
        PutU16(Bytes, 18, std::uint32_t(Desc.Width));
        PutU16(Bytes, 20, std::uint32_t(Desc.Height));
        PutU16(Bytes, 22, Desc.Planes);
        PutU16(Bytes, 24, Desc.BitCount);
    } else {
        PutU32(Bytes, 18, std::uint32_t(Desc.Width));
        PutU32(Bytes, 22, std::uint32_t(Desc.Height));
        PutU16(Bytes, 26, Desc.Planes);
        PutU16(Bytes, 28, Desc.BitCount);
        PutU32(Bytes, 30, Desc.Compression);
        PutU32(Bytes, 46, Desc.ColorsUsed);
    }
    // Offset 54 lies inside a header of 52 bytes or more; after a 40-byte one the vector grows,
    // three masks taking it from 54 to 66 bytes.
    for (std::size_t i = 0; i < Desc.Masks.size(); ++i)
        PutU32(Bytes, 14 + 40 + 4 * i, Desc.Masks[i]);

    for (const std::uint32_t Color : Desc.Palette) {
        Bytes.push_back(std::uint8_t(Color));
        Bytes.push_back(std::uint8_t(Color >> 8));
        Bytes.push_back(std::uint8_t(Color >> 16));
        if (Desc.HeaderSize != 12)
            Bytes.push_back(0);
    }
    // Must precede the pixel data: the size so far is where that data starts, 54 with the
    // defaults.
    PutU32(Bytes, 10, std::uint32_t(Bytes.size()));
    Bytes.insert(Bytes.end(), Desc.Data.begin(), Desc.Data.end());
    PutU32(Bytes, 2, std::uint32_t(Bytes.size()));
    return Bytes;
}
