// The floors: only the memory traffic the frame cannot do without, with the widest
// vectors the processor has. Today's fills the target with the clear colour, then for
// every covered pixel of every fish reads the destination and a texel and writes the
// destination: the texel where its alpha's top bit is set, else the destination as it
// was. The other does the same row by row in a line that stays in the first-level
// cache, then copies the line to the target, so that each pixel of the target is written
// once. No scaling (a row's texels are read in order, wrapping every 128), no blending
// arithmetic, no set-up, no narrowing of rows to the texels that show. Same target,
// textures and covered rectangles as the other renderers.
#include "Renderers.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace bench {
namespace {

constexpr std::uint32_t Cyan = 0x0000FFFFu;

// One covered row of one fish: Count pixels from Out, and the texels it reads (a row of
// its texture, wrapping every 128 rows).
struct Row
{
    std::uint32_t* Out;
    const std::uint32_t* Texels;
    std::int64_t Count;
};

struct Frame
{
    std::uint32_t* Pixels;
    std::int64_t Count; // pixels in the target
    const std::vector<Row>* Rows;
};

// Per width: fill Count pixels with the clear colour, and put Count texels over the
// pixels at Out where their alpha's top bit is set.
[[gnu::target("avx512f")]] [[gnu::always_inline]] inline void Fill512(std::uint32_t* Pixels, std::int64_t Count)
{
    const __m512i Clear = _mm512_set1_epi32(static_cast<int>(Cyan));
    std::int64_t I = 0;
    for (; I + 16 <= Count; I += 16)
        _mm512_storeu_si512(Pixels + I, Clear);
    _mm512_mask_storeu_epi32(Pixels + I, static_cast<__mmask16>((1u << (Count - I)) - 1), Clear);
}

[[gnu::target("avx512f")]] [[gnu::always_inline]] inline void Over512(std::uint32_t* Out, const std::uint32_t* Texels,
                                                                     std::int64_t Count)
{
    const __m512i Zero = _mm512_setzero_si512();
    for (std::int64_t X = 0; X < Count; X += 16) {
        const __mmask16 Lanes = Count - X >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << (Count - X)) - 1);
        const __m512i Texel = _mm512_maskz_loadu_epi32(Lanes, Texels + (X & (SpriteSize - 1)));
        const __m512i Old = _mm512_maskz_loadu_epi32(Lanes, Out + X);
        const __m512i New = _mm512_mask_mov_epi32(Old, _mm512_cmplt_epi32_mask(Texel, Zero), Texel);
        _mm512_mask_storeu_epi32(Out + X, Lanes, New);
    }
}

[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256i FirstLanes256(std::int64_t Count)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(Count)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

[[gnu::target("avx2")]] [[gnu::always_inline]] inline void Fill256(std::uint32_t* Pixels, std::int64_t Count)
{
    const __m256i Clear = _mm256_set1_epi32(static_cast<int>(Cyan));
    std::int64_t I = 0;
    for (; I + 8 <= Count; I += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Pixels + I), Clear);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(Pixels + I), FirstLanes256(Count - I), Clear);
}

[[gnu::target("avx2")]] [[gnu::always_inline]] inline void Over256(std::uint32_t* Out, const std::uint32_t* Texels,
                                                                  std::int64_t Count)
{
    std::int64_t X = 0;
    for (; X + 8 <= Count; X += 8) {
        auto* Pixels = reinterpret_cast<__m256i*>(Out + X);
        const __m256 Texel = _mm256_loadu_ps(reinterpret_cast<const float*>(Texels + (X & (SpriteSize - 1))));
        const __m256 Old = _mm256_castsi256_ps(_mm256_loadu_si256(Pixels));
        _mm256_storeu_si256(Pixels, _mm256_castps_si256(_mm256_blendv_ps(Old, Texel, Texel)));
    }
    const __m256i Lanes = FirstLanes256(Count - X);
    auto* Pixels = reinterpret_cast<int*>(Out + X);
    const __m256 Texel = _mm256_castsi256_ps(
        _mm256_maskload_epi32(reinterpret_cast<const int*>(Texels + (X & (SpriteSize - 1))), Lanes));
    const __m256 Old = _mm256_castsi256_ps(_mm256_maskload_epi32(Pixels, Lanes));
    _mm256_maskstore_epi32(Pixels, Lanes, _mm256_castps_si256(_mm256_blendv_ps(Old, Texel, Texel)));
}

