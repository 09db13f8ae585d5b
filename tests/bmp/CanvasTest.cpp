// Drawing surfaces and colours of the toolkit.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "Graphics.hpp"

namespace {

// A picture whose every pixel has a colour of its own, so that a copy tells where it
// came from.
void FillDistinct(TBitmap& Bitmap, int Width, int Height)
{
    // Blue carries the high bits of both coordinates, x in its low nibble and y in its high one,
    // so colours stay distinct up to 4096 pixels a side. Column 299 gives red 43 and blue 1.
    Bitmap.SetSize(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            Bitmap.Canvas()->SetPixel(x, y, RGB(x & 0xFF, y & 0xFF, (x >> 8) | (y >> 8) << 4));
}

struct StretchCase
{
    int SourceWidth;
    int SourceHeight;
};

std::string NameOf(const StretchCase& Case)
{
    return std::to_string(Case.SourceWidth) + "x" + std::to_string(Case.SourceHeight);
}

// GoogleTest finds this by argument-dependent lookup and prints a failing case as 64x32 rather
// than as raw bytes.
void PrintTo(const StretchCase& Case, std::ostream* Out)
{
    *Out << NameOf(Case);
}

class StretchDraw : public ::testing::TestWithParam<StretchCase>
{
};

// Every target pixel is an exact copy of a source pixel, and columns come from the
// source in order.
TEST_P(StretchDraw, FillsTheTargetWithCopiesOfSourcePixels)
{
    const StretchCase Case = GetParam();
    TBitmap Source;
    FillDistinct(Source, Case.SourceWidth, Case.SourceHeight);
    TBitmap Target;
    Target.SetSize(128, 128);
    Target.Canvas()->StretchDraw(Rect(0, 0, 128, 128), &Source);

    std::set<int> Columns;
    std::set<int> Rows;
    int PreviousX = -1;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const COLORREF C = Target.Canvas()->Pixel(x, y);
            // Undoes the packing of FillDistinct: red 43 and blue 1 give 43 + 256 = column 299.
            const int SourceX = GetRValue(C) | (GetBValue(C) & 0x0F) << 8;
            const int SourceY = GetGValue(C) | (GetBValue(C) >> 4) << 8;
            // The range checks come first so that the lookup below stays inside the source. ASSERT
            // also ends the test at the first wrong pixel instead of reporting up to 16384 of
            // them.
            ASSERT_LT(SourceX, Case.SourceWidth);
            ASSERT_LT(SourceY, Case.SourceHeight);
            ASSERT_EQ(C, Source.Canvas()->Pixel(SourceX, SourceY)) << x << "," << y;
            // At the start of a row PreviousX still holds the last column of the row above, so
            // there is nothing to compare with. Equal columns are allowed because enlarging
            // repeats them.
            if (x > 0) {
                ASSERT_GE(SourceX, PreviousX);
            }
            PreviousX = SourceX;
            Columns.insert(SourceX);
            Rows.insert(SourceY);
        }
    }
    // A shrinking draw may pass over source pixels, but never a whole target pixel's
    // worth at either edge.
    EXPECT_LE(*Columns.begin(), Case.SourceWidth / 128);
    // The sets are sorted, so their ends are the outermost columns and rows copied. For 300
    // columns the slack is 300 / 128 = 2: the first must be at most 2 and the last at least 297.
    // Below 128 the slack is 0 and both edges must appear.
    EXPECT_GE(*Columns.rbegin(), Case.SourceWidth - 1 - Case.SourceWidth / 128);
    EXPECT_LE(*Rows.begin(), Case.SourceHeight / 128);
    EXPECT_GE(*Rows.rbegin(), Case.SourceHeight - 1 - Case.SourceHeight / 128);
    // A source no larger than the target shows every one of its pixels.
    if (Case.SourceWidth <= 128) {
        EXPECT_EQ(int(Columns.size()), Case.SourceWidth);
    }
    // Each axis is judged alone: 127x129 must show all 127 columns, but its rows are exempt.
    if (Case.SourceHeight <= 128) {
        EXPECT_EQ(int(Rows.size()), Case.SourceHeight);
    }
}

