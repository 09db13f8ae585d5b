#include "SessionEnd.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "Log.h"

namespace winapi {

namespace {

// Set in a signal handler, read on the program's thread: it must be lock-free.
std::atomic<bool> Ending = false;
static_assert(std::atomic<bool>::is_always_lock_free);
// A pipe that one byte makes readable for good: nobody reads it.
int EndPipe[2] = {-1, -1};

// Only what is safe in a signal handler: a flag and a write to a pipe whose other end
// is waited on.
extern "C" void NoteSessionEnd(int)
{
    const int Saved = errno;
    Ending.store(true);
    const char Byte = 0;
    // A full pipe is readable already; nothing is lost when this write fails.
    [[maybe_unused]] const ssize_t Written = ::write(EndPipe[1], &Byte, 1);
    errno = Saved;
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
    return Ending.load();
}

int SessionEndDescriptor()
{
    return EndPipe[0];
}

} // namespace winapi
