// A fish: a textured square that swims to and fro, and the school of them.
#pragma once

#include <d3d8.h>

#include <ComInterface.hpp>
#include <vcl.h>

#include <memory>

inline constexpr int FishCount = 10;
inline constexpr int SpriteSize = 128;

// A kind of fish: its picture and the colour around the fish in it.
struct TFishKind
{
    const char* FileName;
    BYTE KeyRed;
    BYTE KeyGreen;
    BYTE KeyBlue;
};

inline constexpr int FishKindCount = 4;
extern const TFishKind FishKinds[FishKindCount];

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
    void Move();
};

extern std::unique_ptr<TFish> Fishes[FishCount];

// Fills every slot of Fishes with a fish of random kind, place, speed and size.
void CreateSchool();
