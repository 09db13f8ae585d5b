// The program's frame through our runtime's Direct3D 8 interfaces: clear, then for each
// fish write its quad into the one shared vertex buffer and draw it blended, with the
// program's own device, textures, vertex, quad and calls (ProgramDevice.h,
// SpriteTexture.h, Scene.h), without the Present.
#include "OurDevice.h"
#include "Renderers.h"

#include <Scene.h>

namespace bench {
namespace {

class OurRenderer final : public Renderer
{
public:
    OurRenderer(const School& Fishes) : FFishes(Fishes.Fishes) {}

    bool Open(int Width, int Height, const School& Fishes, const FishPictures& Pictures, std::string& Error)
    {
        if (!MakeOurDevice(Width, Height, false, "fishtank bench", FDevice, Error))
            return false;
        IDirect3DDevice8* Device = FDevice.Device.Get();
        for (int K = 0; K < TextureCount; ++K)
            if (!MakeFishTexture(Device, Pictures, Fishes.Kind[K], Fishes.Mirrored[K], FTextures[K], Error))
                return false;
        if (FAILED(Device->CreateVertexBuffer(FishQuadBytes, 0, D3DFVF_FISHVERTEX, D3DPOOL_DEFAULT, FBuffer.Out())) ||
            FAILED(Device->SetStreamSource(0, FBuffer.Get(), sizeof(FishVertex))) ||
            FAILED(Device->SetVertexShader(D3DFVF_FISHVERTEX))) {
            Error = "vertex buffer set-up failed";
            return false;
        }
        return true;
    }

    bool Frame() override
    {
        IDirect3DDevice8* Device = FDevice.Device.Get();
        if (FAILED(Device->Clear(0, nullptr, D3DCLEAR_TARGET, ClearColour, 0.0f, 0)) ||
            FAILED(Device->BeginScene()))
            return false;
        bool Ok = true;
        for (const Fish& F : FFishes)
            Ok = DrawFish(Device, F) && Ok;
        return SUCCEEDED(Device->EndScene()) && Ok;
    }

private:
    // As the program's fish draws itself.
    bool DrawFish(IDirect3DDevice8* Device, const Fish& F)
    {
        FishVertex Quad[FishQuadVertices];
        MakeFishQuad(F.X, F.Y, F.Size, Quad);
        return SUCCEEDED(WriteQuad(FBuffer.Get(), Quad)) &&
               SUCCEEDED(DrawBlendedQuad(Device, FTextures[F.Texture].Get()));
    }

    const std::vector<Fish>& FFishes;
    OurDevice FDevice;
    TComInterface<IDirect3DTexture8> FTextures[TextureCount];
    TComInterface<IDirect3DVertexBuffer8> FBuffer;
};

} // namespace

std::unique_ptr<Renderer> MakeOurRenderer(int Width, int Height, const School& Fishes,
                                          const FishPictures& Pictures, std::string& Error)
{
    auto Made = std::make_unique<OurRenderer>(Fishes);
    if (!Made->Open(Width, Height, Fishes, Pictures, Error))
        return nullptr;
    return Made;
}

} // namespace bench
