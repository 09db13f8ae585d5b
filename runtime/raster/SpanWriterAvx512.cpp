// The span writers with AVX-512: sixteen X8R8G8B8 pixels at a time, the ends of a span
// through lane masks, so that no group is left over. As the AVX2 writers, two differ
// only in how they fetch texels: one gathers them; the other loads the block of
// thirty-two texels the sixteen lie in and picks each with one two-register permute,
// gathering only where they lie further apart. Only the functions marked FISHTANK_AVX512
// are compiled for AVX-512 (its foundation and byte-and-word instructions), reached only
// through the tables, which are handed out only where the processor has both.
#include "SpanWriter.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define FISHTANK_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace raster {
namespace {

// The SSE2 writer's rounding, sixteen pixels wide; the unpacks and the pack work within
// each 128-bit quarter, so the pixels come back in order.
FISHTANK_AVX512 inline __m512i MixChannels(__m512i S, __m512i D)
{
    __m512i A = _mm512_shufflelo_epi16(S, 0xFF);
    A = _mm512_shufflehi_epi16(A, 0xFF);
    __m512i T = _mm512_add_epi16(_mm512_mullo_epi16(S, A),
                                 _mm512_mullo_epi16(D, _mm512_sub_epi16(_mm512_set1_epi16(255), A)));
    T = _mm512_add_epi16(T, _mm512_set1_epi16(128));
    return _mm512_srli_epi16(_mm512_add_epi16(T, _mm512_srli_epi16(T, 8)), 8);
}

// Bits of B where C is set, of A elsewhere, in the lanes of Lanes; A in the others.
constexpr int SelectBits = 0xD8;

template <Mix M> FISHTANK_AVX512 inline __m512i MixSixteenPixels(__m512i Old, __m512i Texels)
{
    const __m512i Colour = _mm512_set1_epi32(0x00FFFFFF);
    if constexpr (M == Mix::Select) {
        // Alpha 255 has its top bit set, alpha 0 clear.
        const __mmask16 Opaque = _mm512_cmplt_epi32_mask(Texels, _mm512_setzero_si512());
        return _mm512_mask_ternarylogic_epi32(Old, Opaque, Texels, Colour, SelectBits);
    } else if constexpr (M == Mix::Blend) {
        // Alpha 255 and 0, from the texels' order as unsigned numbers.
        const __mmask16 Opaque = _mm512_cmpge_epu32_mask(Texels, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
        const __mmask16 Clear = _mm512_cmplt_epu32_mask(Texels, _mm512_set1_epi32(0x01000000));
        if ((Opaque | Clear) == 0xFFFF)
            return _mm512_mask_ternarylogic_epi32(Old, Opaque, Texels, Colour, SelectBits);
        const __m512i Zero = _mm512_setzero_si512();
        const __m512i Low = MixChannels(_mm512_unpacklo_epi8(Texels, Zero), _mm512_unpacklo_epi8(Old, Zero));
        const __m512i High = MixChannels(_mm512_unpackhi_epi8(Texels, Zero), _mm512_unpackhi_epi8(Old, Zero));
        return _mm512_ternarylogic_epi32(Old, _mm512_packus_epi16(Low, High), Colour, SelectBits);
    } else {
        return _mm512_ternarylogic_epi32(Old, Texels, Colour, SelectBits);
    }
}

// The first Count lanes of sixteen, Count below 16.
FISHTANK_AVX512 inline __mmask16 FirstLanes(std::int64_t Count)
{
    return static_cast<__mmask16>((1u << Count) - 1);
}

enum class Fetch { Gather, Block };

constexpr std::int32_t BlockTexels = 32;

FISHTANK_AVX512 inline __m512i GatherSixteen(TexelRow Row, __m512i Index, __mmask16 Lanes)
{
    return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), Lanes, Index, Row.Bits, 4);
}

