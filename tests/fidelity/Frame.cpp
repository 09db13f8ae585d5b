/*
 * Turns a frame of stored pixel words into the bytes of a BMP file and back. One table gives each
 * format its channel layout; saving writes the channel masks from it, and loading compares the
 * file's masks with it to find the format again. Both directions share the row size and the
 * little-endian byte order, so a saved word comes back with the same bits. Saving leaves the
 * headers to EncodeBmp, while loading reads its fields at fixed offsets.
 */
#include "Frame.h"

#include <BmpBuilder.h>

#include <array>
#include <fstream>
#include <iterator>

namespace fidelity {
namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t MasksSize = 12;
// 14 + 40 + 12 = 66: the three masks sit between the info header and the pixels.
constexpr std::size_t DataOffset = FileHeaderSize + InfoHeaderSize + MasksSize;
constexpr std::uint32_t BitFields = 3;

struct FormatEntry
{
    FrameFormat Format;
    const char* Name;
    Layout Pixels;
};

// Entries must stand in the order of FrameFormat's values, because EntryOf uses the value as the
// index.
constexpr std::array<FormatEntry, 3> Formats = {{
    {FrameFormat::X8R8G8B8, "X8R8G8B8", {32, {{16, 8}, {8, 8}, {0, 8}}}},
    {FrameFormat::R5G6B5, "R5G6B5", {16, {{11, 5}, {5, 6}, {0, 5}}}},
    {FrameFormat::X1R5G5B5, "X1R5G5B5", {16, {{10, 5}, {5, 5}, {0, 5}}}},
}};

const FormatEntry& EntryOf(FrameFormat Format)
{
    return Formats[static_cast<std::size_t>(Format)];
}

// The channel's bits in place: 5 bits at shift 10 give 31 << 10 = 0x7C00.
std::uint32_t MaskOf(const Channel& C)
{
    return ((1u << C.Bits) - 1) << C.Shift;
}

std::size_t RowBytes(const Frame& Picture)
{
    const std::size_t Bytes = static_cast<std::size_t>(Picture.Width) * (LayoutOf(Picture.Format).BitsPerPixel / 8);
    // BMP rows are padded to a multiple of 4 bytes: three 16-bit pixels take 6 bytes, and (6 + 3)
    // & ~3 makes 8.
    return (Bytes + 3) & ~std::size_t{3};
}

void Put(std::vector<std::uint8_t>& Bytes, std::size_t At, std::uint32_t Value, int Size)
{
    for (int I = 0; I < Size; ++I)
        Bytes[At + I] = static_cast<std::uint8_t>(Value >> (8 * I));
}

std::uint32_t Get(const std::vector<std::uint8_t>& Bytes, std::size_t At, int Size)
{
    std::uint32_t Value = 0;
    for (int I = 0; I < Size; ++I)
        Value |= std::uint32_t{Bytes[At + I]} << (8 * I);
    return Value;
}

} // namespace

const Layout& LayoutOf(FrameFormat Format)
{
    return EntryOf(Format).Pixels;
}

const char* NameOf(FrameFormat Format)
{
    return EntryOf(Format).Name;
}

bool SaveFrame(const Frame& Picture, const std::string& Path)
{
    const Layout& Pixels = LayoutOf(Picture.Format);
    const int PixelBytes = Pixels.BitsPerPixel / 8;
    const std::size_t Row = RowBytes(Picture);
    testsupport::BmpDesc Desc;
    Desc.HeaderSize = InfoHeaderSize;
    Desc.Width = Picture.Width;
    // A negative height: rows from the top, as the back buffer holds them.
    Desc.Height = -Picture.Height;
    Desc.BitCount = static_cast<std::uint16_t>(Pixels.BitsPerPixel);
    Desc.Compression = BitFields;
    Desc.ImageSize = static_cast<std::uint32_t>(Row * Picture.Height);
    for (const Channel& C : Pixels.Channels)
        Desc.Masks.push_back(MaskOf(C));
    // The resize zeroes the buffer, so row padding, which the loop never writes, stays 0.
    Desc.Data.resize(Row * Picture.Height);
    for (int Y = 0; Y < Picture.Height; ++Y)
        for (int X = 0; X < Picture.Width; ++X)
            Put(Desc.Data, Y * Row + X * PixelBytes, Picture.At(X, Y), PixelBytes);
    const std::vector<std::uint8_t> Bytes = testsupport::EncodeBmp(Desc);

    std::ofstream File(Path, std::ios::binary);
    File.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test after flushing
    // reports either.
    return static_cast<bool>(File.flush());
}

std::optional<Frame> LoadFrame(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    const std::vector<std::uint8_t> Bytes{std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
    // The size test comes first: it rejects a file that did not open, which reads as empty, and
    // keeps the header and mask reads below within the bytes.
    if (Bytes.size() < DataOffset || Bytes[0] != 'B' || Bytes[1] != 'M' || Get(Bytes, 10, 4) != DataOffset ||
        Get(Bytes, 14, 4) != InfoHeaderSize || Get(Bytes, 30, 4) != BitFields)
        return std::nullopt;
    Frame Picture;
    Picture.Width = static_cast<std::int32_t>(Get(Bytes, 18, 4));
    // Undoes the sign SaveFrame gave; a file with rows from the bottom comes out negative here and
    // is refused below.
    Picture.Height = -static_cast<std::int32_t>(Get(Bytes, 22, 4));
    const auto Bits = static_cast<int>(Get(Bytes, 28, 2));
    bool Known = false;
    for (const FormatEntry& Entry : Formats) {
        // The bit count alone cannot tell R5G6B5 from X1R5G5B5, both 16, so all three masks must
        // match too.
        bool Same = Entry.Pixels.BitsPerPixel == Bits;
        for (int C = 0; C < 3; ++C)
            Same = Same && Get(Bytes, FileHeaderSize + InfoHeaderSize + 4 * C, 4) == MaskOf(Entry.Pixels.Channels[C]);
        if (Same) {
            Picture.Format = Entry.Format;
            Known = true;
        }
    }
    // Sizes a back buffer can have; the rows must all be there.
    if (!Known || Picture.Width <= 0 || Picture.Height <= 0 || Picture.Width > 16384 || Picture.Height > 16384 ||
        Bytes.size() < DataOffset + RowBytes(Picture) * Picture.Height)
        return std::nullopt;
    const int PixelBytes = Bits / 8;
    const std::size_t Row = RowBytes(Picture);
    Picture.Words.resize(static_cast<std::size_t>(Picture.Width) * Picture.Height);
    for (int Y = 0; Y < Picture.Height; ++Y)
        for (int X = 0; X < Picture.Width; ++X)
            Picture.Words[static_cast<std::size_t>(Y) * Picture.Width + X] =
                Get(Bytes, DataOffset + Y * Row + X * PixelBytes, PixelBytes);
    return Picture;
}

} // namespace fidelity
