// The span writer with SSE2: four X8R8G8B8 pixels at a time, each texel loaded on its own.
#include "SpanWriter.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace raster {
namespace {

// Four texels into four X8R8G8B8 pixels at once, by the same rule and the same integer
// rounding as PutPixel: per channel t = s a + d (255 - a) + 128 in 16-bit lanes (at most
// 65153, no carry), then (t + (t >> 8)) >> 8. Groups without partial alpha are selected,
// not computed, and that includes groups all of alpha 0: they store the pixels back
// unchanged rather than branch away, because a sprite cut out by a key colour switches
// between clear and opaque groups all along its outline, and a branch on that mispredicts
// at every switch, while the one on partial alpha stays predictable.
__m128i MixChannels(__m128i S, __m128i D)
{
    __m128i A = _mm_shufflelo_epi16(S, 0xFF);
    A = _mm_shufflehi_epi16(A, 0xFF);
    __m128i T = _mm_add_epi16(_mm_mullo_epi16(S, A), _mm_mullo_epi16(D, _mm_sub_epi16(_mm_set1_epi16(255), A)));
    T = _mm_add_epi16(T, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(T, _mm_srli_epi16(T, 8)), 8);
}

template <Mix M> [[gnu::always_inline]] inline __m128i MixFourPixels(__m128i Old, __m128i Texels)
{
    // The result takes Rgb's bits where Take is set and keeps Old's elsewhere, always
    // including the top byte of each pixel.
    __m128i Take = _mm_set1_epi32(0x00FFFFFF);
    __m128i Rgb = Texels;
    if constexpr (M == Mix::Select) {
        // Alpha 255 has its top bit set, alpha 0 clear.
        Take = _mm_and_si128(Take, _mm_srai_epi32(Texels, 31));
    } else if constexpr (M == Mix::Blend) {
        const __m128i Alpha = _mm_srli_epi32(Texels, 24);
        const __m128i Clear = _mm_cmpeq_epi32(Alpha, _mm_setzero_si128());
        const __m128i Opaque = _mm_cmpeq_epi32(Alpha, _mm_set1_epi32(255));
        if (_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(Clear, Opaque))) == 0xF) {
            Take = _mm_and_si128(Take, Opaque);
        } else {
            const __m128i Zero = _mm_setzero_si128();
            const __m128i Low = MixChannels(_mm_unpacklo_epi8(Texels, Zero), _mm_unpacklo_epi8(Old, Zero));
            const __m128i High = MixChannels(_mm_unpackhi_epi8(Texels, Zero), _mm_unpackhi_epi8(Old, Zero));
            Rgb = _mm_packus_epi16(Low, High);
        }
    }
    return _mm_or_si128(_mm_and_si128(Rgb, Take), _mm_andnot_si128(Take, Old));
}

__m128i LoadFour(const std::uint8_t* P)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
}

void StoreFour(std::uint8_t* P, __m128i Pixels)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(P), Pixels);
}

__m128i TexelAt(TexelRow Row, std::int64_t Column)
{
    return _mm_cvtsi32_si128(static_cast<int>(Load32(Row.Bits + Column * 4)));
}

__m128i FetchFour(TexelRow Row, const std::int32_t* C)
{
    const __m128i T01 = _mm_unpacklo_epi32(TexelAt(Row, C[0]), TexelAt(Row, C[1]));
    const __m128i T23 = _mm_unpacklo_epi32(TexelAt(Row, C[2]), TexelAt(Row, C[3]));
    return _mm_unpacklo_epi64(T01, T23);
}

template <Mix M>
void FromColumns(std::uint8_t* Out, const TexelRow& Row, const std::int32_t* Columns, std::int64_t Count)
{
    if (Count < 4) {
        PortableColumns<PixelFormat::X8R8G8B8, M>(Out, Row, Columns, Count);
        return;
    }
    // The last four pixels are worked out first, from pixels nothing has written yet,
    // and stored last. Where they overlap the final whole group, both hold the same
    // values, so no pixel is blended twice and no single-pixel tail (with its
    // unpredictable branches) is left.
    const std::int64_t Tail = (Count - 4) * 4;
    const __m128i Last = MixFourPixels<M>(LoadFour(Out + Tail), FetchFour(Row, Columns + Count - 4));
    for (std::int64_t N = 0; N + 4 < Count; N += 4)
        StoreFour(Out + N * 4, MixFourPixels<M>(LoadFour(Out + N * 4), FetchFour(Row, Columns + N)));
    StoreFour(Out + Tail, Last);
}

struct Sse2
{
    static constexpr const char* Name = "SSE2";

    // Every x86-64 processor has it, and the build's baseline includes it.
    static bool Usable() { return true; }

    static void Fill32(std::uint8_t* Out, std::int64_t Count, std::uint32_t Colour)
    {
        if (Count < 4) {
            PortableFill32(Out, Count, Colour);
            return;
        }
        // The last four stored over whatever the final whole group stored the same.
        const __m128i Four = _mm_set1_epi32(static_cast<int>(Colour));
        for (std::int64_t N = 0; N + 4 < Count; N += 4)
            StoreFour(Out + N * 4, Four);
        StoreFour(Out + (Count - 4) * 4, Four);
    }

    template <Mix M> static constexpr ColumnsWriter Columns = FromColumns<M>;
};

constexpr SpanWriter Writer = MakeSpanWriter<Sse2>();

} // namespace

const SpanWriter* Sse2Writer()
{
    return &Writer;
}

} // namespace raster

#else

namespace raster {

const SpanWriter* Sse2Writer()
{
    return nullptr;
}

} // namespace raster

#endif
