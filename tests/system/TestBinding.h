// The runtime binding as the system tests see it: instead of loading the runtime
// library, CreateDirect3D8 asks a factory the test chooses.
#pragma once

#include <d3d8.h>

#include <functional>

namespace testbinding {

// Empty: no runtime, as when the library is missing.
void SetDirect3DFactory(std::function<IDirect3D8*()> Factory);

} // namespace testbinding
