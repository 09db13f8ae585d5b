#include "BoxPicture.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace desktop {

namespace {

// Sizes in pixels, after Windows' own box at 96 dots an inch: its message font is
// 9 points, its text stands in a white panel above a grey strip with the button on
// the right.
constexpr int FontPixels = 12;
constexpr int Padding = 20;
constexpr int IconSize = 32;
constexpr int IconGap = 12;
constexpr int MaxTextWidth = 420;
constexpr std::size_t MaxLines = 40;
constexpr int MinButtonWidth = 75;
constexpr int MinButtonHeight = 23;
constexpr int ButtonPadding = 12;
constexpr int StripMargin = 11;
constexpr int MinClientWidth = 180;
constexpr int FocusInset = 3;
const std::string Label = "OK";

constexpr std::uint32_t PanelColour = 0xFFFFFF;
constexpr std::uint32_t StripColour = 0xF0F0F0;
constexpr std::uint32_t TextColour = 0x000000;
constexpr std::uint32_t ButtonColour = 0xE1E1E1;
constexpr std::uint32_t PressedColour = 0xCCE4F7;
constexpr std::uint32_t DefaultBorder = 0x0078D7; // the default button's mark
constexpr std::uint32_t PressedBorder = 0x005499;
constexpr std::uint32_t ErrorColour = 0xE81123;
constexpr std::uint32_t SymbolColour = 0xFFFFFF;

std::string FreeTypeError(const char* Call, FT_Error Code)
{
    const char* Text = FT_Error_String(Code);
    return std::string(Call) + ": " + (Text ? Text : "error " + std::to_string(Code));
}

// The file and face index of the font fontconfig gives for DejaVu Sans: that face
// where it is installed, otherwise the one the system's rules put in its place.
std::optional<std::pair<std::string, int>> FontFile(std::string& Reason)
{
    FcPattern* Wanted = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
    if (!Wanted || !FcConfigSubstitute(nullptr, Wanted, FcMatchPattern)) {
        Reason = "FcConfigSubstitute: out of memory";
        if (Wanted)
            FcPatternDestroy(Wanted);
        return std::nullopt;
    }
    FcDefaultSubstitute(Wanted);
    FcResult Result = FcResultNoMatch;
    FcPattern* Found = FcFontMatch(nullptr, Wanted, &Result);
    FcPatternDestroy(Wanted);
    FcChar8* File = nullptr;
    if (!Found || FcPatternGetString(Found, FC_FILE, 0, &File) != FcResultMatch) {
        Reason = "FcFontMatch: no font is installed";
        if (Found)
            FcPatternDestroy(Found);
        return std::nullopt;
    }
    int Index = 0;
    if (FcPatternGetInteger(Found, FC_INDEX, 0, &Index) != FcResultMatch)
        Index = 0; // a file of one face says none
    std::pair<std::string, int> Chosen(reinterpret_cast<const char*>(File), Index);
    FcPatternDestroy(Found);
    return Chosen;
}

// The code point of UTF-8 text at At, which it moves past it; a byte that starts no
// character, or starts one that is cut short, overlong or a surrogate, stands for
// U+FFFD alone.
char32_t NextCodePoint(std::string_view Text, std::size_t& At)
{
    // By a sequence's length: the bits its lead byte gives, and the least code point
    // it may carry.
    constexpr unsigned char LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto Lead = static_cast<unsigned char>(Text[At]);
    const std::size_t Length = Lead < 0x80 ? 1 : (Lead >> 5) == 6 ? 2 : (Lead >> 4) == 14 ? 3 : (Lead >> 3) == 30 ? 4 : 0;
    char32_t Point = Lead & LeadBits[Length];
    bool Valid = Length > 0 && At + Length <= Text.size();
    for (std::size_t Next = 1; Valid && Next < Length; ++Next) {
        const auto Byte = static_cast<unsigned char>(Text[At + Next]);
        Valid = (Byte & 0xC0) == 0x80;
        Point = (Point << 6) | (Byte & 0x3F);
    }
    Valid = Valid && Point >= Least[Length] && Point <= 0x10FFFF && (Point < 0xD800 || Point > 0xDFFF);
    At += Valid ? Length : 1;
    return Valid ? Point : 0xFFFD;
}

std::uint32_t Blend(std::uint32_t Under, std::uint32_t Over, unsigned Alpha)
{
    std::uint32_t Mixed = 0;
    for (int Shift = 0; Shift <= 16; Shift += 8) {
        const unsigned Below = (Under >> Shift) & 0xFF, Above = (Over >> Shift) & 0xFF;
        Mixed |= ((Above * Alpha + Below * (255 - Alpha) + 127) / 255) << Shift;
    }
    return Mixed;
}

void Fill(BoxPixels& Target, const BoxArea& Area, std::uint32_t Colour)
{
    for (int Y = std::max(Area.Y, 0); Y < std::min(Area.Y + Area.Height, Target.Height); ++Y)
        for (int X = std::max(Area.X, 0); X < std::min(Area.X + Area.Width, Target.Width); ++X)
            Target.Pixels[std::size_t(Y) * std::size_t(Target.Width) + std::size_t(X)] = Colour;
}

BoxArea Inset(const BoxArea& Area, int By)
{
    return {Area.X + By, Area.Y + By, Area.Width - 2 * By, Area.Height - 2 * By};
}

// Every other pixel of the rectangle's edge, as Windows marks the control that has
// the keyboard.
void DottedFrame(BoxPixels& Target, const BoxArea& Area, std::uint32_t Colour)
{
    for (int Y = Area.Y; Y < Area.Y + Area.Height; ++Y)
        for (int X = Area.X; X < Area.X + Area.Width; ++X) {
            const bool Edge = X == Area.X || Y == Area.Y || X == Area.X + Area.Width - 1 || Y == Area.Y + Area.Height - 1;
            if (Edge && (X + Y) % 2 == 0)
                Fill(Target, {X, Y, 1, 1}, Colour);
        }
}

double SquaredDistanceToSegment(double X, double Y, double FromX, double FromY, double ToX, double ToY)
{
    const double DX = ToX - FromX, DY = ToY - FromY;
    const double Along = std::clamp(((X - FromX) * DX + (Y - FromY) * DY) / (DX * DX + DY * DY), 0.0, 1.0);
    const double NearX = FromX + Along * DX - X, NearY = FromY + Along * DY - Y;
    return NearX * NearX + NearY * NearY;
}

// Windows' error symbol: a red disc with a white cross, its edges smoothed by
// sampling each pixel four by four.
void DrawErrorSymbol(BoxPixels& Target, const BoxArea& Area)
{
    constexpr int Samples = 4;
    const double Radius = Area.Width / 2.0, Arm = Area.Width * 0.2, HalfStroke = Area.Width * 0.045;
    for (int Y = 0; Y < Area.Height; ++Y)
        for (int X = 0; X < Area.Width; ++X) {
            int InDisc = 0, InCross = 0;
            for (int SY = 0; SY < Samples; ++SY)
                for (int SX = 0; SX < Samples; ++SX) {
                    const double PX = X + (SX + 0.5) / Samples - Radius, PY = Y + (SY + 0.5) / Samples - Radius;
                    if (PX * PX + PY * PY > Radius * Radius)
                        continue;
                    ++InDisc;
                    const double Near = std::min(SquaredDistanceToSegment(PX, PY, -Arm, -Arm, Arm, Arm),
                                                 SquaredDistanceToSegment(PX, PY, -Arm, Arm, Arm, -Arm));
                    InCross += Near <= HalfStroke * HalfStroke;
                }
            std::uint32_t& Pixel = Target.Pixels[std::size_t(Area.Y + Y) * std::size_t(Target.Width) + std::size_t(Area.X + X)];
            Pixel = Blend(Pixel, ErrorColour, unsigned(InDisc * 255 / (Samples * Samples)));
            Pixel = Blend(Pixel, SymbolColour, unsigned(InCross * 255 / (Samples * Samples)));
        }
}

// The text in lines no wider than Limit, at most MaxLines of them: broken at its own
// line breaks always, otherwise at the last space that lets a line fit, and inside a
// word only where the word alone is wider. What would come after the last line is
// left out, as it would be below the screen.
std::vector<std::string> WrapText(const BoxFont& Font, std::string_view Text, int Limit)
{
    std::vector<std::string> Lines;
    for (std::size_t Start = 0; Start <= Text.size() && Lines.size() < MaxLines;) {
        const std::size_t End = std::min(Text.find('\n', Start), Text.size());
        std::string_view Rest = Text.substr(Start, End - Start);
        for (bool More = true; More && Lines.size() < MaxLines;) {
            const std::size_t Fit = Font.Fitting(Rest, Limit);
            More = Fit < Rest.size();
            // A space just past what fits ends the line as well as one inside it.
            const std::size_t Break = More ? Rest.substr(0, Fit + 1).rfind(' ') : std::string_view::npos;
            const bool AtSpace = Break != std::string_view::npos && Break > 0;
            Lines.emplace_back(Rest.substr(0, AtSpace ? Break : Fit));
            Rest.remove_prefix(AtSpace ? Break + 1 : Fit);
        }
        Start = End + 1;
    }
    return Lines;
}

} // namespace

