/*
 * Finds, examines and acts on the windows of an X server, and captures its screen as 0xRRGGBB
 * pixels. Searches by name or by process group walk the tree from the root, and the waiting
 * methods repeat a search through WaitUntil until it holds or time runs out. Windows may vanish
 * between two calls, so server errors are ignored and a failed query mostly reads as nothing
 * found. The methods use the connection without testing it, so a caller must first know that it
 * opened.
 */
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

namespace testsupport {

namespace {

Display* Dpy(void* D)
{
    return static_cast<Display*>(D);
}

// An X error (a window that vanished while we looked at it) is expected here and
// must not end the test.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The items of a window's property of 32-bit items of Type (CARDINAL, ATOM), at most
// MaxItems; none where the window has no such property. Xlib hands them over as longs.
std::vector<unsigned long> Items32(Display* D, Window W, const char* Name, Atom Type, long MaxItems)
{
    Atom Got;
    int Format;
    unsigned long Count, After;
    unsigned char* Data = nullptr;
    std::vector<unsigned long> Items;
    // A property of another type also gives Success, but with a Count of 0, so the list stays
    // empty.
    if (XGetWindowProperty(D, W, XInternAtom(D, Name, False), 0, MaxItems, False, Type, &Got, &Format, &Count,
                           &After, &Data) == Success &&
        Data && Format == 32) {
        const auto* First = reinterpret_cast<const unsigned long*>(Data);
        Items.assign(First, First + Count);
    }
    if (Data)
        XFree(Data);
    return Items;
}

// Visits a window before its children, depth first. A window that vanishes before its children are
// asked for ends only its own branch, and the walk goes on with the next sibling.
void Walk(Display* D, Window W, const std::function<void(Window)>& Visit)
{
    Visit(W);
    Window Root, Parent;
    Window* Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(D, W, &Root, &Parent, &Children, &Count))
        return;
    std::vector<Window> List(Children, Children + Count);
    if (Children)
        XFree(Children);
    for (Window Child : List)
        Walk(D, Child, Visit);
}

} // namespace

// The condition is tried before the clock is read, so it runs at least once even with a Timeout of
// zero, and once more after the last sleep. A slow condition is not cut short and can overrun the
// deadline.
bool WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout,
               std::chrono::milliseconds Interval)
{
    const auto Deadline = std::chrono::steady_clock::now() + Timeout;
    for (;;) {
        if (Condition())
            return true;
        if (std::chrono::steady_clock::now() >= Deadline)
            return false;
        std::this_thread::sleep_for(Interval);
    }
}

