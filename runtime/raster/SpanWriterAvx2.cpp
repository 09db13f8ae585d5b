// The span writer with AVX2: eight X8R8G8B8 pixels at a time, texels fetched with one
// gather. Everything else is the SSE2 writer's. Only the functions marked FISHTANK_AVX2
// are compiled for AVX2, and they are reached only through the table, which is handed
// out only where the processor has it; whatever this file takes from shared headers is
// compiled for the build's baseline, as everywhere else.
#include "SpanWriter.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define FISHTANK_AVX2 __attribute__((target("avx2")))

namespace raster {
namespace {

// Eight texels into eight pixels: the SSE2 writer's MixFourPixels, twice as wide. The
// unpacks and the pack work within each 128-bit half, so the pixels come back in order.
FISHTANK_AVX2 inline __m256i MixChannels(__m256i S, __m256i D)
{
    __m256i A = _mm256_shufflelo_epi16(S, 0xFF);
    A = _mm256_shufflehi_epi16(A, 0xFF);
    __m256i T = _mm256_add_epi16(_mm256_mullo_epi16(S, A),
                                 _mm256_mullo_epi16(D, _mm256_sub_epi16(_mm256_set1_epi16(255), A)));
    T = _mm256_add_epi16(T, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(T, _mm256_srli_epi16(T, 8)), 8);
}

template <Mix M> FISHTANK_AVX2 inline __m256i MixEightPixels(__m256i Old, __m256i Texels)
{
    __m256i Take = _mm256_set1_epi32(0x00FFFFFF);
    __m256i Rgb = Texels;
    if constexpr (M == Mix::Select) {
        // Alpha 255 has its top bit set, alpha 0 clear.
        Take = _mm256_and_si256(Take, _mm256_srai_epi32(Texels, 31));
    } else if constexpr (M == Mix::Blend) {
        const __m256i Alpha = _mm256_srli_epi32(Texels, 24);
        const __m256i Clear = _mm256_cmpeq_epi32(Alpha, _mm256_setzero_si256());
        const __m256i Opaque = _mm256_cmpeq_epi32(Alpha, _mm256_set1_epi32(255));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(Clear, Opaque))) == 0xFF) {
            Take = _mm256_and_si256(Take, Opaque);
        } else {
            const __m256i Zero = _mm256_setzero_si256();
            const __m256i Low = MixChannels(_mm256_unpacklo_epi8(Texels, Zero), _mm256_unpacklo_epi8(Old, Zero));
            const __m256i High = MixChannels(_mm256_unpackhi_epi8(Texels, Zero), _mm256_unpackhi_epi8(Old, Zero));
            Rgb = _mm256_packus_epi16(Low, High);
        }
    }
    return _mm256_blendv_epi8(Old, Rgb, Take);
}

FISHTANK_AVX2 inline __m256i LoadEight(const std::uint8_t* P)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
}

FISHTANK_AVX2 inline void StoreEight(std::uint8_t* P, __m256i Pixels)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), Pixels);
}

// Lanes 0 to Count - 1 of eight, Count below 8.
FISHTANK_AVX2 inline __m256i FirstLanes(std::int64_t Count)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(Count)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

FISHTANK_AVX2 inline __m256i FetchEight(TexelRow Row, const std::int32_t* Columns)
{
    const __m256i Index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Columns));
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(Row.Bits), Index, 4);
}

template <Mix M>
FISHTANK_AVX2 void FromColumns(std::uint8_t* Out, TexelRow Row, const std::int32_t* Columns, std::int64_t Count)
{
    if (Count < 8) {
        // Lanes past the span are neither read nor written.
        const __m256i Lanes = FirstLanes(Count);
        const __m256i Index = _mm256_maskload_epi32(Columns, Lanes);
        const __m256i Texels = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(),
                                                           reinterpret_cast<const int*>(Row.Bits), Index, Lanes, 4);
        int* Pixels = reinterpret_cast<int*>(Out);
        _mm256_maskstore_epi32(Pixels, Lanes, MixEightPixels<M>(_mm256_maskload_epi32(Pixels, Lanes), Texels));
        return;
    }
    // As in the SSE2 writer: the last eight first, from pixels nothing has written yet,
    // stored last over whatever the final whole group wrote the same.
    const std::int64_t Tail = (Count - 8) * 4;
    const __m256i Last = MixEightPixels<M>(LoadEight(Out + Tail), FetchEight(Row, Columns + Count - 8));
    for (std::int64_t N = 0; N + 8 < Count; N += 8)
        StoreEight(Out + N * 4, MixEightPixels<M>(LoadEight(Out + N * 4), FetchEight(Row, Columns + N)));
    StoreEight(Out + Tail, Last);
}

struct Avx2
{
    static constexpr const char* Name = "AVX2";

    static bool Usable()
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }

    FISHTANK_AVX2 static void Fill32(std::uint8_t* Out, std::int64_t Count, std::uint32_t Colour)
    {
        const __m256i Eight = _mm256_set1_epi32(static_cast<int>(Colour));
        if (Count < 8) {
            _mm256_maskstore_epi32(reinterpret_cast<int*>(Out), FirstLanes(Count), Eight);
            return;
        }
        for (std::int64_t N = 0; N + 8 < Count; N += 8)
            StoreEight(Out + N * 4, Eight);
        StoreEight(Out + (Count - 8) * 4, Eight);
    }

    template <Mix M> static constexpr ColumnsWriter Columns = FromColumns<M>;
};

constexpr SpanWriter Writer = MakeSpanWriter<Avx2>();

} // namespace

const SpanWriter* Avx2Writer()
{
    return &Writer;
}

} // namespace raster

#else

namespace raster {

const SpanWriter* Avx2Writer()
{
    return nullptr;
}

} // namespace raster

#endif
