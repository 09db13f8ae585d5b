// Binding of the Direct3D 8 runtime library, which is loaded by name at start-up.
#pragma once

#include <d3d8.h>

// Loads "D3d8.dll" and looks up its entry "Direct3DCreate8". Without the library or
// the entry, CreateDirect3D8 yields none.
void LoadDirect3D8();
// Unloads the library, once every Direct3D object is gone.
void UnloadDirect3D8();

// A new Direct3D object that the caller owns, or none.
IDirect3D8* CreateDirect3D8(UINT SDKVersion);
