#include "SessionEnd.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Log.h"

namespace winapi {

namespace {

// The first signal that asked the program to end, 0 before one has; set in a signal
// handler, read on the program's thread: it must be lock-free.
std::atomic<int> EndingSignal = 0;
static_assert(std::atomic<int>::is_always_lock_free);
// A pipe that one byte makes readable for good: nobody reads it.
int EndPipe[2] = {-1, -1};

// Only what is safe in a signal handler: a flag and a write to a pipe whose other end
// is waited on.
extern "C" void NoteSessionEnd(int Signal)
{
    const int Saved = errno;
    int None = 0;
    EndingSignal.compare_exchange_strong(None, Signal);
    const char Byte = 0;
    // A full pipe is readable already; nothing is lost when this write fails.
    [[maybe_unused]] const ssize_t Written = ::write(EndPipe[1], &Byte, 1);
    errno = Saved;
}

// Ctrl+C asks a Unix program to clean up and then end by the signal, so that whoever
// ran it (a shell script, make) sees that it was interrupted and stops too. The end of
// the session (SIGTERM, SIGHUP) ends it with its own code, as on Windows. This runs
// when the process exits, after the program's WinMain has returned and the toolkit's
// objects that live as long as the process are gone: the program has ended in its
// normal order, and only the way it ends is left.
__attribute__((destructor)) void EndByInterruptWhenInterrupted()
{
    if (EndingSignal.load() != SIGINT)
        return;
    struct sigaction Default = {};
    Default.sa_handler = SIG_DFL;
    sigemptyset(&Default.sa_mask);
    sigset_t Interrupt;
    sigemptyset(&Interrupt);
    sigaddset(&Interrupt, SIGINT);
    if (std::fflush(nullptr) != 0)
        platform::LogFailure("fflush", std::strerror(errno));
    if (::sigaction(SIGINT, &Default, nullptr) != 0 || ::sigprocmask(SIG_UNBLOCK, &Interrupt, nullptr) != 0 ||
        ::raise(SIGINT) != 0)
        platform::LogFailure("SIGINT", std::strerror(errno));
}

} // namespace

void WatchSessionEnd()
{
    if (EndPipe[0] >= 0)
        return;
    if (::pipe2(EndPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        platform::LogFailure("pipe2", std::strerror(errno));
        return;
    }
    struct sigaction Action = {};
    Action.sa_handler = NoteSessionEnd;
    sigemptyset(&Action.sa_mask);
    // Interrupted reads and writes elsewhere go on as if nothing happened; the second
    // signal of a kind takes its default action.
    Action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction Before = {};
        if (::sigaction(Signal, nullptr, &Before) != 0) {
            platform::LogFailure("sigaction", std::strerror(errno));
            continue;
        }
        if (Before.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(Signal, &Action, nullptr) != 0)
            platform::LogFailure("sigaction", std::strerror(errno));
    }
}

bool SessionEnding()
{
    return EndingSignal.load() != 0;
}

int SessionEndDescriptor()
{
    return EndPipe[0];
}

} // namespace winapi
