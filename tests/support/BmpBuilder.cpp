/*
 * Turns a description of a BMP into the bytes of a file, little-endian and at fixed offsets. Bmp24
 * makes a description with its pixels filled in, and EncodeBmp lays out the file header, info
 * header, masks, palette and data, in that order. Fields are written as given, without checks, so
 * a description that contradicts itself gives a file that does too.
 */
#include "BmpBuilder.h"

#include <algorithm>

namespace testsupport {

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
        PutU32(Bytes, 34, Desc.ImageSize);
        PutU32(Bytes, 46, Desc.ColorsUsed);
    }
    // Offset 54 is just past a 40-byte header, so there the masks lengthen the file; in a longer
    // header they fall on bytes that already exist.
    for (std::size_t i = 0; i < Desc.Masks.size(); ++i)
        PutU32(Bytes, 14 + 40 + 4 * i, Desc.Masks[i]);

    for (const std::uint32_t Color : Desc.Palette) {
        Bytes.push_back(std::uint8_t(Color));
        Bytes.push_back(std::uint8_t(Color >> 8));
        Bytes.push_back(std::uint8_t(Color >> 16));
        if (Desc.HeaderSize != 12)
            Bytes.push_back(0);
    }
    // The pixels start where the bytes end now, so this must come before Data is appended: 54 for
    // a 40-byte header without masks or palette.
    PutU32(Bytes, 10, std::uint32_t(Bytes.size()));
    Bytes.insert(Bytes.end(), Desc.Data.begin(), Desc.Data.end());
    PutU32(Bytes, 2, std::uint32_t(Bytes.size()));
    return Bytes;
}

BmpDesc Bmp24(int Width, int Height, const std::function<Rgb(int X, int Y)>& Pixel)
{
    BmpDesc Desc;
    Desc.Width = Width;
    Desc.Height = Height;
    // A row is padded to a multiple of 4 bytes: 3 pixels take 9 bytes and are stored as 12.
    const std::size_t RowBytes = (std::size_t(Width) * 3 + 3) & ~std::size_t{3};
    Desc.Data.assign(RowBytes * std::size_t(Height), 0);
    for (int Y = 0; Y < Height; ++Y) {
        std::uint8_t* Row = &Desc.Data[RowBytes * std::size_t(Height - 1 - Y)];
        for (int X = 0; X < Width; ++X) {
            const Rgb Colour = Pixel(X, Y);
            Row[3 * X] = Colour.B;
            Row[3 * X + 1] = Colour.G;
            Row[3 * X + 2] = Colour.R;
        }
    }
    return Desc;
}

} // namespace testsupport
