#include "Graphics.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "BmpReader.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace {

// The classic Windows scheme (Windows 2000 "Windows Classic"), indexed by system
// colour number: the values a program of that era was drawn against. The button
// face is RGB(212, 208, 200), not the older RGB(192, 192, 192).
constexpr std::array<COLORREF, 31> ClassicSystemColors = {
    RGB(212, 208, 200), // scroll bar
    RGB(58, 110, 165),  // desktop
    RGB(10, 36, 106),   // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(212, 208, 200), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(212, 208, 200), // active border
    RGB(212, 208, 200), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(10, 36, 106),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(212, 208, 200), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(212, 208, 200), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(64, 64, 64),    // 3D dark shadow
    RGB(212, 208, 200), // 3D light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
    RGB(181, 181, 181), // unused slot
    RGB(0, 0, 128),     // hot-tracked item
    RGB(166, 202, 240), // active caption gradient
    RGB(192, 192, 192), // inactive caption gradient
    RGB(10, 36, 106),   // menu highlight
    RGB(212, 208, 200), // menu bar
};

COLORREF SwapRedBlue(std::uint32_t Value)
{
    return (Value & 0x00FF00) | (Value & 0xFF) << 16 | (Value >> 16 & 0xFF);
}

enum class ReadOutcome { Ok, CannotOpen, ReadFailed };

// Reads a regular file, at most Limit bytes of it: a decoder never needs more than a
// picture of the largest accepted size, and a multi-gigabyte file must not become a
// multi-gigabyte buffer. Anything but a regular file (a folder, a device, a pipe that
// might never answer) cannot be opened as a picture.
ReadOutcome ReadPictureFile(const String& FileName, std::size_t Limit, std::vector<std::uint8_t>& Bytes)
{
    const std::filesystem::path Path(FileName);
    std::error_code Error;
    if (!std::filesystem::is_regular_file(Path, Error))
        return ReadOutcome::CannotOpen;
    const std::uintmax_t Size = std::filesystem::file_size(Path, Error);
    if (Error)
        return ReadOutcome::CannotOpen;
    std::ifstream File(Path, std::ios::binary);
    if (!File)
        return ReadOutcome::CannotOpen;

    Bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(Size, Limit)));
    File.read(reinterpret_cast<char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    if (File.bad())
        return ReadOutcome::ReadFailed;
    // A file that shrank since its size was taken: decode what is there.
    Bytes.resize(static_cast<std::size_t>(File.gcount()));
    return ReadOutcome::Ok;
}

// Generous room for headers, palette and a gap before the pixel data on top of the
// largest accepted picture at 32 bits a pixel.
constexpr std::size_t MaxFileBytes = std::size_t(bmp::MaxPixels) * 4 + (std::size_t{1} << 20);

} // namespace

#ifdef __EMSCRIPTEN__
// The page lays the program's pictures into its folder before the program starts
// (web/page.js), and keeps no more of each than LoadFromFile reads: a huge file on the
// server must not become a huge buffer in the tab either.
static_assert(MaxFileBytes <= 0x7FFFFFFF, "the page reads the limit as a 32-bit integer");
extern "C" EMSCRIPTEN_KEEPALIVE std::size_t WebPictureFileLimit()
{
    return MaxFileBytes;
}
#endif

COLORREF ColorToRGB(TColor Color)
{
    if (Color >= 0)
        return COLORREF(Color);
    const std::size_t Index = std::size_t(Color) & 0xFF;
    // Windows gives black for a system colour it does not know.
    return Index < ClassicSystemColors.size() ? ClassicSystemColors[Index] : 0;
}

