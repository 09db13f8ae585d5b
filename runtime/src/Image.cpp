/*
 * Describes and guards access to pixels that live in memory owned elsewhere. LockImage turns a
 * rectangle into a pointer and a pitch and marks the image locked; UnlockImage clears the mark and
 * advances the generation, so one lock at a time is outstanding.
 */
#include "Image.h"

namespace d3d8 {

UINT BytesPerPixel(D3DFORMAT Format)
{
    switch (Format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
        return 2;
    default:
        return 0;
    }
}

std::int32_t PitchFor(D3DFORMAT Format, UINT Width)
{
    // Adding 3 and clearing the low two bits rounds up: 5 pixels of R5G6B5 take 10 bytes and get a
    // pitch of 12.
    return static_cast<std::int32_t>((Width * BytesPerPixel(Format) + 3u) & ~3u);
}

HRESULT LockImage(Image& Target, D3DLOCKED_RECT* Locked, const RECT* Rect)
{
    if (Locked == nullptr || Target.Locked)
        return D3DERR_INVALIDCALL;
    LONG Left = 0;
    LONG Top = 0;
    if (Rect != nullptr) {
        // Empty and inverted rectangles are refused too, before Locked or the image is changed.
        const bool Inside = Rect->left >= 0 && Rect->top >= 0 && Rect->left < Rect->right &&
                            Rect->top < Rect->bottom && Rect->right <= static_cast<LONG>(Target.Width) &&
                            Rect->bottom <= static_cast<LONG>(Target.Height);
        if (!Inside)
            return D3DERR_INVALIDCALL;
        Left = Rect->left;
        Top = Rect->top;
    }
    Locked->Pitch = Target.Pitch;
    // With 4-byte pixels and a pitch of 40, Left 3 and Top 2 give offset 2 * 40 + 3 * 4 = 92.
    Locked->pBits = Target.Bits + static_cast<std::ptrdiff_t>(Top) * Target.Pitch +
                    static_cast<std::ptrdiff_t>(Left) * BytesPerPixel(Target.Format);
    Target.Locked = true;
    return D3D_OK;
}

HRESULT UnlockImage(Image& Target)
{
    if (!Target.Locked)
        return D3DERR_INVALIDCALL;
    Target.Locked = false;
    ++Target.Generation;
    return D3D_OK;
}

D3DSURFACE_DESC DescribeImage(const Image& Source)
{
    D3DSURFACE_DESC Desc;
    Desc.Format = Source.Format;
    Desc.Type = D3DRTYPE_SURFACE;
    Desc.Usage = Source.Usage;
    Desc.Pool = Source.Pool;
    Desc.Size = static_cast<UINT>(Source.Pitch) * Source.Height;
    Desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    Desc.Width = Source.Width;
    Desc.Height = Source.Height;
    return Desc;
}

} // namespace d3d8
