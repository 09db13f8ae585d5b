// Failure notes of the platform layer. The program itself writes nothing; these lines
// are for whoever has to find out why a window, a box or a library did not appear.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The program's name, as Windows names a program after its module: its file's name
// without the folder or the extension.
std::string ProgramName();

// Writes "<program>: <What>: <Detail>" to standard error.
void LogFailure(std::string_view What, std::string_view Detail);

} // namespace platform