void TCanvas::StretchDraw(const TRect& Rect, const TBitmap* Graphic)
{
    if (Graphic == nullptr || Graphic->Empty())
        return;
    const std::int64_t TargetWidth = std::int64_t(Rect.Right) - Rect.Left;
    const std::int64_t TargetHeight = std::int64_t(Rect.Bottom) - Rect.Top;
    if (TargetWidth <= 0 || TargetHeight <= 0)
        return;

    // Drawing a picture onto itself reads the pixels as they were before.
    std::vector<std::uint32_t> OwnCopy;
    const std::vector<std::uint32_t>* Source = &Graphic->Pixels();
    if (Graphic == &FBitmap) {
        OwnCopy = Graphic->Pixels();
        Source = &OwnCopy;
    }
    const std::int64_t SourceWidth = Graphic->Width();
    const std::int64_t SourceHeight = Graphic->Height();

    const std::int64_t Top = std::max<std::int64_t>(Rect.Top, 0);
    const std::int64_t Bottom = std::min<std::int64_t>(Rect.Bottom, FBitmap.Height());
    const std::int64_t Left = std::max<std::int64_t>(Rect.Left, 0);
    const std::int64_t Right = std::min<std::int64_t>(Rect.Right, FBitmap.Width());
    std::vector<std::uint32_t>& Target = FBitmap.Pixels();
    for (std::int64_t y = Top; y < Bottom; ++y) {
        // Each target pixel takes the source pixel under its centre.
        const std::int64_t SourceY = ((y - Rect.Top) * 2 + 1) * SourceHeight / (TargetHeight * 2);
        const std::uint32_t* SourceRow = Source->data() + SourceY * SourceWidth;
        std::uint32_t* TargetRow = Target.data() + y * FBitmap.Width();
        for (std::int64_t x = Left; x < Right; ++x)
            TargetRow[x] = SourceRow[((x - Rect.Left) * 2 + 1) * SourceWidth / (TargetWidth * 2)];
    }
}

COLORREF TCanvas::Pixel(int X, int Y) const
{
    if (X < 0 || Y < 0 || X >= FBitmap.Width() || Y >= FBitmap.Height())
        return 0;
    return SwapRedBlue(FBitmap.Pixels()[std::size_t(Y) * std::size_t(FBitmap.Width()) + std::size_t(X)]);
}

void TCanvas::SetPixel(int X, int Y, COLORREF Color)
{
    if (X < 0 || Y < 0 || X >= FBitmap.Width() || Y >= FBitmap.Height())
        return;
    FBitmap.Pixels()[std::size_t(Y) * std::size_t(FBitmap.Width()) + std::size_t(X)] = SwapRedBlue(Color);
}

TBitmap::TBitmap() : FCanvas(*this) {}

void TBitmap::LoadFromFile(const String& FileName)
{
    std::vector<std::uint8_t> Bytes;
    switch (ReadPictureFile(FileName, MaxFileBytes, Bytes)) {
    case ReadOutcome::CannotOpen:
        throw EFOpenError("Cannot open file " + FileName);
    case ReadOutcome::ReadFailed:
        throw EReadError("Stream read error");
    case ReadOutcome::Ok:
        break;
    }

    bmp::DecodeResult Result = bmp::Decode(Bytes);
    switch (Result.Status) {
    case bmp::DecodeStatus::Truncated:
        throw EReadError("Stream read error");
    case bmp::DecodeStatus::Invalid:
        throw EInvalidGraphic("Bitmap image is not valid");
    case bmp::DecodeStatus::Ok:
        break;
    }
    FPixels = std::move(Result.Image.Pixels);
    FWidth = Result.Image.Width;
    FHeight = Result.Image.Height;
}

void TBitmap::SetSize(int AWidth, int AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == FWidth && AHeight == FHeight)
        return;
    std::vector<std::uint32_t> Resized(std::size_t(AWidth) * std::size_t(AHeight), 0);
    const int KeptWidth = std::min(AWidth, FWidth);
    const int KeptHeight = std::min(AHeight, FHeight);
    for (int y = 0; y < KeptHeight; ++y)
        std::copy_n(FPixels.begin() + std::ptrdiff_t(y) * FWidth, KeptWidth,
                    Resized.begin() + std::ptrdiff_t(y) * AWidth);
    FPixels = std::move(Resized);
    FWidth = AWidth;
    FHeight = AHeight;
}
