#include "X11MessageBox.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "BoxInput.h"
#include "BoxPicture.h"
#include "FrameExtents.h"
#include "Log.h"
#include "NativeWindow.h"
#include "Wait.h"
#include "XErrorTrap.h"

namespace desktop {

namespace {

// How long the window manager has to tell the frame it will draw: long enough for one
// at work, short enough not to be felt where one no longer answers.
constexpr std::chrono::milliseconds FramePatience{200};

// The bits of a pixel of a true-colour visual that Mask selects, for a channel of
// 0 to 255.
unsigned long Channel(unsigned Value, unsigned long Mask)
{
    int Shift = 0;
    while (Mask != 0 && ((Mask >> Shift) & 1) == 0)
        ++Shift;
    const unsigned long Most = Mask >> Shift;
    return ((Value * Most + 127) / 255) << Shift;
}

// The centre of the owner's outer rectangle, frame included where a window manager
// framed it; nothing when the owner has gone. With Watch, the owner's moves come as
// ConfigureNotify events from then on.
std::optional<std::pair<int, int>> OwnerCentre(Display* X, Window Owner, bool Watch)
{
    // The owner belongs to another connection and may vanish under us: a failed query
    // is an answer here, not a fault of the program.
    const XErrorTrap Trap(X);
    if (Watch)
        XSelectInput(X, Owner, StructureNotifyMask);
    std::optional<std::pair<int, int>> Centre;
    XWindowAttributes Attributes;
    int Left = 0, Top = 0;
    Window Child = 0;
    if (XGetWindowAttributes(X, Owner, &Attributes) &&
        XTranslateCoordinates(X, Owner, DefaultRootWindow(X), 0, 0, &Left, &Top, &Child)) {
        const FrameExtents Frame = FrameExtentsOf(X, Owner).value_or(FrameExtents{});
        Centre = std::pair(Left - Frame.Left + (Frame.Left + Attributes.width + Frame.Right) / 2,
                           Top - Frame.Top + (Frame.Top + Attributes.height + Frame.Bottom) / 2);
    }
    return Centre;
}

class BoxWindow
{
public:
    BoxWindow(Display* Connection, const BoxFont& TextFont, const X11BoxRequest& Shown)
        : X(Connection), Request(Shown), Picture(TextFont, Shown.Text, Shown.Error), Width(Picture.Width()),
          Height(Picture.Height())
    {
    }

