// The message box's own picture, in the real font the box finds on this machine: its
// text is written where its layout says, line under line, its button's label in the
// button's middle, and its size follows its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BoxPicture.h"

namespace {

using desktop::BoxArea;
using desktop::BoxFont;
using desktop::BoxPicture;
using desktop::BoxPixels;
using desktop::ButtonLook;

bool Dark(std::uint32_t Pixel)
{
    return ((Pixel >> 16) & 0xFF) < 0x80 && ((Pixel >> 8) & 0xFF) < 0x80 && (Pixel & 0xFF) < 0x80;
}

// The smallest rectangle holding every dark pixel of Area; empty when there is none.
BoxArea Ink(const BoxPixels& Picture, const BoxArea& Area)
{
    int Left = Area.X + Area.Width, Top = Area.Y + Area.Height, Right = Area.X, Bottom = Area.Y;
    for (int Y = Area.Y; Y < Area.Y + Area.Height; ++Y)
        for (int X = Area.X; X < Area.X + Area.Width; ++X)
            if (Dark(Picture.At(X, Y))) {
                Left = std::min(Left, X);
                Top = std::min(Top, Y);
                Right = std::max(Right, X + 1);
                Bottom = std::max(Bottom, Y + 1);
            }
    return Right > Left ? BoxArea{Left, Top, Right - Left, Bottom - Top} : BoxArea{};
}

bool Within(const BoxArea& Inner, const BoxArea& Outer, int Slack)
{
    return Inner.X >= Outer.X - Slack && Inner.Y >= Outer.Y - Slack &&
           Inner.X + Inner.Width <= Outer.X + Outer.Width + Slack &&
           Inner.Y + Inner.Height <= Outer.Y + Outer.Height + Slack;
}

class BoxPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string Reason;
        Font = BoxFont::Find(Reason);
        ASSERT_TRUE(Font) << Reason;
    }

    std::unique_ptr<BoxFont> Font;
};

struct Shown
{
    const char* Name;
    std::string Text;
    bool Error;
    std::size_t Lines;
};

