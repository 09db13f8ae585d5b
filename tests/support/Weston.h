// Test support: a Wayland desktop without X for the program, on a private X server.
// Weston runs with its X11 backend in a window of the X server, which gives it a seat
// (its headless backend has none, and SDL 2.26 cannot start its video without one),
// draws with pixman, loads no XWayland, and answers weston-debug and
// weston-screenshooter. Its desktop is black, with no panel, and never locks.
#pragma once

#include "TemporaryFolder.h"
#include "Xvfb.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace testsupport {

class WestonServer
{
public:
    // Weston on the X display OnDisplay, at 1024 x 768, once it takes clients.
    explicit WestonServer(const std::string& OnDisplay);
    ~WestonServer();
    WestonServer(const WestonServer&) = delete;
    WestonServer& operator=(const WestonServer&) = delete;

    bool Ok() const { return FUp; }
    // Its socket's folder, which only this user may enter, as the protocol's library
    // demands.
    const std::filesystem::path& RuntimeFolder() const { return FRuntime.Path(); }
    // What a client of this weston needs in its environment, SDL's choice of driver
    // among it; a client must also be given no DISPLAY, or SDL may take X instead.
    std::map<std::string, std::string> ClientEnv() const;

    // Points SDL in this process at this weston.
    bool ServeThisProcess() const;

private:
    TemporaryFolder FRuntime;
    std::unique_ptr<Process> FWeston;
    bool FUp = false;
};

} // namespace testsupport
