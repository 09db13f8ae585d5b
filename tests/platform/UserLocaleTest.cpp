// The user's regional settings on Windows: numbers take the decimal separator the
// user chose. The tests run in a Wine prefix of their own, whose settings they may
// change.
#include <windows.h>

#include <SysUtils.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Format, UsesTheDecimalSeparatorTheUserChose)
{
    char Saved[8] = "";
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Saved, sizeof Saved), 0);

    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, ","));
    EXPECT_EQ(Format("%6.2f", 60.0), " 60,00");
    EXPECT_EQ(Format("%6.2f", 3921.5686), "3921,57"); // and no thousands separator

    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Saved));
    EXPECT_EQ(Format("%.1f", 0.25), std::string("0") + Saved + "3");
}

} // namespace
