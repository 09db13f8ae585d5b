// Hand-made files, each broken in one way or showing one decoding choice, loaded
// through TBitmap::LoadFromFile so that the error texts are checked too.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "BmpReader.h"
#include "Graphics.hpp"
#include "TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {

using testsupport::BmpDesc;
using testsupport::EncodeBmp;
using testsupport::PutU32;

// Checks how bitmap files load and how they fail, one table row per file. Builders make a
// description of a small picture, EncodeBmp turns it into bytes, and Cut, Edit and With damage the
// bytes or the description. The first test writes each row to disk, loads it over a bitmap that
// already has a picture, and compares either the decoded pixels or the error text, exception type
// and untouched old picture. The second covers paths that cannot be opened.
constexpr char ReadError[] = "Stream read error";
// The first text is expected where a file stops inside its headers, masks or palette; this one
// where those are complete but their contents, or the pixel data, make no valid picture.
constexpr char NotValid[] = "Bitmap image is not valid";

// Works on a copy, so one good file can serve many rows. A Size above the length would append zero
// bytes instead of cutting.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> Bytes, std::size_t Size)
{
    Bytes.resize(Size);
    return Bytes;
}

// Changes finished bytes at fixed offsets, for damage done after encoding: offset 10 holds the
// pixel data offset and 14 the header size.
std::vector<std::uint8_t> Edit(std::vector<std::uint8_t> Bytes, const std::function<void(std::vector<std::uint8_t>&)>& Change)
{
    Change(Bytes);
    return Bytes;
}

// 2 x 2, 24 bits: rows of 6 bytes padded to 8, bottom row first.
BmpDesc Rgb24()
{
    BmpDesc Desc;
    Desc.Width = 2;
    Desc.Height = 2;
    // Bytes run blue, green, red: the bottom row is red, green and two bytes of padding, the top
    // row blue, white and padding.
    Desc.Data = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0};
    return Desc;
}

// 4 x 2, 8 bits, run-length encoded with a two-colour palette.
BmpDesc Rle8(std::vector<std::uint8_t> Codes)
{
    BmpDesc Desc;
    Desc.Width = 4;
    Desc.Height = 2;
    Desc.BitCount = 8;
    Desc.Compression = 1;
    // Index 0 is 0x112233 and index 1 is 0x445566. Neither is black, so a pixel the codes skipped
    // can be told from one drawn with index 0.
    Desc.Palette = {0x112233, 0x445566};
    Desc.Data = std::move(Codes);
    return Desc;
}

// Leaves the size at the BmpDesc defaults, which the narrow mask row expects to be 1 x 1. The
// pixel goes low byte first, followed by two bytes that pad the row to four.
BmpDesc Bitfields16(std::vector<std::uint32_t> Masks, std::uint16_t Pixel)
{
    BmpDesc Desc;
    Desc.BitCount = 16;
    Desc.Compression = 3;
    Desc.Masks = std::move(Masks);
    Desc.Data = {std::uint8_t(Pixel), std::uint8_t(Pixel >> 8), 0, 0};
    return Desc;
}

// Changes the description before encoding, where Edit changes the bytes after it.
BmpDesc With(BmpDesc Desc, const std::function<void(BmpDesc&)>& Change)
{
    Change(Desc);
    return Desc;
}

struct Picture
{
    int Width;
    int Height;
    std::vector<std::uint32_t> Pixels; // 0x00RRGGBB from the top row
};

// A row sets Expected or Error and not both. An empty Expected means failure, whereas Picture{0,
// 0, {}} is a successful load of an empty picture.
struct FileCase
{
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    std::optional<Picture> Expected; // the picture, or
    const char* Error = nullptr;       // the error text
};

