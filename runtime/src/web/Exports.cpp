// The library's entries on a web page. The library is linked into the program, and the
// program finds it by name through LoadLibraryA and GetProcAddress as it finds a file
// elsewhere (BuiltInLibrary.h): these are the names it answers to.
#include "Direct3D8.h"
#include "Registry.h"

#include <BuiltInLibrary.h>

#include <iterator>

extern "C" IDirect3D8* WINAPI Direct3DCreate8(UINT SDKVersion)
{
    return d3d8::Direct3D8::Create(SDKVersion, d3d8::WebPresentation());
}

extern "C" UINT WINAPI D3D8GetLiveObjects(char* Buffer, UINT Size)
{
    return static_cast<UINT>(d3d8::WriteLiveObjects(Buffer, Size));
}

namespace {

const platform::BuiltInExport Entries[] = {
    {"Direct3DCreate8", reinterpret_cast<FARPROC>(&Direct3DCreate8)},
    {"D3D8GetLiveObjects", reinterpret_cast<FARPROC>(&D3D8GetLiveObjects)},
};

// The library as a file on disk would be: there from before the program starts, for as
// long as it runs.
platform::BuiltInLibrary Library{"D3d8.dll", Entries, std::size(Entries)};

const struct Announcement
{
    Announcement() { platform::RegisterBuiltInLibrary(Library); }
} Announced;

} // namespace
