// Xlib hands errors to one handler per process, with no way to pass it anything, and its
// default handler ends the process. Some requests fail in normal use: a window of
// another connection that has gone, a server that cannot see our shared memory. Around
// them errors are trapped, on the thread that makes the requests.
#pragma once

#include <X11/Xlib.h>

namespace desktop {

// Errors of the requests made on Connection while a trap is set are counted, not
// reported; those of requests made before go to the handler that was there, which is
// set again at the end. The server is waited for only while it has requests of ours to
// answer: each wait is a round trip, and on a machine busy with other work round trips
// are most of what some callers cost. Traps may be set inside one another.
class XErrorTrap
{
public:
    explicit XErrorTrap(Display* Connection);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Whether any request made since the trap was set has failed.
    bool Failed();

private:
    void SyncIfOutstanding();

    Display* FConnection;
    XErrorHandler FPrevious = nullptr;
    unsigned long FErrorsBefore = 0;
};

} // namespace desktop
