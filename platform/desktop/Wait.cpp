/*
 * Builds its waits on poll: a blocking one over several descriptors, an instant check of one, and
 * a Wayland wait that wraps the blocking one between announcing a read and doing it.
 */
#include "Wait.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Log.h"

namespace desktop {

bool AwaitReadable(std::initializer_list<int> Descriptors)
{
    // poll leaves out a negative descriptor.
    std::vector<pollfd> Waits;
    for (const int Descriptor : Descriptors)
        Waits.push_back({Descriptor, POLLIN, 0});
    // An interrupting signal counts as success, so callers must check again what they waited for.
    if (::poll(Waits.data(), Waits.size(), -1) < 0 && errno != EINTR) {
        platform::LogFailure("poll", std::strerror(errno));
        return false;
    }
    return true;
}

bool Readable(int Descriptor)
{
    pollfd Wait{Descriptor, POLLIN, 0};
    return Descriptor >= 0 && ::poll(&Wait, 1, 0) > 0 && (Wait.revents & POLLIN) != 0;
}

bool AwaitWayland(wl_display* Connection, int Also)
{
    // Non-zero means events are already queued undispatched; sleeping now could leave them
    // waiting.
    if (wl_display_prepare_read(Connection) != 0)
        return true;
    if (wl_display_flush(Connection) < 0 && errno != EAGAIN) {
        platform::LogFailure("wl_display_flush", std::strerror(errno));
        // An announced read must end in a read or a cancel, or other readers of the connection
        // would block.
        wl_display_cancel_read(Connection);
        return false;
    }
    if (!AwaitReadable({wl_display_get_fd(Connection), Also})) {
        wl_display_cancel_read(Connection);
        return false;
    }
    // Reads only what has come; with nothing there it returns at once.
    if (wl_display_read_events(Connection) != 0) {
        platform::LogFailure("wl_display_read_events", std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace desktop
