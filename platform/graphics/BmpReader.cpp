#include "BmpReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

namespace bmp {
namespace {

constexpr std::size_t FileHeaderSize = 14;
// The information header's fields up to and including the important-colour count.
constexpr std::size_t InfoFieldsSize = 40;

// Compression codes of the information header.
constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiRle8 = 1;
constexpr std::uint32_t BiRle4 = 2;
constexpr std::uint32_t BiBitfields = 3;
constexpr std::uint32_t BiAlphaBitfields = 6;

// Colour space types of a version 5 header that name an ICC profile.
constexpr std::uint32_t ProfileLinked = 0x4C494E4B;   // 'LINK'
constexpr std::uint32_t ProfileEmbedded = 0x4D424544; // 'MBED'

enum class HeaderKind {
    // OS/2 1.x: 12 bytes, 16-bit sizes, three-byte palette entries.
    Core,
    // OS/2 2.x: 16 to 64 bytes, the same fields as Windows' but where compression 3
    // means Huffman 1D instead of bit fields.
    Os2,
    // Windows: BITMAPINFOHEADER (40) and its later versions (52, 56, 108, 124).
    Windows,
};

std::uint32_t ReadU16(std::span<const std::uint8_t> Bytes, std::size_t Offset)
{
    return std::uint32_t(Bytes[Offset]) | std::uint32_t(Bytes[Offset + 1]) << 8;
}

std::uint32_t ReadU32(std::span<const std::uint8_t> Bytes, std::size_t Offset)
{
    return ReadU16(Bytes, Offset) | ReadU16(Bytes, Offset + 2) << 16;
}

DecodeResult Refuse(DecodeStatus Status, const char* Reason)
{
    DecodeResult Result;
    Result.Status = Status;
    Result.Reason = Reason;
    return Result;
}

std::optional<HeaderKind> KindOfHeader(std::uint32_t InfoSize)
{
    switch (InfoSize) {
    case 12:
        return HeaderKind::Core;
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
        return HeaderKind::Windows;
    default:
        // A 40-byte OS/2 2.x header cannot be told from a Windows one; every other
        // size from 16 to 64 is an OS/2 2.x header with its tail left off.
        if (InfoSize >= 16 && InfoSize <= 64)
            return HeaderKind::Os2;
        return std::nullopt;
    }
}

// One colour channel of a bit-field pixel: where it lies and how to widen it to
// 8 bits.
struct Channel
{
    unsigned Shift = 0;
    std::uint64_t Max = 0; // all-ones value of the channel; 0 for an absent channel

    static std::optional<Channel> FromMask(std::uint32_t Mask)
    {
        Channel Result;
        if (Mask == 0)
            return Result;
        Result.Shift = unsigned(std::countr_zero(Mask));
        const std::uint32_t Bits = Mask >> Result.Shift;
        // A mask with a hole in it does not describe a number.
        if ((Bits & (Bits + 1)) != 0)
            return std::nullopt;
        Result.Max = Bits;
        return Result;
    }

