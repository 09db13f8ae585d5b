// Presentation into SDL windows. Where the window is an X11 window of the frame's size
// and layout, frames go to it through shared memory without waiting for the server
// (the desktop's XShmSwapChain), and a device whose frames need not outlive their
// present draws straight into the shared images; only what changed since the window's
// last frame goes. Anywhere else the back buffer is blitted (converted and, when the
// client area has another size, stretched nearest-pixel) into the surface SDL keeps for
// the window, and SDL puts that on the screen: cheaper than an SDL_Renderer with a
// streaming texture, and it needs no renderer on a window the toolkit made without one.
// SDL's Wayland driver keeps no such surface: there every frame goes onto the window's
// Wayland surface through buffers shared with the compositor (WlShmSwapChain),
// converted and stretched into one of the window's size by SDL first where it is not
// that already.
#include "../Presentation.h"
#include "Video.h"
#include "WlShmSwapChain.h"
#include "XShmSwapChain.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace d3d8 {

struct Presenter
{
    // The device's own memory for its back buffer.
    FrameBuffer Home{};
    // Whether the device may draw its next frame in the chain's images.
    bool Flip = false;
    // Wraps the back buffer's pixels, wherever they are; owned here, freed in Close.
    SDL_Surface* Source = nullptr;
    // The chain for the window and size it was last tried for, null if it could not be
    // had there; tried again only when either changes. On Wayland, Buffers instead,
    // with Scaled, a frame of the window's size and layout for frames of another.
    std::unique_ptr<desktop::XShmSwapChain> Chain;
    std::unique_ptr<desktop::WlShmSwapChain> Buffers;
    SDL_Surface* Scaled = nullptr;
    std::uint32_t ChainWindow = 0;
    int ChainWidth = 0;
    int ChainHeight = 0;
    // Whether the chain's window shows something other than the chain's last frame: a
    // frame went SDL's way into it, or the compositor dropped the surface's buffer. The
    // chain's next frame then goes whole.
    bool Stale = false;
    // Whether the window was uncovered since the chain's last frame, which the chain
    // has shown again; the toolkit may since have painted the window's background over
    // it. The chain's next frame then goes whole too.
    bool Uncovered = false;
};

