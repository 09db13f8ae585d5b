/*
 * Builds a 2D texture as one zeroed block of texels with an array of Image views into it, one for
 * each level. Create does the checking and allocates before the constructor takes ownership. Calls
 * on a level check its index and pass its image to the shared helpers or to a new Surface. For
 * drawing, Sampled hands out level 0 with row extents and an alpha flag, which it measures again
 * when the image's Generation has moved on from the one last measured.
 */
#include "Texture.h"

#include "Faults.h"
#include "Surface.h"

#include <algorithm>
#include <new>

namespace d3d8 {
namespace {

// The largest side the runtime accepts, as a hardware device of the time would.
constexpr UINT MaxTextureSide = 4096;

} // namespace

UINT Texture::FullChainLength(UINT Width, UINT Height)
{
    UINT Levels = 1;
    // Each side halves, rounding down, and stays at 1 while the other goes on: 8 x 2 is followed
    // by 4 x 1, 2 x 1 and 1 x 1, which makes 4 levels.
    while (Width > 1 || Height > 1) {
        Width = Width > 1 ? Width / 2 : 1;
        Height = Height > 1 ? Height / 2 : 1;
        ++Levels;
    }
    return Levels;
}

HRESULT Texture::Create(IDirect3DDevice8* Device, const TextureDesc& Desc, Texture** Made)
{
    if (Made == nullptr || Desc.Width == 0 || Desc.Height == 0 || Desc.Width > MaxTextureSide ||
        Desc.Height > MaxTextureSide)
        return D3DERR_INVALIDCALL;
    if (Desc.Format != D3DFMT_A8R8G8B8 && Desc.Format != D3DFMT_X8R8G8B8)
        return D3DERR_INVALIDCALL;
    if (Desc.Pool != D3DPOOL_DEFAULT && Desc.Pool != D3DPOOL_MANAGED && Desc.Pool != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    // No render-target or depth textures: nothing here renders into a texture.
    if ((Desc.Usage & ~static_cast<DWORD>(D3DUSAGE_DYNAMIC)) != 0)
        return D3DERR_INVALIDCALL;
    const UINT Chain = FullChainLength(Desc.Width, Desc.Height);
    // Fewer levels than the full chain are allowed, more are not: a 256 x 256 texture may have up
    // to 9.
    if (Desc.Levels > Chain)
        return D3DERR_INVALIDCALL;
    const UINT LevelCount = Desc.Levels == 0 ? Chain : Desc.Levels;

    std::unique_ptr<Image[]> Levels(new (std::nothrow) Image[LevelCount]);
    if (!Levels)
        return E_OUTOFMEMORY;
    // The sizes are summed before anything is placed, because Bits can be set only once the whole
    // block exists.
    std::size_t Bytes = 0;
    for (UINT I = 0, W = Desc.Width, H = Desc.Height; I < LevelCount; ++I) {
        Image& Level = Levels[I];
        Level.Width = W;
        Level.Height = H;
        Level.Format = Desc.Format;
        Level.Pool = Desc.Pool;
        Level.Usage = Desc.Usage;
        Level.Pitch = PitchFor(Desc.Format, W);
        Bytes += static_cast<std::size_t>(Level.Pitch) * H;
        W = W > 1 ? W / 2 : 1;
        H = H > 1 ? H / 2 : 1;
    }
    // Zeroed, so that a texture never shows what the memory held before.
    std::unique_ptr<std::uint8_t[]> Storage(new (std::nothrow) std::uint8_t[Bytes]());
    if (!Storage)
        return E_OUTOFMEMORY;
    // This walk adds the same Pitch times height as the sum above, so the last level ends exactly
    // where the block does.
    std::size_t Offset = 0;
    for (UINT I = 0; I < LevelCount; ++I) {
        Levels[I].Bits = Storage.get() + Offset;
        Offset += static_cast<std::size_t>(Levels[I].Pitch) * Levels[I].Height;
    }
    // Zeroed texels are clear: every row starts out empty.
    std::unique_ptr<raster::RowExtent[]> Rows(new (std::nothrow) raster::RowExtent[Desc.Height]);
    if (!Rows)
        return E_OUTOFMEMORY;
    // There is one entry for each row of level 0 and none for the smaller levels, which Sampled
    // does not read.
    std::fill_n(Rows.get(), Desc.Height, raster::RowExtent{static_cast<std::int32_t>(Desc.Width), -1});

    *Made = new (std::nothrow) Texture(Device, std::move(Storage), std::move(Levels), LevelCount, std::move(Rows));
    // When this last allocation fails *Made is null; the earlier failures leave it untouched.
    return *Made != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

// FRowsGeneration is read from FLevels[0], so FLevels must stay declared before it in the class.
// Starting from the current generation keeps the extents filled in by Create in force until level
// 0 changes.
Texture::Texture(IDirect3DDevice8* Device, std::unique_ptr<std::uint8_t[]> Storage, std::unique_ptr<Image[]> Levels,
                 UINT LevelCount, std::unique_ptr<raster::RowExtent[]> Rows)
    : DeviceChild(Device, "IDirect3DTexture8"), FStorage(std::move(Storage)), FLevels(std::move(Levels)),
      FLevelCount(LevelCount), FRows(std::move(Rows)), FRowsGeneration(FLevels[0].Generation)
{
}

// The view borrows the texels and the row extents, so it must not outlive the texture, and a later
// call may rewrite the extents in place.
raster::Texture Texture::Sampled()
{
    const Image& Level = FLevels[0];
    raster::Texture View{Level.Bits, Level.Pitch, static_cast<std::int32_t>(Level.Width),
                         static_cast<std::int32_t>(Level.Height)};
    if (FRowsGeneration != Level.Generation) {
        FBinaryAlpha = raster::MeasureTexels(View, FRows.get());
        FRowsGeneration = Level.Generation;
    }
    View.Rows = FRows.get();
    View.BinaryAlpha = FBinaryAlpha;
    return View;
}

bool Texture::Implements(REFIID Iid)
{
    return Iid == IID_IUnknown || Iid == IID_IDirect3DResource8 || Iid == IID_IDirect3DBaseTexture8 ||
           Iid == IID_IDirect3DTexture8;
}

D3DRESOURCETYPE Texture::GetType()
{
    return D3DRTYPE_TEXTURE;
}

DWORD Texture::GetLevelCount()
{
    return FLevelCount;
}

HRESULT Texture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* Desc)
{
    if (Level >= FLevelCount || Desc == nullptr)
        return D3DERR_INVALIDCALL;
    *Desc = DescribeImage(FLevels[Level]);
    return D3D_OK;
}

// The surface takes this texture as its owner, so holding one level keeps the storage of all
// levels alive. Two calls for the same level give two surface objects over the same Image.
HRESULT Texture::GetSurfaceLevel(UINT Level, IDirect3DSurface8** Made)
{
    if (Level >= FLevelCount || Made == nullptr)
        return D3DERR_INVALIDCALL;
    *Made = Surface::Create(this, Owner(), FLevels[Level]);
    return *Made != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

HRESULT Texture::LockRect(UINT Level, D3DLOCKED_RECT* Locked, CONST RECT* Rect, DWORD)
{
    // An injected fault returns before the level is checked or its image is touched.
    if (const HRESULT Fault = InjectedFault(FaultCall::TextureLockRect); FAILED(Fault))
        return Fault;
    if (Level >= FLevelCount)
        return D3DERR_INVALIDCALL;
    return LockImage(FLevels[Level], Locked, Rect);
}

HRESULT Texture::UnlockRect(UINT Level)
{
    if (const HRESULT Fault = InjectedFault(FaultCall::TextureUnlockRect); FAILED(Fault))
        return Fault;
    if (Level >= FLevelCount)
        return D3DERR_INVALIDCALL;
    return UnlockImage(FLevels[Level]);
}

} // namespace d3d8
