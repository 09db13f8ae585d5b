// The span writer with SSE2: four X8R8G8B8 pixels at a time. 16-bit targets take the
// portable writer's loops.
#include "Pixels.h"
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

__m128i TexelAt(const std::uint8_t* Row, std::int64_t Column)
{
    return _mm_cvtsi32_si128(static_cast<int>(Load32(Row + Column * 4)));
}

__m128i Gather(__m128i T0, __m128i T1, __m128i T2, __m128i T3)
{
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(T0, T1), _mm_unpacklo_epi32(T2, T3));
}

void Fill32(std::uint8_t* Out, std::int64_t Count, std::uint32_t Colour)
{
    const __m128i Four = _mm_set1_epi32(static_cast<int>(Colour));
    std::int64_t N = 0;
    for (; N + 4 <= Count; N += 4)
        StoreFour(Out + N * 4, Four);
    for (; N < Count; ++N)
        Store32(Out + N * 4, Colour);
}

template <Mix M>
void FromColumns(std::uint8_t* Out, const std::uint8_t* Row, const std::int32_t* Columns, std::int64_t Count)
{
    const auto FetchFour = [Row](const std::int32_t* C) {
        return Gather(TexelAt(Row, C[0]), TexelAt(Row, C[1]), TexelAt(Row, C[2]), TexelAt(Row, C[3]));
    };
    if (Count < 4) {
        for (std::int64_t N = 0; N < Count; ++N)
            PutPixel<PixelFormat::X8R8G8B8, Blends(M)>(Out + N * 4, Load32(Row + std::int64_t{Columns[N]} * 4));
        return;
    }
    // The last four pixels are worked out first, from pixels nothing has written yet,
    // and stored last. Where they overlap the final whole group, both hold the same
    // values, so no pixel is blended twice and no single-pixel tail (with its
    // unpredictable branches) is left.
    const std::int64_t Tail = (Count - 4) * 4;
    const __m128i Last = MixFourPixels<M>(LoadFour(Out + Tail), FetchFour(Columns + Count - 4));
    for (std::int64_t N = 0; N + 4 < Count; N += 4)
        StoreFour(Out + N * 4, MixFourPixels<M>(LoadFour(Out + N * 4), FetchFour(Columns + N)));
    StoreFour(Out + Tail, Last);
}

template <Mix M>
void Stepped(std::uint8_t* Out, const std::uint8_t* Row, SpanTexel U, SpanStep Step, std::int64_t Count)
{
    const auto Next = [Row, &U, &Step] {
        const __m128i Texel = TexelAt(Row, U.Q);
        Advance(U, Step);
        return Texel;
    };
    std::int64_t N = 0;
    for (; N + 4 <= Count; N += 4, Out += 16) {
        const __m128i T0 = Next();
        const __m128i T1 = Next();
        const __m128i T2 = Next();
        const __m128i T3 = Next();
        StoreFour(Out, MixFourPixels<M>(LoadFour(Out), Gather(T0, T1, T2, T3)));
    }
    for (; N < Count; ++N, Out += 4) {
        PutPixel<PixelFormat::X8R8G8B8, Blends(M)>(Out, Load32(Row + U.Q * 4));
        Advance(U, Step);
    }
}

bool Always()
{
    return true;
}

SpanWriter Make()
{
    SpanWriter Made = *PortableWriter();
    const int X8R8G8B8 = FormatIndex(PixelFormat::X8R8G8B8);
    Made.Name = "SSE2";
    Made.Fill32 = Fill32;
    Made.Columns[X8R8G8B8][MixIndex(Mix::Copy)] = FromColumns<Mix::Copy>;
    Made.Columns[X8R8G8B8][MixIndex(Mix::Blend)] = FromColumns<Mix::Blend>;
    Made.Columns[X8R8G8B8][MixIndex(Mix::Select)] = FromColumns<Mix::Select>;
    Made.Stepped[X8R8G8B8][MixIndex(Mix::Copy)] = Stepped<Mix::Copy>;
    Made.Stepped[X8R8G8B8][MixIndex(Mix::Blend)] = Stepped<Mix::Blend>;
    Made.Stepped[X8R8G8B8][MixIndex(Mix::Select)] = Stepped<Mix::Select>;
    Made.Usable = Always;
    return Made;
}

} // namespace

const SpanWriter* Sse2Writer()
{
    static const SpanWriter Writer = Make();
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
