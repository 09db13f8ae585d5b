// The span writer in plain C++, one pixel at a time: the one every processor runs, and
// the one the others fall back on for what they do not do themselves.
#include "Pixels.h"
#include "SpanWriter.h"

namespace raster {
namespace {

void Fill32(std::uint8_t* Out, std::int64_t Count, std::uint32_t Colour)
{
    for (std::int64_t N = 0; N < Count; ++N)
        Store32(Out + N * 4, Colour);
}

template <PixelFormat Format, bool Blend>
void FromColumns(std::uint8_t* Out, const std::uint8_t* Row, const std::int32_t* Columns, std::int64_t Count)
{
    for (std::int64_t N = 0; N < Count; ++N, Out += BytesPerPixel<Format>)
        PutPixel<Format, Blend>(Out, Load32(Row + std::int64_t{Columns[N]} * 4));
}

template <PixelFormat Format, bool Blend>
void Stepped(std::uint8_t* Out, const std::uint8_t* Row, SpanTexel U, SpanStep Step, std::int64_t Count)
{
    for (std::int64_t N = 0; N < Count; ++N, Out += BytesPerPixel<Format>) {
        PutPixel<Format, Blend>(Out, Load32(Row + U.Q * 4));
        Advance(U, Step);
    }
}

bool Always()
{
    return true;
}

constexpr PixelFormat X8R8G8B8 = PixelFormat::X8R8G8B8;
constexpr PixelFormat R5G6B5 = PixelFormat::R5G6B5;
constexpr PixelFormat X1R5G5B5 = PixelFormat::X1R5G5B5;
static_assert(FormatIndex(X8R8G8B8) == 0 && FormatIndex(R5G6B5) == 1 && FormatIndex(X1R5G5B5) == 2);

// One pixel at a time, selecting is blending.
static_assert(MixIndex(Mix::Copy) == 0 && MixIndex(Mix::Blend) == 1 && MixIndex(Mix::Select) == 2);
constexpr SpanWriter Writer = {
    "portable",
    Fill32,
    {{FromColumns<X8R8G8B8, false>, FromColumns<X8R8G8B8, true>, FromColumns<X8R8G8B8, true>},
     {FromColumns<R5G6B5, false>, FromColumns<R5G6B5, true>, FromColumns<R5G6B5, true>},
     {FromColumns<X1R5G5B5, false>, FromColumns<X1R5G5B5, true>, FromColumns<X1R5G5B5, true>}},
    {{Stepped<X8R8G8B8, false>, Stepped<X8R8G8B8, true>, Stepped<X8R8G8B8, true>},
     {Stepped<R5G6B5, false>, Stepped<R5G6B5, true>, Stepped<R5G6B5, true>},
     {Stepped<X1R5G5B5, false>, Stepped<X1R5G5B5, true>, Stepped<X1R5G5B5, true>}},
    Always,
};

} // namespace

const SpanWriter* PortableWriter()
{
    return &Writer;
}

} // namespace raster