// With a 14-byte file header and a 40-byte information header, the pixels of the good file start
// at 54 and it is 70 bytes long. The last pixel ends at byte 68, so cutting two bytes loses only
// padding, while cutting three loses part of a colour.
std::vector<FileCase> FileCases()
{
    const std::vector<std::uint8_t> Good = EncodeBmp(Rgb24());
    const Picture GoodPicture{2, 2, {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}};
    // Fits an int, but Huge x Huge is 2 to the 60th, which wraps to 0 in 32 bits and would look
    // like a tiny picture to a careless size check.
    const std::uint32_t Huge = 1u << 30;
    return {
        {"a good 24-bit file", Good, GoodPicture},
        {"a zero-byte file is an empty picture", {}, Picture{0, 0, {}}},

        {"ends inside the file header", Cut(Good, 10), {}, ReadError},
        {"ends inside the header size", Cut(Good, 16), {}, ReadError},
        {"ends inside the information header", Cut(Good, 30), {}, ReadError},
        {"ends inside an OS/2 1.x header", Cut(EncodeBmp(With(Rgb24(), [](BmpDesc& S) { S.HeaderSize = 12; })), 20),
         {}, ReadError},
        {"ends inside the colour masks", Cut(EncodeBmp(Bitfields16({0xF800, 0x07E0, 0x001F}, 0)), 60), {}, ReadError},
        {"ends inside the palette",
         Cut(EncodeBmp(With(Rle8({}), [](BmpDesc& S) { S.Palette.resize(256); })), 54 + 100), {}, ReadError},
        {"ends inside the pixel data", Cut(Good, Good.size() - 3), {}, NotValid},
        {"the last row may go without its padding", Cut(Good, Good.size() - 2), GoodPicture},

        {"no BM signature", Edit(Good, [](auto& B) { B[1] = 'A'; }), {}, NotValid},
        {"a short file without BM is still cut short", {'G', 'I', 'F', '8'}, {}, ReadError},
        {"unknown header size", Edit(Good, [](auto& B) { PutU32(B, 14, 66); }), {}, NotValid},
        {"two planes", EncodeBmp(With(Rgb24(), [](BmpDesc& S) { S.Planes = 2; })), {}, NotValid},
        {"3 bits a pixel", EncodeBmp(With(Rgb24(), [](BmpDesc& S) { S.BitCount = 3; })), {}, NotValid},
        {"JPEG inside", EncodeBmp(With(Rgb24(), [](BmpDesc& S) { S.Compression = 4; })), {}, NotValid},
        {"RLE8 at 24 bits", EncodeBmp(With(Rgb24(), [](BmpDesc& S) { S.Compression = 1; })), {}, NotValid},
        {"OS/2 Huffman", EncodeBmp(With(Rgb24(), [](BmpDesc& S) {
             // Compression 3 means colour masks after a 40-byte header, but Huffman coding with
             // this 64-byte OS/2 header at 1 bit a pixel, so the header size has to be part of the
             // decision.
             S.HeaderSize = 64;
             S.BitCount = 1;
             S.Compression = 3;
         })),
         {}, NotValid},
        {"pixel data offset inside the headers", Edit(Good, [](auto& B) { PutU32(B, 10, 20); }), {}, NotValid},
        {"pixel data offset past the end", Edit(Good, [](auto& B) { PutU32(B, 10, 4000); }), {}, NotValid},

        {"zero width", EncodeBmp(With(Rgb24(), [](BmpDesc& S) { S.Width = 0; })), {}, NotValid},
        {"negative width", EncodeBmp(With(Rgb24(), [](BmpDesc& S) { S.Width = -2; })), {}, NotValid},
        {"zero height", EncodeBmp(With(Rgb24(), [](BmpDesc& S) { S.Height = 0; })), {}, NotValid},
        {"most negative height", EncodeBmp(With(Rgb24(), [](BmpDesc& S) { S.Height = INT_MIN; })), {}, NotValid},
        {"forged huge size", EncodeBmp(With(Rgb24(), [&](BmpDesc& S) { S.Width = S.Height = int(Huge); })), {},
         NotValid},
        {"forged size within the cap, too few bytes",
         EncodeBmp(With(Rgb24(), [](BmpDesc& S) { S.Width = S.Height = 4000; })), {}, NotValid},
        {"forged RLE size, too few bytes for it", EncodeBmp(With(Rle8({0, 1}), [](BmpDesc& S) {
             // Sixteen million pixels from two bytes of codes. A stream may stop early, as a later
             // row shows, but not this far short of its size.
             S.Width = 4000;
             S.Height = 4000;
         })),
         {}, NotValid},

        {"RLE run past the row end", EncodeBmp(Rle8({5, 1, 0, 1})), {}, NotValid},
        {"RLE absolute run past the row end", EncodeBmp(Rle8({0, 5, 1, 1, 1, 1, 1, 0})), {}, NotValid},
        {"RLE run past the last row", EncodeBmp(Rle8({0, 0, 0, 0, 2, 1})), {}, NotValid},
        {"RLE delta past the picture", EncodeBmp(Rle8({0, 2, 1, 3})), {}, NotValid},
        {"RLE ends inside an escape", EncodeBmp(Rle8({4, 1, 0})), {}, NotValid},
        {"RLE ends inside a delta", EncodeBmp(Rle8({0, 2, 1})), {}, NotValid},
        {"RLE ends inside an absolute run", EncodeBmp(Rle8({0, 4, 1, 1})), {}, NotValid},
        {"top-down RLE", EncodeBmp(With(Rle8({0, 1}), [](BmpDesc& S) { S.Height = -2; })), {}, NotValid},

        {"mask with a hole", EncodeBmp(Bitfields16({0xF00F, 0x07E0, 0x0010}, 0)), {}, NotValid},
        {"overlapping masks", EncodeBmp(Bitfields16({0xF800, 0x0FE0, 0x001F}, 0)), {}, NotValid},
        {"mask outside a 16-bit pixel", EncodeBmp(Bitfields16({0xF8000, 0x07E0, 0x001F}, 0)), {}, NotValid},

        // Undefined pixels are black, not the first palette colour.
        {"palette index past the palette is black",
         EncodeBmp(With(Rle8({}), [](BmpDesc& S) {
             // Uncompressed, one row of four indices, so no padding is needed. Indices 1 and 0 are
             // in the palette; 7 and 255 are past its two colours.
             S.Compression = 0;
             S.Height = 1;
             S.Data = {1, 0, 7, 255};
         })),
         Picture{4, 1, {0x445566, 0x112233, 0, 0}}},
        {"RLE skips are black", EncodeBmp(Rle8({0, 2, 1, 1, 2, 1, 0, 1})),
         Picture{4, 2, {0, 0x445566, 0x445566, 0, 0, 0, 0, 0}}},
        {"RLE data may stop without an end code", EncodeBmp(Rle8({4, 1})),
         Picture{4, 2, {0, 0, 0, 0, 0x445566, 0x445566, 0x445566, 0x445566}}},
        {"RLE8 absolute run of odd length skips its padding", EncodeBmp(Rle8({0, 3, 1, 0, 1, 0xEE, 0, 1})),
         Picture{4, 2, {0, 0, 0, 0, 0x445566, 0x112233, 0x445566, 0}}},
        {"RLE4 runs take the high nibble first", EncodeBmp(With(Rle8({4, 0x10, 0, 1}), [](BmpDesc& S) {
             // The run is 4 pixels of 0x10, whose nibbles 1 and 0 alternate: 0x445566, 0x112233
             // and again, in the bottom row.
             S.Compression = 2;
             S.BitCount = 4;
         })),
         Picture{4, 2, {0, 0, 0, 0, 0x445566, 0x112233, 0x445566, 0x112233}}},
        {"top-down rows", EncodeBmp(With(Rgb24(), [](BmpDesc& S) { S.Height = -2; })),
         Picture{2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}}},
        // Channels widen with rounding: 4 of 7 is 146 (not 145), a 1-bit 1 is full intensity.
        {"narrow masks scale to full range", EncodeBmp(Bitfields16({0x0007, 0x0008, 0x0030}, 0x0C | 0x20)),
         Picture{1, 1, {0x92FFAA}}},
    };
}

