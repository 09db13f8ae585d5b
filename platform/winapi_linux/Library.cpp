// Loading libraries, on top of the dynamic linker.

#include <windows.h>

#include <dlfcn.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "Log.h"

namespace {

bool EndsWithIgnoringCase(std::string_view Text, std::string_view Suffix)
{
    if (Text.size() < Suffix.size())
        return false;
    return strncasecmp(Text.data() + (Text.size() - Suffix.size()), Suffix.data(), Suffix.size()) == 0;
}

// Windows names libraries "Name.dll"; the same library here is "Name.so". A name
// without an extension gets one, as on Windows, and a trailing dot stands for "no
// extension, take the name as it is".
std::string SharedObjectName(std::string_view Name)
{
    if (EndsWithIgnoringCase(Name, ".dll"))
        return std::string(Name.substr(0, Name.size() - 4)) + ".so";
    if (!Name.empty() && Name.back() == '.')
        return std::string(Name.substr(0, Name.size() - 1));
    const std::size_t LastSlash = Name.rfind('/');
    const std::size_t LastDot = Name.rfind('.');
    if (LastDot == std::string_view::npos || (LastSlash != std::string_view::npos && LastDot < LastSlash))
        return std::string(Name) + ".so";
    return std::string(Name);
}

// The folder the running executable lies in, with a trailing slash; empty if it
// cannot be told.
std::string ExecutableFolder()
{
    std::string Path(4096, '\0');
    const DWORD Length = GetModuleFileNameA(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length == 0 || Length >= Path.size()) {
        platform::LogFailure("GetModuleFileNameA", Length == 0 ? "no path" : "path too long");
        return {};
    }
    Path.resize(Length);
    return Path.substr(0, Path.rfind('/') + 1);
}

HMODULE OpenLibrary(const std::string& FileName)
{
    return reinterpret_cast<HMODULE>(dlopen(FileName.c_str(), RTLD_NOW | RTLD_LOCAL));
}

const char* LastLibraryError()
{
    const char* Detail = dlerror();
    return Detail ? Detail : "unknown error";
}

} // namespace

// The current directory is never searched: a program started from a download folder
// must not pick up whatever library lies there. So a bare name is looked for in the
// executable's folder and then on the system's library path (dlopen without a slash
// never looks in the current directory), an absolute path is taken as it is, and a
// relative path with a folder in it, which could only mean the current directory, is
// refused.
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName)
{
    if (lpLibFileName == nullptr || *lpLibFileName == '\0')
        return nullptr;

    const std::string Name = SharedObjectName(lpLibFileName);
    if (Name.find('/') != std::string::npos) {
        if (Name.front() != '/')
            return nullptr;
        HMODULE Module = OpenLibrary(Name);
        if (!Module)
            platform::LogFailure("LoadLibraryA", LastLibraryError());
        return Module;
    }

    const std::string Folder = ExecutableFolder();
    if (!Folder.empty()) {
        const std::string Beside = Folder + Name;
        if (access(Beside.c_str(), F_OK) == 0) {
            // A library that is there but will not load (a missing dependency, a
            // wrong architecture) is an error worth a note; a system copy is not
            // tried instead, as it is not the one the program was shipped with.
            HMODULE Module = OpenLibrary(Beside);
            if (!Module)
                platform::LogFailure("LoadLibraryA", LastLibraryError());
            return Module;
        }
    }

    // Absence is normal here and the caller handles it; no note.
    return OpenLibrary(Name);
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    if (hModule == nullptr || lpProcName == nullptr)
        return nullptr;
    void* Symbol = dlsym(reinterpret_cast<void*>(hModule), lpProcName);
    return reinterpret_cast<FARPROC>(Symbol);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    if (hLibModule == nullptr)
        return FALSE;
    if (dlclose(reinterpret_cast<void*>(hLibModule)) != 0) {
        platform::LogFailure("FreeLibrary", LastLibraryError());
        return FALSE;
    }
    return TRUE;
}
