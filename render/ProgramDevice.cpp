/*
 * Makes the windowed device in two steps: parameters from the display mode, then creation with
 * them.
 */
#include "ProgramDevice.h"

#include <vcl.h>

HRESULT GetPresentParameters(IDirect3D8* Direct3D, D3DPRESENT_PARAMETERS& Params)
{
    D3DDISPLAYMODE Mode;
    const HRESULT hr = Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &Mode);
    if (FAILED(hr))
        return hr;

    // Zeroing must come first, as it would wipe the fields set below.
    ZeroMemory(&Params, sizeof(Params));
    // A windowed back buffer has to suit the desktop's format.
    Params.BackBufferFormat = Mode.Format;
    Params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    Params.Windowed = LongBool(true).Value();
    return hr;
}

HRESULT CreateWindowedDevice(IDirect3D8* Direct3D, HWND FocusWindow, D3DPRESENT_PARAMETERS& Params,
                             IDirect3DDevice8** Device)
{
    return Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, FocusWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &Params, Device);
}
