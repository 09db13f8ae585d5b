// The span writer: the loops that touch pixels, one table of them per instruction set.
// Everything before them (set-up, clipping, which pixels a row covers and which texels
// they take) is worked out once in plain C++; a writer only moves texels into pixels by
// the rule of PutPixel (Pixels.h), and every writer gives the very same pixels.
//
// A writer has its own loops for X8R8G8B8 targets only; 16-bit targets take the portable
// loops below whichever writer draws. Each writer lives in a file of its own with only
// internal-linkage code behind its table, and MakeSpanWriter fills every table the same
// way from the loops a writer names. Files for wider instruction sets are compiled
// without extra instruction-set flags: their functions ask for the instructions through
// target attributes, so that nothing shared with other files (an inline function, a
// template) is ever built for a processor that might not run it. Which writer draws is
// decided once, at the first draw, by timing them (WriterChoice.cpp), never per pixel.
#pragma once

#include "FixedPoint.h"
#include "Pixels.h"
#include "Rasterizer.h"

#include <cstdint>
#include <utility>

namespace raster {

// One row of a texture as a writer reads it: Width texels from Bits. A writer reads no
// texel outside the row, even where it loads a block of them at once.
struct TexelRow
{
    const std::uint8_t* Bits;
    std::int32_t Width;
};

// The writers take the row by reference: WebAssembly passes a structure by value as a
// pointer to a copy, which the caller makes by loading back as one 8-byte word the two
// 4-byte fields it has just stored, a load that waits for both stores to reach the cache
// (once per row, a third of a rectangle's time outside its writer on the page).
// Count pixels from Out, pixel N taking the texel at Columns[N] of Row.
using ColumnsWriter = void (*)(std::uint8_t* Out, const TexelRow& Row, const std::int32_t* Columns, std::int64_t Count);
// Count pixels from Out taking texels of Row from column U on, stepping U by Step after
// each; Count is within the run over which the stepping is exact, and every column it
// reaches is inside the row.
using SteppedWriter = void (*)(std::uint8_t* Out, const TexelRow& Row, SpanTexel U, SpanStep Step, std::int64_t Count);

// How texels meet the pixels under them: copied; blended by their alpha; or blended
// where every alpha of the texture is 0 or 255, which chooses between texel and pixel
// and gives the pixels blending would, without looking for partial alpha.
enum class Mix : std::uint8_t {
    Copy,
    Blend,
    Select,
    Count
};
constexpr int MixCount = static_cast<int>(Mix::Count);

constexpr int MixIndex(Mix Mixing)
{
    return static_cast<int>(Mixing);
}

// Whether PutPixel blends for this mix.
constexpr bool Blends(Mix Mixing)
{
    return Mixing != Mix::Copy;
}

struct SpanWriter
{
    const char* Name;
    // Whether this processor can run the writer.
    bool (*Usable)();
    // Count 32-bit pixels from Out set to Colour.
    void (*Fill32)(std::uint8_t* Out, std::int64_t Count, std::uint32_t Colour);
    // Into X8R8G8B8 targets, by mix (MixIndex).
    ColumnsWriter Columns[MixCount];
    SteppedWriter Stepped[MixCount];
};

// The writers; null where this build has none for that instruction set. The AVX2 and
// AVX-512 ones each come in two, fetching texels by permutes of a block or by gathers
// (SpanWriterAvx2.cpp).
const SpanWriter* PortableWriter();
const SpanWriter* Sse2Writer();
const SpanWriter* Avx2GatherWriter();
const SpanWriter* Avx2Writer();
const SpanWriter* Avx512GatherWriter();
const SpanWriter* Avx512Writer();
const SpanWriter* WasmSimdWriter();

// One pixel at a time: the portable writer's loops, every writer's for 16-bit targets,
// and the vector writers' for spans shorter than their vectors.
inline void PortableFill32(std::uint8_t* Out, std::int64_t Count, std::uint32_t Colour)
{
    for (std::int64_t N = 0; N < Count; ++N)
        Store32(Out + N * 4, Colour);
}

template <PixelFormat Format, Mix M>
void PortableColumns(std::uint8_t* Out, const TexelRow& Row, const std::int32_t* Columns, std::int64_t Count)
{
    for (std::int64_t N = 0; N < Count; ++N, Out += BytesPerPixel<Format>)
        PutPixel<Format, Blends(M)>(Out, Load32(Row.Bits + std::int64_t{Columns[N]} * 4));
}

// A stepped span through a writer's table loop: the columns worked out a batch at a
// time, then written as a table's are.
template <ColumnsWriter Write>
void SteppedThroughColumns(std::uint8_t* Out, const TexelRow& Row, SpanTexel U, SpanStep Step, std::int64_t Count,
                           std::int64_t PixelBytes)
{
    constexpr std::int64_t Batch = 64;
    std::int32_t Columns[Batch];
    while (Count > 0) {
        const std::int64_t Now = Count < Batch ? Count : Batch;
        for (std::int64_t N = 0; N < Now; ++N) {
            Columns[N] = static_cast<std::int32_t>(U.Q);
            Advance(U, Step);
        }
        Write(Out, Row, Columns, Now);
        Out += Now * PixelBytes;
        Count -= Now;
    }
}

template <PixelFormat Format, ColumnsWriter Write>
void Stepped(std::uint8_t* Out, const TexelRow& Row, SpanTexel U, SpanStep Step, std::int64_t Count)
{
    SteppedThroughColumns<Write>(Out, Row, U, Step, Count, BytesPerPixel<Format>);
}

// A writer's table. Loops has Name, Usable, Fill32 and, for every mix, a ColumnsWriter
// Columns<Mix> for X8R8G8B8 targets; the stepped loops go through those.
template <class Loops, int... MixIndices>
constexpr SpanWriter MakeSpanWriter(std::integer_sequence<int, MixIndices...>)
{
    return {Loops::Name,
            Loops::Usable,
            Loops::Fill32,
            {Loops::template Columns<static_cast<Mix>(MixIndices)>...},
            {Stepped<PixelFormat::X8R8G8B8, Loops::template Columns<static_cast<Mix>(MixIndices)>>...}};
}

template <class Loops> constexpr SpanWriter MakeSpanWriter()
{
    return MakeSpanWriter<Loops>(std::make_integer_sequence<int, MixCount>{});
}

} // namespace raster
