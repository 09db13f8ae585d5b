// What a frame is drawn with, and nothing of the window or the fish: the colour it is
// cleared to, the vertex and the four corners of a fish quad, and a quad drawn blended.
// The program's frame (MainFormRender.cpp, FishDraw.cpp) is made of these, and so is
// the benchmark's.
#pragma once

#include <d3d8.h>

inline constexpr D3DCOLOR ClearColour = D3DCOLOR_ARGB(0, 0, 255, 255);

// The vertex of a fish quad, as the fixed-function pipeline reads it.
struct FishVertex
{
    float X;
    float Y;
    float Z;
    float Tu;
    float Tv;
};
static_assert(sizeof(FishVertex) == 20);

inline constexpr DWORD D3DFVF_FISHVERTEX = D3DFVF_XYZ | D3DFVF_TEX1;

// One quad, drawn as a two-triangle strip; every fish rewrites the whole buffer.
inline constexpr UINT FishQuadVertices = 4;
inline constexpr UINT FishQuadBytes = FishQuadVertices * sizeof(FishVertex);

// The corners, in strip order, of the square of side Size whose lower-left corner is
// (X, Y) before the quad's offset.
void MakeFishQuad(float X, float Y, float Size, FishVertex (&Quad)[FishQuadVertices]);

// Writes Quad over the whole of Buffer; returns the result of the lock.
HRESULT WriteQuad(IDirect3DVertexBuffer8* Buffer, const FishVertex (&Quad)[FishQuadVertices]);

// Draws the quad in the bound vertex buffer with Texture, blended by its alpha, and
// leaves stage 0 without a texture and blending off; returns the result of unbinding.
HRESULT DrawBlendedQuad(IDirect3DDevice8* Device, IDirect3DTexture8* Texture);
