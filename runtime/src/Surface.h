// A surface: a view of one image (a texture level, the back buffer) that keeps the
// image's owner alive while the application holds it.
#pragma once

#include "Image.h"
#include "Objects.h"

namespace d3d8 {

class Surface final : public RefCounted<Surface, IDirect3DSurface8>
{
public:
    // Owner is the object the image belongs to; the surface takes one reference to it.
    // Device is the owner's device, alive as long as the owner.
    static Surface* Create(IUnknown* Owner, IDirect3DDevice8* Device, Image& Pixels);

    static bool Implements(REFIID Iid);

    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice8** Device) override;
    HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* Desc) override;
    HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* Locked, CONST RECT* Rect, DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect() override;

private:
    friend class RefCounted<Surface, IDirect3DSurface8>;
    Surface(IUnknown* Owner, IDirect3DDevice8* Device, Image& Pixels);
    ~Surface();

    IUnknown* FOwner;
    IDirect3DDevice8* FDevice;
    Image& FPixels;
};

} // namespace d3d8