inline void Fill128(std::uint32_t* Pixels, std::int64_t Count)
{
    const __m128i Clear = _mm_set1_epi32(static_cast<int>(Cyan));
    std::int64_t I = 0;
    for (; I + 4 <= Count; I += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels + I), Clear);
    for (; I < Count; ++I)
        Pixels[I] = Cyan;
}

inline void Over128(std::uint32_t* Out, const std::uint32_t* Texels, std::int64_t Count)
{
    std::int64_t X = 0;
    for (; X + 4 <= Count; X += 4) {
        auto* Pixels = reinterpret_cast<__m128i*>(Out + X);
        const __m128i Texel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Texels + (X & (SpriteSize - 1))));
        const __m128i Take = _mm_srai_epi32(Texel, 31);
        const __m128i Old = _mm_loadu_si128(Pixels);
        _mm_storeu_si128(Pixels, _mm_or_si128(_mm_and_si128(Take, Texel), _mm_andnot_si128(Take, Old)));
    }
    for (; X < Count; ++X) {
        const std::uint32_t Texel = Texels[X & (SpriteSize - 1)];
        Out[X] = (Texel >> 31) != 0 ? Texel : Out[X];
    }
}

// Today's: the whole target cleared, then every fish's rows over it. The loops take the
// row's pointers and count as arguments: read from the row in the loop, they were read
// again after every store, which may for all the compiler knows have changed them.
[[gnu::target("avx512f")]] void Floor512(const Frame& F)
{
    Fill512(F.Pixels, F.Count);
    for (const auto& [Out, Texels, Count] : *F.Rows)
        Over512(Out, Texels, Count);
}

[[gnu::target("avx2")]] void Floor256(const Frame& F)
{
    Fill256(F.Pixels, F.Count);
    for (const auto& [Out, Texels, Count] : *F.Rows)
        Over256(Out, Texels, Count);
}

void Floor128(const Frame& F)
{
    Fill128(F.Pixels, F.Count);
    for (const auto& [Out, Texels, Count] : *F.Rows)
        Over128(Out, Texels, Count);
}

// Each pixel written once: row by row, a line in the first-level cache cleared, the
// fish's rows on that row put over it in the order they are drawn, and the line copied
// to the target with the C library's copy. Rows[Starts[Y]] to Rows[Starts[Y + 1] - 1]
// are row Y's, their Out in Line.
struct LineFrame
{
    std::uint32_t* Pixels;
    std::int64_t Width;
    std::int64_t Height;
    std::uint32_t* Line;
    const std::vector<Row>* Rows;
    const std::vector<std::size_t>* Starts;

    std::span<const Row> RowsOf(std::int64_t Y) const
    {
        const std::size_t First = (*Starts)[static_cast<std::size_t>(Y)];
        return {Rows->data() + First, (*Starts)[static_cast<std::size_t>(Y) + 1] - First};
    }

    void CopyLine(std::int64_t Y) const
    {
        std::memcpy(Pixels + Y * Width, Line, static_cast<std::size_t>(Width) * 4);
    }
};

[[gnu::target("avx512f")]] void Lines512(const LineFrame& F)
{
    for (std::int64_t Y = 0; Y < F.Height; ++Y) {
        Fill512(F.Line, F.Width);
        for (const auto& [Out, Texels, Count] : F.RowsOf(Y))
            Over512(Out, Texels, Count);
        F.CopyLine(Y);
    }
}

[[gnu::target("avx2")]] void Lines256(const LineFrame& F)
{
    for (std::int64_t Y = 0; Y < F.Height; ++Y) {
        Fill256(F.Line, F.Width);
        for (const auto& [Out, Texels, Count] : F.RowsOf(Y))
            Over256(Out, Texels, Count);
        F.CopyLine(Y);
    }
}

