// Presentation into the page's windows. Each frame is turned into the byte order of a
// canvas (red, green, blue, alpha) in memory the presenter keeps, and put into the
// window's canvas with putImageData (WebPresentation.js): far cheaper than a WebGL
// texture upload and draw, even though WebGL would spare the conversion, above all
// where the browser draws WebGL without a GPU.
#include "../Presentation.h"

#include "raster/Pixels.h"

#include <memory>
#include <new>

extern "C" {
// False where there is no page.
bool WebPresentationStart();
bool WebScreenSize(std::uint32_t* Width, std::uint32_t* Height);
bool WebClientSize(std::uint32_t Window, std::int32_t* Width, std::int32_t* Height);
// Puts Width x Height pixels, in a canvas's byte order, into the window's canvas: the
// Source part of them into the Dest part of the canvas, scaled nearest-pixel; a null
// rectangle is the whole. Returns a PresentStatus.
int WebPutFrame(std::uint32_t Window, const std::uint8_t* Pixels, std::int32_t Width, std::int32_t Height,
                const RECT* Source, const RECT* Dest);
}

namespace d3d8 {

struct Presenter
{
    FrameBuffer Frame;
    // The frame in a canvas's byte order, four bytes a pixel, rows packed.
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
    Opened->Canvas.reset(new (std::nothrow) std::uint8_t[Bytes]);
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

template <raster::PixelFormat Format>
void ConvertSixteenBitRow(const std::uint8_t* From, std::uint8_t* To, std::int32_t Width)
{
    for (std::int32_t X = 0; X < Width; ++X)
        raster::Store32(To + X * 4, CanvasPixel(raster::Widen16<Format>(raster::Load16(From + X * 2))));
}

// The loops are left to the compiler, which turns the 32-bit one into 128-bit shuffles.
void ConvertRow(const std::uint8_t* From, std::uint8_t* To, std::int32_t Width, raster::PixelFormat Format)
{
    switch (Format) {
    case raster::PixelFormat::X8R8G8B8:
        for (std::int32_t X = 0; X < Width; ++X)
            raster::Store32(To + X * 4, CanvasPixel(raster::Load32(From + X * 4)));
        break;
    case raster::PixelFormat::R5G6B5:
        ConvertSixteenBitRow<raster::PixelFormat::R5G6B5>(From, To, Width);
        break;
    case raster::PixelFormat::X1R5G5B5:
        ConvertSixteenBitRow<raster::PixelFormat::X1R5G5B5>(From, To, Width);
        break;
    }
}

PresentStatus Present(Presenter* Target, std::uint32_t Window, const PresentRects& Rects, std::uint8_t*&)
{
    const FrameBuffer& Frame = Target->Frame;
    const std::int64_t RowBytes = std::int64_t{Frame.Width} * 4;
    for (std::int32_t Y = 0; Y < Frame.Height; ++Y)
        ConvertRow(Frame.Bits + std::int64_t{Y} * Frame.Pitch, Target->Canvas.get() + Y * RowBytes, Frame.Width,
                   Frame.Format);
    return static_cast<PresentStatus>(
        WebPutFrame(Window, Target->Canvas.get(), Frame.Width, Frame.Height, Rects.Source, Rects.Dest));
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