struct BoxFont::Library
{
    FT_Library Engine = nullptr;
    FT_Face Face = nullptr;

    ~Library()
    {
        if (Face)
            FT_Done_Face(Face);
        if (Engine)
            FT_Done_FreeType(Engine);
    }

    // Goes through Text's glyphs as they are laid out, as far as they fit in Limit
    // pixels (one at least), handing each rendered glyph and where its origin is to
    // Place when there is one. A glyph the face cannot give is left out, as a font
    // without a character is.
    template <typename Placing>
    BoxFont::Span Walk(std::string_view Text, bool Render, int Limit, Placing&& Place) const
    {
        FT_Pos Pen = 0;
        FT_UInt Previous = 0;
        for (std::size_t At = 0; At < Text.size();) {
            const std::size_t Start = At;
            const FT_UInt Glyph = FT_Get_Char_Index(Face, NextCodePoint(Text, At));
            FT_Vector Kerning{};
            if (Previous && Glyph && FT_HAS_KERNING(Face) &&
                FT_Get_Kerning(Face, Previous, Glyph, FT_KERNING_DEFAULT, &Kerning) == 0)
                Pen += Kerning.x;
            if (FT_Load_Glyph(Face, Glyph, FT_LOAD_TARGET_LIGHT | (Render ? FT_LOAD_RENDER : 0)) != 0)
                continue;
            const FT_Pos After = Pen + Face->glyph->advance.x;
            if (Start > 0 && ((After + 63) >> 6) > Limit)
                return {int((Pen + 63) >> 6), Start};
            if (Render)
                Place(*Face->glyph, int((Pen + 32) >> 6));
            Pen = After;
            Previous = Glyph;
        }
        return {int((Pen + 63) >> 6), Text.size()};
    }
};