void Lines128(const LineFrame& F)
{
    for (std::int64_t Y = 0; Y < F.Height; ++Y) {
        Fill128(F.Line, F.Width);
        for (const auto& [Out, Texels, Count] : F.RowsOf(Y))
            Over128(Out, Texels, Count);
        F.CopyLine(Y);
    }
}

class FloorRenderer final : public Renderer
{
public:
    FloorRenderer(int Width, int Height, const School& Fishes, const FishPictures& Pictures, FloorWidth Vectors,
                  FloorKind Kind)
        : FPixels(static_cast<std::size_t>(Width) * Height), FLine(static_cast<std::size_t>(Width)),
          FStarts(static_cast<std::size_t>(Height) + 1), FWidth(Width), FHeight(Height)
    {
        for (int K = 0; K < TextureCount; ++K)
            FTexels[K] = MakeTexels(Pictures, Fishes.Kind[K], Fishes.Mirrored[K]).Texels;
        // Row by row, each row's in the order the fish are drawn.
        std::vector<std::pair<std::int64_t, Row>> ByRow;
        for (const Fish& F : Fishes.Fishes) {
            const PixelRect R = CoveredRect(QuadOf(F), Width, Height);
            for (std::int64_t Y = R.Y0; R.Area() > 0 && Y < R.Y1; ++Y) {
                const std::uint32_t* Texels =
                    FTexels[F.Texture].data() + ((Y - R.Y0) & (SpriteSize - 1)) * SpriteSize;
                FRows.push_back({FPixels.data() + Y * Width + R.X0, Texels, R.X1 - R.X0});
                ByRow.push_back({Y, {FLine.data() + R.X0, Texels, R.X1 - R.X0}});
            }
        }
        std::stable_sort(ByRow.begin(), ByRow.end(),
                         [](const auto& A, const auto& B) { return A.first < B.first; });
        for (const auto& [Y, Covered] : ByRow) {
            FLineRows.push_back(Covered);
            ++FStarts[static_cast<std::size_t>(Y) + 1];
        }
        for (std::size_t Y = 1; Y < FStarts.size(); ++Y)
            FStarts[Y] += FStarts[Y - 1];
        if (Kind == FloorKind::EachPixelOnce)
            FDrawLines = Vectors == FloorWidth::Bits512   ? Lines512
                         : Vectors == FloorWidth::Bits256 ? Lines256
                                                          : Lines128;
        else
            FDraw = Vectors == FloorWidth::Bits512 ? Floor512 : Vectors == FloorWidth::Bits256 ? Floor256 : Floor128;
    }

    bool Frame() override
    {
        if (FDrawLines != nullptr)
            FDrawLines({FPixels.data(), FWidth, FHeight, FLine.data(), &FLineRows, &FStarts});
        else
            FDraw({FPixels.data(), static_cast<std::int64_t>(FPixels.size()), &FRows});
        return true;
    }

private:
    std::vector<std::uint32_t> FPixels;
    std::vector<std::uint32_t> FLine;
    std::vector<std::uint32_t> FTexels[TextureCount];
    std::vector<Row> FRows;
    std::vector<Row> FLineRows;
    std::vector<std::size_t> FStarts;
    std::int64_t FWidth;
    std::int64_t FHeight;
    void (*FDraw)(const bench::Frame&) = nullptr;
    void (*FDrawLines)(const LineFrame&) = nullptr;
};

} // namespace

FloorWidth WidestFloor()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return FloorWidth::Bits512;
    if (__builtin_cpu_supports("avx2"))
        return FloorWidth::Bits256;
    return FloorWidth::Bits128;
}

std::unique_ptr<Renderer> MakeFloorRenderer(int Width, int Height, const School& Fishes, const FishPictures& Pictures,
                                            FloorWidth Vectors, FloorKind Kind)
{
    return std::make_unique<FloorRenderer>(Width, Height, Fishes, Pictures, Vectors, Kind);
}

} // namespace bench
