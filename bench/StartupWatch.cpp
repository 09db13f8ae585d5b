// fishtank_startup RUNS SETTLE_MS DIR PROGRAM [DIR PROGRAM ...]: start-up time and peak
// memory of window programs, taking turns run after run. Each run starts the program in
// DIR and watches the X server (DISPLAY) for its window; start-up is the time from just
// before the program is started to the first frame in that window, known by the X
// DAMAGE extension and checked by the window's top-left pixel turning the program's
// cyan; beside it, the processor time the program had used by then, which waiting for a
// core on a busy machine does not change. The program then runs SETTLE_MS more
// milliseconds and is asked to quit (SIGTERM, as SDL turns it into a quit event); its
// peak resident memory is what the kernel reports when it ends. Prints a markdown table
// of medians, each program against the last one named.
#include "Timing.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long Cyan = 0x00FFFF;
constexpr auto FrameTimeout = std::chrono::seconds(20);

struct Program
{
    std::string Folder;
    std::string Path;
    std::vector<double> StartupMs;
    std::vector<double> ProcessorMs;
    std::vector<double> PeakMb;
};

// The processor time all threads of a process have had so far, in ms (the first field
// of each thread's schedstat, in ns); negative if it cannot be read.
double ProcessorMsOf(pid_t Process)
{
    double Ns = 0.0;
    std::error_code Failed;
    for (const auto& Thread :
         std::filesystem::directory_iterator("/proc/" + std::to_string(Process) + "/task", Failed)) {
        std::ifstream Stat(Thread.path() / "schedstat");
        double OnCpu = 0.0;
        if (!(Stat >> OnCpu))
            return -1.0;
        Ns += OnCpu;
    }
    return Failed ? -1.0 : Ns / 1e6;
}

// Windows come and go under the watcher; a request about one already gone is no fault.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

bool TopLeftIsCyan(Display* Connection, Window Target)
{
    XImage* Pixel = XGetImage(Connection, Target, 0, 0, 1, 1, AllPlanes, ZPixmap);
    if (Pixel == nullptr)
        return false;
    const bool Shown = (XGetPixel(Pixel, 0, 0) & 0xFFFFFF) == Cyan;
    XDestroyImage(Pixel);
    return Shown;
}

// Waits for the next event up to Deadline; false when none came.
bool NextEvent(Display* Connection, XEvent& Event, Clock::time_point Deadline)
{
    while (XPending(Connection) == 0) {
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
        if (Left <= 0)
            return false;
        pollfd Wait{ConnectionNumber(Connection), POLLIN, 0};
        if (poll(&Wait, 1, static_cast<int>(std::min<long long>(Left, 1000))) < 0)
            return false;
    }
    XNextEvent(Connection, &Event);
    return true;
}