std::unique_ptr<BoxFont> BoxFont::Find(std::string& Reason)
{
    const auto File = FontFile(Reason);
    if (!File)
        return nullptr;
    auto Loaded = std::make_unique<Library>();
    if (const FT_Error Code = FT_Init_FreeType(&Loaded->Engine)) {
        Loaded->Engine = nullptr;
        Reason = FreeTypeError("FT_Init_FreeType", Code);
        return nullptr;
    }
    if (const FT_Error Code = FT_New_Face(Loaded->Engine, File->first.c_str(), File->second, &Loaded->Face)) {
        Loaded->Face = nullptr;
        Reason = FreeTypeError("FT_New_Face", Code) + " (" + File->first + ")";
        return nullptr;
    }
    if (const FT_Error Code = FT_Set_Pixel_Sizes(Loaded->Face, 0, FontPixels)) {
        Reason = FreeTypeError("FT_Set_Pixel_Sizes", Code) + " (" + File->first + ")";
        return nullptr;
    }
    const FT_Size_Metrics& Metrics = Loaded->Face->size->metrics;
    const int Ascent = int((Metrics.ascender + 63) >> 6);
    // A face's line gap may be less than its ascent and descent together, whose
    // glyphs would then touch those of the next line.
    const int LineHeight = int(std::max(Metrics.height, Metrics.ascender - Metrics.descender) + 63) >> 6;
    return std::unique_ptr<BoxFont>(new BoxFont(std::move(Loaded), Ascent, LineHeight));
}

BoxFont::BoxFont(std::unique_ptr<Library> Loaded, int Ascent, int LineHeight)
    : FType(std::move(Loaded)), FAscent(Ascent), FLineHeight(LineHeight)
{
}

BoxFont::~BoxFont() = default;

int BoxFont::Width(std::string_view Text) const
{
    return FType->Walk(Text, false, std::numeric_limits<int>::max(), [](const FT_GlyphSlotRec&, int) {}).Width;
}

