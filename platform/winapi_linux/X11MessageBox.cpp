#include "X11MessageBox.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "FrameExtents.h"
#include "Log.h"
#include "SessionEnd.h"
#include "XErrorTrap.h"

namespace winapi {

namespace {

struct DisplayCloser
{
    void operator()(Display* Connection) const { XCloseDisplay(Connection); }
};

// Sizes in pixels, after Windows' own box.
constexpr int Padding = 16;
constexpr int IconSize = 32;
constexpr int IconGap = 12;
constexpr int MaxTextWidth = 420;
constexpr int MinButtonWidth = 75;
constexpr int ButtonPadding = 12;
constexpr int MinClientWidth = 180;
// How long the window manager has to tell the frame it will draw: long enough for one
// at work, short enough not to be felt where one no longer answers.
constexpr std::chrono::milliseconds FramePatience{200};

struct Rgb
{
    unsigned short R, G, B;
};
constexpr Rgb FaceColour{0xF0, 0xF0, 0xF0};
constexpr Rgb TextColour{0x00, 0x00, 0x00};
constexpr Rgb ButtonColour{0xE1, 0xE1, 0xE1};
constexpr Rgb DefaultButtonBorder{0x00, 0x78, 0xD7};
constexpr Rgb ErrorColour{0xE8, 0x11, 0x23};
constexpr Rgb SymbolColour{0xFF, 0xFF, 0xFF};

struct Box
{
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// The pixel of a colour in the screen's default colour map: exact on true-colour
// screens of any depth, the nearest the map has elsewhere.
unsigned long Pixel(Display* X, Rgb Colour)
{
    XColor Wanted{};
    Wanted.red = static_cast<unsigned short>(Colour.R * 257);
    Wanted.green = static_cast<unsigned short>(Colour.G * 257);
    Wanted.blue = static_cast<unsigned short>(Colour.B * 257);
    Wanted.flags = DoRed | DoGreen | DoBlue;
    const int Screen = DefaultScreen(X);
    if (!XAllocColor(X, DefaultColormap(X, Screen), &Wanted))
        return Colour.R + Colour.G + Colour.B >= 3 * 0x80 ? WhitePixel(X, Screen) : BlackPixel(X, Screen);
    return Wanted.pixel;
}

// The first of these core fonts the X server has: a sans-serif face where it has one
// (from its Type 1 or 75 dpi fonts), otherwise the fixed fonts every server has.
XFontStruct* LoadFont(Display* X)
{
    for (const char* Name : {"-*-helvetica-medium-r-normal--12-*-*-*-*-*-iso8859-1",
                             "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso8859-1", "fixed"})
        if (XFontStruct* Font = XLoadQueryFont(X, Name))
            return Font;
    return nullptr;
}

int TextWidth(XFontStruct* Font, const std::string& Text)
{
    return XTextWidth(Font, Text.data(), static_cast<int>(Text.size()));
}

// The text in lines no wider than Limit, broken at spaces where it can be and at
// its own line breaks always.
std::vector<std::string> WrapText(XFontStruct* Font, const std::string& Text, int Limit)
{
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    while (Start <= Text.size()) {
        const std::size_t End = std::min(Text.find('\n', Start), Text.size());
        std::string Rest = Text.substr(Start, End - Start);
        while (TextWidth(Font, Rest) > Limit) {
            std::size_t Break = Rest.rfind(' ');
            while (Break != std::string::npos && Break > 0 && TextWidth(Font, Rest.substr(0, Break)) > Limit)
                Break = Rest.rfind(' ', Break - 1);
            if (Break == std::string::npos || Break == 0)
                break; // one word wider than the limit stays whole
            Lines.push_back(Rest.substr(0, Break));
            Rest = Rest.substr(Break + 1);
        }
        Lines.push_back(Rest);
        Start = End + 1;
    }
    return Lines;
}

// The centre of the owner's outer rectangle, frame included where a window manager
// framed it; nothing when the owner has gone. With Watch, the owner's moves come as
// ConfigureNotify events from then on.
std::optional<std::pair<int, int>> OwnerCentre(Display* X, Window Owner, bool Watch)
{
    // The owner belongs to another connection and may vanish under us: a failed query
    // is an answer here, not a fault of the program.
    const desktop::XErrorTrap Trap(X);
    if (Watch)
        XSelectInput(X, Owner, StructureNotifyMask);
    std::optional<std::pair<int, int>> Centre;
    XWindowAttributes Attributes;
    int Left = 0, Top = 0;
    Window Child = 0;
    if (XGetWindowAttributes(X, Owner, &Attributes) &&
        XTranslateCoordinates(X, Owner, DefaultRootWindow(X), 0, 0, &Left, &Top, &Child)) {
        const desktop::FrameExtents Frame = desktop::FrameExtentsOf(X, Owner).value_or(desktop::FrameExtents{});
        Centre = std::pair(Left - Frame.Left + (Frame.Left + Attributes.width + Frame.Right) / 2,
                           Top - Frame.Top + (Frame.Top + Attributes.height + Frame.Bottom) / 2);
    }
    return Centre;
}

// The colours of a box, as pixels of the screen.
struct Palette
{
    explicit Palette(Display* X)
        : Face(Pixel(X, FaceColour)), Text(Pixel(X, TextColour)), Button(Pixel(X, ButtonColour)),
          Border(Pixel(X, DefaultButtonBorder)), Error(Pixel(X, ErrorColour)), Symbol(Pixel(X, SymbolColour))
    {
    }
    unsigned long Face, Text, Button, Border, Error, Symbol;
};

class BoxWindow
{
public:
    BoxWindow(Display* Connection, XFontStruct* TextFont, const X11BoxRequest& Shown)
        : X(Connection), Font(TextFont), Request(Shown), Colours(Connection)
    {
        Lines = WrapText(Font, Request.Text, MaxTextWidth);
        LineHeight = Font->ascent + Font->descent;
        int TextWidthMax = 0;
        for (const std::string& Line : Lines)
            TextWidthMax = std::max(TextWidthMax, TextWidth(Font, Line));
        const int TextHeight = LineHeight * static_cast<int>(Lines.size());

        const int IconWidth = Request.Error ? IconSize + IconGap : 0;
        Text = {Padding + IconWidth, Padding, TextWidthMax, TextHeight};
        const int ContentHeight = std::max(TextHeight, Request.Error ? IconSize : 0);
        if (Request.Error && TextHeight < IconSize)
            Text.Y += (IconSize - TextHeight) / 2;
        Icon = {Padding, Padding + (ContentHeight - IconSize) / 2, IconSize, IconSize};

        const int ButtonWidth = std::max(MinButtonWidth, TextWidth(Font, "OK") + 2 * ButtonPadding);
        const int ButtonHeight = LineHeight + ButtonPadding;
        Width = std::max({MinClientWidth, Text.X + TextWidthMax + Padding, ButtonWidth + 2 * Padding});
        Height = Padding + ContentHeight + Padding + ButtonHeight + Padding;
        Button = {(Width - ButtonWidth) / 2, Height - Padding - ButtonHeight, ButtonWidth, ButtonHeight};
    }

