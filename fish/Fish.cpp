#include "Fish.h"

#include "MainForm.h"

#include <utility>

namespace {

DWORD TexelOf(COLORREF Colour, BYTE KeyRed, BYTE KeyGreen, BYTE KeyBlue)
{
    const BYTE Red = GetRValue(Colour);
    const BYTE Green = GetGValue(Colour);
    const BYTE Blue = GetBValue(Colour);
    const DWORD Alpha = (Red == KeyRed && Green == KeyGreen && Blue == KeyBlue) ? 0 : 255;
    return (Alpha << 24) | (DWORD(Red) << 16) | (DWORD(Green) << 8) | Blue;
}

// A fish turns once it is strictly beyond this distance from the centre, by which
// time it has left the view completely.
constexpr float TurnBound = 1.5f;

} // namespace

TFish::TFish(const String& FileName, BYTE KeyRed, BYTE KeyGreen, BYTE KeyBlue)
{
    TBitmap Source;
    Source.LoadFromFile(FileName);

    // Starts black: an empty source (a zero-byte file) draws nothing into it, and the
    // fish is then an opaque black square.
    TBitmap Working;
    Working.SetSize(SpriteSize, SpriteSize);
    Working.Canvas()->StretchDraw(Rect(0, 0, Working.Width(), Working.Height()), &Source);

    // Without a device (its set-up failed and has been reported already) the fish is
    // made without a texture and nothing more is reported.
    IDirect3DDevice8* Device = frmD3D->D3DDevice.Get();
    if (!Device)
        return;

    HRESULT hr = Device->CreateTexture(Working.Width(), Working.Height(), 0, 0, D3DFMT_A8R8G8B8,
                                       D3DPOOL_MANAGED, Texture.Out());
    if (FAILED(hr)) {
        frmD3D->ReportError("InitTexture", hr);
        return;
    }

    D3DLOCKED_RECT Locked;
    hr = Texture->LockRect(0, &Locked, nullptr, 0);
    if (FAILED(hr)) {
        frmD3D->ReportError("InitTexture", hr);
        return;
    }

    // Row 0 holds the picture's bottom row, so that texture v = 0 at the quad's
    // bottom edge shows the picture upright.
    auto* Bits = static_cast<BYTE*>(Locked.pBits);
    for (int i = 0; i < Working.Height(); ++i) {
        auto* Row = reinterpret_cast<DWORD*>(Bits + i * Locked.Pitch);
        for (int j = 0; j < Working.Width(); ++j)
            Row[j] = TexelOf(Working.Canvas()->Pixel(j, Working.Height() - 1 - i), KeyRed, KeyGreen, KeyBlue);
    }

    hr = Texture->UnlockRect(0);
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

    D3DLOCKED_RECT Locked;
    HRESULT hr = Texture->LockRect(0, &Locked, nullptr, 0);
    if (FAILED(hr))
        return hr;

    auto* Bits = static_cast<BYTE*>(Locked.pBits);
    for (int i = 0; i < SpriteSize; ++i) {
        auto* Row = reinterpret_cast<DWORD*>(Bits + i * Locked.Pitch);
        for (int j = 0; j < SpriteSize / 2; ++j)
            std::swap(Row[j], Row[SpriteSize - 1 - j]);
    }

    return Texture->UnlockRect(0);
}

void TFish::Move()
{
    X = X + Speed;
    if (X < -TurnBound || X > TurnBound) {
        Mirror();
        Speed = -Speed;
    }
}
