#include "Scene.h"

#include <cstring>

namespace {

// Fish positions are offset so that X and Y from the school land the square inside
// the view.
constexpr float QuadOffset = -0.5f;

} // namespace

void MakeFishQuad(float X, float Y, float Size, FishVertex (&Quad)[FishQuadVertices])
{
    // Left and bottom edges add the position to the offset; right and top edges add
    // the size to the offset first, which is exact for every size the school makes.
    const float Left = QuadOffset + X;
    const float Bottom = QuadOffset + Y;
    const float Right = (QuadOffset + Size) + X;
    const float Top = (QuadOffset + Size) + Y;
    Quad[0] = {Left, Bottom, 0.0f, 0.0f, 0.0f};
    Quad[1] = {Left, Top, 0.0f, 0.0f, 1.0f};
    Quad[2] = {Right, Bottom, 0.0f, 1.0f, 0.0f};
    Quad[3] = {Right, Top, 0.0f, 1.0f, 1.0f};
}

HRESULT WriteQuad(IDirect3DVertexBuffer8* Buffer, const FishVertex (&Quad)[FishQuadVertices])
{
    BYTE* Data;
    HRESULT hr = Buffer->Lock(0, FishQuadBytes, &Data, 0);
    if (FAILED(hr))
        return hr;
    std::memcpy(Data, Quad, FishQuadBytes);
    Buffer->Unlock();
    return hr;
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
