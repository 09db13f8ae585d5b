// Libraries linked into a program that it still finds by name, with LoadLibraryA and
// GetProcAddress, as if they were files beside it. A web page has no shared libraries
// of the platform's own to load, so a library that would be one elsewhere is linked in
// and announces itself here before the program starts.
#pragma once

#include <windows.h>

#include <cstddef>

namespace platform {

struct BuiltInExport
{
    const char* Name;
    FARPROC Entry;
};

struct BuiltInLibrary
{
    const char* FileName; // as LoadLibraryA is given it, "Name.dll"
    const BuiltInExport* Exports;
    std::size_t ExportCount;
    // Filled in by the registry.
    BuiltInLibrary* Next = nullptr;
    unsigned Loads = 0;
};

// Makes Library findable; for a static object's constructor, so that linking a library
// in is all it takes. Library must live as long as the program.
void RegisterBuiltInLibrary(BuiltInLibrary& Library);

} // namespace platform
