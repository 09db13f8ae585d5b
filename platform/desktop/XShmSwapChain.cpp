#include "XShmSwapChain.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstddef>
#include <cstring>
#include <new>

#include "NativeWindow.h"
#include "XErrorTrap.h"

namespace desktop {
namespace {

constexpr int ImageCount = 2;

struct SharedImage
{
    XShmSegmentInfo Segment{};
    XImage* Picture = nullptr;
    bool Attached = false;
    bool InFlight = false;
    unsigned long Request = 0; // the sequence number of its last put
};

// Rows into a shared image, with the C library's copy. Not with streaming stores: the
// server reads the image soon after, and leaving it in this core's cache costs less than
// sending it to memory first.
void CopyRows(const std::uint8_t* From, std::int32_t FromPitch, XImage* To, int Width, int Height)
{
    const auto RowBytes = static_cast<std::size_t>(Width) * 4;
    for (int Row = 0; Row < Height; ++Row)
        std::memcpy(To->data + static_cast<std::ptrdiff_t>(Row) * To->bytes_per_line,
                    From + static_cast<std::ptrdiff_t>(Row) * FromPitch, RowBytes);
}

} // namespace

struct XShmSwapChain::State
{
    Display* Connection = nullptr;
    ::Window Target = 0;
    GC Context = nullptr;
    int Width = 0;
    int Height = 0;
    SharedImage Images[ImageCount];
    // The image the window shows, as far as the server has been told: the last one put,
    // and in the rows not put since, the same as the one put before. Null until the first
    // put.
    SharedImage* Front = nullptr;

    ~State()
    {
        // SDL's connection is gone once its video is shut down; the server then dropped
        // our attachments with it, and only our side is left to undo.
        const bool Connected = SDL_WasInit(SDL_INIT_VIDEO) != 0;
        if (Connected) {
            XSync(Connection, False);
            for (SharedImage& Image : Images)
                if (Image.Attached)
                    XShmDetach(Connection, &Image.Segment);
            if (Context != nullptr)
                XFreeGC(Connection, Context);
            XSync(Connection, False);
        }
        for (SharedImage& Image : Images) {
            if (Image.Segment.shmaddr != nullptr)
                shmdt(Image.Segment.shmaddr);
            if (Image.Picture != nullptr) {
                Image.Picture->data = nullptr; // the segment's, detached above
                XDestroyImage(Image.Picture);
            }
        }
    }

    // Whether the server has handled request Request: Xlib learns the last request the
    // server handled from every event and reply it reads.
    bool Handled(unsigned long Request) const
    {
        return static_cast<long>(LastKnownRequestProcessed(Connection) - Request) >= 0;
    }

    // Reads whatever the server has sent so far, without waiting. XEventsQueued would
    // not read while SDL has events queued; XCheckIfEvent reads before it gives up, and
    // this predicate takes no event from SDL.
    void ReadArrived() const
    {
        XEvent Unused;
        XCheckIfEvent(Connection, &Unused, [](Display*, XEvent*, XPointer) -> Bool { return False; }, nullptr);
    }

    // Waits until the server is done reading Image for its last put: until its word
    // (the put's completion event) has come in, which it usually has with the events
    // SDL read since. Only this put is waited for, not the ones after it, which a round
    // trip would wait for too; a server silent for a second is waited for that way all
    // the same.
    void Release(SharedImage& Image)
    {
        while (Image.InFlight && !Handled(Image.Request)) {
            ReadArrived();
            if (Handled(Image.Request))
                break;
            pollfd Socket{ConnectionNumber(Connection), POLLIN, 0};
            if (poll(&Socket, 1, 1000) <= 0)
                XSync(Connection, False);
        }
        Image.InFlight = false;
    }

    static std::uint8_t* Bits(const SharedImage& Image) { return reinterpret_cast<std::uint8_t*>(Image.Picture->data); }

    // Has the server put rows [Top, Bottom) of Image into the window; with Last, asks it
    // to send word when done, which also tells of every put before.
    void Put(SharedImage& Image, int Top, int Bottom, bool Last)
    {
        Image.Request = NextRequest(Connection);
        XShmPutImage(Connection, Target, Context, Image.Picture, 0, Top, 0, Top, static_cast<unsigned>(Width),
                     static_cast<unsigned>(Bottom - Top), Last ? True : False);
        Image.InFlight = true;
    }

