// A fish: a textured square that swims to and fro. Its methods are defined in Fish.cpp,
// but for its drawing, which is rendering: render/FishDraw.cpp.
#pragma once

#include "SpriteTexture.h"

class TFish : public TObject
{
public:
    TComInterface<IDirect3DTexture8> Texture;
    float X = 0.0f;
    float Y = 0.0f;
    float Speed = 0.0f;
    float Size = 0.0f;

    // Builds the texture from a BMP file: texels of exactly the key colour become
    // transparent, all others opaque. Errors reading the file pass on to the caller;
    // Direct3D failures are reported under "InitTexture" and the fish comes back all
    // the same.
    TFish(const String& FileName, BYTE KeyRed, BYTE KeyGreen, BYTE KeyBlue);
    ~TFish() override;

    // Flips the texture left to right in place.
    HRESULT Mirror();
    HRESULT Draw();
    // One motion step: on by Speed, turning round beyond the bounds.
    void Move();
};