// The texels of Lanes from the block of thirty-two that starts at the group's first
// column, moved back where it would run past the row's end (the row has at least
// thirty-two texels), or gathered where they do not all lie in it, as in a table that
// falls or jumps. Lanes past the span read nothing.
FISHTANK_AVX512 inline __m512i BlockSixteen(TexelRow Row, const std::int32_t* Columns, __m512i Index,
                                            __mmask16 Lanes)
{
    const std::int64_t Base = Columns[0] < Row.Width - BlockTexels ? Columns[0] : Row.Width - BlockTexels;
    const __m512i Local = _mm512_sub_epi32(Index, _mm512_set1_epi32(static_cast<int>(Base)));
    if (_mm512_mask_cmpge_epu32_mask(Lanes, Local, _mm512_set1_epi32(BlockTexels)) != 0)
        return GatherSixteen(Row, Index, Lanes);
    const std::uint8_t* Block = Row.Bits + Base * 4;
    return _mm512_permutex2var_epi32(_mm512_loadu_si512(Block), Local, _mm512_loadu_si512(Block + 64));
}

template <Mix M, Fetch F>
FISHTANK_AVX512 inline void Group(std::uint8_t* Out, TexelRow Row, const std::int32_t* Columns, __mmask16 Lanes)
{
    const __m512i Index = _mm512_maskz_loadu_epi32(Lanes, Columns);
    __m512i Texels;
    if constexpr (F == Fetch::Block)
        Texels = BlockSixteen(Row, Columns, Index, Lanes);
    else
        Texels = GatherSixteen(Row, Index, Lanes);
    _mm512_mask_storeu_epi32(Out, Lanes, MixSixteenPixels<M>(_mm512_maskz_loadu_epi32(Lanes, Out), Texels));
}

template <Mix M, Fetch F>
FISHTANK_AVX512 void Groups(std::uint8_t* Out, const TexelRow& Row, const std::int32_t* Columns, std::int64_t Count)
{
    std::int64_t N = 0;
    for (; N + 16 <= Count; N += 16)
        Group<M, F>(Out + N * 4, Row, Columns + N, 0xFFFF);
    if (N < Count)
        Group<M, F>(Out + N * 4, Row, Columns + N, FirstLanes(Count - N));
}

template <Mix M, Fetch F>
FISHTANK_AVX512 void FromColumns(std::uint8_t* Out, const TexelRow& Row, const std::int32_t* Columns,
                                 std::int64_t Count)
{
    if (F == Fetch::Block && Row.Width >= BlockTexels)
        Groups<M, Fetch::Block>(Out, Row, Columns, Count);
    else
        Groups<M, Fetch::Gather>(Out, Row, Columns, Count);
}

template <Fetch F> struct Avx512
{
    static constexpr const char* Name = F == Fetch::Block ? "AVX-512" : "AVX-512 gather";

    static bool Usable()
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    }

    FISHTANK_AVX512 static void Fill32(std::uint8_t* Out, std::int64_t Count, std::uint32_t Colour)
    {
        const __m512i Sixteen = _mm512_set1_epi32(static_cast<int>(Colour));
        std::int64_t N = 0;
        for (; N + 16 <= Count; N += 16)
            _mm512_storeu_si512(Out + N * 4, Sixteen);
        if (N < Count)
            _mm512_mask_storeu_epi32(Out + N * 4, FirstLanes(Count - N), Sixteen);
    }

    template <Mix M> static constexpr ColumnsWriter Columns = FromColumns<M, F>;
};

constexpr SpanWriter BlockWriter = MakeSpanWriter<Avx512<Fetch::Block>>();
constexpr SpanWriter GatherWriter = MakeSpanWriter<Avx512<Fetch::Gather>>();

} // namespace

const SpanWriter* Avx512Writer()
{
    return &BlockWriter;
}

const SpanWriter* Avx512GatherWriter()
{
    return &GatherWriter;
}

} // namespace raster

#else

namespace raster {

const SpanWriter* Avx512Writer()
{
    return nullptr;
}

const SpanWriter* Avx512GatherWriter()
{
    return nullptr;
}

} // namespace raster

#endif
