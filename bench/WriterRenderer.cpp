// The program's frame straight through the rasterizer with a span writer named, for
// timing every writer this processor runs: the program's clear, then each fish's quad
// (Scene.h) as the two strip triangles the device hands over, blended, over textures
// measured as the device measures them. Only the device's calls are left out.
#include "Renderers.h"

#include <Rasterizer.h>
#include <Scene.h>

#include <cstring>
#include <vector>

namespace bench {
namespace {

static_assert(sizeof(raster::Vertex) == sizeof(FishVertex), "a fish vertex is what the rasterizer draws");

class WriterRenderer final : public Renderer
{
public:
    WriterRenderer(int Width, int Height, const School& Fishes, const FishPictures& Pictures,
                   const raster::SpanWriter& Writer)
        : FPixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height)),
          FTarget{reinterpret_cast<std::uint8_t*>(FPixels.data()), Width * 4, Width, Height,
                  raster::PixelFormat::X8R8G8B8},
          FWriter(Writer)
    {
        FState.AlphaBlend = true;
        FState.Writer = &Writer;
        for (int K = 0; K < TextureCount; ++K) {
            FTexels[K] = MakeTexels(Pictures, Fishes.Kind[K], Fishes.Mirrored[K]).Texels;
            FRows[K].resize(SpriteSize);
            raster::Texture& T = FTextures[K];
            T = {reinterpret_cast<const std::uint8_t*>(FTexels[K].data()), SpriteSize * 4, SpriteSize, SpriteSize};
            T.BinaryAlpha = raster::MeasureTexels(T, FRows[K].data());
            T.Rows = FRows[K].data();
        }
        for (const Fish& F : Fishes.Fishes) {
            FishVertex Strip[FishQuadVertices];
            MakeFishQuad(F.X, F.Y, F.Size, Strip);
            raster::Vertex Corner[FishQuadVertices];
            std::memcpy(Corner, Strip, sizeof Strip);
            // A strip's triangles as the device hands them over: 0 1 2, then 1 3 2.
            FQuads.push_back({{{Corner[0], Corner[1], Corner[2]}, {Corner[1], Corner[3], Corner[2]}}, F.Texture});
        }
    }

    bool Frame() override
    {
        raster::Clear(FTarget, ClearColour, &FWriter);
        for (const Quad& Q : FQuads)
            raster::DrawTrianglePair(FTarget, &FTextures[Q.Texture], FState, Q.Halves[0], Q.Halves[1]);
        return true;
    }

private:
    struct Quad
    {
        raster::Vertex Halves[2][3];
        int Texture;
    };

    std::vector<std::uint32_t> FPixels;
    raster::Target FTarget;
    const raster::SpanWriter& FWriter;
    raster::DrawState FState;
    std::vector<std::uint32_t> FTexels[TextureCount];
    std::vector<raster::RowExtent> FRows[TextureCount];
    raster::Texture FTextures[TextureCount];
    std::vector<Quad> FQuads;
};

} // namespace

std::unique_ptr<Renderer> MakeWriterRenderer(int Width, int Height, const School& Fishes,
                                             const FishPictures& Pictures, const raster::SpanWriter& Writer)
{
    return std::make_unique<WriterRenderer>(Width, Height, Fishes, Pictures, Writer);
}

} // namespace bench
