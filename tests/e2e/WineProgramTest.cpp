#include "WineProgramTest.h"

#include <sstream>

namespace e2e {

using namespace std::chrono_literals;

void WineProgramTest::PrepareWine()
{
    ASSERT_EQ(testsupport::RunCommand({FISHTANK_WINE_RUN, "--prepare"}, "", 300s).ExitCode, 0);
}

testsupport::CommandResult WineProgramTest::RunInPrefix(const std::vector<std::string>& Argv,
                                                        std::chrono::milliseconds Timeout)
{
    std::vector<std::string> Command = {"env", "WINEPREFIX=" + Prefix().string(), FISHTANK_WINE_RUN};
    Command.insert(Command.end(), Argv.begin(), Argv.end());
    return testsupport::RunCommand(Command, Server->Display(), Timeout);
}

std::map<std::string, std::string> WineProgramTest::Fields(const std::string& Output)
{
    std::map<std::string, std::string> Said;
    std::istringstream Lines(Output);
    for (std::string Line; std::getline(Lines, Line);) {
        // A Windows console program ends its lines with CR LF.
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        if (const size_t Colon = Line.find(": "); Colon != std::string::npos)
            Said[Line.substr(0, Colon)] = Line.substr(Colon + 2);
    }
    return Said;
}

testsupport::Rect WineProgramTest::ClientArea(unsigned long Window)
{
    const std::vector<unsigned long> Inside = X->Children(Window);
    EXPECT_EQ(Inside.size(), 1u) << "no window of its own for the client area";
    return Inside.empty() ? testsupport::Rect{} : X->ClientRect(Inside.front());
}

} // namespace e2e
