#include "Log.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#endif

namespace platform {

namespace {

// The program's file name without its folder, to begin each note with.
std::string ProgramName()
{
#ifdef _WIN32
    char Path[MAX_PATH];
    const DWORD Length = GetModuleFileNameA(nullptr, Path, MAX_PATH);
    const std::string_view Full(Path, Length < MAX_PATH ? Length : 0);
    return std::string(Full.substr(Full.find_last_of("\\/") + 1));
#else
    return program_invocation_short_name;
#endif
}

} // namespace

void LogFailure(std::string_view What, std::string_view Detail)
{
    std::string Line = ProgramName();
    Line += ": ";
    Line += What;
    Line += ": ";
    Line += Detail;
    Line += '\n';
    // Standard error is unbuffered and the last resort: if even this write fails
    // there is nowhere left to say so.
    static_cast<void>(std::fputs(Line.c_str(), stderr));
}

} // namespace platform
