// The process entry: what Windows does before a program's WinMain runs.

#include <windows.h>

#include <string>

#include "SessionEnd.h"

int main(int argc, char** argv)
{
    // From the first moment on, the end of the session ends the program from its own
    // message loop, in order, as it does on Windows.
    winapi::WatchSessionEnd();

    // Windows hands WinMain the arguments after the program name as one line.
    std::string CommandLine;
    for (int Index = 1; Index < argc; ++Index) {
        if (Index > 1)
            CommandLine += ' ';
        CommandLine += argv[Index];
    }
    // There are no module handles here; the program does not use its own.
    return WinMain(nullptr, nullptr, CommandLine.data(), SW_SHOWNORMAL);
}