    // Shows the box and returns once it is answered, or the session ends.
    BoxOutcome Run()
    {
        const int Screen = DefaultScreen(X);
        Handle = XCreateSimpleWindow(X, RootWindow(X, Screen), 0, 0, unsigned(Width), unsigned(Height), 0,
                                     BlackPixel(X, Screen), WhitePixel(X, Screen));
        Describe();

        // Centred on the owner where there is one, otherwise on the screen: the outer
        // rectangle, with the frame the window manager says it will draw, whose top
        // left corner goes where the box asks to be.
        std::optional<std::pair<int, int>> Centre;
        if (Request.Owner)
            Centre = OwnerCentre(X, *Request.Owner, true);
        if (!Centre) {
            const bool Given = Request.ScreenWidth > 0 && Request.ScreenHeight > 0;
            Centre = Given ? std::pair(Request.ScreenX + Request.ScreenWidth / 2,
                                       Request.ScreenY + Request.ScreenHeight / 2)
                           : std::pair(DisplayWidth(X, Screen) / 2, DisplayHeight(X, Screen) / 2);
        }
        Target = *Centre;
        Place(AskFrameExtents(X, Handle, FramePatience).value_or(FrameExtents{}));

        XSelectInput(X, Handle,
                     ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                         PropertyChangeMask | FocusChangeMask | Button1MotionMask);
        Graphics = XCreateGC(X, Handle, 0, nullptr);
        XMapRaised(X, Handle);

        bool Focused = false;
        BoxInput User(Picture.Button());
        BoxOutcome Outcome = BoxOutcome::Answered;
        while (!User.Answered()) {
            if (const std::optional<ButtonLook> Look = User.ToShow())
                Show(*Look);
            if (!XPending(X)) {
                if (!Await()) {
                    Outcome = BoxOutcome::Ended;
                    break;
                }
                continue;
            }
            XEvent Event;
            XNextEvent(X, &Event);
            switch (Event.type) {
            case Expose:
                if (Event.xexpose.count == 0)
                    User.Exposed();
                // Without a window manager nobody gives the box the keyboard; once it
                // is seen, it takes it itself.
                if (!Focused) {
                    XSetInputFocus(X, Handle, RevertToParent, CurrentTime);
                    Focused = true;
                }
                break;
            case KeyPress: {
                const KeySym Key = XLookupKeysym(&Event.xkey, 0);
                User.KeyPressed(Event.xkey.keycode,
                                Key == XK_Return || Key == XK_KP_Enter || Key == XK_Escape || Key == XK_space);
                break;
            }
            case KeyRelease:
                User.KeyReleased(Event.xkey.keycode);
                break;
            case ButtonPress:
                User.ButtonPressed(Event.xbutton.button == Button1, Event.xbutton.x, Event.xbutton.y);
                break;
            case MotionNotify:
                User.PointerMoved(Event.xmotion.x, Event.xmotion.y);
                break;
            case ButtonRelease:
                User.ButtonReleased(Event.xbutton.button == Button1, Event.xbutton.x, Event.xbutton.y);
                break;
            case FocusIn:
            case FocusOut:
                User.Focused(Event.type == FocusIn);
                break;
            case PropertyNotify:
                // A window manager may frame the box otherwise than it foretold (a box
                // of fixed size needs no handle to resize it by); it is placed again by
                // the frame it got.
                if (Event.xproperty.atom == FrameExtentsName)
                    if (const auto Frame = FrameExtentsOf(X, Handle); Frame && *Frame != Placed)
                        Place(*Frame);
                break;
            case ConfigureNotify:
                // A box stays centred on its owner, which may still be on its way (a
                // window manager that maps a restored window somewhere first).
                if (Request.Owner && Event.xconfigure.window == *Request.Owner)
                    if (const auto Moved = OwnerCentre(X, *Request.Owner, false); Moved && *Moved != Target) {
                        Target = *Moved;
                        Place(Placed);
                    }
                break;
            case ClientMessage:
                if (Event.xclient.format == 32 && Atom(Event.xclient.data.l[0]) == DeleteWindow)
                    User.Closed();
                break;
            default:
                break;
            }
        }
        if (Request.Closing)
            Request.Closing();
        GiveFocusBack();
        XFreeGC(X, Graphics);
        XDestroyWindow(X, Handle);
        XSync(X, False);
        return Outcome;
    }

private:
    // Waits until the box's connection has something to read, taking in the
    // application's meanwhile, as the modal loop of a box on Windows keeps its
    // owner answering; false once the session ends.
    bool Await()
    {
        if (!AwaitReadable({ConnectionNumber(X), Request.ApplicationConnection, Request.SessionEnd})) {
            // The box must still be answerable: it waits on its own connection alone.
            XEvent Next;
            XPeekEvent(X, &Next);
        }
        if (Readable(Request.SessionEnd))
            return false;
        if (Request.TakeApplicationInput)
            Request.TakeApplicationInput();
        return true;
    }

    // The owner takes the keyboard back, as a window enabled again after its box
    // does, unless the user has gone elsewhere meanwhile. A window manager may refuse
    // it, and an owner that has gone cannot take it.
    void GiveFocusBack()
    {
        if (!Request.Owner)
            return;
        Window Focus = None;
        int Revert = 0;
        XGetInputFocus(X, &Focus, &Revert);
        if (Focus != Handle)
            return;
        const XErrorTrap Trap(X);
        XSetInputFocus(X, *Request.Owner, RevertToParent, CurrentTime);
    }

    Atom Intern(const char* Name) { return XInternAtom(X, Name, False); }

    void SetAtoms(const char* Property, std::initializer_list<Atom> Values)
    {
        const std::vector<Atom> List(Values);
        XChangeProperty(X, Handle, Intern(Property), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(List.data()), static_cast<int>(List.size()));
    }

