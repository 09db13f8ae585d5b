// The process entry on a web page: what the browser's start of the program does before
// its WinMain runs.

#include <windows.h>

#include <cstdlib>

int main()
{
    // The program waits (for the browser's next frame, for a box to be dismissed) with
    // its stack put aside and taken up again later, so main's own return would reach
    // no one; exit is what ends the program in order and tells the page its exit code.
    // There is no command line on a page.
    char CommandLine[] = "";
    std::exit(WinMain(nullptr, nullptr, CommandLine, SW_SHOWNORMAL));
}
