/*
 * Turns a picture file into a keyed texture and can later flip that texture in place. The bitmap
 * LoadSpritePicture prepares goes to MakeSpriteTexture, which locks level 0 and has
 * FillSpriteTexels write each texel through TexelOf. MirrorSpriteTexture locks the same level
 * again and swaps whole texels, so alpha moves with its colour.
 */
#include "SpriteTexture.h"

#include <utility>

namespace {

DWORD TexelOf(COLORREF Colour, BYTE KeyRed, BYTE KeyGreen, BYTE KeyBlue)
{
    const BYTE Red = GetRValue(Colour);
    const BYTE Green = GetGValue(Colour);
    const BYTE Blue = GetBValue(Colour);
    const DWORD Alpha = (Red == KeyRed && Green == KeyGreen && Blue == KeyBlue) ? 0 : 255;
    // COLORREF keeps red in its low byte, A8R8G8B8 blue: with key (0, 255, 0), pure green gives
    // 0x0000FF00 and (0, 254, 0) gives 0xFF00FE00.
    return (Alpha << 24) | (DWORD(Red) << 16) | (DWORD(Green) << 8) | Blue;
}

} // namespace

void LoadSpritePicture(const String& FileName, TBitmap& Working)
{
    TBitmap Source;
    Source.LoadFromFile(FileName);

    Working.SetSize(SpriteSize, SpriteSize);
    Working.Canvas()->StretchDraw(Rect(0, 0, Working.Width(), Working.Height()), &Source);
}

void FillSpriteTexels(const TBitmap& Working, BYTE KeyRed, BYTE KeyGreen, BYTE KeyBlue, BYTE* Bits, int Pitch)
{
    for (int i = 0; i < Working.Height(); ++i) {
        // Pitch counts bytes, so the offset is added before the cast to DWORD.
        auto* Row = reinterpret_cast<DWORD*>(Bits + i * Pitch);
        for (int j = 0; j < Working.Width(); ++j)
            Row[j] = TexelOf(Working.Canvas()->Pixel(j, Working.Height() - 1 - i), KeyRed, KeyGreen, KeyBlue);
    }
}

void MirrorSpriteTexels(BYTE* Bits, int Pitch)
{
    for (int i = 0; i < SpriteSize; ++i) {
        auto* Row = reinterpret_cast<DWORD*>(Bits + i * Pitch);
        // Half the row is enough: 0 swaps with 127, 63 with 64; going on would swap them back.
        for (int j = 0; j < SpriteSize / 2; ++j)
            std::swap(Row[j], Row[SpriteSize - 1 - j]);
    }
}

HRESULT MakeSpriteTexture(IDirect3DDevice8* Device, const TBitmap& Working, BYTE KeyRed, BYTE KeyGreen, BYTE KeyBlue,
                          TComInterface<IDirect3DTexture8>& Texture)
{
    // Out() releases any texture held before, even when creation then fails.
    HRESULT hr = Device->CreateTexture(Working.Width(), Working.Height(), 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                       Texture.Out());
    if (FAILED(hr))
        return hr;

    D3DLOCKED_RECT Locked;
    hr = Texture->LockRect(0, &Locked, nullptr, 0);
    if (FAILED(hr))
        return hr;

    FillSpriteTexels(Working, KeyRed, KeyGreen, KeyBlue, static_cast<BYTE*>(Locked.pBits), Locked.Pitch);
    return Texture->UnlockRect(0);
}

HRESULT MirrorSpriteTexture(IDirect3DTexture8* Texture)
{
    D3DLOCKED_RECT Locked;
    HRESULT hr = Texture->LockRect(0, &Locked, nullptr, 0);
    if (FAILED(hr))
        return hr;

    MirrorSpriteTexels(static_cast<BYTE*>(Locked.pBits), Locked.Pitch);
    return Texture->UnlockRect(0);
}
