// Presentation into the page's windows. Each frame is turned into the byte order of a
// canvas (red, green, blue, alpha) in memory the presenter keeps, and put into the
// window's canvas with putImageData (WebPresentation.js): far cheaper than a WebGL
// texture upload and draw, even though WebGL would spare the conversion, above all
// where the browser draws WebGL without a GPU. Only the rows that differ from the frame
// before are put, and a frame the same as it is not put at all: the fish move only at
// each tick of the meter while the program draws thousands of frames a second.
#include "../Presentation.h"

#include "raster/Pixels.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

extern "C" {
// False where there is no page.
bool WebPresentationStart();
bool WebScreenSize(std::uint32_t* Width, std::uint32_t* Height);
bool WebClientSize(std::uint32_t Window, std::int32_t* Width, std::int32_t* Height);
// Puts Width x Height pixels, in a canvas's byte order, into the window's canvas: the
// Source part of them into the Dest part of the canvas, scaled nearest-pixel; a null
// rectangle is the whole. Where the canvas shows these very pixels as they were at the
// last put, only rows [Top, Bottom) have changed since, and only they are put. Returns
// a PresentStatus.
int WebPutFrame(std::uint32_t Window, const std::uint8_t* Pixels, std::int32_t Width, std::int32_t Height,
                const RECT* Source, const RECT* Dest, std::int32_t Top, std::int32_t Bottom);
}

namespace d3d8 {

struct Presenter
{
    FrameBuffer Frame;
    // The last frame in a canvas's byte order, four bytes a pixel, rows packed; all
    // transparent, which no frame is, before the first.
    std::unique_ptr<std::uint8_t[]> Canvas;
};

namespace {

bool Start()
{
    return WebPresentationStart();
}

void Stop() {}

bool GetDesktopMode(DesktopMode* Mode)
{
    if (!WebScreenSize(&Mode->Width, &Mode->Height))
        return false;
    Mode->RefreshRate = 0;
    Mode->BitsPerPixel = 32;
    return true;
}

bool GetClientSize(std::uint32_t Window, std::int32_t* Width, std::int32_t* Height)
{
    return WebClientSize(Window, Width, Height);
}

Presenter* Open(const FrameBuffer& Frame, bool)
{
    auto* Opened = new (std::nothrow) Presenter{Frame, nullptr};
    if (Opened == nullptr)
        return nullptr;
    const auto Bytes = static_cast<std::size_t>(Frame.Width) * static_cast<std::size_t>(Frame.Height) * 4;
    Opened->Canvas.reset(new (std::nothrow) std::uint8_t[Bytes]());
    if (!Opened->Canvas) {
        delete Opened;
        return nullptr;
    }
    return Opened;
}

// An 0x??RRGGBB pixel as a canvas keeps it: R, G, B, A in memory, opaque.
std::uint32_t CanvasPixel(std::uint32_t Rgb)
{
    return 0xFF000000u | (Rgb & 0xFF00u) | ((Rgb >> 16) & 0xFFu) | ((Rgb & 0xFFu) << 16);
}

// Writes the row of Width pixels at From, turned into a canvas's byte order, over the
// one at To; whether it differs from what was there. One pass that compares as it
// stores, with no branch in the loop, so that the compiler may widen it to vectors.
template <typename Convert>
bool StoreRow(const std::uint8_t* From, std::size_t Step, std::uint8_t* To, std::int32_t Width, Convert Pixel)
{
    std::uint32_t Differs = 0;
    for (std::int32_t X = 0; X < Width; ++X) {
        const std::uint32_t Next = Pixel(From + static_cast<std::size_t>(X) * Step);
        Differs |= raster::Load32(To + X * 4) ^ Next;
        raster::Store32(To + X * 4, Next);
    }
    return Differs != 0;
}

bool StoreRow(const std::uint8_t* From, std::uint8_t* To, std::int32_t Width, raster::PixelFormat Format)
{
    switch (Format) {
    case raster::PixelFormat::X8R8G8B8:
        return StoreRow(From, 4, To, Width, [](const std::uint8_t* At) { return CanvasPixel(raster::Load32(At)); });
    case raster::PixelFormat::R5G6B5:
        return StoreRow(From, 2, To, Width, [](const std::uint8_t* At) {
            return CanvasPixel(raster::Widen16<raster::PixelFormat::R5G6B5>(raster::Load16(At)));
        });
    case raster::PixelFormat::X1R5G5B5:
        return StoreRow(From, 2, To, Width, [](const std::uint8_t* At) {
            return CanvasPixel(raster::Widen16<raster::PixelFormat::X1R5G5B5>(raster::Load16(At)));
        });
    }
    return true;
}

PresentStatus Present(Presenter* Target, std::uint32_t Window, const PresentRects& Rects, std::uint8_t*&)
{
    const FrameBuffer& Frame = Target->Frame;
    const std::int64_t RowBytes = std::int64_t{Frame.Width} * 4;
    std::int32_t Top = Frame.Height;
    std::int32_t Bottom = 0;
    for (std::int32_t Y = 0; Y < Frame.Height; ++Y)
        if (StoreRow(Frame.Bits + std::int64_t{Y} * Frame.Pitch, Target->Canvas.get() + Y * RowBytes, Frame.Width,
                     Frame.Format)) {
            Top = std::min(Top, Y);
            Bottom = Y + 1;
        }
    return static_cast<PresentStatus>(WebPutFrame(Window, Target->Canvas.get(), Frame.Width, Frame.Height,
                                                  Rects.Source, Rects.Dest, Top, Bottom));
}

void Close(Presenter* Target)
{
    delete Target;
}

constexpr PresentationOps Ops = {Start, Stop, GetDesktopMode, GetClientSize, Open, Present, Close};

} // namespace

const PresentationOps& WebPresentation()
{
    return Ops;
}

} // namespace d3d8
