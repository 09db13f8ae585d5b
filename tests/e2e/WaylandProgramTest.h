// The real program on a Wayland desktop without X: weston with its X11 backend in a
// window of a private Xvfb, which gives the compositor a seat, drawing with pixman and
// loading no XWayland; the program is given no X display at all, and no zenity for
// SDL's box. What a user sees is weston's output, read from the Xvfb: the desktop is
// black and weston puts no frame round a window. Weston draws no captions either; they
// are read as weston hears them, which is what a taskbar would show, from its debug
// stream of the protocol, logged from before the program starts.
#pragma once

#include "ProgramTest.h"

#include <Weston.h>

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace e2e {

enum class Runtime {
    Beside,  // the runtime built beside the program
    Faulty,  // the fault-injecting runtime, with Faults
    Missing, // no runtime anywhere the program looks
};

struct Launch
{
    Runtime Library = Runtime::Beside;
    std::string Faults;
    // Those in the working directory; where not given, all four.
    std::optional<std::vector<std::string>> Pictures;
    bool Fonts = true;   // whether fontconfig offers any
};

// The window's face where it never drew a frame: the button face, with which the
// toolkit fills a form.
constexpr std::uint32_t ButtonFace = 0xD4D0C8;

class WaylandProgramTest : public ProgramTest
{
protected:
    void TearDown() override;

    // Weston on a fresh private Xvfb, its protocol logged, and the program on it.
    void Start(const Launch& Options);

    std::filesystem::path ProtocolPath() const { return Folder / "protocol.txt"; }
    // The lines of weston's protocol log that hold Part, in order.
    std::vector<std::string> ProtocolLines(const std::string& Part) const;
    // The captions the program gave its windows, in order.
    std::vector<std::string> Titles() const;
    // Whether the program has given a window Caption, within a bound.
    bool Titled(const std::string& Caption) const;
    // Whether the program gives its window two different rates as captions from now
    // on, within a bound.
    bool CaptionShowsTheRateChanging() const;
    // The program's window once weston shows it whole, its face Face: 308 x 327, the
    // client size the program asks for, since no window manager takes a frame's room
    // from it here.
    testsupport::Rect ProgramArea(std::uint32_t Face = Cyan);
    // Drags with the mouse's Button ("1" moves a window under weston, "3" resizes it)
    // while Super is held: pressed where From says, let go after Path's points. Now and
    // then weston, on a busy machine, passes such a press to the client instead; the
    // drag is then made again, from where From then says, until Done says that it took
    // (each try given a while, the last the whole bound), three times at most.
    using Point = std::pair<int, int>;
    bool DragWithSuper(const char* Button, const std::function<Point()>& From, const std::vector<Point>& Path,
                       const std::function<bool(std::chrono::milliseconds)>& Done);
    // The program's exit code once it has ended; a failure if it does not.
    std::optional<int> Ended(const char* After);

    std::unique_ptr<testsupport::WestonServer> Weston;
    std::unique_ptr<testsupport::Process> Debug;
};

} // namespace e2e
