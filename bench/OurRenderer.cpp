// The program's frame through our runtime's Direct3D 8 interfaces: clear, then for each
// fish write its quad into the one shared vertex buffer and draw it blended, exactly
// the calls the program's renderer makes, without the Present.
#include "OurDevice.h"
#include "Renderers.h"

#include <cstring>

namespace bench {
namespace {

struct QuadVertex
{
    float X, Y, Z, U, V;
};
constexpr DWORD QuadFvf = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr UINT QuadBytes = 4 * sizeof(QuadVertex);
constexpr D3DCOLOR ClearColour = D3DCOLOR_ARGB(0, 0, 255, 255);

class OurRenderer final : public Renderer
{
public:
    OurRenderer(const School& Fishes) : FFishes(Fishes.Fishes) {}

    bool Open(int Width, int Height, const School& Fishes, const FishPictures& Pictures, std::string& Error)
    {
        if (!MakeOurDevice(Width, Height, false, "fishtank bench", FDevice, Error))
            return false;
        IDirect3DDevice8* Device = FDevice.Device.Get();
        for (int K = 0; K < TextureCount; ++K) {
            const FishTexels Texels = MakeTexels(Pictures, Fishes.Kind[K], Fishes.Mirrored[K]);
            if (!MakeOurTexture(Device, Texels.Texels.data(), FTextures[K], Error))
                return false;
        }
        if (FAILED(Device->CreateVertexBuffer(QuadBytes, 0, QuadFvf, D3DPOOL_DEFAULT, FBuffer.Out())) ||
            FAILED(Device->SetStreamSource(0, FBuffer.Get(), sizeof(QuadVertex))) ||
            FAILED(Device->SetVertexShader(QuadFvf))) {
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
    bool DrawFish(IDirect3DDevice8* Device, const Fish& F)
    {
        BYTE* Data;
        if (FAILED(FBuffer->Lock(0, QuadBytes, &Data, 0)))
            return false;
        const ClipQuad Q = QuadOf(F);
        const QuadVertex Quad[4] = {
            {Q.Left, Q.Bottom, 0.0f, 0.0f, 0.0f},
            {Q.Left, Q.Top, 0.0f, 0.0f, 1.0f},
            {Q.Right, Q.Bottom, 0.0f, 1.0f, 0.0f},
            {Q.Right, Q.Top, 0.0f, 1.0f, 1.0f},
        };
        std::memcpy(Data, Quad, sizeof Quad);
        bool Ok = SUCCEEDED(FBuffer->Unlock());
        Ok = SUCCEEDED(Device->SetTexture(0, FTextures[F.Texture].Get())) && Ok;
        Ok = SUCCEEDED(Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1)) && Ok;
        Ok = SUCCEEDED(Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1)) && Ok;
        Ok = SUCCEEDED(Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)) && Ok;
        Ok = SUCCEEDED(Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA)) && Ok;
        Ok = SUCCEEDED(Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA)) && Ok;
        Ok = SUCCEEDED(Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)) && Ok;
        Ok = SUCCEEDED(Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE)) && Ok;
        return SUCCEEDED(Device->SetTexture(0, nullptr)) && Ok;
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
