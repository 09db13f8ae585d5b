// The texts of the Direct3D and COM result codes that failure reports show.
#pragma once

#include <d3d8.h>

// The text of Code; "Unrecognized Error" for a code without one.
const char* ErrorText(HRESULT Code);