    // Whether row Row of Frame, Pitch bytes a row, differs from the front's; before the
    // first put, every row does.
    bool RowDiffers(const std::uint8_t* Frame, std::int32_t Pitch, int Row) const
    {
        return Front == nullptr ||
               std::memcmp(Frame + static_cast<std::ptrdiff_t>(Row) * Pitch,
                           Bits(*Front) + static_cast<std::ptrdiff_t>(Row) * Front->Picture->bytes_per_line,
                           static_cast<std::size_t>(Width) * 4) != 0;
    }

    // The first row of Frame that differs from the front's, or Height.
    int FirstDiffering(const std::uint8_t* Frame, std::int32_t Pitch) const
    {
        int Row = 0;
        while (Row < Height && !RowDiffers(Frame, Pitch, Row))
            ++Row;
        return Row;
    }

    // Puts the rows of Image from row From on that differ from the front's, or all of
    // them with Whole, a run of neighbouring rows at a time, and makes it the front;
    // false if none differ. The rows above From are known to be the front's.
    // Between two ticks of the program's meter every frame is the same, and sending it
    // again costs this thread more than comparing it: rows the server has just read are
    // slow to write again, while rows only compared stay this core's.
    bool PutChanged(SharedImage& Image, int From, bool Whole)
    {
        const std::uint8_t* Drawn = Bits(Image);
        const std::int32_t Pitch = Image.Picture->bytes_per_line;
        // The run being found, and the last one found, not yet put: only the frame's
        // last put asks for word.
        int RunTop = -1;
        int FoundTop = -1;
        int FoundBottom = -1;
        for (int Row = From; Row <= Height; ++Row) {
            const bool Changed = Row < Height && (Whole || RowDiffers(Drawn, Pitch, Row));
            if (Changed && RunTop < 0)
                RunTop = Row;
            if (Changed || RunTop < 0)
                continue;
            if (FoundTop >= 0)
                Put(Image, FoundTop, FoundBottom, false);
            FoundTop = RunTop;
            FoundBottom = Row;
            RunTop = -1;
        }
        if (FoundTop < 0)
            return false;
        Put(Image, FoundTop, FoundBottom, true);
        XFlush(Connection);
        Front = &Image;
        return true;
    }

