// The pixels of one surface (a texture level or a back buffer) and their lock. The
// memory belongs to the texture or device that made the image; the image only
// describes it.
#pragma once

#include <d3d8.h>

#include <cstdint>

namespace d3d8 {

struct Image
{
    std::uint8_t* Bits = nullptr;
    std::int32_t Pitch = 0;
    UINT Width = 0;
    UINT Height = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    DWORD Usage = 0;
    bool Locked = false;
    // Counts unlocks: whatever was worked out from the pixels at an older count is stale.
    std::uint32_t Generation = 0;
};

// Bytes a pixel of the formats this runtime stores: A8R8G8B8, X8R8G8B8, R5G6B5,
// X1R5G5B5; 0 for any other.
UINT BytesPerPixel(D3DFORMAT Format);

// Rows padded to 4 bytes, so that every row of a 16-bit image starts aligned.
std::int32_t PitchFor(D3DFORMAT Format, UINT Width);

// Locks the whole image, or the part Rect names (right and bottom exclusive). A locked
// image, a missing out-pointer or a rectangle not wholly inside the image is refused.
HRESULT LockImage(Image& Target, D3DLOCKED_RECT* Locked, const RECT* Rect);
HRESULT UnlockImage(Image& Target);

D3DSURFACE_DESC DescribeImage(const Image& Source);

} // namespace d3d8