namespace {

bool GetDesktopMode(DesktopMode* Mode)
{
    SDL_DisplayMode Desktop;
    if (SDL_GetDesktopDisplayMode(0, &Desktop) != 0)
        return false;
    Mode->Width = static_cast<std::uint32_t>(Desktop.w);
    Mode->Height = static_cast<std::uint32_t>(Desktop.h);
    Mode->RefreshRate = static_cast<std::uint32_t>(std::max(Desktop.refresh_rate, 0));
    Mode->BitsPerPixel = SDL_BITSPERPIXEL(Desktop.format);
    return true;
}

bool GetClientSize(std::uint32_t Window, std::int32_t* Width, std::int32_t* Height)
{
    SDL_Window* Found = Window != 0 ? SDL_GetWindowFromID(Window) : nullptr;
    if (Found == nullptr)
        return false;
    int W = 0;
    int H = 0;
    SDL_GetWindowSizeInPixels(Found, &W, &H);
    *Width = W;
    *Height = H;
    return true;
}

// The X server forgets what a window showed where it was covered, or while it was
// unmapped, and says so with an Expose, which SDL passes on: the window is given its
// last frame again at once, as a window keeps its picture under desktop composition.
// The program may not present again for a while: it waits on a message box, whose loop
// still has SDL take in its events. The frame is the chain's where the chain showed it
// last; otherwise it went SDL's way, and SDL still holds it in the window's surface.
// A Wayland surface loses its buffer when SDL hides its window, and is shown again
// without an Expose; its next frame goes whole. SDL calls this on the thread that
// pumps its events, which is the one that presents.
int RepaintExposed(void* Data, SDL_Event* Event)
{
    auto* Target = static_cast<Presenter*>(Data);
    if (Event->type != SDL_WINDOWEVENT || Event->window.windowID != Target->ChainWindow)
        return 0;
    const auto What = Event->window.event;
    if (Target->Buffers) {
        if (What == SDL_WINDOWEVENT_EXPOSED || What == SDL_WINDOWEVENT_SHOWN)
            Target->Stale = true;
        return 0;
    }
    if (What != SDL_WINDOWEVENT_EXPOSED)
        return 0;
    if (Target->Chain && !Target->Stale) {
        Target->Chain->Repaint();
        Target->Uncovered = true;
        return 0;
    }
    // SDL refuses only where the window's size changed since: its surface no longer
    // holds the frame, and the background shows until the next one.
    if (SDL_Window* Window = SDL_GetWindowFromID(Target->ChainWindow))
        static_cast<void>(SDL_UpdateWindowSurface(Window));
    return 0;
}

Presenter* Open(const FrameBuffer& Frame, bool Flip)
{
    Uint32 Format = SDL_PIXELFORMAT_RGB888;
    if (Frame.Format == raster::PixelFormat::R5G6B5)
        Format = SDL_PIXELFORMAT_RGB565;
    else if (Frame.Format == raster::PixelFormat::X1R5G5B5)
        Format = SDL_PIXELFORMAT_RGB555;
    auto* Opened = new (std::nothrow) Presenter;
    if (Opened == nullptr)
        return nullptr;
    Opened->Home = Frame;
    Opened->Flip = Flip;
    Opened->Source = SDL_CreateRGBSurfaceWithFormatFrom(Frame.Bits, Frame.Width, Frame.Height,
                                                        static_cast<int>(SDL_BITSPERPIXEL(Format)), Frame.Pitch,
                                                        Format);
    if (Opened->Source == nullptr || SDL_SetSurfaceBlendMode(Opened->Source, SDL_BLENDMODE_NONE) != 0) {
        SDL_FreeSurface(Opened->Source);
        delete Opened;
        return nullptr;
    }
    SDL_AddEventWatch(RepaintExposed, Opened);
    return Opened;
}

// The part of a surface a rectangle names, or all of it for none; false when it lies
// outside the surface or is empty.
bool ToSdlRect(const RECT* Rect, const SDL_Surface* Surface, SDL_Rect& Out)
{
    if (Rect == nullptr) {
        Out = {0, 0, Surface->w, Surface->h};
        return true;
    }
    const int Left = std::max<int>(Rect->left, 0);
    const int Top = std::max<int>(Rect->top, 0);
    const int Right = std::min<int>(Rect->right, Surface->w);
    const int Bottom = std::min<int>(Rect->bottom, Surface->h);
    Out = {Left, Top, Right - Left, Bottom - Top};
    return Out.w > 0 && Out.h > 0;
}

enum class Blit : std::uint8_t { Drawn, Empty, Failed };

// The frame in Target's Source (the part Rects.Source names) stretched into the part
// Rects.Dest names of Screen, which To is set to; Empty, with nothing done, where either
// part is.
Blit BlitFrame(Presenter* Target, const PresentRects& Rects, SDL_Surface* Screen, SDL_Rect& To)
{
    SDL_Rect From;
    if (!ToSdlRect(Rects.Source, Target->Source, From) || !ToSdlRect(Rects.Dest, Screen, To))
        return Blit::Empty;
    return SDL_BlitScaled(Target->Source, &From, Screen, &To) == 0 ? Blit::Drawn : Blit::Failed;
}

// The frame at Bits back in the device's own memory, where the chain that holds it is
// about to go.
void TakeHome(Presenter* Target, std::uint8_t*& Bits)
{
    if (!(Target->Chain && Target->Chain->Holds(Bits)) && !(Target->Buffers && Target->Buffers->Holds(Bits)))
        return;
    const FrameBuffer& Home = Target->Home;
    const auto RowBytes = static_cast<std::size_t>(Home.Width) * 4;
    for (std::int32_t Row = 0; Row < Home.Height; ++Row)
        std::memcpy(Home.Bits + static_cast<std::ptrdiff_t>(Row) * Home.Pitch,
                    Bits + static_cast<std::ptrdiff_t>(Row) * Home.Pitch, RowBytes);
    Bits = Home.Bits;
}

// The window's chain, opened again when the window or its size changed: shared memory
// with the X server, or buffers shared with the Wayland compositor.
void OpenChain(Presenter* Target, SDL_Window* Found, std::uint32_t Window, int Width, int Height, std::uint8_t*& Bits)
{
    if (Window == Target->ChainWindow && Width == Target->ChainWidth && Height == Target->ChainHeight)
        return;
    TakeHome(Target, Bits);
    Target->Chain.reset();
    Target->Buffers.reset();
    SDL_FreeSurface(Target->Scaled);
    Target->Scaled = nullptr;
    Target->ChainWindow = Window;
    Target->ChainWidth = Width;
    Target->ChainHeight = Height;
    Target->Chain = desktop::XShmSwapChain::Open(Found, Width, Height);
    if (Target->Chain)
        return;
    Target->Buffers = desktop::WlShmSwapChain::Open(Found, Width, Height);
    if (Target->Buffers)
        Target->Scaled = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888);
    if (Target->Scaled == nullptr)
        Target->Buffers.reset();
}