    // An image in a segment of its own, and the request that the server attach it,
    // not waited for.
    bool MakeImage(SharedImage& Image, Visual* Look, int Depth)
    {
        Image.Picture = XShmCreateImage(Connection, Look, static_cast<unsigned>(Depth), ZPixmap, nullptr,
                                        &Image.Segment, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
        // The frame's bytes go in as they are: B, G, R, X in each 32-bit pixel.
        if (Image.Picture == nullptr || Image.Picture->bits_per_pixel != 32 || Image.Picture->byte_order != LSBFirst ||
            Image.Picture->bytes_per_line < Width * 4)
            return false;
        Image.Segment.shmid = shmget(IPC_PRIVATE,
                                     static_cast<std::size_t>(Image.Picture->bytes_per_line) * static_cast<std::size_t>(Height),
                                     IPC_CREAT | 0600);
        if (Image.Segment.shmid < 0)
            return false;
        void* Mapped = shmat(Image.Segment.shmid, nullptr, 0);
        if (Mapped == reinterpret_cast<void*>(-1)) {
            shmctl(Image.Segment.shmid, IPC_RMID, nullptr);
            return false;
        }
        Image.Segment.shmaddr = static_cast<char*>(Mapped);
        Image.Picture->data = Image.Segment.shmaddr;
        Image.Segment.readOnly = True;
        return XShmAttach(Connection, &Image.Segment) != 0;
    }

    // Makes every image and has the server attach its segment, all under one trap: one
    // round trip for all. A server that can see one of our segments sees them all;
    // should an attach fail all the same, all are detached again (the detaches of
    // segments never attached fail in the trap).
    bool MakeImages(Visual* Look, int Depth)
    {
        bool Made = true;
        {
            // A server on another host, or in another IPC namespace, cannot see our
            // memory: the attach fails in normal use.
            desktop::XErrorTrap Trap(Connection);
            for (SharedImage& Image : Images)
                Made = Made && MakeImage(Image, Look, Depth);
            Made = Made && !Trap.Failed();
            if (!Made) {
                for (SharedImage& Image : Images)
                    if (Image.Segment.shmaddr != nullptr)
                        XShmDetach(Connection, &Image.Segment);
                Trap.Failed(); // waits for the detaches, whose errors it holds
            }
        }
        for (SharedImage& Image : Images) {
            // Marked for removal once the server has it: it goes when the server and we
            // have both let go, however the process ends.
            if (Image.Segment.shmaddr != nullptr)
                shmctl(Image.Segment.shmid, IPC_RMID, nullptr);
            Image.Attached = Made;
        }
        return Made;
    }
};

std::unique_ptr<XShmSwapChain> XShmSwapChain::Open(SDL_Window* Window, int Width, int Height)
{
    const auto Native = desktop::X11WindowOf(Window);
    if (Width <= 0 || Height <= 0 || !Native)
        return nullptr;
    std::unique_ptr<State> Opened(new (std::nothrow) State);
    if (!Opened)
        return nullptr;
    Opened->Connection = Native->Connection;
    Opened->Target = Native->Handle;
    Opened->Width = Width;
    Opened->Height = Height;
    if (XShmQueryExtension(Opened->Connection) != True)
        return nullptr;
    XWindowAttributes Attributes;
    if (XGetWindowAttributes(Opened->Connection, Opened->Target, &Attributes) == 0)
        return nullptr;
    // SDL gives its windows a direct-colour visual where it can (for gamma ramps, with an
    // identity map unless asked otherwise) and puts its own frames there unchanged; so
    // do we.
    const Visual* Look = Attributes.visual;
    if (Attributes.depth != 24 || Look == nullptr || (Look->c_class != TrueColor && Look->c_class != DirectColor) ||
        Look->red_mask != 0xFF0000 || Look->green_mask != 0xFF00 || Look->blue_mask != 0xFF)
        return nullptr;
    if (!Opened->MakeImages(Attributes.visual, Attributes.depth))
        return nullptr;
    Opened->Context = XCreateGC(Opened->Connection, Opened->Target, 0, nullptr);
    if (Opened->Context == nullptr)
        return nullptr;
    return std::unique_ptr<XShmSwapChain>(new (std::nothrow) XShmSwapChain(std::move(Opened)));
}

XShmSwapChain::XShmSwapChain(std::unique_ptr<State> Opened) : FState(std::move(Opened)) {}

XShmSwapChain::~XShmSwapChain() = default;

std::int32_t XShmSwapChain::Pitch() const
{
    return FState->Images[0].Picture->bytes_per_line;
}

bool XShmSwapChain::Holds(const std::uint8_t* Bits) const
{
    for (SharedImage& Image : FState->Images)
        if (FState->Bits(Image) == Bits)
            return true;
    return false;
}

std::uint8_t* XShmSwapChain::Present(const std::uint8_t* Bits, std::int32_t Pitch, bool Flip, bool Whole)
{
    State& S = *FState;
    SharedImage* Drawn = nullptr;
    for (SharedImage& Image : S.Images)
        if (S.Bits(Image) == Bits)
            Drawn = &Image;
    int From = 0;
    if (Drawn == nullptr) {
        From = Whole ? 0 : S.FirstDiffering(Bits, Pitch);
        if (From == S.Height)
            return nullptr;
        // The other image than the front takes the frame in full: the rows not put now
        // are the same as the front's, and the next frame is compared with it.
        Drawn = &S.Images[S.Front == &S.Images[0] ? 1 : 0];
        S.Release(*Drawn);
        CopyRows(Bits, Pitch, Drawn->Picture, S.Width, S.Height);
    }
    // Nothing new: the next frame is drawn where this one was.
    if (!S.PutChanged(*Drawn, From, Whole))
        return Flip ? S.Bits(*Drawn) : nullptr;
    if (!Flip)
        return nullptr;
    SharedImage& After = S.Images[(Drawn - S.Images + 1) % ImageCount];
    S.Release(After);
    return S.Bits(After);
}

void XShmSwapChain::Repaint()
{
    State& S = *FState;
    if (S.Front == nullptr)
        return;
    S.Put(*S.Front, 0, S.Height, true);
    XFlush(S.Connection);
}

} // namespace desktop
