#include "Fish.h"

#include "MainForm.h"

namespace {

// A fish turns once it is strictly beyond this distance from the centre, by which
// time it has left the view completely.
constexpr float TurnBound = 1.5f;

} // namespace

TFish::TFish(const String& FileName, BYTE KeyRed, BYTE KeyGreen, BYTE KeyBlue)
{
    // Starts black: an empty source (a zero-byte file) draws nothing into it, and the
    // fish is then an opaque black square.
    TBitmap Working;
    LoadSpritePicture(FileName, Working);

    // Without a device (its set-up failed and has been reported already) the fish is
    // made without a texture and nothing more is reported.
    IDirect3DDevice8* Device = frmD3D->D3DDevice.Get();
    if (!Device)
        return;

    const HRESULT hr = MakeSpriteTexture(Device, Working, KeyRed, KeyGreen, KeyBlue, Texture);
    if (FAILED(hr))
        frmD3D->ReportError("InitTexture", hr);
}

TFish::~TFish()
{
    Texture.Clear();
}

HRESULT TFish::Mirror()
{
    if (!Texture)
        return E_FAIL;
    return MirrorSpriteTexture(Texture.Get());
}

void TFish::Move()
{
    X = X + Speed;
    if (X < -TurnBound || X > TurnBound) {
        Mirror();
        Speed = -Speed;
    }
}