// The fixture is built anew for each test, so the two tests do not share a folder object.
class BitmapFile : public ::testing::Test
{
protected:
    testsupport::TemporaryFolder Dir{"fishtank-bmp"};
};

TEST_F(BitmapFile, HandMadeFilesLoadOrFailWithTheirText)
{
    for (const FileCase& Case : FileCases()) {
        SCOPED_TRACE(Case.Name);
        const std::string Path = Dir.Write("case.bmp", Case.Bytes.data(), Case.Bytes.size());
        TBitmap Bitmap;
        // No expected picture is 3 x 1, so this size surviving, together with the marked last
        // pixel, shows that a failed load replaced nothing.
        Bitmap.SetSize(3, 1);
        Bitmap.Canvas()->SetPixel(2, 0, RGB(1, 2, 3));
        try {
            Bitmap.LoadFromFile(Path);
            // An ASSERT returns from the test, so the first file that loads wrongly also ends the
            // rows after it. Error is non-null here, since the row expects a failure.
            ASSERT_TRUE(Case.Expected) << "loaded, but should fail with " << Case.Error;
            EXPECT_EQ(Bitmap.Width(), Case.Expected->Width);
            EXPECT_EQ(Bitmap.Height(), Case.Expected->Height);
            EXPECT_EQ(Bitmap.Pixels(), Case.Expected->Pixels);
        } catch (const Exception& E) {
            // Has to come before the checks below: a row with a picture has a null Error, and
            // building a std::string from that is undefined.
            ASSERT_FALSE(Case.Expected) << "failed with " << E.what() << " ("
                                        << bmp::Decode(Case.Bytes).Reason << ")";
            EXPECT_STREQ(E.what(), Case.Error) << bmp::Decode(Case.Bytes).Reason;
            // Compared as equalities, so the type must match when the text does and must not when
            // it differs. Catching by reference keeps the thrown type visible to dynamic_cast.
            EXPECT_EQ(std::string(Case.Error) == ReadError, dynamic_cast<const EReadError*>(&E) != nullptr);
            EXPECT_EQ(std::string(Case.Error) == NotValid, dynamic_cast<const EInvalidGraphic*>(&E) != nullptr);
            // The picture is left as it was.
            EXPECT_EQ(Bitmap.Width(), 3);
            EXPECT_EQ(Bitmap.Canvas()->Pixel(2, 0), RGB(1, 2, 3));
        }
    }
}

TEST_F(BitmapFile, WhatCannotBeOpenedNamesTheFileAsGiven)
{
    // The folder makes the path exist without being a file that can be opened, a different case
    // from a missing one.
    fs::create_directory(Dir.Path() / "Fish1.bmp");
    const std::vector<std::string> Names = {
        (Dir.Path() / "Fish1.bmp").string(), // a folder by the name of the file
        (Dir.Path() / "Missing.bmp").string(),
        (Dir.Path() / "." / "Missing.bmp").string(),
    };
    for (const std::string& Name : Names) {
        TBitmap Bitmap;
        try {
            Bitmap.LoadFromFile(Name);
            // Reached only if nothing was thrown. An exception of another type is not caught below
            // and fails the test through GoogleTest.
            ADD_FAILURE() << Name << " loaded";
        } catch (const EFOpenError& E) {
            // The third name keeps its "." component, so a loader that tidied the path before
            // reporting it would fail here.
            EXPECT_EQ(E.Message, "Cannot open file " + Name);
        }
    }
}

} // namespace
