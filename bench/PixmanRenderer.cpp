// The frame with pixman: a solid fill, then each fish as a nearest-scaled OVER
// composite of its texture into the pixels the quad covers. The textures are
// premultiplied (exact, since every alpha is 0 or 255) and stored upright, so that
// each composite is a plain positive scale, pixman's fast path.
#include "Renderers.h"

#include <pixman.h>

#include <vector>

namespace bench {
namespace {

struct ImageDeleter
{
    void operator()(pixman_image_t* Image) const { pixman_image_unref(Image); }
};
using Image = std::unique_ptr<pixman_image_t, ImageDeleter>;

constexpr std::uint32_t Cyan = 0xFF00FFFFu;

// One fish's composite, worked out once: the rectangle and the source transform.
struct Composite
{
    pixman_image_t* Source;
    pixman_transform_t Transform;
    PixelRect Rect;
};

class PixmanRenderer final : public Renderer
{
public:
    bool Open(int Width, int Height, const School& Fishes, const FishPictures& Pictures, std::string& Error)
    {
        FWidth = Width;
        FHeight = Height;
        FPixels.assign(static_cast<std::size_t>(Width) * Height, 0);
        FTarget.reset(pixman_image_create_bits(PIXMAN_x8r8g8b8, Width, Height, FPixels.data(), Width * 4));
        if (!FTarget) {
            Error = "pixman_image_create_bits failed for the target";
            return false;
        }
        for (int K = 0; K < TextureCount; ++K) {
            const FishTexels Texels = MakeTexels(Pictures, Fishes.Kind[K], Fishes.Mirrored[K]);
            std::vector<std::uint32_t>& Upright = FTexels[K];
            Upright.resize(SpriteSize * SpriteSize);
            for (int Row = 0; Row < SpriteSize; ++Row) {
                for (int Col = 0; Col < SpriteSize; ++Col) {
                    const std::uint32_t Texel = Texels.Texels[(SpriteSize - 1 - Row) * SpriteSize + Col];
                    Upright[Row * SpriteSize + Col] = (Texel >> 24) != 0 ? Texel : 0u;
                }
            }
            FTextures[K].reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, SpriteSize, SpriteSize, Upright.data(),
                                                        SpriteSize * 4));
            if (!FTextures[K] || !pixman_image_set_filter(FTextures[K].get(), PIXMAN_FILTER_NEAREST, nullptr, 0)) {
                Error = "pixman texture set-up failed";
                return false;
            }
        }
        for (const Fish& F : Fishes.Fishes) {
            const ClipQuad Q = QuadOf(F);
            const ScreenQuad S = ScreenOf(Q, Width, Height);
            Composite C{FTextures[F.Texture].get(), {}, CoveredRect(Q, Width, Height)};
            // Destination pixel centres (x + 1/2 in pixman's terms) to texel space, the
            // quad's corners landing on the texture's.
            const double ScaleX = SpriteSize / (S.Right - S.Left);
            const double ScaleY = SpriteSize / (S.Bottom - S.Top);
            pixman_transform_init_identity(&C.Transform);
            C.Transform.matrix[0][0] = pixman_double_to_fixed(ScaleX);
            C.Transform.matrix[0][2] = pixman_double_to_fixed(-(S.Left + 0.5) * ScaleX);
            C.Transform.matrix[1][1] = pixman_double_to_fixed(ScaleY);
            C.Transform.matrix[1][2] = pixman_double_to_fixed(-(S.Top + 0.5) * ScaleY);
            FComposites.push_back(C);
        }
        return true;
    }

    bool Frame() override
    {
        if (!pixman_fill(FPixels.data(), FWidth, 32, 0, 0, FWidth, FHeight, Cyan))
            return false;
        for (const Composite& C : FComposites) {
            if (C.Rect.Area() == 0)
                continue;
            if (!pixman_image_set_transform(C.Source, &C.Transform))
                return false;
            pixman_image_composite32(PIXMAN_OP_OVER, C.Source, nullptr, FTarget.get(), C.Rect.X0, C.Rect.Y0, 0, 0,
                                     C.Rect.X0, C.Rect.Y0, C.Rect.X1 - C.Rect.X0, C.Rect.Y1 - C.Rect.Y0);
        }
        return true;
    }

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint32_t> FPixels;
    Image FTarget;
    std::vector<std::uint32_t> FTexels[TextureCount];
    Image FTextures[TextureCount];
    std::vector<Composite> FComposites;
};

} // namespace

std::unique_ptr<Renderer> MakePixmanRenderer(int Width, int Height, const School& Fishes,
                                             const FishPictures& Pictures, std::string& Error)
{
    auto Made = std::make_unique<PixmanRenderer>();
    if (!Made->Open(Width, Height, Fishes, Pictures, Error))
        return nullptr;
    return Made;
}

} // namespace bench
