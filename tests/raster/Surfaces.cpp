/*
 * Builds the memory that rasterizer tests draw into and read texels from, and turns a mismatch
 * into a pair of picture files. A target is lent out through View, filled by drawing or by Write,
 * then copied into a Canvas by Read, while GuardsIntact scans the bytes around the pixels. A
 * texture is copied and measured once, in its constructor. SameImage compares two canvases and
 * calls SavePpm when they differ.
 */
#include "Surfaces.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rastertest {

// The initialisers run in the order the class declares its members, so BytesPerPixel has to stay
// ahead of Pitch, and Pitch ahead of Storage. A 10 x 4 target at 16 bits gets a pitch of 10 * 2 +
// 12 = 32 and a block of 128 + 32 * 4 = 256 bytes.
GuardedTarget::GuardedTarget(int W, int H, raster::PixelFormat F)
    : Width(W), Height(H), Format(F), BytesPerPixel(F == raster::PixelFormat::X8R8G8B8 ? 4 : 2),
      Pitch(W * BytesPerPixel + RowPadding),
      Storage(2 * Margin + static_cast<std::size_t>(Pitch) * static_cast<std::size_t>(H), GuardByte)
{
}

raster::Target GuardedTarget::View()
{
    return {Storage.data() + Margin, Pitch, Width, Height, Format};
}

std::uint8_t* GuardedTarget::Pixel(int X, int Y)
{
    return Storage.data() + Margin + static_cast<std::size_t>(Y) * Pitch + static_cast<std::size_t>(X) * BytesPerPixel;
}

const std::uint8_t* GuardedTarget::Pixel(int X, int Y) const
{
    return Storage.data() + Margin + static_cast<std::size_t>(Y) * Pitch + static_cast<std::size_t>(X) * BytesPerPixel;
}

reference::Canvas GuardedTarget::Read() const
{
    reference::Canvas Out{Width, Height, Format, std::vector<std::uint32_t>(static_cast<std::size_t>(Width * Height))};
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            // Zeroed because a 16-bit pixel fills just two of the four bytes; the others would be
            // noise when SameImage compares whole words.
            std::uint32_t Value = 0;
            std::memcpy(&Value, Pixel(X, Y), static_cast<std::size_t>(BytesPerPixel));
            Out.At(X, Y) = Value;
        }
    return Out;
}

void GuardedTarget::Write(const reference::Canvas& Pixels)
{
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            const std::uint32_t Value = Pixels.At(X, Y);
            std::memcpy(Pixel(X, Y), &Value, static_cast<std::size_t>(BytesPerPixel));
        }
}

bool GuardedTarget::GuardsIntact() const
{
    const std::size_t RowBytes = static_cast<std::size_t>(Width) * BytesPerPixel;
    for (std::size_t Offset = 0; Offset < Storage.size(); ++Offset) {
        // The range test comes first so that Offset - Margin cannot wrap below zero. At width 10,
        // 16 bits and pitch 32, offset 84 gives 20 % 32 = 20, the first padding byte, and offset
        // 96 gives 0, the start of row 1.
        const bool InPixels = Offset >= Margin && Offset < Storage.size() - Margin &&
                              (Offset - Margin) % static_cast<std::size_t>(Pitch) < RowBytes;
        if (!InPixels && Storage[Offset] != GuardByte)
            return false;
    }
    return true;
}

// Needs at least one row, since the size is counted from Height - 1. A 2 x 2 grid has a pitch of
// 16 and 16 + 8 = 24 bytes of storage.
TextureSurface::TextureSurface(const reference::TexelGrid& Texels)
    : Width(Texels.Width), Height(Texels.Height), Pitch(Texels.Width * 4 + 8),
      // The last row ends the storage, so that a read past it is a read out of bounds
      // (which the sanitizers report).
      Storage(static_cast<std::size_t>(Pitch) * static_cast<std::size_t>(Texels.Height - 1) +
                  static_cast<std::size_t>(Texels.Width) * 4,
              0xEE)
{
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            const std::uint32_t Texel = Texels.At(X, Y);
            std::memcpy(Storage.data() + static_cast<std::size_t>(Y) * Pitch + static_cast<std::size_t>(X) * 4, &Texel, 4);
        }
    Rows.resize(static_cast<std::size_t>(Height));
    // Rows must already have one entry per texel row, as MeasureTexels is given a bare pointer to
    // them.
    BinaryAlpha = raster::MeasureTexels({Storage.data(), Pitch, Width, Height}, Rows.data());
}

raster::Texture TextureSurface::View() const
{
    return {Storage.data(), Pitch, Width, Height, Rows.data(), BinaryAlpha};
}

namespace {

std::filesystem::path SavePpm(const reference::Canvas& Image, const std::string& Name)
{
    const std::filesystem::path Folder = RASTER_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(Folder);
    const std::filesystem::path File = Folder / (Name + ".ppm");
    std::ofstream Out(File, std::ios::binary);
    Out << "P6\n" << Image.Width << ' ' << Image.Height << "\n255\n";
    for (std::uint32_t Pixel : Image.Pixels) {
        const std::uint32_t Rgb =
            Image.Format == raster::PixelFormat::X8R8G8B8 ? Pixel : reference::Widen16(Image.Format, Pixel);
        const char Bytes[3] = {static_cast<char>(Rgb >> 16), static_cast<char>(Rgb >> 8), static_cast<char>(Rgb)};
        Out.write(Bytes, 3);
    }
    return File;
}

// The cast to unsigned char is needed because isalnum is undefined for negative values.
std::string Sanitised(std::string Name)
{
    for (char& C : Name)
        if (!std::isalnum(static_cast<unsigned char>(C)) && C != '-')
            C = '_';
    return Name;
}

} // namespace

::testing::AssertionResult SameImage(const reference::Canvas& Actual, const reference::Canvas& Expected,
                                     const std::string& Name)
{
    // Settled first, because the loop below indexes both images with Actual's sizes.
    if (Actual.Width != Expected.Width || Actual.Height != Expected.Height)
        return ::testing::AssertionFailure() << Name << ": sizes differ";
    int Differences = 0;
    std::ostringstream First;
    for (int Y = 0; Y < Actual.Height; ++Y)
        for (int X = 0; X < Actual.Width; ++X)
            if (Actual.At(X, Y) != Expected.At(X, Y) && Differences++ == 0)
                First << "first at (" << X << ", " << Y << "): 0x" << std::hex << Actual.At(X, Y) << " instead of 0x"
                      << Expected.At(X, Y);
    if (Differences == 0)
        return ::testing::AssertionSuccess();
    // Each writer's run of a test leaves its own pictures.
    const ::testing::TestInfo* Test = ::testing::UnitTest::GetInstance()->current_test_info();
    // value_param is null outside parameterized tests, which then use Name alone. Test "Draws/2"
    // with Name "clear" gives "Draws_2-clear"; the slash is replaced so that it does not read as a
    // folder.
    const std::string Writer = Test != nullptr && Test->value_param() != nullptr ? Test->name() : "";
    const std::string Base = Sanitised(Writer.empty() ? Name : Writer + "-" + Name);
    const auto ActualFile = SavePpm(Actual, Base + "-actual");
    const auto ExpectedFile = SavePpm(Expected, Base + "-expected");
    return ::testing::AssertionFailure() << Name << ": " << Differences << " pixels differ, " << First.str()
                                         << "\n  actual:   " << ActualFile.string()
                                         << "\n  expected: " << ExpectedFile.string();
}

} // namespace rastertest
