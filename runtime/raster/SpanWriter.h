// The span writer: the loops that touch pixels, one table of them per instruction set.
// Everything before them (set-up, clipping, which pixels a row covers and which texels
// they take) is worked out once in plain C++; a writer only moves texels into pixels by
// the rule of PutPixel (Pixels.h), and every writer gives the very same pixels.
//
// Each writer lives in a file of its own with only internal-linkage code behind its
// table. Files for wider instruction sets are compiled without extra instruction-set
// flags: their functions ask for the instructions through target attributes, so that
// nothing shared with other files (an inline function, a template) is ever built for a
// processor that might not run it. The table is chosen once, from what the processor
// says it can do (SpanWriters.cpp), never per pixel.
#pragma once

#include "FixedPoint.h"
#include "Rasterizer.h"

#include <cstdint>

namespace raster {

// Count pixels from Out, pixel N taking the texel at Columns[N] of the texel row Row.
using ColumnsWriter = void (*)(std::uint8_t* Out, const std::uint8_t* Row, const std::int32_t* Columns,
                               std::int64_t Count);
// Count pixels from Out taking texels of Row from column U on, stepping U by Step after
// each; Count is within the run over which the stepping is exact.
using SteppedWriter = void (*)(std::uint8_t* Out, const std::uint8_t* Row, SpanTexel U, SpanStep Step,
                               std::int64_t Count);

constexpr int FormatCount = 3;

// How texels meet the pixels under them: copied; blended by their alpha; or blended
// where every alpha of the texture is 0 or 255, which chooses between texel and pixel
// and gives the pixels blending would, without looking for partial alpha.
enum class Mix
{
    Copy,
    Blend,
    Select,
};
constexpr int MixCount = 3;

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
    // Count 32-bit pixels from Out set to Colour.
    void (*Fill32)(std::uint8_t* Out, std::int64_t Count, std::uint32_t Colour);
    // By target format (PixelFormat's value) and mix (MixIndex).
    ColumnsWriter Columns[FormatCount][MixCount];
    SteppedWriter Stepped[FormatCount][MixCount];
    // Whether this processor can run the writer.
    bool (*Usable)();
};

constexpr int FormatIndex(PixelFormat Format)
{
    return static_cast<int>(Format);
}

// The writers; null where this build has none for that instruction set.
const SpanWriter* PortableWriter();
const SpanWriter* Sse2Writer();
const SpanWriter* Avx2Writer();
const SpanWriter* WasmSimdWriter();

} // namespace raster
