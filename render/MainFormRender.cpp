#include "render/Scene.h"

#include "app/MainForm.h"
#include "fish/Fish.h"

#include <cstring>

namespace {

constexpr D3DCOLOR ClearColour = D3DCOLOR_ARGB(0, 0, 255, 255);

// Fish positions are offset so that X and Y from the school land the square inside
// the view.
constexpr float QuadOffset = -0.5f;

} // namespace

HRESULT TfrmD3D::Render()
{
    if (!D3DDevice)
        return E_FAIL;

    HRESULT hr = D3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, ClearColour, 0.0f, 0);
    if (FAILED(hr))
        return hr;

    hr = D3DDevice->BeginScene();
    if (FAILED(hr))
        return hr;

    for (auto& Fish : Fishes)
        if (Fish)
            Fish->Draw();

    hr = D3DDevice->EndScene();
    if (FAILED(hr))
        return hr;

    return D3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

HRESULT TFish::Draw()
{
    IDirect3DDevice8* Device = frmD3D->D3DDevice.Get();
    IDirect3DVertexBuffer8* Buffer = frmD3D->VertexBuffer.Get();

    BYTE* Data;
    HRESULT hr = Buffer->Lock(0, FishQuadBytes, &Data, 0);
    if (FAILED(hr))
        return hr;

    // Left and bottom edges add the position to the offset; right and top edges add
    // the size to the offset first, which is exact for every size the school makes.
    const float Left = QuadOffset + X;
    const float Bottom = QuadOffset + Y;
    const float Right = (QuadOffset + Size) + X;
    const float Top = (QuadOffset + Size) + Y;
    const FishVertex Quad[FishQuadVertices] = {
        {Left, Bottom, 0.0f, 0.0f, 0.0f},
        {Left, Top, 0.0f, 0.0f, 1.0f},
        {Right, Bottom, 0.0f, 1.0f, 0.0f},
        {Right, Top, 0.0f, 1.0f, 1.0f},
    };
    std::memcpy(Data, Quad, sizeof(Quad));
    Buffer->Unlock();

    return DrawBlendedQuad(Device, Texture.Get());
}

HRESULT DrawBlendedQuad(IDirect3DDevice8* Device, IDirect3DTexture8* Texture)
{
    Device->SetTexture(0, Texture);
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return Device->SetTexture(0, nullptr);
}
