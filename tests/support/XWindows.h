// Test support: looking at a real X display from outside a program — finding its
// windows by name, their geometry, and their pixels.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Polls Condition every Interval until it holds or Timeout has passed; says whether it
// held.
bool WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout,
               std::chrono::milliseconds Interval = std::chrono::milliseconds(20));

struct Rect
{
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// Pixels as 0x00RRGGBB, rows from the top.
struct Image
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    std::uint32_t At(int X, int Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
};

bool SavePng(const Image& Picture, const std::string& Path);

class XDisplay
{
public:
    explicit XDisplay(const std::string& Name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Ok() const { return FDisplay != nullptr; }

    // Viewable windows whose name satisfies Match, searched through the whole tree.
    std::vector<unsigned long> FindWindows(const std::function<bool(const std::string&)>& Match);
    // Waits until exactly one such window is viewable.
    std::optional<unsigned long> WaitForWindow(const std::function<bool(const std::string&)>& Match,
                                               std::chrono::milliseconds Timeout);
    std::optional<unsigned long> WaitForWindowNamed(const std::string& Name, std::chrono::milliseconds Timeout);
    // Viewable windows that the processes of a process group say are their own
    // (_NET_WM_PID): a program started as a Process, with whatever it starts (Wine
    // under its script). Among them its main window: the one that is not a dialog,
    // waited for until there is exactly one.
    std::vector<unsigned long> WindowsOf(pid_t ProcessGroup);
    // The same, shown or not: a window made but not shown yet among them.
    std::vector<unsigned long> AllWindowsOf(pid_t ProcessGroup);
    std::optional<unsigned long> WaitForMainWindowOf(pid_t ProcessGroup, std::chrono::milliseconds Timeout);
    bool WaitUntilGone(unsigned long Window, std::chrono::milliseconds Timeout);

    std::string Name(unsigned long Window);
    std::optional<pid_t> Pid(unsigned long Window);
    // Whether the window says it is a dialog (_NET_WM_WINDOW_TYPE_DIALOG).
    bool IsDialog(unsigned long Window);
    // The icons the window offers the desktop for its frame and task list
    // (_NET_WM_ICON), their pixels as 0xAARRGGBB.
    std::vector<Image> Icons(unsigned long Window);
    // The windows directly inside Window.
    std::vector<unsigned long> Children(unsigned long Window);
    // The window's own area, in root coordinates.
    Rect ClientRect(unsigned long Window);
    // The area of the window together with the frame the window manager put round it.
    Rect OuterRect(unsigned long Window);
    Rect RootRect();
    bool Viewable(unsigned long Window);
    // Notes from now on whether Window is mapped; then whether it has been since, even
    // if it is gone by now.
    void WatchMapping(unsigned long Window);
    bool MappedSinceWatched(unsigned long Window);
    // The window that has the keyboard; 0 for none.
    unsigned long FocusedWindow();

    // Asks for Window to be closed as the close button of its frame does: through the
    // window manager where one manages the window (_NET_CLOSE_WINDOW), otherwise as
    // a window manager asks it of the window itself (WM_DELETE_WINDOW). Returns once
    // the request is on its way to the window, ahead of anything sent after it.
    void RequestClose(unsigned long Window);

    // Shows a small window of its own and waits until a window manager has framed
    // it, which proves that the manager has taken over and handles new windows.
    bool WindowManagerFramesWindows(std::chrono::milliseconds Timeout);

    // What the screen shows in Area (root coordinates).
    Image Capture(const Rect& Area);

    // Another program's window passing over others: one colour (0xRRGGBB on a 24-bit
    // screen), placed at Area above every other window without a window manager's say,
    // shown until it is destroyed.
    unsigned long ShowPlainWindow(const Rect& Area, std::uint32_t Colour);
    void MoveWindow(unsigned long Window, int X, int Y);
    void DestroyWindow(unsigned long Window);

private:
    void* FDisplay = nullptr;
};

} // namespace testsupport