// Covers enlarging, shrinking by a fraction, a one-to-one copy, a single pixel, and a size that
// enlarges one axis while shrinking the other.
INSTANTIATE_TEST_SUITE_P(Sizes, StretchDraw,
                         ::testing::Values(StretchCase{64, 32}, StretchCase{300, 200}, StretchCase{128, 128},
                                           StretchCase{1, 1}, StretchCase{127, 129}),
                         [](const auto& Info) { return NameOf(Info.param); });

TEST(Canvas, EmptySourceDrawsNothing)
{
    TBitmap Target;
    Target.SetSize(4, 4);
    Target.Canvas()->SetPixel(1, 1, RGB(9, 8, 7));
    TBitmap Empty;
    Target.Canvas()->StretchDraw(Rect(0, 0, 4, 4), &Empty);
    // Empty in one dimension only, unlike the bitmap above that was never given a size.
    Empty.SetSize(5, 0);
    Target.Canvas()->StretchDraw(Rect(0, 0, 4, 4), &Empty);
    EXPECT_EQ(Target.Canvas()->Pixel(1, 1), RGB(9, 8, 7));
    EXPECT_EQ(Target.Canvas()->Pixel(0, 0), 0u);
}

TEST(Canvas, DrawsOnlyInsideTheTarget)
{
    TBitmap Source;
    Source.SetSize(2, 2);
    for (int i = 0; i < 4; ++i)
        Source.Canvas()->SetPixel(i % 2, i / 2, RGB(255, 255, 255));
    TBitmap Target;
    Target.SetSize(4, 4);
    // The 4x4 rectangle doubles the source but hangs over the left and bottom edges, so only
    // columns 0 to 1 of rows 2 to 3 may turn white.
    Target.Canvas()->StretchDraw(Rect(-2, 2, 2, 6), &Source);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Target.Canvas()->Pixel(x, y), x < 2 && y >= 2 ? RGB(255, 255, 255) : 0u) << x << "," << y;
}

TEST(Canvas, PixelsReadAsColorRefs)
{
    TBitmap Bitmap;
    Bitmap.SetSize(2, 1);
    // Stored pixels keep red in the high byte, a COLORREF in the low one, so reading has to swap
    // red and blue.
    Bitmap.Pixels()[1] = 0x0A141E; // red 10, green 20, blue 30
    EXPECT_EQ(Bitmap.Canvas()->Pixel(1, 0), RGB(10, 20, 30));
    // Reads just outside the bitmap, past the right edge and above the top, give 0.
    EXPECT_EQ(Bitmap.Canvas()->Pixel(2, 0), 0u);
    EXPECT_EQ(Bitmap.Canvas()->Pixel(0, -1), 0u);
}

TEST(Bitmap, NewSizeKeepsThePixelsThatStayInside)
{
    TBitmap Bitmap;
    Bitmap.SetSize(2, 2);
    Bitmap.Canvas()->SetPixel(0, 1, RGB(1, 2, 3));
    Bitmap.Canvas()->SetPixel(1, 0, RGB(4, 5, 6));
    // Narrowing shifts where each row starts: pixel (0, 1) moves from index 2 to index 1, where
    // (1, 0) was. Keeping the flat array as it stood would show RGB(4, 5, 6) there.
    Bitmap.SetSize(1, 3);
    EXPECT_EQ(Bitmap.Canvas()->Pixel(0, 1), RGB(1, 2, 3));
    EXPECT_EQ(Bitmap.Canvas()->Pixel(0, 2), 0u);
    // A negative width leaves an empty bitmap.
    Bitmap.SetSize(-1, 4);
    EXPECT_TRUE(Bitmap.Empty());
}

TEST(Colors, SystemColorsResolveToTheClassicScheme)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
    EXPECT_EQ(ColorToRGB(clWindowText), RGB(0, 0, 0));
    // The high bit marks a system colour whose index is in the low bits, here 5; a value without
    // it, as in the last check, passes through unchanged.
    EXPECT_EQ(ColorToRGB(TColor(0x80000005)), RGB(255, 255, 255)); // window background
    EXPECT_EQ(ColorToRGB(TColor(0x800000FF)), 0u);                 // no such system colour
    EXPECT_EQ(ColorToRGB(TColor(RGB(1, 2, 3))), RGB(1, 2, 3));
}

} // namespace
