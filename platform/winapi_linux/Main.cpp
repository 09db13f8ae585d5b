// The process entry: the platform's part of starting a Windows program.

#include <Forms.hpp>

#include <string>

#include "Log.h"
#include "SdlBackend.h"

int main(int argc, char** argv)
{
    // Windows hands WinMain the arguments after the program name as one line.
    std::string CommandLine;
    for (int Index = 1; Index < argc; ++Index) {
        if (Index > 1)
            CommandLine += ' ';
        CommandLine += argv[Index];
    }

    Application = new TApplication(nullptr, sdlbackend::CreateBackend());
    int ExitCode = 1;
    try {
        // There are no module handles here; the program does not use its own.
        ExitCode = WinMain(nullptr, nullptr, CommandLine.data(), SW_SHOWNORMAL);
    } catch (const std::exception& E) {
        // What escapes the program is shown like any error the toolkit catches.
        Application->ShowException(E);
    }
    TObject::Free(Application);
    Application = nullptr;
    return ExitCode;
}
