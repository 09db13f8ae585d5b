#include "Xvfb.h"

#include "XWindows.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> MergedEnvironment(const Process::Options& Opts)
{
    std::map<std::string, std::string> Merged;
    for (char** Entry = environ; *Entry; ++Entry) {
        const char* Equals = std::strchr(*Entry, '=');
        if (Equals)
            Merged[std::string(*Entry, size_t(Equals - *Entry))] = Equals + 1;
    }
    for (const std::string& Name : Opts.Unset)
        Merged.erase(Name);
    for (const auto& [Name, Value] : Opts.Env)
        Merged[Name] = Value;

    std::vector<std::string> Result;
    for (const auto& [Name, Value] : Merged)
        Result.push_back(Name + "=" + Value);
    return Result;
}

std::vector<char*> CStrings(std::vector<std::string>& Strings)
{
    std::vector<char*> Result;
    for (std::string& S : Strings)
        Result.push_back(S.data());
    Result.push_back(nullptr);
    return Result;
}

int DecodeStatus(int Status)
{
    if (WIFEXITED(Status))
        return WEXITSTATUS(Status);
    if (WIFSIGNALED(Status))
        return 128 + WTERMSIG(Status);
    return -1;
}

} // namespace

Process::Process(const Options& Opts)
{
    if (Opts.Argv.empty())
        throw std::invalid_argument("Process: empty command");

    posix_spawn_file_actions_t Actions;
    if (posix_spawn_file_actions_init(&Actions) != 0)
        throw std::runtime_error("posix_spawn_file_actions_init failed");
    auto Redirect = [&](int Fd, const std::string& Path) {
        if (!Path.empty() &&
            posix_spawn_file_actions_addopen(&Actions, Fd, Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) != 0)
            throw std::runtime_error("cannot redirect to " + Path);
    };
    Redirect(STDOUT_FILENO, Opts.StdoutPath);
    Redirect(STDERR_FILENO, Opts.StderrPath);
    if (!Opts.WorkingDirectory.empty() &&
        posix_spawn_file_actions_addchdir_np(&Actions, Opts.WorkingDirectory.c_str()) != 0)
        throw std::runtime_error("cannot change to " + Opts.WorkingDirectory);

    // Its own process group, so that ending it ends whatever it started.
    posix_spawnattr_t Attributes;
    if (posix_spawnattr_init(&Attributes) != 0)
        throw std::runtime_error("posix_spawnattr_init failed");
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&Attributes, 0);

    std::vector<std::string> Argv = Opts.Argv;
    std::vector<std::string> Env = MergedEnvironment(Opts);
    std::vector<char*> ArgvC = CStrings(Argv);
    std::vector<char*> EnvC = CStrings(Env);
    int Error = posix_spawnp(&FPid, ArgvC[0], &Actions, &Attributes, ArgvC.data(), EnvC.data());
    posix_spawnattr_destroy(&Attributes);
    posix_spawn_file_actions_destroy(&Actions);
    if (Error != 0)
        throw std::runtime_error("cannot start " + Opts.Argv[0] + ": " + std::strerror(Error));
}

Process::~Process()
{
    Terminate();
}

bool Process::Running()
{
    return !Wait(std::chrono::milliseconds(0)).has_value();
}

