// A 2D texture with its chain of levels, each level half the size of the one before.
#pragma once

#include "Image.h"
#include "Objects.h"
#include "raster/Rasterizer.h"

#include <memory>

namespace d3d8 {

struct TextureDesc
{
    UINT Width;
    UINT Height;
    UINT Levels; // 0: the full chain down to 1 x 1
    DWORD Usage;
    D3DFORMAT Format;
    D3DPOOL Pool;
};

class Texture final : public DeviceChild<Texture, IDirect3DTexture8>
{
public:
    // Checks Desc as CreateTexture does and makes the texture.
    static HRESULT Create(IDirect3DDevice8* Device, const TextureDesc& Desc, Texture** Made);

    // Levels in a full chain for a texture of this size.
    static UINT FullChainLength(UINT Width, UINT Height);

    static bool Implements(REFIID Iid);

    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override;
    DWORD STDMETHODCALLTYPE GetLevelCount() override;
    HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT Level, D3DSURFACE_DESC* Desc) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT Level, IDirect3DSurface8** Level0) override;
    HRESULT STDMETHODCALLTYPE LockRect(UINT Level, D3DLOCKED_RECT* Locked, CONST RECT* Rect, DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect(UINT Level) override;

    // What the rasterizer samples: level 0, and whether it may be read now.
    const Image& Top() const { return FLevels[0]; }

    // Level 0 as the rasterizer reads it, its texels measured afresh if they changed
    // since.
    raster::Texture Sampled();

private:
    friend class DeviceChild<Texture, IDirect3DTexture8>;
    Texture(IDirect3DDevice8* Device, std::unique_ptr<std::uint8_t[]> Storage, std::unique_ptr<Image[]> Levels,
            UINT LevelCount, std::unique_ptr<raster::RowExtent[]> Rows);
    ~Texture() = default;

    std::unique_ptr<std::uint8_t[]> FStorage; // every level, one after the other
    std::unique_ptr<Image[]> FLevels;         // views into FStorage
    UINT FLevelCount;
    // What level 0's texels were as of FRowsGeneration: each row's extent, and whether
    // every alpha is 0 or 255. New storage is zeros: every row clear.
    std::unique_ptr<raster::RowExtent[]> FRows;
    bool FBinaryAlpha = true;
    std::uint32_t FRowsGeneration;
};

} // namespace d3d8
