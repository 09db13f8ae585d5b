/*
 * Presents one Image through the Direct3D surface interface without owning it: the surface holds a
 * reference to the image's owner for its whole life, and its describe and lock calls go straight
 * to the shared image helpers.
 */
#include "Surface.h"

#include <new>

namespace d3d8 {

Surface* Surface::Create(IUnknown* Owner, IDirect3DDevice8* Device, Image& Pixels)
{
    return new (std::nothrow) Surface(Owner, Device, Pixels);
}

Surface::Surface(IUnknown* Owner, IDirect3DDevice8* Device, Image& Pixels)
    : RefCounted("IDirect3DSurface8"), FOwner(Owner), FDevice(Device), FPixels(Pixels)
{
    FOwner->AddRef();
}

Surface::~Surface()
{
    // This may destroy the owner and the image with it, so FPixels must not be touched afterwards.
    FOwner->Release();
}

bool Surface::Implements(REFIID Iid)
{
    return Iid == IID_IUnknown || Iid == IID_IDirect3DSurface8;
}

HRESULT Surface::GetDevice(IDirect3DDevice8** Device)
{
    if (Device == nullptr)
        return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and has to release it.
    FDevice->AddRef();
    *Device = FDevice;
    return D3D_OK;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* Desc)
{
    if (Desc == nullptr)
        return D3DERR_INVALIDCALL;
    *Desc = DescribeImage(FPixels);
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* Locked, CONST RECT* Rect, DWORD)
{
    return LockImage(FPixels, Locked, Rect);
}

HRESULT Surface::UnlockRect()
{
    return UnlockImage(FPixels);
}

} // namespace d3d8
