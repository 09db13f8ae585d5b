/*
 * Draws one fish: its quad overwrites the form's shared vertex buffer, then is drawn from there.
 */
#include "Fish.h"

#include "MainForm.h"
#include "Scene.h"

HRESULT TFish::Draw()
{
    FishVertex Quad[FishQuadVertices];
    MakeFishQuad(X, Y, Size, Quad);
    HRESULT hr = WriteQuad(frmD3D->VertexBuffer.Get(), Quad);
    if (FAILED(hr))
        return hr;
    return DrawBlendedQuad(frmD3D->D3DDevice.Get(), Texture.Get());
}
