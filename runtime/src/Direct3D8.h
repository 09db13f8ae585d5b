// The Direct3D object: one adapter (the screen its presentation shows windows on: SDL's
// desktop, or the page), and the devices made on it.
#pragma once

#include "Objects.h"
#include "Presentation.h"

namespace d3d8 {

class Direct3D8 final : public RefCounted<Direct3D8, IDirect3D8>
{
public:
    // Null if SDKVersion is not one Direct3D 8 knows or the window system cannot be
    // brought up. The object keeps the window system up until it dies.
    static Direct3D8* Create(UINT SDKVersion, const PresentationOps& Ops);

    static bool Implements(REFIID Iid);

    UINT STDMETHODCALLTYPE GetAdapterCount() override;
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* Mode) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND FocusWindow,
                                           DWORD BehaviorFlags, D3DPRESENT_PARAMETERS* Parameters,
                                           IDirect3DDevice8** Made) override;

private:
    friend class RefCounted<Direct3D8, IDirect3D8>;
    explicit Direct3D8(const PresentationOps& Ops);
    ~Direct3D8();

    const PresentationOps& FOps;
};

} // namespace d3d8
