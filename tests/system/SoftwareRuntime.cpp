/*
 * Makes a real Direct3D 8 object for tests that need one.
 */
#include "TestBinding.h"

IDirect3D8* testbinding::RealDirect3D8()
{
    return Direct3DCreate8(D3D_SDK_VERSION);
}