std::optional<int> Process::Wait(std::chrono::milliseconds Timeout)
{
    if (FStatus)
        return FStatus;
    const auto Deadline = Clock::now() + Timeout;
    for (;;) {
        int Status = 0;
        pid_t Done = waitpid(FPid, &Status, WNOHANG);
        if (Done == FPid) {
            FStatus = DecodeStatus(Status);
            return FStatus;
        }
        if (Done < 0 && errno != EINTR) {
            FStatus = -1;
            return FStatus;
        }
        if (Clock::now() >= Deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Process::Terminate()
{
    if (FPid <= 0 || FStatus)
        return;
    kill(-FPid, SIGTERM);
    if (!Wait(std::chrono::seconds(3))) {
        kill(-FPid, SIGKILL);
        Wait(std::chrono::seconds(3));
    }
}

XvfbServer::XvfbServer(const std::string& Screen, const std::vector<std::string>& Options)
{
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return;

    // Xvfb picks a free display itself and writes its number to the descriptor.
    // The write end must survive into the child, so it is not close-on-exec.
    Process::Options Opts;
    Opts.Argv = {"Xvfb", "-displayfd", std::to_string(Pipe[1]), "-screen", "0", Screen, "-nolisten", "tcp",
                 "-noreset"};
    Opts.Argv.insert(Opts.Argv.end(), Options.begin(), Options.end());
    Opts.StderrPath = "/dev/null";
    try {
        FServer = std::make_unique<Process>(Opts);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "XvfbServer: %s\n", E.what());
    }
    close(Pipe[1]);

    std::string Number;
    const auto Deadline = Clock::now() + std::chrono::seconds(20);
    while (FServer && Clock::now() < Deadline) {
        pollfd Fd{Pipe[0], POLLIN, 0};
        if (poll(&Fd, 1, 100) <= 0)
            continue;
        char Buffer[32];
        ssize_t Got = read(Pipe[0], Buffer, sizeof(Buffer));
        if (Got <= 0)
            break;
        Number.append(Buffer, size_t(Got));
        if (Number.find('\n') != std::string::npos)
            break;
    }
    close(Pipe[0]);

    while (!Number.empty() && (Number.back() == '\n' || Number.back() == '\r'))
        Number.pop_back();
    if (Number.empty()) {
        FServer.reset();
        return;
    }
    FDisplay = ":" + Number;
}

XvfbServer::~XvfbServer()
{
    FWindowManager.reset();
    FServer.reset();
}

bool XvfbServer::StartWindowManager()
{
    if (!Ok())
        return false;
    Process::Options Opts;
    Opts.Argv = {"openbox", "--sm-disable"};
    Opts.Env = {{"DISPLAY", FDisplay}};
    Opts.StdoutPath = "/dev/null";
    Opts.StderrPath = "/dev/null";
    FWindowManager = std::make_unique<Process>(Opts);

    // A window manager that has announced itself may not manage windows yet, and a
    // window mapped in that gap never gets a frame. So the test is a probe window
    // that does get one; a probe that missed the moment is replaced by a new one.
    XDisplay Probe(FDisplay);
    const auto Deadline = Clock::now() + std::chrono::seconds(15);
    while (Probe.Ok() && Clock::now() < Deadline) {
        if (Probe.WindowManagerFramesWindows(std::chrono::milliseconds(500)))
            return true;
        if (!FWindowManager->Running())
            return false;
    }
    return false;
}

CommandResult RunCommand(const std::vector<std::string>& Argv, const std::string& Display,
                         std::chrono::milliseconds Timeout)
{
    CommandResult Result;
    char Template[] = "/tmp/fishtank-cmd-XXXXXX";
    int Fd = mkstemp(Template);
    if (Fd < 0)
        return Result;
    close(Fd);

    {
        Process::Options Opts;
        Opts.Argv = Argv;
        if (!Display.empty())
            Opts.Env = {{"DISPLAY", Display}};
        Opts.StdoutPath = Template;
        Opts.StderrPath = "/dev/null";
        try {
            Process Child(Opts);
            Result.ExitCode = Child.Wait(Timeout).value_or(-1);
        } catch (const std::exception&) {
            Result.ExitCode = -1;
        }
    }

    if (FILE* F = std::fopen(Template, "r")) {
        char Buffer[4096];
        size_t Got;
        while ((Got = std::fread(Buffer, 1, sizeof(Buffer), F)) > 0)
            Result.Output.append(Buffer, Got);
        std::fclose(F);
    }
    std::remove(Template);
    while (!Result.Output.empty() && Result.Output.back() == '\n')
        Result.Output.pop_back();
    return Result;
}

void PressKey(const std::string& Display, unsigned long Window, const char* Key)
{
    RunCommand({"xdotool", "windowfocus", "--sync", std::to_string(Window)}, Display);
    RunCommand({"xdotool", "key", "--clearmodifiers", Key}, Display);
}

} // namespace testsupport