bool SavePng(const Image& Picture, const std::string& Path)
{
    FILE* File = std::fopen(Path.c_str(), "wb");
    if (!File)
        return false;
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
    // libpng reports an error in a later call by jumping back to this setjmp, which then returns
    // non-zero, so one branch cleans up for that and for a failed creation. Info is tested first
    // because it is null whenever Png is, and png_jmpbuf needs a Png.
    if (!Info || setjmp(png_jmpbuf(Png))) {
        png_destroy_write_struct(&Png, Info ? &Info : nullptr);
        std::fclose(File);
        return false;
    }
    png_init_io(Png, File);
    png_set_IHDR(Png, Info, png_uint_32(Picture.Width), png_uint_32(Picture.Height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(Png, Info);
    std::vector<png_byte> Row(size_t(Picture.Width) * 3);
    for (int Y = 0; Y < Picture.Height; ++Y) {
        for (int X = 0; X < Picture.Width; ++X) {
            std::uint32_t P = Picture.At(X, Y);
            Row[size_t(X) * 3 + 0] = png_byte(P >> 16);
            Row[size_t(X) * 3 + 1] = png_byte(P >> 8);
            Row[size_t(X) * 3 + 2] = png_byte(P);
        }
        png_write_row(Png, Row.data());
    }
    png_write_end(Png, nullptr);
    png_destroy_write_struct(&Png, &Info);
    // Closing writes out what is still buffered, so a full disk may show only here.
    return std::fclose(File) == 0;
}

XDisplay::XDisplay(const std::string& Name)
{
    // The handler belongs to the whole process, not to this connection, and stays when the object
    // goes. Xlib's own handler would end the process at the first error.
    XSetErrorHandler(IgnoreErrors);
    FDisplay = XOpenDisplay(Name.c_str());
}

XDisplay::~XDisplay()
{
    if (FDisplay)
        XCloseDisplay(Dpy(FDisplay));
}

// Prefers the UTF-8 name and falls back to the older WM_NAME where that is missing or empty. The
// limit of 1024 counts 32-bit units, so up to 4096 bytes are read. A window with neither name
// gives an empty string.
std::string XDisplay::Name(unsigned long W)
{
    Display* D = Dpy(FDisplay);
    Atom NetName = XInternAtom(D, "_NET_WM_NAME", False);
    Atom Utf8 = XInternAtom(D, "UTF8_STRING", False);
    Atom Type;
    int Format;
    unsigned long Count, After;
    unsigned char* Data = nullptr;
    if (XGetWindowProperty(D, W, NetName, 0, 1024, False, Utf8, &Type, &Format, &Count, &After, &Data) ==
            Success &&
        Data) {
        std::string Result(reinterpret_cast<char*>(Data), Count);
        XFree(Data);
        if (!Result.empty())
            return Result;
    }
    char* Plain = nullptr;
    if (XFetchName(D, W, &Plain) && Plain) {
        std::string Result(Plain);
        XFree(Plain);
        return Result;
    }
    return {};
}

// The property is the client's own word about itself, so a window whose client does not set it has
// no pid here and is passed over by the searches by process group.
std::optional<pid_t> XDisplay::Pid(unsigned long W)
{
    const std::vector<unsigned long> Items = Items32(Dpy(FDisplay), W, "_NET_WM_PID", XA_CARDINAL, 1);
    return Items.size() == 1 ? std::optional(pid_t(Items.front())) : std::nullopt;
}

bool XDisplay::IsDialog(unsigned long W)
{
    Display* D = Dpy(FDisplay);
    const std::vector<unsigned long> Types = Items32(D, W, "_NET_WM_WINDOW_TYPE", XA_ATOM, 16);
    const Atom DialogType = XInternAtom(D, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // The property may list several types, and a dialog anywhere among them counts.
    return std::find(Types.begin(), Types.end(), DialogType) != Types.end();
}

// The property is a run of icons, each its width, its height and its pixels.
std::vector<Image> XDisplay::Icons(unsigned long W)
{
    const std::vector<unsigned long> Items = Items32(Dpy(FDisplay), W, "_NET_WM_ICON", XA_CARDINAL, 1 << 20);
    std::vector<Image> Found;
    for (size_t At = 0; At + 2 <= Items.size();) {
        const size_t Size = size_t(Items[At]) * Items[At + 1];
        // A 16 x 16 icon takes 2 + 256 items, so the next begins 258 further on. One that claims
        // more pixels than are left, as when the property was cut at the limit above, ends the
        // reading and keeps the icons before it. The loop's condition ensures that two items
        // exist, so the subtraction cannot wrap.
        if (Size > Items.size() - At - 2)
            break;
        Image Icon{int(Items[At]), int(Items[At + 1]), {}};
        Icon.Pixels.assign(Items.begin() + std::ptrdiff_t(At + 2), Items.begin() + std::ptrdiff_t(At + 2 + Size));
        Found.push_back(std::move(Icon));
        At += 2 + Size;
    }
    return Found;
}

std::vector<unsigned long> XDisplay::Children(unsigned long W)
{
    Window Root, Parent;
    Window* List = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(Dpy(FDisplay), W, &Root, &Parent, &List, &Count))
        return {};
    std::vector<unsigned long> Result(List, List + Count);
    if (List)
        XFree(List);
    return Result;
}

bool XDisplay::Viewable(unsigned long W)
{
    XWindowAttributes Attributes;
    // Viewable means mapped together with all its ancestors, so a mapped window inside an unmapped
    // frame does not count.
    return XGetWindowAttributes(Dpy(FDisplay), W, &Attributes) && Attributes.map_state == IsViewable;
}

void XDisplay::WatchMapping(unsigned long W)
{
    XSelectInput(Dpy(FDisplay), W, StructureNotifyMask);
    // Waits until the server has taken the selection, so that a mapping after this call is sure to
    // be reported.
    XSync(Dpy(FDisplay), False);
}

// The server sends a map of the window before its destruction, and the events stay
// queued here once the window is gone.
bool XDisplay::MappedSinceWatched(unsigned long W)
{
    // Fetches the events sent so far without discarding them. The check then takes one MapNotify
    // off the queue, so a second call answers true only for another mapping.
    XSync(Dpy(FDisplay), False);
    XEvent Event;
    return XCheckTypedWindowEvent(Dpy(FDisplay), W, MapNotify, &Event) == True;
}

unsigned long XDisplay::FocusedWindow()
{
    Window Focus = None;
    int Revert = 0;
    XGetInputFocus(Dpy(FDisplay), &Focus, &Revert);
    // PointerRoot is a mode in which focus follows the pointer, not a window, so it is given as
    // none.
    return Focus == PointerRoot ? None : Focus;
}

void XDisplay::RequestClose(unsigned long W)
{
    Display* D = Dpy(FDisplay);
    const Window Root = DefaultRootWindow(D);
    Atom Type;
    int Format;
    unsigned long Count, After;
    unsigned char* Data = nullptr;
    // A window that is not shown is asked directly even where a manager runs, as the manager may
    // not be looking after it. The property on the root is how a manager announces itself.
    const bool Managed = Viewable(W) &&
                         XGetWindowProperty(D, Root, XInternAtom(D, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                            XA_WINDOW, &Type, &Format, &Count, &After, &Data) == Success &&
                         Data && Count == 1;
    if (Data)
        XFree(Data);

    // About is the window the message speaks of, which need not be the one it is sent to: requests
    // to the manager go to the root.
    const auto Message = [&](Window About, const char* Name, long First, long Second) {
        XEvent Sent{};
        Sent.xclient.type = ClientMessage;
        Sent.xclient.window = About;
        Sent.xclient.format = 32;
        Sent.xclient.message_type = XInternAtom(D, Name, False);
        Sent.xclient.data.l[0] = First;
        Sent.xclient.data.l[1] = Second;
        return Sent;
    };
    const long ManagerMask = SubstructureRedirectMask | SubstructureNotifyMask;
    if (Managed) {
        // As a pager or a task bar asks it: source indication 2.
        XEvent Request = Message(W, "_NET_CLOSE_WINDOW", CurrentTime, 2);
        XSendEvent(D, Root, False, ManagerMask, &Request);
        // The manager passes the request on in its own time; a question asked after it
        // is answered after it is passed on, so whatever the test sends next reaches the
        // window after the request.
        Window Probe = XCreateSimpleWindow(D, Root, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(D, Probe, PropertyChangeMask);
        const Atom Extents = XInternAtom(D, "_NET_FRAME_EXTENTS", False);
        XEvent Question = Message(Probe, "_NET_REQUEST_FRAME_EXTENTS", 0, 0);
        XSendEvent(D, Root, False, ManagerMask, &Question);
        XFlush(D);
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        XEvent Answer;
        // Each check takes an event off the queue, so changes of other properties are dropped on
        // the way to the awaited one. A manager that never answers costs ten seconds, and the
        // request still stands.
        while (!XCheckTypedWindowEvent(D, Probe, PropertyNotify, &Answer) || Answer.xproperty.atom != Extents) {
            if (std::chrono::steady_clock::now() >= Deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        XDestroyWindow(D, Probe);
    } else {
        XEvent Request = Message(W, "WM_PROTOCOLS", long(XInternAtom(D, "WM_DELETE_WINDOW", False)), CurrentTime);
        // With an empty event mask the message goes to the client that created the window. It only
        // asks: the client decides, and the window may still be there on return, which
        // WaitUntilGone can wait out.
        XSendEvent(D, W, False, NoEventMask, &Request);
    }
    XSync(D, False);
}

std::vector<unsigned long> XDisplay::FindWindows(const std::function<bool(const std::string&)>& Match)
{
    std::vector<unsigned long> Found;
    Display* D = Dpy(FDisplay);
    Walk(D, DefaultRootWindow(D), [&](Window W) {
        // Viewable comes first, so hidden windows are never asked for their names. Frames are
        // visited like other windows, so one that bears its client's name is a second match.
        if (Viewable(W) && Match(Name(W)))
            Found.push_back(W);
    });
    return Found;
}

std::optional<unsigned long> XDisplay::WaitForWindow(const std::function<bool(const std::string&)>& Match,
                                                     std::chrono::milliseconds Timeout)
{
    std::optional<unsigned long> One;
    WaitUntil(
        [&] {
            const std::vector<unsigned long> Found = FindWindows(Match);
            // Two matches are as little an answer as none, and the wait goes on until exactly one
            // is left. One is set afresh at each try, so it is empty after a timeout.
            One = Found.size() == 1 ? std::optional(Found[0]) : std::nullopt;
            return One.has_value();
        },
        Timeout);
    return One;
}

std::optional<unsigned long> XDisplay::WaitForWindowNamed(const std::string& WindowName,
                                                          std::chrono::milliseconds Timeout)
{
    return WaitForWindow([&](const std::string& N) { return N == WindowName; }, Timeout);
}

std::vector<unsigned long> XDisplay::WindowsOf(pid_t ProcessGroup)
{
    std::vector<unsigned long> Found;
    Display* D = Dpy(FDisplay);
    Walk(D, DefaultRootWindow(D), [&](Window W) {
        if (!Viewable(W))
            return;
        // Comparing groups rather than pids also finds the windows of children that stayed in the
        // program's group. For a process that has ended, getpgid gives -1, which matches no group.
        if (const std::optional<pid_t> Owner = Pid(W); Owner && getpgid(*Owner) == ProcessGroup)
            Found.push_back(W);
    });
    return Found;
}

// Unlike WindowsOf, this takes in windows that are not shown, such as those minimised or not yet
// mapped.
std::vector<unsigned long> XDisplay::AllWindowsOf(pid_t ProcessGroup)
{
    std::vector<unsigned long> Found;
    Display* D = Dpy(FDisplay);
    Walk(D, DefaultRootWindow(D), [&](Window W) {
        if (const std::optional<pid_t> Owner = Pid(W); Owner && getpgid(*Owner) == ProcessGroup)
            Found.push_back(W);
    });
    return Found;
}

std::optional<unsigned long> XDisplay::WaitForMainWindowOf(pid_t ProcessGroup, std::chrono::milliseconds Timeout)
{
    std::optional<unsigned long> Main;
    WaitUntil(
        [&] {
            std::vector<unsigned long> Candidates;
            // Dialogs are left out, so a message box beside the main window does not make the
            // choice ambiguous.
            for (unsigned long W : WindowsOf(ProcessGroup))
                if (!IsDialog(W))
                    Candidates.push_back(W);
            Main = Candidates.size() == 1 ? std::optional(Candidates[0]) : std::nullopt;
            return Main.has_value();
        },
        Timeout);
    return Main;
}

bool XDisplay::WaitUntilGone(unsigned long W, std::chrono::milliseconds Timeout)
{
    // A window that is only hidden counts as gone too, since Viewable is false for it as for a
    // destroyed one.
    return WaitUntil([&] { return !Viewable(W); }, Timeout);
}

Rect XDisplay::ClientRect(unsigned long W)
{
    Display* D = Dpy(FDisplay);
    XWindowAttributes Attributes;
    if (!XGetWindowAttributes(D, W, &Attributes))
        return {};
    int X = 0, Y = 0;
    Window Child;
    // The attributes give a position relative to the parent, so the window's origin is translated
    // to the root instead: a client at (4, 24) in a borderless frame at (100, 50) comes out at
    // (104, 74).
    XTranslateCoordinates(D, W, DefaultRootWindow(D), 0, 0, &X, &Y, &Child);
    return {X, Y, Attributes.width, Attributes.height};
}

Rect XDisplay::OuterRect(unsigned long W)
{
    // The frame is the ancestor just below the root.
    Display* D = Dpy(FDisplay);
    Window Current = W;
    for (;;) {
        Window Root, Parent;
        Window* Children = nullptr;
        unsigned Count = 0;
        if (!XQueryTree(D, Current, &Root, &Parent, &Children, &Count))
            break;
        if (Children)
            XFree(Children);
        // The parent is 0 only for the root itself, which has no frame. If a query fails the climb
        // stops, and ClientRect answers for the window reached.
        if (Parent == Root || Parent == 0)
            break;
        Current = Parent;
    }
    return ClientRect(Current);
}

Rect XDisplay::RootRect()
{
    Display* D = Dpy(FDisplay);
    return {0, 0, DisplayWidth(D, DefaultScreen(D)), DisplayHeight(D, DefaultScreen(D))};
}

// Maps a small probe window and watches whether it is given a parent other than the root. A
// manager that draws no frames therefore reads as none at all, and the whole Timeout is spent
// before the answer is false.
bool XDisplay::WindowManagerFramesWindows(std::chrono::milliseconds Timeout)
{
    Display* D = Dpy(FDisplay);
    Window Probe = XCreateSimpleWindow(D, DefaultRootWindow(D), 0, 0, 16, 16, 0, 0, 0);
    XMapWindow(D, Probe);
    XFlush(D);
    bool Framed = false;
    const auto Deadline = std::chrono::steady_clock::now() + Timeout;
    while (!Framed && std::chrono::steady_clock::now() < Deadline) {
        Window Root, Parent;
        Window* Children = nullptr;
        unsigned Count = 0;
        if (XQueryTree(D, Probe, &Root, &Parent, &Children, &Count)) {
            if (Children)
                XFree(Children);
            // The probe must also be viewable, as a manager may put it in its frame before it
            // shows the frame.
            Framed = Parent != Root && Viewable(Probe);
        }
        if (!Framed)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XDestroyWindow(D, Probe);
    XFlush(D);
    return Framed;
}

unsigned long XDisplay::ShowPlainWindow(const Rect& Area, std::uint32_t Colour)
{
    Display* D = Dpy(FDisplay);
    XSetWindowAttributes Attributes{};
    // Keeps a window manager from framing or moving the window, so it covers exactly Area. It has
    // to be set before the window is mapped, when a manager would step in.
    Attributes.override_redirect = True;
    // The colour is used as a raw pixel value, so 0xRRGGBB shows as meant only on a screen with
    // that layout. The window lasts until DestroyWindow or the end of the connection.
    Attributes.background_pixel = Colour;
    const Window Made = XCreateWindow(D, DefaultRootWindow(D), Area.X, Area.Y, unsigned(Area.Width),
                                      unsigned(Area.Height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel, &Attributes);
    XMapRaised(D, Made);
    XSync(D, False);
    return Made;
}

void XDisplay::MoveWindow(unsigned long W, int X, int Y)
{
    XMoveWindow(Dpy(FDisplay), W, X, Y);
    // The server has handled the request by now, but where a manager has taken over moves, the
    // window moves only once the manager acts.
    XSync(Dpy(FDisplay), False);
}

void XDisplay::DestroyWindow(unsigned long W)
{
    XDestroyWindow(Dpy(FDisplay), W);
    XSync(Dpy(FDisplay), False);
}

Image XDisplay::Capture(const Rect& Area)
{
    Display* D = Dpy(FDisplay);
    Image Result;
    // Reads the root, so whatever covers a window is in the picture too. Area must lie within the
    // screen, or the server refuses and the Image is returned as first made.
    XImage* Shot = XGetImage(D, DefaultRootWindow(D), Area.X, Area.Y, unsigned(Area.Width), unsigned(Area.Height),
                             AllPlanes, ZPixmap);
    if (!Shot)
        return Result;
    Result.Width = Area.Width;
    Result.Height = Area.Height;
    Result.Pixels.resize(size_t(Area.Width) * size_t(Area.Height));
    // Scale each channel from its mask to 8 bits, so 16-bit screens read right too.
    auto Channel = [](unsigned long Pixel, unsigned long Mask) -> std::uint32_t {
        if (!Mask)
            return 0;
        // For a red mask of 0xF800 the shift is 11 and Max is 31, so 31 becomes 255 and 16 becomes
        // 131. An 8-bit channel comes through unchanged.
        int Shift = __builtin_ctzl(Mask);
        unsigned long Max = Mask >> Shift;
        return std::uint32_t(((Pixel & Mask) >> Shift) * 255 / Max);
    };
    for (int Y = 0; Y < Area.Height; ++Y)
        for (int X = 0; X < Area.Width; ++X) {
            unsigned long P = XGetPixel(Shot, X, Y);
            Result.Pixels[size_t(Y) * size_t(Area.Width) + size_t(X)] =
                (Channel(P, Shot->red_mask) << 16) | (Channel(P, Shot->green_mask) << 8) | Channel(P, Shot->blue_mask);
        }
    XDestroyImage(Shot);
    return Result;
}

} // namespace testsupport
