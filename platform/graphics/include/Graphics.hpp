// Colours, pictures and drawing surfaces of the window toolkit.
#pragma once

#include <cstdint>
#include <vector>

#include <windows.h>

#include "System.hpp"
#include "SysUtils.hpp"

// A toolkit colour: a COLORREF (0x00BBGGRR), or a system colour (high byte 0x80).
using TColor = std::int32_t;
inline constexpr TColor clBtnFace = TColor(0x8000000F);
inline constexpr TColor clWindowText = TColor(0x80000008);

// The desktop's value of a colour. System colours take the classic Windows scheme:
// the button face is RGB(212, 208, 200), window text black; an unknown one is black.
COLORREF ColorToRGB(TColor Color);

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

inline TRect Rect(int Left, int Top, int Right, int Bottom) { return TRect{Left, Top, Right, Bottom}; }

// Errors of the picture facilities, with the toolkit's texts.
class EFOpenError : public Exception
{
    using Exception::Exception;
};
class EReadError : public Exception
{
    using Exception::Exception;
};
class EInvalidGraphic : public Exception
{
    using Exception::Exception;
};

class TBitmap;

class TCanvas
{
public:
    explicit TCanvas(TBitmap& Owner) : FBitmap(Owner) {}

    // Draws the whole of Graphic into Rect (right and bottom exclusive), scaled to
    // fill it, nearest pixel: every target pixel is a copy of one source pixel. An
    // empty Graphic draws nothing.
    void StretchDraw(const TRect& Rect, const TBitmap* Graphic);

    // The pixel at (X, Y), counted from the top left, as a COLORREF; 0 outside the
    // picture.
    COLORREF Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, COLORREF Color);

private:
    TBitmap& FBitmap;
};

// A picture of 8 bits per colour channel, held in memory.
class TBitmap : public TObject
{
public:
    TBitmap();

    // Replaces the picture with a Windows BMP file. Raises EFOpenError
    // "Cannot open file <FileName>" when the file cannot be opened, EReadError
    // "Stream read error" when it ends inside its headers, and EInvalidGraphic
    // "Bitmap image is not valid" when it is not a BMP file or its picture is not
    // valid. A zero-byte file gives an empty picture. On an error the picture is
    // left as it was.
    void LoadFromFile(const String& FileName);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A new size keeps the pixels that stay inside; new pixels are black.
    void SetSize(int AWidth, int AHeight);
    bool Empty() const { return FWidth == 0 || FHeight == 0; }

    TCanvas* Canvas() { return &FCanvas; }
    const TCanvas* Canvas() const { return &FCanvas; }

    // Row-major from the top row, one 0x00RRGGBB value a pixel.
    const std::vector<std::uint32_t>& Pixels() const { return FPixels; }
    std::vector<std::uint32_t>& Pixels() { return FPixels; }

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint32_t> FPixels;
    TCanvas FCanvas;
};