    // Shows the box and returns once it is answered, or the session ends.
    BoxOutcome Run()
    {
        const int Screen = DefaultScreen(X);
        Handle = XCreateSimpleWindow(X, RootWindow(X, Screen), 0, 0, unsigned(Width), unsigned(Height), 0,
                                     Colours.Text, Colours.Face);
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
        Place(desktop::AskFrameExtents(X, Handle, FramePatience).value_or(desktop::FrameExtents{}));

        XSelectInput(X, Handle,
                     ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                         PropertyChangeMask);
        Graphics = XCreateGC(X, Handle, 0, nullptr);
        XSetFont(X, Graphics, Font->fid);
        XMapRaised(X, Handle);

        bool Focused = false;
        bool Pressed = false;
        unsigned Held = 0;
        BoxOutcome Outcome = BoxOutcome::Answered;
        for (bool Done = false; !Done;) {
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
                    Draw();
                // Without a window manager nobody gives the box the keyboard; once it
                // is seen, it takes it itself.
                if (!Focused) {
                    XSetInputFocus(X, Handle, RevertToParent, CurrentTime);
                    Focused = true;
                }
                break;
            // A key answers the box when it is let go after being pressed here: a key
            // still held from the box before (or pressed for it) leaves this one be.
            case KeyPress: {
                const KeySym Key = XLookupKeysym(&Event.xkey, 0);
                const bool Answers = Key == XK_Return || Key == XK_KP_Enter || Key == XK_Escape || Key == XK_space;
                Held = Answers ? Event.xkey.keycode : 0;
                break;
            }
            case KeyRelease:
                Done = Held != 0 && Event.xkey.keycode == Held;
                break;
            case ButtonPress:
                Pressed = Event.xbutton.button == Button1 && Inside(Button, Event.xbutton.x, Event.xbutton.y);
                break;
            case ButtonRelease:
                Done = Pressed && Event.xbutton.button == Button1 && Inside(Button, Event.xbutton.x, Event.xbutton.y);
                Pressed = false;
                break;
            case PropertyNotify:
                // A window manager may frame the box otherwise than it foretold (a box
                // of fixed size needs no handle to resize it by); it is placed again by
                // the frame it got.
                if (Event.xproperty.atom == FrameExtentsName)
                    if (const auto Frame = desktop::FrameExtentsOf(X, Handle); Frame && *Frame != Placed)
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
                Done = Event.xclient.format == 32 && Atom(Event.xclient.data.l[0]) == DeleteWindow;
                break;
            default:
                break;
            }
        }
        GiveFocusBack();
        XFreeGC(X, Graphics);
        XDestroyWindow(X, Handle);
        XSync(X, False);
        return Outcome;
    }

private:
    // Waits until the box's connection has something to read, taking in the
    // application's meanwhile, as the modal loop of a box on Windows keeps its owner
    // answering; false once the session ends.
    bool Await()
    {
        pollfd Waits[] = {{ConnectionNumber(X), POLLIN, 0},
                          {Request.ApplicationConnection, POLLIN, 0},
                          {SessionEndDescriptor(), POLLIN, 0}};
        if (::poll(Waits, std::size(Waits), -1) < 0 && errno != EINTR) {
            // The box must still be answerable: it waits on its own connection alone.
            platform::LogFailure("poll", std::strerror(errno));
            XEvent Next;
            XPeekEvent(X, &Next);
        }
        if (SessionEnding())
            return false;
        if (Waits[1].revents != 0 && Request.TakeApplicationInput)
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
        const desktop::XErrorTrap Trap(X);
        XSetInputFocus(X, *Request.Owner, RevertToParent, CurrentTime);
    }