void PrintTo(const Shown& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class BoxLayoutTest : public BoxPictureTest, public ::testing::WithParamInterface<Shown>
{
};

TEST_P(BoxLayoutTest, EveryLineIsWrittenInItsOwnPlaceAndTheLabelInTheButtonsMiddle)
{
    const Shown& Case = GetParam();
    const BoxPicture Box(*Font, Case.Text, Case.Error);
    const BoxPixels Picture = Box.Draw(ButtonLook{});
    ASSERT_EQ(Picture.Width, Box.Width());
    ASSERT_EQ(Picture.Height, Box.Height());
    const BoxArea Whole{0, 0, Box.Width(), Box.Height()};
    const auto& Lines = Box.Lines();
    ASSERT_EQ(Lines.size(), Case.Lines);

    // Each line has ink, inside its own place (a glyph may reach a pixel past its
    // advance), and each place lies below the one before, clear of the symbol and
    // the button.
    for (std::size_t Index = 0; Index < Lines.size(); ++Index) {
        SCOPED_TRACE("line " + std::to_string(Index));
        EXPECT_TRUE(Within(Lines[Index], Whole, 0));
        const BoxArea Written = Ink(Picture, {Lines[Index].X - 2, Lines[Index].Y, Lines[Index].Width + 4, Lines[Index].Height});
        EXPECT_EQ(Written.Width > 0, Lines[Index].Width > 0) << "written: " << Written.Width;
        EXPECT_TRUE(Written.Width == 0 || Within(Written, Lines[Index], 1));
        if (Index > 0) {
            EXPECT_GE(Lines[Index].Y, Lines[Index - 1].Y + Lines[Index - 1].Height);
        }
        EXPECT_LE(Lines[Index].Y + Lines[Index].Height, Box.Button().Y);
        if (Case.Error) {
            EXPECT_GE(Lines[Index].X, Box.Icon().X + Box.Icon().Width);
        }
    }
    EXPECT_EQ(Box.Icon().Width > 0, Case.Error);

    // No ink outside the lines but the label's.
    BoxPixels Outside = Picture;
    for (const BoxArea& Line : Lines)
        for (int Y = Line.Y; Y < Line.Y + Line.Height; ++Y)
            for (int X = std::max(Line.X - 1, 0); X < std::min(Line.X + Line.Width + 1, Box.Width()); ++X)
                Outside.Pixels[std::size_t(Y * Box.Width() + X)] = 0xFFFFFF;
    for (int Y = 0; Y < Box.Height(); ++Y)
        for (int X = 0; X < Box.Width(); ++X)
            if (Dark(Outside.At(X, Y))) {
                ASSERT_TRUE(Box.Button().Contains(X, Y)) << "ink at " << X << "," << Y;
            }

    const BoxArea& Button = Box.Button();
    EXPECT_TRUE(Within(Button, Whole, 0));
    const BoxArea Label = Ink(Picture, Button);
    ASSERT_GT(Label.Width, 0) << "no label";
    EXPECT_NEAR(2 * Label.X + Label.Width, 2 * Button.X + Button.Width, 2);
    EXPECT_NEAR(2 * Label.Y + Label.Height, 2 * Button.Y + Button.Height, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BoxLayoutTest,
    ::testing::Values(Shown{"OneLine", "An undetermined error occurred inside the Direct3D subsystem.", false, 1},
                      Shown{"WithSymbol", "Cannot open file Fish4.bmp", true, 1},
                      Shown{"OwnBreaks", "First line\nSecond line\n\nFourth", false, 4},
                      Shown{"Wrapped",
                            "The device is lost and cannot be reset until the application gives back every "
                            "resource it holds in video memory, which it does once the user comes back.",
                            true, 3},
                      Shown{"NotUtf8", "Caf\xc3\xa9 \xff\xc3 bad bytes", false, 1}),
    [](const ::testing::TestParamInfo<Shown>& Info) { return std::string(Info.param.Name); });

// A box widens with its text up to a limit, then grows downward, line by line.
TEST_F(BoxPictureTest, ALongerTextWidensTheBoxThenLengthensIt)
{
    std::string Text = "word";
    int Width = 0, Height = 0;
    std::vector<int> Widths, Heights;
    for (int Words = 1; Words <= 100; ++Words, Text += " word") {
        const BoxPicture Box(*Font, Text, false);
        EXPECT_GE(Box.Width(), Width);
        EXPECT_GE(Box.Height(), Height);
        Width = Box.Width();
        Height = Box.Height();
        Widths.push_back(Width);
        Heights.push_back(Height);
    }
    EXPECT_LT(Widths[10], Widths[40]) << "a longer line makes no wider box";
    EXPECT_EQ(Widths[80], Widths.back()) << "the box widens without end";
    EXPECT_LT(Heights[40], Heights.back()) << "a wrapped text makes no taller box";
    EXPECT_GT(BoxPicture(*Font, Text, false).Lines().size(), 3U);
}

// A text of a megabyte, in words or in one word, makes a box no larger than a screen:
// a word wider than a line is broken inside, and what is beyond the last line that
// fits is left out.
TEST_F(BoxPictureTest, AHugeTextMakesABoxNoLargerThanAScreen)
{
    std::string Words;
    while (Words.size() < (1U << 20))
        Words += "Direct3D ";
    for (const std::string& Text : {Words, std::string(1U << 20, 'W')}) {
        const BoxPicture Box(*Font, Text, true);
        EXPECT_LE(Box.Width(), 640);
        EXPECT_LE(Box.Height(), 768);
        EXPECT_GT(Box.Lines().size(), 10U);
        const BoxPixels Picture = Box.Draw(ButtonLook{});
        EXPECT_GT(Ink(Picture, Box.Lines().back()).Width, 0);
    }
}

// Pressing the button and giving the box the keyboard change the button alone.
TEST_F(BoxPictureTest, TheButtonsLooksChangeOnlyTheButton)
{
    const BoxPicture Box(*Font, "Render", false);
    const BoxPixels Resting = Box.Draw(ButtonLook{});
    for (const ButtonLook Look : {ButtonLook{true, false}, ButtonLook{false, true}, ButtonLook{true, true}}) {
        SCOPED_TRACE(std::string(Look.Focused ? "focused" : "") + (Look.Pressed ? " pressed" : ""));
        const BoxPixels Other = Box.Draw(Look);
        int Changed = 0;
        for (int Y = 0; Y < Box.Height(); ++Y)
            for (int X = 0; X < Box.Width(); ++X)
                if (Other.At(X, Y) != Resting.At(X, Y)) {
                    ++Changed;
                    EXPECT_TRUE(Box.Button().Contains(X, Y)) << X << "," << Y;
                }
        EXPECT_GT(Changed, 0);
    }
}

} // namespace
