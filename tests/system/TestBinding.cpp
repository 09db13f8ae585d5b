/*
 * Replaces runtime loading with a stored factory: loading and unloading do nothing, and creation
 * calls the factory or returns null when it is empty.
 */
#include "TestBinding.h"

#include <Direct3D8Library.h>

namespace {

std::function<IDirect3D8*()>& Factory()
{
    static std::function<IDirect3D8*()> Instance;
    return Instance;
}

} // namespace

void testbinding::SetDirect3DFactory(std::function<IDirect3D8*()> NewFactory)
{
    Factory() = std::move(NewFactory);
}

void LoadDirect3D8() {}

void UnloadDirect3D8() {}

IDirect3D8* CreateDirect3D8(UINT)
{
    return Factory() ? Factory()() : nullptr;
}
