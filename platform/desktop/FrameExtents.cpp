#include "FrameExtents.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "Log.h"
#include "NativeWindow.h"

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

struct XFreeDeleter
{
    void operator()(unsigned char* Data) const { XFree(Data); }
};

// Reads a 32-bit property of Type; empty unless it holds exactly Count items.
std::optional<std::unique_ptr<unsigned char, XFreeDeleter>> ReadProperty(Display* X, Window Owner, Atom Name,
                                                                          Atom Type, unsigned long Count)
{
    Atom ActualType = None;
    int ActualFormat = 0;
    unsigned long Items = 0, BytesAfter = 0;
    unsigned char* Raw = nullptr;
    if (XGetWindowProperty(X, Owner, Name, 0, long(Count), False, Type, &ActualType, &ActualFormat, &Items,
                           &BytesAfter, &Raw) != Success) {
        platform::LogFailure("XGetWindowProperty", "the server refused to read a property");
        return std::nullopt;
    }
    std::unique_ptr<unsigned char, XFreeDeleter> Data(Raw);
    if (ActualType != Type || ActualFormat != 32 || Items != Count || !Data)
        return std::nullopt;
    return Data;
}

// _NET_FRAME_EXTENTS: CARDINAL[4], left, right, top, bottom; Xlib hands 32-bit items
// over as longs.
std::optional<FrameExtents> ReadFrameExtents(Display* X, Window Target, Atom Name)
{
    const auto Data = ReadProperty(X, Target, Name, XA_CARDINAL, 4);
    if (!Data)
        return std::nullopt;
    const long* Sides = reinterpret_cast<const long*>(Data->get());
    for (int Index = 0; Index < 4; ++Index)
        if (Sides[Index] < 0 || Sides[Index] > 0xFFFF)
            return std::nullopt;
    return FrameExtents{int(Sides[0]), int(Sides[2]), int(Sides[1]), int(Sides[3])};
}

Atom Intern(Display* X, const char* Name)
{
    const Atom Result = XInternAtom(X, Name, False);
    if (Result == None)
        platform::LogFailure("XInternAtom", Name);
    return Result;
}

} // namespace

std::optional<FrameExtents> FrameExtentsOf(Display* X, Window Target)
{
    const Atom Name = Intern(X, "_NET_FRAME_EXTENTS");
    return Name == None ? std::nullopt : ReadFrameExtents(X, Target, Name);
}

std::optional<FrameExtents> AskFrameExtents(Display* X, Window Target, std::chrono::milliseconds Patience)
{
    const Window Root = DefaultRootWindow(X);
    const Atom SupportingWmCheck = Intern(X, "_NET_SUPPORTING_WM_CHECK");
    const Atom RequestFrameExtents = Intern(X, "_NET_REQUEST_FRAME_EXTENTS");
    const Atom FrameExtentsAtom = Intern(X, "_NET_FRAME_EXTENTS");
    if (SupportingWmCheck == None || RequestFrameExtents == None || FrameExtentsAtom == None)
        return std::nullopt;

    // Without a window manager nobody would answer; the whole wait would be lost.
    if (!ReadProperty(X, Root, SupportingWmCheck, XA_WINDOW, 1))
        return std::nullopt;

    // Listening starts before the question is asked, so the answer cannot slip by.
    XSelectInput(X, Target, PropertyChangeMask);
    XEvent Request;
    std::memset(&Request, 0, sizeof Request);
    Request.xclient.type = ClientMessage;
    Request.xclient.window = Target;
    Request.xclient.message_type = RequestFrameExtents;
    Request.xclient.format = 32;
    if (XSendEvent(X, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &Request) == 0) {
        platform::LogFailure("XSendEvent", "cannot ask the window manager for the frame");
        return std::nullopt;
    }

    const Clock::time_point Deadline = Clock::now() + Patience;
    for (;;) {
        if (const auto Extents = ReadFrameExtents(X, Target, FrameExtentsAtom))
            return Extents;
        // Any property change of the window is a reason to look again. Every other
        // event stays queued for the caller, who may be watching other windows: a box
        // waits here while its owner may still be moving into place. Looking reads all
        // the connection holds, so with nothing of ours among it the wait goes to sleep
        // on the connection.
        bool Woken = false;
        XEvent Event;
        while (XCheckTypedWindowEvent(X, Target, PropertyNotify, &Event) == True)
            Woken = true;
        if (Woken)
            continue;
        const auto Left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - Clock::now());
        if (Left.count() <= 0)
            return std::nullopt;
        pollfd Wait{ConnectionNumber(X), POLLIN, 0};
        if (poll(&Wait, 1, int(Left.count())) < 0 && errno != EINTR) {
            platform::LogFailure("poll", std::strerror(errno));
            return std::nullopt;
        }
    }
}

std::optional<FrameExtents> ExpectedX11Frame(SDL_Window* Window, std::chrono::milliseconds Patience)
{
    const auto Native = X11WindowOf(Window);
    if (!Native)
        return std::nullopt;
    Display* SdlConnection = Native->Connection;

    // The question goes over a connection of its own, so that waiting for the answer
    // takes no event from SDL's queue. SDL's requests may still sit in its buffer;
    // until the server has carried them out the window does not exist for anyone else.
    XSync(SdlConnection, False);
    const OwnConnection X(XOpenDisplay(DisplayString(SdlConnection)));
    if (!X) {
        platform::LogFailure("XOpenDisplay", DisplayString(SdlConnection));
        return std::nullopt;
    }
    return AskFrameExtents(X.get(), Native->Handle, Patience);
}

} // namespace desktop
