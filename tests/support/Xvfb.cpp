#include "Xvfb.h"

#include "TemporaryFolder.h"
#include "XWindows.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

    // Everything the child needs is made before it exists: between fork and exec it
    // may call only what is safe after a fork in a process with threads.
    std::vector<std::string> Argv = Opts.Argv;
    std::vector<std::string> Env = MergedEnvironment(Opts);
    std::vector<char*> ArgvC = CStrings(Argv);
    std::vector<char*> EnvC = CStrings(Env);
    const char* Directory = Opts.WorkingDirectory.empty() ? nullptr : Opts.WorkingDirectory.c_str();
    const char* Stdout = Opts.StdoutPath.empty() ? nullptr : Opts.StdoutPath.c_str();
    const char* Stderr = Opts.StderrPath.empty() ? nullptr : Opts.StderrPath.c_str();
    const pid_t Parent = getpid();

    // The child reports a failure before exec through this pipe, which exec closes.
    int Report[2];
    if (pipe2(Report, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));

    FPid = fork();
    if (FPid < 0) {
        const int Error = errno;
        close(Report[0]);
        close(Report[1]);
        throw std::runtime_error("cannot start " + Opts.Argv[0] + ": " + std::strerror(Error));
    }
    if (FPid == 0) {
        const auto Fail = [&](int Step) {
            const int Failure[2] = {Step, errno};
            [[maybe_unused]] const ssize_t Written = write(Report[1], Failure, sizeof Failure);
            _exit(127);
        };
        // Its own process group, so that ending it ends whatever it started; and it
        // is told to end with this process, even one killed outright (a test run's
        // time-out), so that no server or program outlives its test. SIGTERM, so that
        // a script it runs can still end what it started in turn.
        if (setpgid(0, 0) != 0 || prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
            Fail(0);
        if (getppid() != Parent)
            _exit(127);
        const auto Redirect = [&](int Fd, const char* Path) {
            if (!Path)
                return;
            const int Opened = open(Path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (Opened < 0 || dup2(Opened, Fd) < 0)
                Fail(1);
        };
        Redirect(STDOUT_FILENO, Stdout);
        Redirect(STDERR_FILENO, Stderr);
        if (Directory && chdir(Directory) != 0)
            Fail(2);
        execvpe(ArgvC[0], ArgvC.data(), EnvC.data());
        Fail(3);
    }

    close(Report[1]);
    int Failure[2];
    ssize_t Read;
    do
        Read = read(Report[0], Failure, sizeof Failure);
    while (Read < 0 && errno == EINTR);
    close(Report[0]);
    if (Read == static_cast<ssize_t>(sizeof Failure)) {
        Wait(std::chrono::seconds(3));
        static constexpr const char* Steps[] = {"set up", "redirect output of", "change folder for", "start"};
        throw std::runtime_error(std::string("cannot ") + Steps[Failure[0]] + " " + Opts.Argv[0] + ": " +
                                 std::strerror(Failure[1]));
    }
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

void Process::Signal(int Number)
{
    if (FPid > 0 && !FStatus)
        kill(FPid, Number);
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

bool XvfbServer::ServeThisProcess() const
{
    return Ok() && setenv("DISPLAY", FDisplay.c_str(), 1) == 0 && unsetenv("SDL_VIDEODRIVER") == 0;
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
    const TemporaryFolder Folder("fishtank-cmd");
    const std::string Output = (Folder / "output").string();
    {
        Process::Options Opts;
        Opts.Argv = Argv;
        if (!Display.empty())
            Opts.Env = {{"DISPLAY", Display}};
        Opts.StdoutPath = Output;
        Opts.StderrPath = "/dev/null";
        try {
            Process Child(Opts);
            Result.ExitCode = Child.Wait(Timeout).value_or(-1);
        } catch (const std::exception&) {
            Result.ExitCode = -1;
        }
    }

    if (FILE* F = std::fopen(Output.c_str(), "r")) {
        char Buffer[4096];
        size_t Got;
        while ((Got = std::fread(Buffer, 1, sizeof(Buffer), F)) > 0)
            Result.Output.append(Buffer, Got);
        std::fclose(F);
    }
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