    static bool Inside(const Box& Area, int PointX, int PointY)
    {
        return PointX >= Area.X && PointX < Area.X + Area.Width && PointY >= Area.Y && PointY < Area.Y + Area.Height;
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
    void Place(const desktop::FrameExtents& Frame)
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

    void Fill(const Box& Area, unsigned long Colour)
    {
        XSetForeground(X, Graphics, Colour);
        XFillRectangle(X, Handle, Graphics, Area.X, Area.Y, unsigned(Area.Width), unsigned(Area.Height));
    }

    void Draw()
    {
        Fill({0, 0, Width, Height}, Colours.Face);

        if (Request.Error) {
            // A red disc with a white cross.
            XSetForeground(X, Graphics, Colours.Error);
            XFillArc(X, Handle, Graphics, Icon.X, Icon.Y, unsigned(Icon.Width), unsigned(Icon.Height), 0, 360 * 64);
            XSetForeground(X, Graphics, Colours.Symbol);
            XSetLineAttributes(X, Graphics, 3, LineSolid, CapRound, JoinRound);
            const int Arm = Icon.Width / 4;
            const int CentreX = Icon.X + Icon.Width / 2, CentreY = Icon.Y + Icon.Height / 2;
            XDrawLine(X, Handle, Graphics, CentreX - Arm, CentreY - Arm, CentreX + Arm, CentreY + Arm);
            XDrawLine(X, Handle, Graphics, CentreX - Arm, CentreY + Arm, CentreX + Arm, CentreY - Arm);
            XSetLineAttributes(X, Graphics, 1, LineSolid, CapButt, JoinMiter);
        }

        XSetForeground(X, Graphics, Colours.Text);
        for (std::size_t Index = 0; Index < Lines.size(); ++Index)
            XDrawString(X, Handle, Graphics, Text.X, Text.Y + Font->ascent + int(Index) * LineHeight,
                        Lines[Index].data(), int(Lines[Index].size()));

        // The one button is the default one, which Windows marks by its border.
        Fill(Button, Colours.Border);
        Fill({Button.X + 2, Button.Y + 2, Button.Width - 4, Button.Height - 4}, Colours.Button);
        XSetForeground(X, Graphics, Colours.Text);
        const std::string Label = "OK";
        XDrawString(X, Handle, Graphics, Button.X + (Button.Width - TextWidth(Font, Label)) / 2,
                    Button.Y + (Button.Height - LineHeight) / 2 + Font->ascent, Label.data(), int(Label.size()));
    }

    Display* X;
    XFontStruct* Font;
    const X11BoxRequest& Request;
    Palette Colours;
    std::vector<std::string> Lines;
    int LineHeight = 0;
    Box Text, Icon, Button;
    int Width = 0, Height = 0;
    Window Handle = 0;
    GC Graphics = nullptr;
    Atom DeleteWindow = None;
    Atom FrameExtentsName = None;
    std::pair<int, int> Target;    // where the centre of the frame goes
    desktop::FrameExtents Placed;      // the frame the place was worked out for
};

} // namespace

BoxOutcome ShowX11MessageBox(const X11BoxRequest& Request)
{
    const std::unique_ptr<Display, DisplayCloser> Connection(XOpenDisplay(nullptr));
    if (!Connection)
        return BoxOutcome::NotShown;
    XFontStruct* Font = LoadFont(Connection.get());
    if (!Font) {
        platform::LogFailure("XLoadQueryFont", "the X server has no font for a message box");
        return BoxOutcome::NotShown;
    }
    const BoxOutcome Outcome = BoxWindow(Connection.get(), Font, Request).Run();
    XFreeFont(Connection.get(), Font);
    return Outcome;
}

} // namespace winapi
