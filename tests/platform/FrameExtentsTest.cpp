// Asking the window manager for a window's frame, on a private X server with openbox.

// Before Xlib, whose None is a macro.
#include <gtest/gtest.h>

#include <Xvfb.h>

#include "FrameExtents.h"

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

struct DisplayCloser
{
    void operator()(Display* Connection) const { XCloseDisplay(Connection); }
};

// The question's wait takes the asked window's property changes and nothing else: a
// box asks for its frame while watching its owner, which may still be moving into place,
// and a move it never heard of would leave it centred on where the owner was.
TEST(FrameExtents, AskingLeavesOtherWindowsEventsQueued)
{
    testsupport::XvfbServer Server;
    ASSERT_TRUE(Server.Ok()) << "Xvfb did not start";
    ASSERT_TRUE(Server.StartWindowManager()) << "openbox did not start";
    const std::unique_ptr<Display, DisplayCloser> X(XOpenDisplay(Server.Display().c_str()));
    ASSERT_TRUE(X);
    const Window Root = DefaultRootWindow(X.get());
    const Window Asking = XCreateSimpleWindow(X.get(), Root, 0, 0, 100, 100, 0, 0, 0);
    // A window inside another, which the server moves at once: openbox decides the
    // moves of windows on the desktop itself.
    const Window Owner =
        XCreateSimpleWindow(X.get(), XCreateSimpleWindow(X.get(), Root, 0, 0, 200, 200, 0, 0, 0), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(X.get(), Owner, StructureNotifyMask);
    XMoveWindow(X.get(), Owner, 10, 20);
    XSync(X.get(), False); // the owner's ConfigureNotify is now in the queue

    const auto Frame = desktop::AskFrameExtents(X.get(), Asking, 20s);
    // What it says depends on how far it has got with its theme; that it answers is
    // enough here.
    ASSERT_TRUE(Frame) << "openbox never said what frame it draws";
    XEvent Moved;
    ASSERT_EQ(XCheckTypedWindowEvent(X.get(), Owner, ConfigureNotify, &Moved), True) << "the owner's move was lost";
    EXPECT_EQ(Moved.xconfigure.x, 10);
    EXPECT_EQ(Moved.xconfigure.y, 20);
}

} // namespace
