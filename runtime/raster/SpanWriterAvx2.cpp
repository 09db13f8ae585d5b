// The span writers with AVX2: eight X8R8G8B8 pixels at a time, by the SSE2 writer's
// method. Only the functions marked FISHTANK_AVX2 are compiled for AVX2, and they are
// reached only through the tables, which are handed out only where the processor has it;
// whatever this file takes from shared headers is compiled for the build's baseline, as
// everywhere else.
//
// Two writers differ only in how they fetch eight texels. One gathers them with one
// instruction. The other loads the block of sixteen texels the eight lie in and puts
// each in place with permutes, and gathers only where they lie further apart: a span
// that takes at most two texels a pixel, as the program's fish do, never does. A gather
// is fast on some processors and slow on others (on AMD's Zen it costs about as much as
// the rest of the group's work); which writer draws is decided by timing them.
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

enum class Fetch { Gather, Block };

// The span's block width, in texels.
constexpr std::int32_t BlockTexels = 16;

FISHTANK_AVX2 inline __m256i GatherEight(TexelRow Row, __m256i Index)
{
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(Row.Bits), Index, 4);
}

// Eight texels from the block of sixteen that starts at the group's first column, moved
// back where it would run past the row's end (the row has at least sixteen texels), or
// gathered where they do not all lie in it, as in a table that falls or jumps.
FISHTANK_AVX2 inline __m256i BlockEight(TexelRow Row, const std::int32_t* Columns, __m256i Index)
{
    const std::int64_t Base = Columns[0] < Row.Width - BlockTexels ? Columns[0] : Row.Width - BlockTexels;
    const __m256i Local = _mm256_sub_epi32(Index, _mm256_set1_epi32(static_cast<int>(Base)));
    if (!_mm256_testz_si256(Local, _mm256_set1_epi32(~(BlockTexels - 1))))
        return GatherEight(Row, Index);
    const std::uint8_t* Block = Row.Bits + Base * 4;
    const __m256i Low = _mm256_permutevar8x32_epi32(LoadEight(Block), Local);
    const __m256i High = _mm256_permutevar8x32_epi32(LoadEight(Block + 32), Local);
    // Bit 3 of each index, moved to the sign bit, says which half it is in.
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(Low), _mm256_castsi256_ps(High),
                                                _mm256_castsi256_ps(_mm256_slli_epi32(Local, 28))));
}

template <Fetch F> FISHTANK_AVX2 inline __m256i FetchEight(TexelRow Row, const std::int32_t* Columns)
{
    const __m256i Index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Columns));
    if constexpr (F == Fetch::Block)
        return BlockEight(Row, Columns, Index);
    else
        return GatherEight(Row, Index);
}

// Count at least 8. As in the SSE2 writer: the last eight first, from pixels nothing
// has written yet, stored last over whatever the final whole group wrote the same.
template <Mix M, Fetch F>
FISHTANK_AVX2 void WholeGroups(std::uint8_t* Out, const TexelRow& Row, const std::int32_t* Columns, std::int64_t Count)
{
    const std::int64_t Tail = (Count - 8) * 4;
    const __m256i Last = MixEightPixels<M>(LoadEight(Out + Tail), FetchEight<F>(Row, Columns + Count - 8));
    for (std::int64_t N = 0; N + 8 < Count; N += 8)
        StoreEight(Out + N * 4, MixEightPixels<M>(LoadEight(Out + N * 4), FetchEight<F>(Row, Columns + N)));
    StoreEight(Out + Tail, Last);
}

template <Mix M, Fetch F>
FISHTANK_AVX2 void FromColumns(std::uint8_t* Out, const TexelRow& Row, const std::int32_t* Columns, std::int64_t Count)
{
    if (Count < 8) {
        // Lanes past the span are neither read nor written.
        const __m256i Lanes = FirstLanes(Count);
        const __m256i Index = _mm256_maskload_epi32(Columns, Lanes);
        const __m256i Texels = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(),
                                                           reinterpret_cast<const int*>(Row.Bits), Index, Lanes, 4);
        int* Pixels = reinterpret_cast<int*>(Out);
        _mm256_maskstore_epi32(Pixels, Lanes, MixEightPixels<M>(_mm256_maskload_epi32(Pixels, Lanes), Texels));
    } else if (F == Fetch::Block && Row.Width >= BlockTexels) {
        WholeGroups<M, Fetch::Block>(Out, Row, Columns, Count);
    } else {
        WholeGroups<M, Fetch::Gather>(Out, Row, Columns, Count);
    }
}

template <Fetch F> struct Avx2
{
    static constexpr const char* Name = F == Fetch::Block ? "AVX2" : "AVX2 gather";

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

    template <Mix M> static constexpr ColumnsWriter Columns = FromColumns<M, F>;
};

constexpr SpanWriter BlockWriter = MakeSpanWriter<Avx2<Fetch::Block>>();
constexpr SpanWriter GatherWriter = MakeSpanWriter<Avx2<Fetch::Gather>>();

} // namespace

const SpanWriter* Avx2Writer()
{
    return &BlockWriter;
}

const SpanWriter* Avx2GatherWriter()
{
    return &GatherWriter;
}

} // namespace raster

#else

namespace raster {

const SpanWriter* Avx2Writer()
{
    return nullptr;
}

const SpanWriter* Avx2GatherWriter()
{
    return nullptr;
}

} // namespace raster

#endif
