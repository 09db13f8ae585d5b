#include "BmpBuilder.h"

#include <algorithm>

void PutU16(std::vector<std::uint8_t>& Bytes, std::size_t At, std::uint32_t Value)
{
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

std::vector<std::uint8_t> EncodeBmp(const BmpSpec& Spec)
{
    std::vector<std::uint8_t> Bytes(14 + Spec.HeaderSize, 0);
    Bytes[0] = 'B';
    Bytes[1] = 'M';
    PutU32(Bytes, 14, Spec.HeaderSize);
    if (Spec.HeaderSize == 12) {
        PutU16(Bytes, 18, std::uint32_t(Spec.Width));
        PutU16(Bytes, 20, std::uint32_t(Spec.Height));
        PutU16(Bytes, 22, Spec.Planes);
        PutU16(Bytes, 24, Spec.BitCount);
    } else {
        PutU32(Bytes, 18, std::uint32_t(Spec.Width));
        PutU32(Bytes, 22, std::uint32_t(Spec.Height));
        PutU16(Bytes, 26, Spec.Planes);
        PutU16(Bytes, 28, Spec.BitCount);
        PutU32(Bytes, 30, Spec.Compression);
        PutU32(Bytes, 46, Spec.ColorsUsed);
    }
    for (std::size_t i = 0; i < Spec.Masks.size(); ++i)
        PutU32(Bytes, 14 + 40 + 4 * i, Spec.Masks[i]);

    for (const std::uint32_t Color : Spec.Palette) {
        Bytes.push_back(std::uint8_t(Color));
        Bytes.push_back(std::uint8_t(Color >> 8));
        Bytes.push_back(std::uint8_t(Color >> 16));
        if (Spec.HeaderSize != 12)
            Bytes.push_back(0);
    }
    PutU32(Bytes, 10, std::uint32_t(Bytes.size()));
    Bytes.insert(Bytes.end(), Spec.Data.begin(), Spec.Data.end());
    PutU32(Bytes, 2, std::uint32_t(Bytes.size()));
    return Bytes;
}
