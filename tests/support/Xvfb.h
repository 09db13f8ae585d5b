// Test support: a private X server (Xvfb) on a free display, an optional window
// manager on it, and child processes the tests start and end themselves.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A child process in a process group of its own. The destructor ends the group
// (SIGTERM, then SIGKILL) if it still runs, and the child is sent SIGTERM when this
// process dies, however it dies. Made by the test's own thread, which must outlive it.
class Process
{
public:
    struct Options
    {
        std::vector<std::string> Argv;
        std::map<std::string, std::string> Env; // added to (or replacing in) this process's environment
        std::vector<std::string> Unset;          // removed from the child's environment
        std::string WorkingDirectory;            // empty: this process's
        std::string StdoutPath;                  // empty: inherit
        std::string StderrPath;                  // empty: inherit
    };

    explicit Process(const Options& Opts);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return FPid; }
    bool Running();
    // The exit code, or nullopt if it has not ended within Timeout (it keeps running).
    // A process killed by a signal gives 128 + the signal number.
    std::optional<int> Wait(std::chrono::milliseconds Timeout);
    // Sends the signal Number to the child itself, not to its group.
    void Signal(int Number);
    void Terminate();

private:
    pid_t FPid = -1;
    std::optional<int> FStatus;
};

// An Xvfb server on a display number nobody uses. DISPLAY is not changed in this
// process; pass Display() to children, or have SDL in this process use the server.
class XvfbServer
{
public:
    // Screen as Xvfb takes it: "WIDTHxHEIGHTxDEPTH"; Options go on its command line
    // as well, e.g. {"-extension", "MIT-SHM"} for a server without shared memory.
    explicit XvfbServer(const std::string& Screen = "1024x768x24", const std::vector<std::string>& Options = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Ok() const { return FServer != nullptr; }
    const std::string& Display() const { return FDisplay; }

    // Starts openbox on this display and waits until it manages windows.
    bool StartWindowManager();

    // Points SDL in this process at this server: DISPLAY is set and SDL_VIDEODRIVER
    // unset, so that the tests decide which display SDL serves, not the environment
    // they run in.
    bool ServeThisProcess() const;

private:
    std::unique_ptr<Process> FServer;
    std::unique_ptr<Process> FWindowManager;
    std::string FDisplay;
};

// Runs a command with DISPLAY set, returning its standard output (trailing newline
// removed) and exit code.
struct CommandResult
{
    int ExitCode = -1;
    std::string Output;
};
CommandResult RunCommand(const std::vector<std::string>& Argv, const std::string& Display,
                         std::chrono::milliseconds Timeout = std::chrono::seconds(10));

// Gives Window the focus and presses Key (an xdotool key name) in it.
void PressKey(const std::string& Display, unsigned long Window, const char* Key);

} // namespace testsupport
