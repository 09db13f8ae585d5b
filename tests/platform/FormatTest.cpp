#include <SysUtils.hpp>

#include <gtest/gtest.h>

namespace {

struct RateCase
{
    int Frames;
    unsigned Elapsed;
    const char* Shown;
};

// The captions of the frame-rate meter: the rate as the meter computes it, through
// the format it uses.
TEST(Format, FrameRates)
{
    const RateCase Cases[] = {
        {6, 100, " 60.00"},    {3, 51, " 58.82"},     {7, 51, "137.25"},     {1, 64, " 15.63"},
        {1, 1000, "  1.00"},   {200, 51, "3921.57"},  {201, 200000, "  1.01"}, {0, 51, "  0.00"},
        {1, 8, "125.00"},     {1, 16, " 62.50"},     {1, 3, "333.33"},      {2, 3, "666.67"},
    };
    for (const RateCase& Case : Cases) {
        const double Rate = static_cast<double>(Case.Frames * 1000) / Case.Elapsed;
        EXPECT_EQ(Format("%6.2f", Rate), Case.Shown) << Case.Frames << " frames in " << Case.Elapsed << " ms";
    }
}

struct FormatCase
{
    const char* Fmt;
    double Value;
    const char* Shown;
};

TEST(Format, RoundsTheShortestDecimalHalfAwayFromZero)
{
    const FormatCase Cases[] = {
        {"%.2f", 15.625, "15.63"},   // exact in binary, a true tie
        {"%.2f", 1.005, "1.01"},     // stored a little below, still 1.005 to a reader
        {"%.2f", 2.675, "2.68"},
        {"%.2f", -15.625, "-15.63"}, // away from zero on the negative side too
        {"%.2f", 0.125, "0.13"},
        {"%.1f", 0.25, "0.3"},
        {"%.2f", 99.995, "100.00"},  // the carry runs into a new digit
        {"%.0f", 0.5, "1"},
        {"%.0f", 2.5, "3"},
        {"%.2f", 1e-10, "0.00"},
        {"%.2f", -0.001, "0.00"},    // nothing left to be negative
        {"%.2f", 1e21, "1000000000000000000000.00"},
        {"%.3f", 1.0, "1.000"},
        {"%f", 3.14159, "3.14"},     // no precision: two decimals
    };
    for (const FormatCase& Case : Cases)
        EXPECT_EQ(Format(Case.Fmt, Case.Value), Case.Shown) << Case.Fmt << " of " << Case.Value;
}

TEST(Format, FieldWidthPadsAndNeverCuts)
{
    const FormatCase Cases[] = {
        {"%6.2f", 5.0, "  5.00"},
        {"%2.2f", 123.456, "123.46"},
        {"%-8.1f|", 2.25, "2.3     |"},
        {"FPS = %6.2f", 60.0, "FPS =  60.00"},
        {"%6.2f%%", 12.5, " 12.50%"},
    };
    for (const FormatCase& Case : Cases)
        EXPECT_EQ(Format(Case.Fmt, Case.Value), Case.Shown) << Case.Fmt;
}

TEST(Format, RejectsWhatItCannotFormat)
{
    for (const char* Fmt : {"%d", "%6.2", "%f %f", "%s", "%"})
        EXPECT_THROW(Format(Fmt, 1.0), EConvertError) << Fmt;
}

} // namespace