// The whole frame through the window's X11 swap chain, where it has one and the frame
// is Exact; false, with nothing done, for SDL's way instead.
bool PresentDirect(Presenter* Target, bool Exact, std::uint8_t*& Bits)
{
    if (!Target->Chain || !Exact)
        return false;
    const FrameBuffer& Home = Target->Home;
    // The device draws in the images only where their rows lie as its own do.
    const bool Flip = Target->Flip && Target->Chain->Pitch() == Home.Pitch;
    std::uint8_t* Next = Target->Chain->Present(Bits, Home.Pitch, Flip, Target->Stale || Target->Uncovered);
    Target->Stale = false;
    Target->Uncovered = false;
    Bits = Next != nullptr ? Next : Home.Bits;
    return true;
}

// The frame onto the window's Wayland surface: as it is where it is Exact, otherwise
// blitted by SDL into Scaled, over what the surface shows where only part of the
// window is to change.
PresentStatus PresentOnWayland(Presenter* Target, bool Exact, const PresentRects& Rects, std::uint8_t*& Bits)
{
    const FrameBuffer& Home = Target->Home;
    const std::uint8_t* Frame = Bits;
    std::int32_t Pitch = Home.Pitch;
    if (!Exact) {
        SDL_Surface* Scaled = Target->Scaled;
        if (Rects.Dest != nullptr)
            Target->Buffers->CopyShown(static_cast<std::uint8_t*>(Scaled->pixels), Scaled->pitch);
        Target->Source->pixels = Bits;
        Bits = Home.Bits;
        SDL_Rect To;
        const Blit Done = BlitFrame(Target, Rects, Scaled, To);
        if (Done != Blit::Drawn)
            return Done == Blit::Empty ? PresentStatus::Shown : PresentStatus::Failed;
        Frame = static_cast<const std::uint8_t*>(Scaled->pixels);
        Pitch = Scaled->pitch;
    }
    const bool Flip = Exact && Target->Flip && Target->Buffers->Pitch() == Home.Pitch;
    std::uint8_t* Next = nullptr;
    if (!Target->Buffers->Present(Frame, Pitch, Flip, Target->Stale, Next))
        return PresentStatus::Failed;
    Target->Stale = false;
    Bits = Next != nullptr ? Next : Home.Bits;
    return PresentStatus::Shown;
}

PresentStatus Present(Presenter* Target, std::uint32_t Window, const PresentRects& Rects, std::uint8_t*& Bits)
{
    SDL_Window* Found = Window != 0 ? SDL_GetWindowFromID(Window) : nullptr;
    if (Found == nullptr)
        return PresentStatus::NoWindow;
    if ((SDL_GetWindowFlags(Found) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0)
        return PresentStatus::NotVisible;

    int Width = 0;
    int Height = 0;
    SDL_GetWindowSizeInPixels(Found, &Width, &Height);
    const FrameBuffer& Home = Target->Home;
    const bool Exact = Rects.Source == nullptr && Rects.Dest == nullptr &&
                       Home.Format == raster::PixelFormat::X8R8G8B8 && Width == Home.Width && Height == Home.Height;
    OpenChain(Target, Found, Window, Width, Height, Bits);
    if (Target->Buffers)
        return PresentOnWayland(Target, Exact, Rects, Bits);
    if (PresentDirect(Target, Exact, Bits))
        return PresentStatus::Shown;

    // SDL's way, from wherever the frame is; SDL copies it, so the next frame may be
    // drawn in the device's own memory.
    Target->Source->pixels = Bits;
    Bits = Target->Home.Bits;
    // The window's surface holds only what went SDL's way, not the chain's frames: only
    // the destination is sent, and the chain no longer knows what the window shows.
    if (Window == Target->ChainWindow)
        Target->Stale = true;
    // SDL rebuilds the window surface when the window changed size; a surface that went
    // stale between fetch and update is fetched once more.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        SDL_Surface* Screen = SDL_GetWindowSurface(Found);
        if (Screen == nullptr)
            return PresentStatus::Failed;
        SDL_Rect To;
        const Blit Done = BlitFrame(Target, Rects, Screen, To);
        if (Done != Blit::Drawn)
            return Done == Blit::Empty ? PresentStatus::Shown : PresentStatus::Failed;
        if (SDL_UpdateWindowSurfaceRects(Found, &To, 1) == 0)
            return PresentStatus::Shown;
    }
    return PresentStatus::Failed;
}

void Close(Presenter* Target)
{
    SDL_DelEventWatch(RepaintExposed, Target);
    Target->Chain.reset();
    Target->Buffers.reset();
    SDL_FreeSurface(Target->Scaled);
    SDL_FreeSurface(Target->Source);
    delete Target;
}

constexpr PresentationOps Ops = {desktop::StartVideo, desktop::StopVideo, GetDesktopMode, GetClientSize,
                                 Open, Present, Close};

} // namespace

const PresentationOps& SdlPresentation()
{
    return Ops;
}

} // namespace d3d8