std::size_t BoxFont::Fitting(std::string_view Text, int Limit) const
{
    return FType->Walk(Text, false, Limit, [](const FT_GlyphSlotRec&, int) {}).Bytes;
}

void BoxFont::Draw(BoxPixels& Target, const std::string& Text, int X, int Baseline, std::uint32_t Colour) const
{
    FType->Walk(Text, true, std::numeric_limits<int>::max(), [&](const FT_GlyphSlotRec& Glyph, int Pen) {
        const FT_Bitmap& Coverage = Glyph.bitmap;
        if (Coverage.pixel_mode != FT_PIXEL_MODE_GRAY)
            return;
        const int Left = X + Pen + Glyph.bitmap_left, Top = Baseline - Glyph.bitmap_top;
        for (int Row = 0; Row < int(Coverage.rows); ++Row)
            for (int Column = 0; Column < int(Coverage.width); ++Column) {
                const int PX = Left + Column, PY = Top + Row;
                if (PX < 0 || PY < 0 || PX >= Target.Width || PY >= Target.Height)
                    continue;
                const unsigned Alpha = Coverage.buffer[Row * Coverage.pitch + Column];
                std::uint32_t& Pixel = Target.Pixels[std::size_t(PY) * std::size_t(Target.Width) + std::size_t(PX)];
                Pixel = Blend(Pixel, Colour, Alpha);
            }
    });
}

BoxPicture::BoxPicture(const BoxFont& TextFont, const std::string& Text, bool Error)
    : Font(TextFont), FLines(WrapText(TextFont, Text, MaxTextWidth))
{
    const int LineHeight = Font.LineHeight();
    const int TextHeight = LineHeight * int(FLines.size());
    const int ContentHeight = std::max(TextHeight, Error ? IconSize : 0);
    const int TextLeft = Padding + (Error ? IconSize + IconGap : 0);
    // Text shorter than the symbol stands level with its middle.
    const int TextTop = Padding + (ContentHeight - TextHeight) / 2;
    int TextWidth = 0;
    for (std::size_t Index = 0; Index < FLines.size(); ++Index) {
        const int Width = Font.Width(FLines[Index]);
        TextWidth = std::max(TextWidth, Width);
        FLineAreas.push_back({TextLeft, TextTop + int(Index) * LineHeight, Width, LineHeight});
    }
    if (Error)
        FIcon = {Padding, Padding + (ContentHeight - IconSize) / 2, IconSize, IconSize};

    const int ButtonWidth = std::max(MinButtonWidth, Font.Width(Label) + 2 * ButtonPadding);
    const int ButtonHeight = std::max(MinButtonHeight, LineHeight + ButtonPadding / 2);
    FPanelHeight = Padding + ContentHeight + Padding;
    FWidth = std::max({MinClientWidth, TextLeft + TextWidth + Padding, ButtonWidth + 2 * StripMargin});
    FHeight = FPanelHeight + StripMargin + ButtonHeight + StripMargin;
    FButton = {FWidth - StripMargin - ButtonWidth, FPanelHeight + StripMargin, ButtonWidth, ButtonHeight};
}

BoxPixels BoxPicture::Draw(ButtonLook Look) const
{
    BoxPixels Picture{FWidth, FHeight, std::vector<std::uint32_t>(std::size_t(FWidth) * std::size_t(FHeight), StripColour)};
    Fill(Picture, {0, 0, FWidth, FPanelHeight}, PanelColour);
    if (FIcon.Width > 0)
        DrawErrorSymbol(Picture, FIcon);
    for (std::size_t Index = 0; Index < FLines.size(); ++Index)
        Font.Draw(Picture, FLines[Index], FLineAreas[Index].X, FLineAreas[Index].Y + Font.Ascent(), TextColour);

    // The one button is the default one, marked by its blue border, which thickens
    // while the keyboard is in the box.
    Fill(Picture, FButton, Look.Pressed ? PressedBorder : DefaultBorder);
    Fill(Picture, Inset(FButton, Look.Focused && !Look.Pressed ? 2 : 1), Look.Pressed ? PressedColour : ButtonColour);
    if (Look.Focused)
        DottedFrame(Picture, Inset(FButton, FocusInset), TextColour);
    Font.Draw(Picture, Label, FButton.X + (FButton.Width - Font.Width(Label)) / 2,
              FButton.Y + (FButton.Height - Font.LineHeight()) / 2 + Font.Ascent(), TextColour);
    return Picture;
}

} // namespace desktop
