/*
 * Runs weston in a window of a given X server and tells clients how to reach it. The constructor
 * writes the configuration, starts the process and waits until it is usable or a minute has
 * passed; Ok tells which. ClientEnv serves child processes, and ServeThisProcess applies the same
 * settings here.
 */
#include "Weston.h"

#include "XWindows.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>

namespace testsupport {

namespace {

// One fixed name is enough, as the socket lies in a folder that each WestonServer has to itself.
constexpr const char* Socket = "wayland-fishtank";

} // namespace

WestonServer::WestonServer(const std::string& OnDisplay) : FRuntime("weston")
{
    // A second workspace, to which a user can turn from a window's (Super+Down), since
    // weston offers no way to minimise a window that draws no title bar of its own.
    const std::filesystem::path Config = FRuntime / "weston.ini";
    std::ofstream(Config) << "[core]\nidle-time=0\n[shell]\nbackground-color=0xff000000\n"
                             "panel-position=none\nlocking=false\nnum-workspaces=2\n";
    Process::Options Run;
    Run.Argv = {"weston",        "--backend=x11-backend.so", "--use-pixman", "--width=1024", "--height=768",
                "--idle-time=0", std::string("--socket=") + Socket, "--debug", "--config=" + Config.string(),
                "--log=" + (FRuntime / "weston.log").string()};
    Run.Env = {{"DISPLAY", OnDisplay}, {"XDG_RUNTIME_DIR", RuntimeFolder().string()}};
    Run.Unset = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
    Run.StderrPath = "/dev/null";
    FWeston = std::make_unique<Process>(Run);
    XDisplay Screen(OnDisplay);
    // Both signs are awaited, since a socket alone does not show that weston's window is on the
    // screen to be captured.
    FUp = Screen.Ok() && WaitUntil(
                             [&] {
                                 return std::filesystem::exists(FRuntime / Socket) &&
                                        !Screen
                                             .FindWindows([](const std::string& Name) {
                                                 return Name.rfind("Weston Compositor", 0) == 0;
                                             })
                                             .empty();
                             },
                             std::chrono::seconds(60));
}

WestonServer::~WestonServer()
{
    // The process is let go first, as FRuntime then removes the folder with the socket and log in
    // it.
    FWeston.reset();
}

std::map<std::string, std::string> WestonServer::ClientEnv() const
{
    return {{"XDG_RUNTIME_DIR", RuntimeFolder().string()}, {"WAYLAND_DISPLAY", Socket}, {"SDL_VIDEODRIVER", "wayland"}};
}

bool WestonServer::ServeThisProcess() const
{
    // This must come before SDL starts its video, which picks its driver from these variables. A
    // failure part way leaves the changes already made.
    if (!Ok() || unsetenv("DISPLAY") != 0)
        return false;
    for (const auto& [Name, Value] : ClientEnv())
        if (setenv(Name.c_str(), Value.c_str(), 1) != 0)
            return false;
    return true;
}

} // namespace testsupport
