// The span writer with WebAssembly's 128-bit vectors: four X8R8G8B8 pixels at a time,
// the SSE2 writer's method in WebAssembly's instructions.
#include "SpanWriter.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

namespace raster {
namespace {

// Four texels into four X8R8G8B8 pixels by the rule and the integer rounding of
// PutPixel: per channel t = s a + d (255 - a) + 128 in 16-bit lanes (at most 65153, no
// carry), then (t + (t >> 8)) >> 8. As in the SSE2 writer, groups without partial alpha
// are selected rather than computed, all-clear groups included, so that a sprite's
// outline costs no mispredicted branches.
v128_t MixChannels(v128_t S, v128_t D)
{
    const v128_t A = wasm_i16x8_shuffle(S, S, 3, 3, 3, 3, 7, 7, 7, 7);
    v128_t T = wasm_i16x8_add(wasm_i16x8_mul(S, A), wasm_i16x8_mul(D, wasm_i16x8_sub(wasm_i16x8_splat(255), A)));
    T = wasm_i16x8_add(T, wasm_i16x8_splat(128));
    return wasm_u16x8_shr(wasm_i16x8_add(T, wasm_u16x8_shr(T, 8)), 8);
}

template <Mix M> [[gnu::always_inline]] inline v128_t MixFourPixels(v128_t Old, v128_t Texels)
{
    // The result takes Rgb's bits where Take is set and keeps Old's elsewhere, always
    // including the top byte of each pixel.
    v128_t Take = wasm_i32x4_splat(0x00FFFFFF);
    v128_t Rgb = Texels;
    if constexpr (M == Mix::Select) {
        // Alpha 255 has its top bit set, alpha 0 clear.
        Take = wasm_v128_and(Take, wasm_i32x4_shr(Texels, 31));
    } else if constexpr (M == Mix::Blend) {
        const v128_t Alpha = wasm_u32x4_shr(Texels, 24);
        const v128_t Clear = wasm_i32x4_eq(Alpha, wasm_i32x4_splat(0));
        const v128_t Opaque = wasm_i32x4_eq(Alpha, wasm_i32x4_splat(255));
        if (wasm_i32x4_all_true(wasm_v128_or(Clear, Opaque))) {
            Take = wasm_v128_and(Take, Opaque);
        } else {
            const v128_t Low = MixChannels(wasm_u16x8_extend_low_u8x16(Texels), wasm_u16x8_extend_low_u8x16(Old));
            const v128_t High = MixChannels(wasm_u16x8_extend_high_u8x16(Texels), wasm_u16x8_extend_high_u8x16(Old));
            Rgb = wasm_u8x16_narrow_i16x8(Low, High);
        }
    }
    return wasm_v128_bitselect(Rgb, Old, Take);
}

v128_t LoadFour(const std::uint8_t* P)
{
    return wasm_v128_load(P);
}

void StoreFour(std::uint8_t* P, v128_t Pixels)
{
    wasm_v128_store(P, Pixels);
}

std::int32_t TexelAt(TexelRow Row, std::int64_t Column)
{
    return static_cast<std::int32_t>(Load32(Row.Bits + Column * 4));
}

v128_t FetchFour(TexelRow Row, const std::int32_t* C)
{
    return wasm_i32x4_make(TexelAt(Row, C[0]), TexelAt(Row, C[1]), TexelAt(Row, C[2]), TexelAt(Row, C[3]));
}

template <Mix M>
void FromColumns(std::uint8_t* Out, const TexelRow& Row, const std::int32_t* Columns, std::int64_t Count)
{
    if (Count < 4) {
        PortableColumns<PixelFormat::X8R8G8B8, M>(Out, Row, Columns, Count);
        return;
    }
    // As in the SSE2 writer: the last four first, from pixels nothing has written yet,
    // stored last over whatever the final whole group wrote the same.
    const std::int64_t Tail = (Count - 4) * 4;
    const v128_t Last = MixFourPixels<M>(LoadFour(Out + Tail), FetchFour(Row, Columns + Count - 4));
    for (std::int64_t N = 0; N + 4 < Count; N += 4)
        StoreFour(Out + N * 4, MixFourPixels<M>(LoadFour(Out + N * 4), FetchFour(Row, Columns + N)));
    StoreFour(Out + Tail, Last);
}

struct WasmSimd
{
    static constexpr const char* Name = "SIMD128";

    // A WebAssembly module compiled with these instructions does not load where they
    // are missing, so wherever this runs, they are there.
    static bool Usable() { return true; }

    static void Fill32(std::uint8_t* Out, std::int64_t Count, std::uint32_t Colour)
    {
        if (Count < 4) {
            PortableFill32(Out, Count, Colour);
            return;
        }
        const v128_t Four = wasm_i32x4_splat(static_cast<std::int32_t>(Colour));
        for (std::int64_t N = 0; N + 4 < Count; N += 4)
            StoreFour(Out + N * 4, Four);
        StoreFour(Out + (Count - 4) * 4, Four);
    }

    template <Mix M> static constexpr ColumnsWriter Columns = FromColumns<M>;
};

constexpr SpanWriter Writer = MakeSpanWriter<WasmSimd>();

} // namespace

const SpanWriter* WasmSimdWriter()
{
    return &Writer;
}

} // namespace raster

#else

namespace raster {

const SpanWriter* WasmSimdWriter()
{
    return nullptr;
}

} // namespace raster

#endif
