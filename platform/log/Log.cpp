#include "Log.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#endif

namespace platform {

std::string ProgramName()
{
#ifdef _WIN32
    char Path[MAX_PATH];
    const DWORD Length = GetModuleFileNameA(nullptr, Path, MAX_PATH);
    std::string_view Name(Path, Length < MAX_PATH ? Length : 0);
    Name = Name.substr(Name.find_last_of("\\/") + 1);
#else
    // The process's own name, without its folder; on a page, the name it was started by.
    std::string_view Name = program_invocation_short_name ? program_invocation_short_name : "";
#endif
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    // There a program's file has an extension (.exe, .js), which its name leaves out.
    Name = Name.substr(0, Name.find_last_of('.'));
#endif
    return std::string(Name);
}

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
