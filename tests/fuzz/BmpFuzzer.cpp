// Decodes arbitrary bytes as a BMP file and stretch-draws the picture into a sprite
// sized target, as the fish do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "BmpReader.h"
#include "Graphics.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    bmp::DecodeResult Result = bmp::Decode(std::span<const std::uint8_t>(Data, Size));
    if (Result.Status != bmp::DecodeStatus::Ok)
        return 0;
    const bmp::Picture& Image = Result.Image;
    if (std::int64_t(Image.Width) * Image.Height > bmp::MaxPixels ||
        Image.Pixels.size() != std::size_t(Image.Width) * std::size_t(Image.Height))
        std::abort();

    TBitmap Source;
    Source.SetSize(Image.Width, Image.Height);
    Source.Pixels() = std::move(Result.Image.Pixels);
    TBitmap Target;
    Target.SetSize(128, 128);
    Target.Canvas()->StretchDraw(Rect(0, 0, 128, 128), &Source);
    return 0;
}
