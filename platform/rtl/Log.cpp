#include "Log.h"

#include <errno.h>

#include <cstdio>
#include <string>

namespace platform {

void LogFailure(std::string_view What, std::string_view Detail)
{
    std::string Line = program_invocation_short_name;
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
