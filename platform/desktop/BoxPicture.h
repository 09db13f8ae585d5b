// The client area of a message box as the box draws it itself: laid out from its text
// in a real font, and painted into plain pixels, so that every desktop shows the same
// box whatever fonts its server has. Nothing here knows a window system.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct BoxArea
{
    int X = 0, Y = 0, Width = 0, Height = 0;

    bool Contains(int PointX, int PointY) const
    {
        return PointX >= X && PointX < X + Width && PointY >= Y && PointY < Y + Height;
    }
};

// Pixels as 0x00RRGGBB, rows from the top.
struct BoxPixels
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    std::uint32_t At(int X, int Y) const { return Pixels[std::size_t(Y) * std::size_t(Width) + std::size_t(X)]; }
};

// The face a box writes in, at the size of Windows' message font, through FreeType.
class BoxFont
{
public:
    // The system's DejaVu Sans, or the sans-serif face fontconfig puts in its place;
    // nothing, with the reason in Reason, where there is no font to be had.
    static std::unique_ptr<BoxFont> Find(std::string& Reason);

    ~BoxFont();
    BoxFont(const BoxFont&) = delete;
    BoxFont& operator=(const BoxFont&) = delete;

    // Text is UTF-8; a byte that is not is shown as U+FFFD.
    int Width(std::string_view Text) const;
    // How many bytes of Text's first characters fit in Limit pixels: one character
    // at least, where there is one.
    std::size_t Fitting(std::string_view Text, int Limit) const;
    int Ascent() const { return FAscent; }
    int LineHeight() const { return FLineHeight; }
    // Writes Text with its left end at X and its baseline at Baseline, blending
    // Colour over what is there.
    void Draw(BoxPixels& Target, const std::string& Text, int X, int Baseline, std::uint32_t Colour) const;

private:
    // The first characters of a text that fit in a width: how wide they are, and
    // how many bytes they take.
    struct Span
    {
        int Width;
        std::size_t Bytes;
    };
    struct Library;
    BoxFont(std::unique_ptr<Library> Loaded, int Ascent, int LineHeight);

    std::unique_ptr<Library> FType;
    int FAscent = 0;
    int FLineHeight = 0;
};

// What the button shows besides being the default one: the keyboard is in the box
// (its focus rectangle), the user holds it down (pushed in).
struct ButtonLook
{
    bool Focused = false;
    bool Pressed = false;
};

class BoxPicture
{
public:
    // Sized from its text, wrapped where a line would be wider than a box lets it.
    BoxPicture(const BoxFont& Font, const std::string& Text, bool Error);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    const BoxArea& Button() const { return FButton; }
    // The error symbol's square; empty in a box without one.
    const BoxArea& Icon() const { return FIcon; }
    // Where each line of the text goes, from the top.
    const std::vector<BoxArea>& Lines() const { return FLineAreas; }

    BoxPixels Draw(ButtonLook Look) const;

private:
    const BoxFont& Font;
    std::vector<std::string> FLines;
    std::vector<BoxArea> FLineAreas;
    BoxArea FIcon, FButton;
    int FPanelHeight = 0; // the white part above the button's strip
    int FWidth = 0, FHeight = 0;
};

} // namespace desktop
