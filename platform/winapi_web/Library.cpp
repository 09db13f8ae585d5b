// Loading libraries on a web page: every library is linked into the program and found
// by name among those that registered themselves (BuiltInLibrary.h). A program built
// without one finds nothing by that name, exactly as a program without the file beside
// it does elsewhere.

#include <windows.h>

#include <BuiltInLibrary.h>

#include <strings.h>

#include <string>
#include <string_view>

namespace {

// Registered before main runs, so zero-initialised before any constructor.
constinit platform::BuiltInLibrary* Libraries = nullptr;

// Windows gives a name without an extension ".dll", and a trailing dot stands for "no
// extension". File names are compared without regard to case, as on Windows.
std::string FileName(std::string_view Name)
{
    if (!Name.empty() && Name.back() == '.')
        return std::string(Name.substr(0, Name.size() - 1));
    if (Name.find('.') == std::string_view::npos)
        return std::string(Name) + ".dll";
    return std::string(Name);
}

platform::BuiltInLibrary* Find(HMODULE Module)
{
    for (platform::BuiltInLibrary* Library = Libraries; Library; Library = Library->Next)
        if (reinterpret_cast<HMODULE>(Library) == Module)
            return Library;
    return nullptr;
}

} // namespace

void platform::RegisterBuiltInLibrary(BuiltInLibrary& Library)
{
    Library.Next = Libraries;
    Libraries = &Library;
}

// A page has no folders of libraries: a name with a folder in it names nothing.
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName)
{
    if (lpLibFileName == nullptr || *lpLibFileName == '\0')
        return nullptr;
    const std::string_view Given(lpLibFileName);
    if (Given.find_first_of("/\\:") != std::string_view::npos)
        return nullptr;
    const std::string Name = FileName(Given);
    for (platform::BuiltInLibrary* Library = Libraries; Library; Library = Library->Next) {
        if (strcasecmp(Library->FileName, Name.c_str()) == 0) {
            ++Library->Loads;
            return reinterpret_cast<HMODULE>(Library);
        }
    }
    return nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    const platform::BuiltInLibrary* Library = Find(hModule);
    if (Library == nullptr || Library->Loads == 0 || lpProcName == nullptr)
        return nullptr;
    for (std::size_t Index = 0; Index < Library->ExportCount; ++Index)
        if (std::string_view(Library->Exports[Index].Name) == lpProcName)
            return Library->Exports[Index].Entry;
    return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    platform::BuiltInLibrary* Library = Find(hLibModule);
    if (Library == nullptr || Library->Loads == 0)
        return FALSE;
    --Library->Loads;
    return TRUE;
}
