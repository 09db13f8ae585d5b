/*
 * Renders one frame from clear to present.
 */
#include "MainForm.h"

#include "School.h"
#include "Scene.h"

HRESULT TfrmD3D::Render()
{
    if (!D3DDevice)
        return E_FAIL;

    HRESULT hr = D3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, ClearColour, 0.0f, 0);
    if (FAILED(hr))
        return hr;

    hr = D3DDevice->BeginScene();
    if (FAILED(hr))
        return hr;

    // Each fish blends over those drawn before it, so the order of Fishes decides what lies on
    // top.
    for (auto& Fish : Fishes)
        if (Fish)
            Fish->Draw();

    hr = D3DDevice->EndScene();
    if (FAILED(hr))
        return hr;

    return D3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
}
