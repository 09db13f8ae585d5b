// The device as the program makes it: a Direct3D 8.0 object, a windowed hardware device
// on the main window with the display's format and software vertex processing. InitD3D
// makes its device with these, and so do the benchmark and the fidelity pictures, which
// change only what they must in the present parameters.
#pragma once

#include <d3d8.h>

// The SDK version the program asks Direct3DCreate8 for: a Direct3D 8.0 program.
inline constexpr UINT Direct3DSDKVersion = 120;

// Asks for the default adapter's display mode and fills Params: all zero but for the
// mode's format, a discarded back buffer and windowed (all 32 bits set). With no size
// given the back buffer takes the client area's. Returns the mode query's result;
// Params is filled only when it succeeds.
HRESULT GetPresentParameters(IDirect3D8* Direct3D, D3DPRESENT_PARAMETERS& Params);

// Creates the device on FocusWindow with Params: default adapter, hardware device type,
// software vertex processing alone. Direct3D fills in what Params left to it.
HRESULT CreateWindowedDevice(IDirect3D8* Direct3D, HWND FocusWindow, D3DPRESENT_PARAMETERS& Params,
                             IDirect3DDevice8** Device);