    // Scales to 0..255 with rounding, so that the all-ones value is full intensity
    // (a 5-bit 31 is 255, not 248) and odd widths are not darkened.
    std::uint32_t Extract(std::uint32_t Pixel) const
    {
        if (Max == 0)
            return 0;
        const std::uint64_t Value = (Pixel >> Shift) & Max;
        return std::uint32_t((Value * 255 + Max / 2) / Max);
    }
};

struct Header
{
    HeaderKind Kind = HeaderKind::Windows;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    bool TopDown = false;
    unsigned BitCount = 0;
    std::uint32_t Compression = BiRgb;
    std::array<std::uint32_t, 4> Masks{}; // red, green, blue, alpha
    std::vector<std::uint32_t> Palette;   // 0x00RRGGBB
    std::span<const std::uint8_t> Data;   // the pixel data, to the end of the file
};

struct Failure
{
    DecodeStatus Status;
    const char* Reason;
};

bool BitCountFits(std::uint32_t Compression, unsigned BitCount)
{
    switch (Compression) {
    case BiRgb:
        return BitCount == 1 || BitCount == 2 || BitCount == 4 || BitCount == 8 || BitCount == 16 ||
               BitCount == 24 || BitCount == 32;
    case BiRle8:
        return BitCount == 8;
    case BiRle4:
        return BitCount == 4;
    case BiBitfields:
    case BiAlphaBitfields:
        return BitCount == 16 || BitCount == 32;
    default:
        return false;
    }
}

std::optional<Failure> ReadMasks(std::span<const std::uint8_t> File, std::size_t InfoSize, Header& H,
                                 std::size_t& HeadersEnd)
{
    if (H.Compression == BiBitfields || H.Compression == BiAlphaBitfields) {
        // The masks follow the 40 bytes of fields, inside the later header versions or
        // right after a plain BITMAPINFOHEADER.
        const std::size_t MaskCount = H.Compression == BiAlphaBitfields ? 4 : 3;
        const std::size_t MasksEnd = FileHeaderSize + InfoFieldsSize + 4 * MaskCount;
        HeadersEnd = std::max(HeadersEnd, MasksEnd);
        if (File.size() < HeadersEnd)
            return Failure{DecodeStatus::Truncated, "the file ends inside the colour masks"};
        for (std::size_t i = 0; i < MaskCount; ++i)
            H.Masks[i] = ReadU32(File, FileHeaderSize + InfoFieldsSize + 4 * i);
        if (MaskCount == 3 && InfoSize >= 56)
            H.Masks[3] = ReadU32(File, FileHeaderSize + 52);
    } else if (H.BitCount == 16) {
        H.Masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (H.BitCount == 32) {
        H.Masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
    }
    if (H.BitCount < 16)
        return std::nullopt;

    std::uint32_t Seen = 0;
    for (const std::uint32_t Mask : H.Masks) {
        if (!Channel::FromMask(Mask))
            return Failure{DecodeStatus::Invalid, "a colour mask is not one run of bits"};
        if ((Seen & Mask) != 0)
            return Failure{DecodeStatus::Invalid, "colour masks overlap"};
        if (H.BitCount == 16 && Mask > 0xFFFF)
            return Failure{DecodeStatus::Invalid, "a colour mask lies outside the pixel"};
        Seen |= Mask;
    }
    return std::nullopt;
}

std::optional<Failure> ReadHeader(std::span<const std::uint8_t> File, Header& H)
{
    if (File.size() < FileHeaderSize)
        return Failure{DecodeStatus::Truncated, "the file ends inside the file header"};
    if (File[0] != 'B' || File[1] != 'M')
        return Failure{DecodeStatus::Invalid, "no BM signature"};
    const std::uint32_t PixelOffset = ReadU32(File, 10);

    if (File.size() < FileHeaderSize + 4)
        return Failure{DecodeStatus::Truncated, "the file ends before the information header"};
    const std::uint32_t InfoSize = ReadU32(File, FileHeaderSize);
    const std::optional<HeaderKind> Kind = KindOfHeader(InfoSize);
    if (!Kind)
        return Failure{DecodeStatus::Invalid, "unknown information header size"};
    H.Kind = *Kind;
    std::size_t HeadersEnd = FileHeaderSize + InfoSize;
    if (File.size() < HeadersEnd)
        return Failure{DecodeStatus::Truncated, "the file ends inside the information header"};

    // Fields past the end of a shortened OS/2 2.x header read as zero.
    const auto Field = [&](std::size_t Offset) -> std::uint32_t {
        return Offset + 4 <= InfoSize ? ReadU32(File, FileHeaderSize + Offset) : 0;
    };
    std::uint32_t Planes = 0;
    std::uint32_t ColorsUsed = 0;
    if (H.Kind == HeaderKind::Core) {
        H.Width = ReadU16(File, 18);
        H.Height = ReadU16(File, 20);
        Planes = ReadU16(File, 22);
        H.BitCount = ReadU16(File, 24);
    } else {
        H.Width = std::int32_t(ReadU32(File, 18));
        H.Height = std::int32_t(ReadU32(File, 22));
        Planes = ReadU16(File, 26);
        H.BitCount = ReadU16(File, 28);
        H.Compression = Field(16);
        ColorsUsed = Field(32);
    }

    if (Planes != 1)
        return Failure{DecodeStatus::Invalid, "plane count is not 1"};
    if (H.Kind == HeaderKind::Os2 && H.Compression != BiRgb && H.Compression != BiRle8 &&
        H.Compression != BiRle4)
        return Failure{DecodeStatus::Invalid, "unsupported OS/2 compression (Huffman 1D or RLE24)"};
    if (!BitCountFits(H.Compression, H.BitCount))
        return Failure{DecodeStatus::Invalid, "unsupported compression or bit count"};
    if (H.Height < 0) {
        H.TopDown = true;
        H.Height = -H.Height;
    }
    if (H.Width <= 0 || H.Height == 0)
        return Failure{DecodeStatus::Invalid, "empty picture"};
    if (H.TopDown && H.Compression != BiRgb && H.Compression != BiBitfields &&
        H.Compression != BiAlphaBitfields)
        return Failure{DecodeStatus::Invalid, "run-length encoded pictures cannot be top-down"};
    if (H.Width * H.Height > MaxPixels)
        return Failure{DecodeStatus::Invalid, "picture too large"};

    // Colours defined by an ICC profile come out wrong without colour management,
    // which this reader does not do (a profile may even swap channels), so such
    // files are refused rather than shown in false colours.
    const std::uint32_t ColorSpace = Field(56);
    if (H.Kind == HeaderKind::Windows && InfoSize >= 124 &&
        (ColorSpace == ProfileLinked || ColorSpace == ProfileEmbedded))
        return Failure{DecodeStatus::Invalid, "colours defined by an ICC profile"};

    if (std::optional<Failure> Bad = ReadMasks(File, InfoSize, H, HeadersEnd))
        return Bad;

    if (PixelOffset < HeadersEnd)
        return Failure{DecodeStatus::Invalid, "pixel data offset inside the headers"};

    if (H.BitCount <= 8) {
        const std::size_t EntrySize = H.Kind == HeaderKind::Core ? 3 : 4;
        const std::size_t Full = std::size_t{1} << H.BitCount;
        std::size_t Count = ColorsUsed != 0 ? std::min<std::size_t>(ColorsUsed, Full) : Full;
        // The palette cannot reach into the pixel data: OS/2 1.x files in particular
        // carry short palettes that only the data offset reveals.
        Count = std::min(Count, (PixelOffset - HeadersEnd) / EntrySize);
        if (File.size() < HeadersEnd + Count * EntrySize)
            return Failure{DecodeStatus::Truncated, "the file ends inside the palette"};
        H.Palette.reserve(Count);
        for (std::size_t i = 0; i < Count; ++i) {
            const std::size_t At = HeadersEnd + i * EntrySize;
            H.Palette.push_back(std::uint32_t(File[At + 2]) << 16 | std::uint32_t(File[At + 1]) << 8 |
                                File[At]);
        }
    }
    if (PixelOffset > File.size())
        return Failure{DecodeStatus::Invalid, "pixel data offset past the end of the file"};
    H.Data = File.subspan(PixelOffset);
    return std::nullopt;
}

// Writes pixels into the picture by file row, counted from the first row stored.
class Canvas
{
public:
    explicit Canvas(const Header& H) : FHeader(H)
    {
        FImage.Width = int(H.Width);
        FImage.Height = int(H.Height);
        FImage.Pixels.assign(std::size_t(H.Width * H.Height), 0);
    }

    std::uint32_t* Row(std::int64_t FileRow)
    {
        const std::int64_t Top = FHeader.TopDown ? FileRow : FHeader.Height - 1 - FileRow;
        return FImage.Pixels.data() + Top * FHeader.Width;
    }

    std::uint32_t Lookup(std::uint32_t Index) const
    {
        return Index < FHeader.Palette.size() ? FHeader.Palette[Index] : 0;
    }

    Picture Take() { return std::move(FImage); }

private:
    const Header& FHeader;
    Picture FImage;
};

std::uint64_t RowBits(const Header& H) { return std::uint64_t(H.Width) * H.BitCount; }

// Rows of uncompressed data are padded to a multiple of four bytes.
std::uint64_t RowStride(const Header& H) { return (RowBits(H) + 31) / 32 * 4; }

// Refuses a picture whose data cannot fill it, before any pixel memory is taken.
std::optional<Failure> CheckDataCoversPicture(const Header& H)
{
    const std::int64_t Pixels = H.Width * H.Height;
    if (H.Compression == BiRle8 || H.Compression == BiRle4) {
        // Every pixel of an RLE picture costs the file something, except those
        // skipped by a delta or an early end of line or picture. A run costs two
        // bytes for at most 255 pixels, so a picture larger than 255 pixels per two
        // bytes of data (plus one code for the end) is refused: a forged size cannot
        // make a few bytes claim a huge picture. Honest files that leave most of a
        // large picture skipped are refused with them.
        if (Pixels > (std::int64_t(H.Data.size() / 2) + 1) * 255)
            return Failure{DecodeStatus::Invalid, "picture larger than its run-length data can describe"};
        return std::nullopt;
    }
    // The last row need not carry its padding.
    const std::uint64_t Needed = RowStride(H) * std::uint64_t(H.Height - 1) + (RowBits(H) + 7) / 8;
    if (H.Data.size() < Needed)
        return Failure{DecodeStatus::Invalid, "the file ends inside the pixel data"};
    return std::nullopt;
}

void DecodeUncompressed(const Header& H, Canvas& Out)
{
    const std::uint64_t Stride = RowStride(H);
    std::array<Channel, 3> Channels{};
    if (H.BitCount >= 16)
        for (std::size_t c = 0; c < 3; ++c)
            Channels[c] = *Channel::FromMask(H.Masks[c]);

    for (std::int64_t y = 0; y < H.Height; ++y) {
        const std::uint8_t* Src = H.Data.data() + Stride * std::uint64_t(y);
        std::uint32_t* Dst = Out.Row(y);
        for (std::int64_t x = 0; x < H.Width; ++x) {
            switch (H.BitCount) {
            case 1:
            case 2:
            case 4:
            case 8: {
                const std::uint64_t Bit = std::uint64_t(x) * H.BitCount;
                // The leftmost pixel sits in the byte's high bits.
                const unsigned Shift = 8 - H.BitCount - unsigned(Bit % 8);
                const std::uint32_t Index = (Src[Bit / 8] >> Shift) & ((1u << H.BitCount) - 1);
                Dst[x] = Out.Lookup(Index);
                break;
            }
            case 24: {
                const std::uint8_t* P = Src + 3 * x;
                Dst[x] = std::uint32_t(P[2]) << 16 | std::uint32_t(P[1]) << 8 | P[0];
                break;
            }
            default: {
                // Inside the pixel data, whose size was checked against the header's, so
                // it fits a size_t also where that has 32 bits.
                const auto At =
                    static_cast<std::size_t>(Stride * std::uint64_t(y) + std::uint64_t(x) * (H.BitCount / 8));
                const std::uint32_t Pixel = H.BitCount == 16 ? ReadU16(H.Data, At) : ReadU32(H.Data, At);
                Dst[x] = Channels[0].Extract(Pixel) << 16 | Channels[1].Extract(Pixel) << 8 |
                         Channels[2].Extract(Pixel);
                break;
            }
            }
        }
    }
}

std::optional<Failure> DecodeRunLength(const Header& H, Canvas& Out)
{
    const bool Nibbles = H.Compression == BiRle4;
    const std::span<const std::uint8_t> D = H.Data;
    std::size_t At = 0;
    std::int64_t X = 0;
    std::int64_t Y = 0; // file row, from the bottom
    // Puts Count pixels at the current position, the I-th of them from Source(I).
    const auto Put = [&](std::int64_t Count, auto Source) -> bool {
        if (Y >= H.Height || X + Count > H.Width)
            return false;
        std::uint32_t* Row = Out.Row(Y);
        for (std::int64_t i = 0; i < Count; ++i)
            Row[X + i] = Out.Lookup(Source(i));
        X += Count;
        return true;
    };

    // Data that stops without an end-of-picture code leaves the rest undefined, as
    // an early end of picture would.
    while (At < D.size()) {
        if (D.size() - At < 2)
            return Failure{DecodeStatus::Invalid, "run-length data ends inside a code"};
        const std::uint8_t Count = D[At];
        const std::uint8_t Value = D[At + 1];
        At += 2;
        if (Count > 0) {
            const auto Source = [&](std::int64_t i) -> std::uint32_t {
                return Nibbles ? (i % 2 == 0 ? Value >> 4 : Value & 0x0F) : Value;
            };
            if (!Put(Count, Source))
                return Failure{DecodeStatus::Invalid, "a run goes past the end of its row"};
            continue;
        }
        switch (Value) {
        case 0: // end of line
            X = 0;
            ++Y;
            break;
        case 1: // end of picture
            return std::nullopt;
        case 2: { // delta
            if (D.size() - At < 2)
                return Failure{DecodeStatus::Invalid, "run-length data ends inside a delta"};
            X += D[At];
            Y += D[At + 1];
            At += 2;
            if (X > H.Width || Y > H.Height)
                return Failure{DecodeStatus::Invalid, "a delta moves outside the picture"};
            break;
        }
        default: { // absolute run of Value pixels, padded to a 16-bit boundary
            const std::size_t Bytes = Nibbles ? (Value + 1u) / 2 : Value;
            if (D.size() - At < Bytes)
                return Failure{DecodeStatus::Invalid, "run-length data ends inside an absolute run"};
            const std::uint8_t* Literal = D.data() + At;
            const auto Source = [&](std::int64_t i) -> std::uint32_t {
                return Nibbles ? (i % 2 == 0 ? Literal[i / 2] >> 4 : Literal[i / 2] & 0x0F) : Literal[i];
            };
            if (!Put(Value, Source))
                return Failure{DecodeStatus::Invalid, "an absolute run goes past the end of its row"};
            At = std::min(D.size(), At + Bytes + Bytes % 2);
            break;
        }
        }
    }
    return std::nullopt;
}

} // namespace

DecodeResult Decode(std::span<const std::uint8_t> File)
{
    if (File.empty())
        return DecodeResult{};

    Header H;
    if (std::optional<Failure> Bad = ReadHeader(File, H))
        return Refuse(Bad->Status, Bad->Reason);

    if (std::optional<Failure> Bad = CheckDataCoversPicture(H))
        return Refuse(Bad->Status, Bad->Reason);

    Canvas Out(H);
    if (H.Compression == BiRle8 || H.Compression == BiRle4) {
        if (std::optional<Failure> Bad = DecodeRunLength(H, Out))
            return Refuse(Bad->Status, Bad->Reason);
    } else {
        DecodeUncompressed(H, Out);
    }
    DecodeResult Result;
    Result.Image = Out.Take();
    return Result;
}

} // namespace bmp
