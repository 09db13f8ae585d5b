// The running executable's own path, from the kernel.

#include <windows.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>

// Only the executable itself can be asked about: there are no module handles here.
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    if (hModule != nullptr || lpFilename == nullptr || nSize == 0)
        return 0;
    char Path[4096];
    const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path);
    if (Length <= 0 || static_cast<std::size_t>(Length) >= sizeof Path)
        return 0;
    const DWORD Copied = std::min(static_cast<DWORD>(Length), nSize - 1);
    std::memcpy(lpFilename, Path, Copied);
    lpFilename[Copied] = '\0';
    return static_cast<DWORD>(Length) < nSize ? Copied : nSize;
}
