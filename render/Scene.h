// The vertex of a fish quad, as the fixed-function pipeline reads it.
#pragma once

#include <d3d8.h>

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

// Draws the quad in the bound vertex buffer with Texture, blended by its alpha, and
// leaves stage 0 without a texture and blending off; returns the result of unbinding.
HRESULT DrawBlendedQuad(IDirect3DDevice8* Device, IDirect3DTexture8* Texture);
