// What the tests of fishtank.exe under Wine share: the test's own Wine prefix, Windows
// programs run in it beside the program, and the window Wine presents frames into.
#pragma once

#include "ProgramTest.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

class WineProgramTest : public ProgramTest
{
protected:
    // Wine's first run anywhere makes the template of every prefix, which takes a while;
    // it is made before the test's time starts.
    static void PrepareWine();

    // The prefix the test's first Windows program makes, and those run after it join.
    std::filesystem::path Prefix() const { return Folder / "prefix"; }

    // Runs the Windows program of Argv in the prefix, on the test's display; its output
    // and exit code.
    testsupport::CommandResult RunInPrefix(const std::vector<std::string>& Argv, std::chrono::milliseconds Timeout);
    // The "key: value" lines of what such a program printed.
    static std::map<std::string, std::string> Fields(const std::string& Output);

    // The client area: the window Wine presents Direct3D's frames into.
    testsupport::Rect ClientArea(unsigned long Window);
};

} // namespace e2e
