#include "Direct3D8Library.h"

namespace {

using TDirect3DCreate8 = IDirect3D8*(WINAPI*)(UINT SDKVersion);

struct TDirect3D8Library
{
    HMODULE Module = nullptr;
    TDirect3DCreate8 Create = nullptr;
};

// The binding lives from program start to program end, like the library it holds.
TDirect3D8Library Library;

} // namespace

void LoadDirect3D8()
{
    Library.Module = LoadLibraryA("D3d8.dll");
    if (Library.Module)
        Library.Create = reinterpret_cast<TDirect3DCreate8>(
            reinterpret_cast<void (*)()>(GetProcAddress(Library.Module, "Direct3DCreate8")));
}

void UnloadDirect3D8()
{
    Library.Create = nullptr;
    if (Library.Module)
        FreeLibrary(Library.Module);
    Library.Module = nullptr;
}

IDirect3D8* CreateDirect3D8(UINT SDKVersion)
{
    return Library.Create ? Library.Create(SDKVersion) : nullptr;
}
