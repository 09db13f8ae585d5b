// The software device's rasterizer: what it draws, exactly, and its entry points. The
// work is split by concern: FixedPoint.h (the numbers and their bounds), Setup.cpp
// (snapping, set-up, clipping), Triangle.cpp (triangles of any shape), Separable.cpp
// (the texel-column table of unrotated texturing), Rectangle.cpp (a quad's two triangles
// as one rectangle), and the span writers, one per instruction set (SpanWriter.h).
//
// Every decision is exact integer arithmetic on snapped coordinates, so a slow
// per-pixel model can reproduce the output bit for bit. The definitions:
//
// Position. A clip-space vertex goes to the screen as sx = (x + 1) * (Width / 2) and
// sy = (1 - y) * (Height / 2), in double precision, then snaps to 1/256 pixel:
// X = floor(sx * 256 + 0.5). Pixel (i, j) has its centre at (i, j), i.e. (256 i, 256 j).
//
// Coverage. With the edge function E(a, b, p) = (b.x - a.x)(p.y - a.y) - (b.y - a.y)(p.x - a.x)
// and y pointing down, a clockwise triangle has E(v0, v1, v2) > 0 and its inside is where
// all three of E(v1, v2, p), E(v2, v0, p), E(v0, v1, p) are positive. A centre exactly on an
// edge belongs to the triangle only if the edge is a top edge (horizontal, running right)
// or a left edge (running up the screen); that is folded into a per-edge bias of 0 or -1.
//
// Texel. A texture coordinate snaps to 1/256 texel: T = floor(u * TexWidth * 256 + 0.5),
// clamped to +-2^31 (+-2^23 texels) first. With w0, w1, w2 the three edge functions at the
// pixel centre (unbiased) and A = w0 + w1 + w2 the doubled area, the sampled column is
// floor((w0 T0 + w1 T1 + w2 T2) / (A * 256)) before the address mode; rows likewise from v.
// Down the rows that quotient is stepped with a quotient/remainder pair; along a span with
// a binary fraction over runs short enough that its rounding provably never shows.
//
// Depth. z is interpolated as Z = w0 z0 + w1 z1 + w2 z2 in double precision, in that order,
// and the pixel is drawn only where 0 <= Z <= A. Triangles wholly inside skip the test.
//
// Blending. Each 8-bit channel is (s a + d (255 - a) + 127) / 255 in integers: the exact
// nearest value, never a tie because 255 is odd. Alpha 0 keeps d, alpha 255 gives s.
//
// R5G6B5 and X1R5G5B5. A stored channel widens to 8 bits by bit replication
// (c5 -> c5 << 3 | c5 >> 2, g6 -> g6 << 2 | g6 >> 4), and an 8-bit result narrows to the
// nearest, as (c * 31 + 127) / 255 and (c * 63 + 127) / 255. Narrowing a widened value
// gives it back, so alpha 0 is lossless. A clear sets the X bit to the colour's top alpha
// bit, as it sets the X byte of X8R8G8B8 to the colour's alpha.
#include "Rasterizer.h"

#include "Pixels.h"
#include "SpanWriter.h"

#include <array>
#include <cstring>

namespace raster {
namespace {

// Every writer this build has that this processor runs, in the order of the list below.
struct WriterList
{
    std::array<const SpanWriter*, MaxWriters> Writers{};
    std::size_t Count = 0;

    WriterList()
    {
        for (const SpanWriter* Writer : {PortableWriter(), Sse2Writer(), Avx2GatherWriter(), Avx2Writer(),
                                         Avx512GatherWriter(), Avx512Writer(), WasmSimdWriter()})
            if (Writer != nullptr && Writer->Usable())
                Writers[Count++] = Writer;
    }
};

} // namespace

std::span<const SpanWriter* const> UsableWriters()
{
    // Asked of the processor once.
    static const WriterList List;
    return {List.Writers.data(), List.Count};
}

const char* NameOf(const SpanWriter& Writer)
{
    return Writer.Name;
}

const WriterChoice& DrawingWriter()
{
    static const WriterChoice Choice = ChooseWriter();
    return Choice;
}

void Clear(const Target& Dest, std::uint32_t Colour, const SpanWriter* Writer)
{
    if (Dest.Bits == nullptr || Dest.Width <= 0 || Dest.Height <= 0)
        return;
    // The first row is filled, the others copied from it: the C library's copy uses
    // the widest stores the processor has, which beats filling every row with the writer.
    std::int64_t RowBytes = Dest.Width;
    if (Dest.Format == PixelFormat::X8R8G8B8) {
        const SpanWriter& Fill = Writer != nullptr ? *Writer : *DrawingWriter().Chosen;
        Fill.Fill32(Dest.Bits, Dest.Width, Colour);
        RowBytes *= 4;
    } else {
        const std::uint16_t Packed = Dest.Format == PixelFormat::R5G6B5
                                         ? Narrow16<PixelFormat::R5G6B5>(Colour)
                                         : static_cast<std::uint16_t>(Narrow16<PixelFormat::X1R5G5B5>(Colour) |
                                                                      (Colour >> 31) << 15);
        for (std::int64_t I = 0; I < Dest.Width; ++I)
            Store16(Dest.Bits + I * 2, Packed);
        RowBytes *= 2;
    }
    for (std::int64_t J = 1; J < Dest.Height; ++J)
        std::memcpy(Dest.Bits + J * Dest.Pitch, Dest.Bits, static_cast<std::size_t>(RowBytes));
}

bool MeasureTexels(const Texture& Source, RowExtent* Rows)
{
    bool Binary = true;
    for (std::int32_t Y = 0; Y < Source.Height; ++Y) {
        const std::uint8_t* Row = Source.Bits + std::int64_t{Y} * Source.Pitch;
        const auto AlphaAt = [Row](std::int32_t X) { return Load32(Row + std::int64_t{X} * 4) >> 24; };
        std::int32_t First = 0;
        std::int32_t Last = -1;
        for (std::int32_t X = 0; X < Source.Width; ++X) {
            const std::uint32_t Alpha = AlphaAt(X);
            if (Alpha == 0)
                continue;
            Binary = Binary && Alpha == 255;
            if (Last < 0)
                First = X;
            Last = X;
        }
        Rows[Y] = Last >= 0 ? RowExtent{First, Last} : RowExtent{Source.Width, -1};
    }
    return Binary;
}

} // namespace raster
