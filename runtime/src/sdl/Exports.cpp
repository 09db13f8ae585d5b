// The library's entries: the one Direct3D 8 exports, and the runtime's diagnostics.
#include "Direct3D8.h"
#include "Registry.h"

#define D3D8_EXPORT extern "C" __attribute__((visibility("default")))

D3D8_EXPORT IDirect3D8* WINAPI Direct3DCreate8(UINT SDKVersion)
{
    return d3d8::Direct3D8::Create(SDKVersion, d3d8::SdlPresentation());
}

D3D8_EXPORT UINT WINAPI D3D8GetLiveObjects(char* Buffer, UINT Size)
{
    return static_cast<UINT>(d3d8::WriteLiveObjects(Buffer, Size));
}
