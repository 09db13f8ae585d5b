// The floor: only the memory traffic the frame cannot do without, with the widest
// vectors the processor has. The target is filled with the clear colour, then for every
// covered pixel of every fish the destination and a texel are read and the destination
// written: the texel where its alpha's top bit is set, else the destination as it was.
// No scaling (a row's texels are read in order, wrapping every 128), no blending
// arithmetic, no set-up, no narrowing of rows to the texels that show. Same target,
// textures and covered rectangles as the other renderers.
#include "Renderers.h"

#include <immintrin.h>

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

[[gnu::target("avx512f")]] void Floor512(const Frame& F)
{
    const __m512i Clear = _mm512_set1_epi32(static_cast<int>(Cyan));
    std::int64_t I = 0;
    for (; I + 16 <= F.Count; I += 16)
        _mm512_storeu_si512(F.Pixels + I, Clear);
    _mm512_mask_storeu_epi32(F.Pixels + I, static_cast<__mmask16>((1u << (F.Count - I)) - 1), Clear);
    const __m512i Zero = _mm512_setzero_si512();
    for (const auto& [Out, Texels, Count] : *F.Rows) {
        for (std::int64_t X = 0; X < Count; X += 16) {
            const __mmask16 Lanes =
                Count - X >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << (Count - X)) - 1);
            const __m512i Texel = _mm512_maskz_loadu_epi32(Lanes, Texels + (X & (SpriteSize - 1)));
            const __m512i Old = _mm512_maskz_loadu_epi32(Lanes, Out + X);
            const __m512i New = _mm512_mask_mov_epi32(Old, _mm512_cmplt_epi32_mask(Texel, Zero), Texel);
            _mm512_mask_storeu_epi32(Out + X, Lanes, New);
        }
    }
}

[[gnu::target("avx2")]] void Floor256(const Frame& F)
{
    const __m256i Clear = _mm256_set1_epi32(static_cast<int>(Cyan));
    const __m256i LaneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    std::int64_t I = 0;
    for (; I + 8 <= F.Count; I += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(F.Pixels + I), Clear);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(F.Pixels + I),
                           _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(F.Count - I)), LaneIndex), Clear);
    for (const auto& [Out, Texels, Count] : *F.Rows) {
        std::int64_t X = 0;
        for (; X + 8 <= Count; X += 8) {
            auto* Pixels = reinterpret_cast<__m256i*>(Out + X);
            const __m256 Texel = _mm256_loadu_ps(reinterpret_cast<const float*>(Texels + (X & (SpriteSize - 1))));
            const __m256 Old = _mm256_castsi256_ps(_mm256_loadu_si256(Pixels));
            _mm256_storeu_si256(Pixels, _mm256_castps_si256(_mm256_blendv_ps(Old, Texel, Texel)));
        }
        const __m256i Lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(Count - X)), LaneIndex);
        auto* Pixels = reinterpret_cast<int*>(Out + X);
        const __m256 Texel = _mm256_castsi256_ps(
            _mm256_maskload_epi32(reinterpret_cast<const int*>(Texels + (X & (SpriteSize - 1))), Lanes));
        const __m256 Old = _mm256_castsi256_ps(_mm256_maskload_epi32(Pixels, Lanes));
        _mm256_maskstore_epi32(Pixels, Lanes, _mm256_castps_si256(_mm256_blendv_ps(Old, Texel, Texel)));
    }
}

void Floor128(const Frame& F)
{
    const __m128i Clear = _mm_set1_epi32(static_cast<int>(Cyan));
    std::int64_t I = 0;
    for (; I + 4 <= F.Count; I += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(F.Pixels + I), Clear);
    for (; I < F.Count; ++I)
        F.Pixels[I] = Cyan;
    for (const auto& [Out, Texels, Count] : *F.Rows) {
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
}

class FloorRenderer final : public Renderer
{
public:
    FloorRenderer(int Width, int Height, const School& Fishes, const FishPictures& Pictures, FloorWidth Vectors)
        : FPixels(static_cast<std::size_t>(Width) * Height)
    {
        for (int K = 0; K < TextureCount; ++K)
            FTexels[K] = MakeTexels(Pictures, Fishes.Kind[K], Fishes.Mirrored[K]).Texels;
        for (const Fish& F : Fishes.Fishes) {
            const PixelRect R = CoveredRect(QuadOf(F), Width, Height);
            for (std::int64_t Y = R.Y0; R.Area() > 0 && Y < R.Y1; ++Y)
                FRows.push_back({FPixels.data() + Y * Width + R.X0,
                                 FTexels[F.Texture].data() + ((Y - R.Y0) & (SpriteSize - 1)) * SpriteSize,
                                 R.X1 - R.X0});
        }
        FDraw = Vectors == FloorWidth::Bits512 ? Floor512 : Vectors == FloorWidth::Bits256 ? Floor256 : Floor128;
    }

    bool Frame() override
    {
        FDraw({FPixels.data(), static_cast<std::int64_t>(FPixels.size()), &FRows});
        return true;
    }

private:
    std::vector<std::uint32_t> FPixels;
    std::vector<std::uint32_t> FTexels[TextureCount];
    std::vector<Row> FRows;
    void (*FDraw)(const bench::Frame&) = nullptr;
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
                                            FloorWidth Vectors)
{
    return std::make_unique<FloorRenderer>(Width, Height, Fishes, Pictures, Vectors);
}

} // namespace bench