    // What the window manager and the tests read about the box: its caption, and that
    // it is a dialog of this process, modal to its owner if it has one.
    void Describe()
    {
        XStoreName(X, Handle, Request.Caption.c_str());
        XChangeProperty(X, Handle, Intern("_NET_WM_NAME"), Intern("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(Request.Caption.data()),
                        static_cast<int>(Request.Caption.size()));
        std::string Program = platform::ProgramName();
        XClassHint Class{Program.data(), Program.data()};
        XSetClassHint(X, Handle, &Class);
        SetAtoms("_NET_WM_WINDOW_TYPE", {Intern("_NET_WM_WINDOW_TYPE_DIALOG")});
        const long Pid = ::getpid();
        XChangeProperty(X, Handle, Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&Pid), 1);
        if (Request.Owner) {
            XSetTransientForHint(X, Handle, *Request.Owner);
            SetAtoms("_NET_WM_STATE", {Intern("_NET_WM_STATE_MODAL")});
        }
        DeleteWindow = Intern("WM_DELETE_WINDOW");
        FrameExtentsName = Intern("_NET_FRAME_EXTENTS");
        XSetWMProtocols(X, Handle, &DeleteWindow, 1);
        XWMHints Hints{};
        Hints.flags = InputHint | StateHint;
        Hints.input = True;
        Hints.initial_state = NormalState;
        XSetWMHints(X, Handle, &Hints);
    }

    // Its fixed size, and its place: the top left corner of its frame, so that the
    // frame's centre is the target's.
    void Place(const FrameExtents& Frame)
    {
        Placed = Frame;
        const int Left = Target.first - (Frame.Left + Width + Frame.Right) / 2;
        const int Top = Target.second - (Frame.Top + Height + Frame.Bottom) / 2;
        XSizeHints Size{};
        Size.flags = USPosition | USSize | PMinSize | PMaxSize | PWinGravity;
        Size.x = Left;
        Size.y = Top;
        Size.width = Size.min_width = Size.max_width = Width;
        Size.height = Size.min_height = Size.max_height = Height;
        Size.win_gravity = NorthWestGravity;
        XSetWMNormalHints(X, Handle, &Size);
        XMoveWindow(X, Handle, Left, Top);
    }

    // Puts the box's picture on the screen, in the pixels of its visual.
    void Show(ButtonLook Look)
    {
        const BoxPixels Drawn = Picture.Draw(Look);
        const int Screen = DefaultScreen(X);
        Visual* Kind = DefaultVisual(X, Screen);
        XImage* Image = XCreateImage(X, Kind, unsigned(DefaultDepth(X, Screen)), ZPixmap, 0, nullptr,
                                     unsigned(Drawn.Width), unsigned(Drawn.Height), 32, 0);
        if (!Image) {
            platform::LogFailure("XCreateImage", "no image of the box's size");
            return;
        }
        std::vector<char> Bits(std::size_t(Image->bytes_per_line) * std::size_t(Drawn.Height));
        Image->data = Bits.data();
        for (int Y = 0; Y < Drawn.Height; ++Y)
            for (int Left = 0; Left < Drawn.Width; ++Left) {
                const std::uint32_t Colour = Drawn.At(Left, Y);
                XPutPixel(Image, Left, Y,
                          Channel(Colour >> 16 & 0xFF, Kind->red_mask) | Channel(Colour >> 8 & 0xFF, Kind->green_mask) |
                              Channel(Colour & 0xFF, Kind->blue_mask));
            }
        XPutImage(X, Handle, Graphics, Image, 0, 0, 0, 0, unsigned(Drawn.Width), unsigned(Drawn.Height));
        Image->data = nullptr; // the bits are the vector's
        XDestroyImage(Image);
    }

    Display* X;
    const X11BoxRequest& Request;
    const BoxPicture Picture;
    int Width = 0, Height = 0;
    Window Handle = 0;
    GC Graphics = nullptr;
    Atom DeleteWindow = None;
    Atom FrameExtentsName = None;
    std::pair<int, int> Target; // where the centre of the frame goes
    FrameExtents Placed;        // the frame the place was worked out for
};

} // namespace

BoxOutcome ShowX11MessageBox(const X11BoxRequest& Request)
{
    const OwnConnection Connection(XOpenDisplay(nullptr));
    if (!Connection) {
        platform::LogFailure("XOpenDisplay", "no X display for a message box");
        return BoxOutcome::NotShown;
    }
    // The box is drawn on a true-colour screen only, which every server of today gives.
    if (DefaultVisual(Connection.get(), DefaultScreen(Connection.get()))->c_class != TrueColor) {
        platform::LogFailure("XOpenDisplay", "the screen has no true colour for a message box");
        return BoxOutcome::NotShown;
    }
    std::string Reason;
    const std::unique_ptr<BoxFont> TextFont = BoxFont::Find(Reason);
    if (!TextFont) {
        platform::LogFailure("no font for a message box", Reason);
        return BoxOutcome::NotShown;
    }
    const BoxOutcome Outcome = BoxWindow(Connection.get(), *TextFont, Request).Run();
    return Outcome;
}

} // namespace desktop