// Ends the program: SIGTERM, then SIGKILL if it has not gone within two seconds. Its
// peak resident memory in MB, or a negative value if it could not be had.
double EndAndMeasure(pid_t Child)
{
    kill(Child, SIGTERM);
    rusage Usage{};
    int Ended = 0;
    for (int Tries = 0; Tries < 200; ++Tries) {
        const pid_t Done = wait4(Child, &Ended, WNOHANG, &Usage);
        if (Done == Child)
            return static_cast<double>(Usage.ru_maxrss) / 1024.0;
        if (Done < 0)
            return -1.0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(Child, SIGKILL);
    return wait4(Child, &Ended, 0, &Usage) == Child ? static_cast<double>(Usage.ru_maxrss) / 1024.0 : -1.0;
}

// One run of one program; false, with a message, if it showed no frame.
bool RunOnce(Display* Connection, int DamageBase, Program& P, int SettleMs)
{
    const Window Root = DefaultRootWindow(Connection);
    XSelectInput(Connection, Root, SubstructureNotifyMask);
    XSync(Connection, True);
    const auto Start = Clock::now();
    const pid_t Child = fork();
    if (Child < 0) {
        std::perror("fork");
        return false;
    }
    if (Child == 0) {
        if (chdir(P.Folder.c_str()) == 0)
            execl(P.Path.c_str(), P.Path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Window Watched = None;
    Damage Changes = None;
    double StartupMs = -1.0;
    double ProcessorMs = -1.0;
    XEvent Event;
    while (StartupMs < 0.0 && NextEvent(Connection, Event, Start + FrameTimeout)) {
        if (Event.type == CreateNotify && Watched == None && Event.xcreatewindow.parent == Root &&
            !Event.xcreatewindow.override_redirect) {
            Watched = Event.xcreatewindow.window;
            Changes = XDamageCreate(Connection, Watched, XDamageReportNonEmpty);
            XSync(Connection, False);
        } else if (Event.type == DamageBase + XDamageNotify && Watched != None) {
            if (TopLeftIsCyan(Connection, Watched)) {
                StartupMs = std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
                ProcessorMs = ProcessorMsOf(Child);
            }
            else
                XDamageSubtract(Connection, Changes, None, None);
        }
    }
    XSelectInput(Connection, Root, NoEventMask);
    if (Changes != None)
        XDamageDestroy(Connection, Changes);
    XSync(Connection, True);
    if (StartupMs >= 0.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
    const double PeakMb = EndAndMeasure(Child);
    if (StartupMs < 0.0 || ProcessorMs < 0.0 || PeakMb < 0.0) {
        std::fprintf(stderr, "fishtank_startup: %s showed no frame\n", P.Path.c_str());
        return false;
    }
    P.StartupMs.push_back(StartupMs);
    P.ProcessorMs.push_back(ProcessorMs);
    P.PeakMb.push_back(PeakMb);
    return true;
}

std::string Name(const std::string& Path)
{
    return Path.substr(Path.find_last_of('/') + 1);
}

} // namespace

int main(int Argc, char** Argv)
{
    if (Argc < 5 || (Argc - 3) % 2 != 0 || std::atoi(Argv[1]) <= 0 || std::atoi(Argv[2]) < 0) {
        std::fprintf(stderr, "usage: fishtank_startup RUNS SETTLE_MS DIR PROGRAM [DIR PROGRAM ...]\n");
        return 2;
    }
    const int Runs = std::atoi(Argv[1]);
    const int SettleMs = std::atoi(Argv[2]);
    std::vector<Program> Programs;
    for (int I = 3; I + 1 < Argc; I += 2)
        Programs.push_back({Argv[I], Argv[I + 1], {}, {}, {}});
    Display* Connection = XOpenDisplay(nullptr);
    int DamageBase = 0;
    int DamageErrorBase = 0;
    if (Connection == nullptr || !XDamageQueryExtension(Connection, &DamageBase, &DamageErrorBase)) {
        std::fprintf(stderr, "fishtank_startup: no X server with the DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(IgnoreError);
    for (int Run = 0; Run < Runs; ++Run)
        for (Program& P : Programs)
            if (!RunOnce(Connection, DamageBase, P, SettleMs))
                return 1;
    XCloseDisplay(Connection);

    const Program& Yardstick = Programs.back();
    std::printf("| program | start-up to first frame, ms | processor time by then, ms | peak memory, MB | "
                "against %s |\n|---|---:|---:|---:|---|\n",
                Name(Yardstick.Path).c_str());
    for (const Program& P : Programs) {
        const double Ms = bench::Median(P.StartupMs);
        const double Cpu = bench::Median(P.ProcessorMs);
        const double Mb = bench::Median(P.PeakMb);
        std::printf("| %s | %.1f (%.1f to %.1f) | %.1f | %.1f | %+.1f ms, %+.1f ms of processor time, %+.1f MB |\n",
                    Name(P.Path).c_str(), Ms, *std::min_element(P.StartupMs.begin(), P.StartupMs.end()),
                    *std::max_element(P.StartupMs.begin(), P.StartupMs.end()), Cpu, Mb,
                    Ms - bench::Median(Yardstick.StartupMs), Cpu - bench::Median(Yardstick.ProcessorMs),
                    Mb - bench::Median(Yardstick.PeakMb));
    }
    return 0;
}
