// The frame with SDL2's software renderer drawing into a surface: a clear, then each
// fish as two textured triangles through SDL_RenderGeometry with alpha blending.
#include "Renderers.h"

#include <SDL.h>

#include <vector>

namespace bench {
namespace {

struct SurfaceDeleter
{
    void operator()(SDL_Surface* Surface) const { SDL_FreeSurface(Surface); }
};
struct RendererDeleter
{
    void operator()(SDL_Renderer* Renderer) const { SDL_DestroyRenderer(Renderer); }
};
struct TextureDeleter
{
    void operator()(SDL_Texture* Texture) const { SDL_DestroyTexture(Texture); }
};

// One fish ready to draw, with corners already in target pixels. Texture is borrowed from the
// renderer's FTextures, so an entry must not be used after those are released.
struct FishGeometry
{
    SDL_Texture* Texture;
    SDL_Vertex Corners[4];
};

// The strip's two triangles, in the program's vertex order.
constexpr int QuadIndices[6] = {0, 1, 2, 1, 3, 2};

class SdlRenderer final : public Renderer
{
public:
    ~SdlRenderer() override
    {
        // Textures go before the renderer that made them, the renderer before its surface.
        for (auto& Texture : FTextures)
            Texture.reset();
        // The surface is left to its own member destructor, which runs after this body, when no
        // renderer draws into it any more.
        FRenderer.reset();
    }

    // Meant to be called once on a new object, since the quads are appended to FGeometry without
    // clearing it. On failure it stops at once with Error set, and whatever was already made is
    // released by the destructor.
    bool Open(int Width, int Height, const School& Fishes, const FishPictures& Pictures, std::string& Error)
    {
        FSurface.reset(SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888));
        if (!FSurface) {
            Error = std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError();
            return false;
        }
        // The renderer draws into the surface's pixels without owning them, so FSurface has to
        // outlive it.
        FRenderer.reset(SDL_CreateSoftwareRenderer(FSurface.get()));
        if (!FRenderer) {
            Error = std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError();
            return false;
        }
        for (int K = 0; K < TextureCount; ++K) {
            const FishTexels Texels = MakeTexels(Pictures, Fishes.Kind[K], Fishes.Mirrored[K]);
            FTextures[K].reset(SDL_CreateTexture(FRenderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                 SpriteSize, SpriteSize));
            // The null test comes first so that the later calls get a real texture. The pitch is
            // in bytes, four for each texel.
            if (!FTextures[K] ||
                SDL_UpdateTexture(FTextures[K].get(), nullptr, Texels.Texels.data(), SpriteSize * 4) != 0 ||
                SDL_SetTextureBlendMode(FTextures[K].get(), SDL_BLENDMODE_BLEND) != 0) {
                Error = std::string("SDL texture set-up: ") + SDL_GetError();
                return false;
            }
        }
        // SDL puts pixel centres at half-integers, the rasterizer at integers.
        const SDL_Color White{255, 255, 255, 255};
        for (const Fish& F : Fishes.Fishes) {
            const ScreenQuad S = ScreenOf(QuadOf(F), Width, Height);
            // Half a pixel is added to every edge, so an edge at 10.0 for the rasterizer becomes
            // 10.5 here and covers the same pixels.
            const float L = static_cast<float>(S.Left + 0.5);
            const float R = static_cast<float>(S.Right + 0.5);
            const float T = static_cast<float>(S.Top + 0.5);
            const float B = static_cast<float>(S.Bottom + 0.5);
            // The corners run left-bottom, left-top, right-bottom, right-top, so QuadIndices
            // splits the quad along the edge from 1 to 2. V is 0 at the bottom edge, which puts
            // the texture's first row there. White leaves the texels' colours unchanged.
            FGeometry.push_back({FTextures[F.Texture].get(),
                                 {{{L, B}, White, {0.0f, 0.0f}},
                                  {{L, T}, White, {0.0f, 1.0f}},
                                  {{R, B}, White, {1.0f, 0.0f}},
                                  {{R, T}, White, {1.0f, 1.0f}}}});
        }
        return true;
    }

    bool Frame() override
    {
        SDL_Renderer* Target = FRenderer.get();
        if (SDL_SetRenderDrawColor(Target, 0, 255, 255, 255) != 0 || SDL_RenderClear(Target) != 0)
            return false;
        // Fish are drawn in the school's order, so later ones blend over earlier ones.
        for (const FishGeometry& G : FGeometry)
            if (SDL_RenderGeometry(Target, G.Texture, G.Corners, 4, QuadIndices, 6) != 0)
                return false;
        // SDL may queue the calls above; the flush makes the drawing happen inside this frame,
        // where it is timed.
        return SDL_RenderFlush(Target) == 0;
    }

private:
    std::unique_ptr<SDL_Surface, SurfaceDeleter> FSurface;
    std::unique_ptr<SDL_Renderer, RendererDeleter> FRenderer;
    std::unique_ptr<SDL_Texture, TextureDeleter> FTextures[TextureCount];
    std::vector<FishGeometry> FGeometry;
};

} // namespace

std::unique_ptr<Renderer> MakeSdlRenderer(int Width, int Height, const School& Fishes,
                                          const FishPictures& Pictures, std::string& Error)
{
    auto Made = std::make_unique<SdlRenderer>();
    if (!Made->Open(Width, Height, Fishes, Pictures, Error))
        return nullptr;
    return Made;
}

} // namespace bench
