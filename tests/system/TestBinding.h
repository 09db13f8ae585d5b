// The runtime binding as the system tests see it: instead of loading the runtime
// library, CreateDirect3D8 asks a factory the test chooses.
#pragma once

#include <d3d8.h>

#include <functional>

namespace testbinding {

// Empty: no runtime, as when the library is missing.
void SetDirect3DFactory(std::function<IDirect3D8*()> Factory);

// A new Direct3D object of a real runtime, for tests where the pixels matter: the
// software runtime linked into the test on Linux, Windows' own D3d8.dll on Windows.
IDirect3D8* RealDirect3D8();

} // namespace testbinding
