#include "TestBinding.h"

namespace {

using TDirect3DCreate8 = IDirect3D8*(WINAPI*)(UINT SDKVersion);

} // namespace

// Loaded once, by name, as the program loads it, and kept for the test program's life.
IDirect3D8* testbinding::RealDirect3D8()
{
    static const TDirect3DCreate8 Create = [] {
        HMODULE Library = LoadLibraryA("D3d8.dll");
        return Library ? reinterpret_cast<TDirect3DCreate8>(
                             reinterpret_cast<void (*)()>(GetProcAddress(Library, "Direct3DCreate8")))
                       : nullptr;
    }();
    return Create ? Create(D3D_SDK_VERSION) : nullptr;
}
