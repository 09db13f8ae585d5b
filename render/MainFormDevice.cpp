/*
 * Builds and releases the form's Direct3D objects; InitVB needs the device that InitD3D made.
 */
#include "MainForm.h"

#include "Direct3D8Library.h"
#include "ProgramDevice.h"
#include "Scene.h"

HRESULT TfrmD3D::InitD3D()
{
    D3DDevice.Clear();
    VertexBuffer.Clear();
    D3D.Clear();

    D3D.Reset(CreateDirect3D8(Direct3DSDKVersion));
    if (!D3D)
        return E_FAIL;

    D3DPRESENT_PARAMETERS Params;
    HRESULT hr = GetPresentParameters(D3D.Get(), Params);
    if (FAILED(hr))
        return hr;

    return CreateWindowedDevice(D3D.Get(), Handle(), Params, D3DDevice.Out());
}

HRESULT TfrmD3D::InitVB()
{
    if (!D3DDevice)
        return E_FAIL;

    // A repeated call lets the old buffer go before Out receives the new one.
    VertexBuffer.Clear();

    HRESULT hr = D3DDevice->CreateVertexBuffer(FishQuadBytes, 0, D3DFVF_FISHVERTEX, D3DPOOL_DEFAULT,
                                               VertexBuffer.Out());
    if (FAILED(hr))
        return hr;

    // The stride of 20 bytes puts vertex 3 at byte 60.
    hr = D3DDevice->SetStreamSource(0, VertexBuffer.Get(), sizeof(FishVertex));
    if (FAILED(hr))
        return hr;

    // Direct3D 8 takes a vertex format here to select the fixed-function pipeline.
    return D3DDevice->SetVertexShader(D3DFVF_FISHVERTEX);
}

void TfrmD3D::Cleanup()
{
    VertexBuffer.Clear();
    D3DDevice.Clear();
    D3D.Clear();
}
