// A decoder for Windows BMP files, kept apart from the toolkit's picture class so that
// it can be driven straight from a byte buffer by tests and the fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace bmp {

enum class DecodeStatus {
    Ok,
    // The file ends inside its headers: the file header, the information header, the
    // colour masks or the palette.
    Truncated,
    // Not a BMP file ("BM" missing), or a header or picture that cannot be decoded.
    Invalid,
};

struct Picture
{
    int Width = 0;
    int Height = 0;
    // Row-major from the top row, one 0x00RRGGBB value a pixel.
    std::vector<std::uint32_t> Pixels;
};

struct DecodeResult
{
    DecodeStatus Status = DecodeStatus::Ok;
    // Why a file was refused, for people reading a test log; never shown to users.
    const char* Reason = "";
    Picture Image;
};

// The largest picture accepted, in pixels: 32 Mi pixels take 128 MiB once decoded,
// far beyond any sprite, and a picture that large from an untrusted file is more
// likely a forged header than a real image.
inline constexpr std::int64_t MaxPixels = std::int64_t{1} << 25;

// Decodes a whole BMP file. An empty buffer is an empty picture (0 x 0), not an
// error. Never reads outside File, and never allocates more pixels than the file's
// data can describe.
//
// Pixels that the file leaves undefined are black: palette indices past the end of
// the palette, and pixels that run-length encoded data skips with a delta or an early
// end of line or end of picture.
DecodeResult Decode(std::span<const std::uint8_t> File);

} // namespace bmp
