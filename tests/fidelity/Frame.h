// A frame as a back buffer holds it: the stored words of each pixel, in one of the three
// formats a windowed device draws into, kept as BMP files whose masks say the format and
// whose pixel data are those words unchanged. The shot program writes them on either
// platform; the comparison reads them back, exactly as written and nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fidelity {

enum class FrameFormat : std::uint8_t { X8R8G8B8, R5G6B5, X1R5G5B5 };

// Where a colour channel lies in a stored pixel word.
struct Channel
{
    int Shift;
    int Bits;

    std::uint32_t Of(std::uint32_t Word) const { return (Word >> Shift) & ((1u << Bits) - 1); }
};

// Red, green and blue, in that order; the unused bits of X formats are in none of them.
struct Layout
{
    int BitsPerPixel;
    Channel Channels[3];
};

const Layout& LayoutOf(FrameFormat Format);
const char* NameOf(FrameFormat Format);

struct Frame
{
    int Width = 0;
    int Height = 0;
    FrameFormat Format = FrameFormat::X8R8G8B8;
    std::vector<std::uint32_t> Words; // one stored word a pixel, rows from the top

    std::uint32_t At(int X, int Y) const { return Words[static_cast<std::size_t>(Y) * Width + X]; }
};

// False if the file cannot be written.
bool SaveFrame(const Frame& Picture, const std::string& Path);
// Nothing unless the file is a frame as SaveFrame writes them.
std::optional<Frame> LoadFrame(const std::string& Path);

} // namespace fidelity
