// The user's regional settings on Linux: the locale of the environment, as
// GetLocaleInfoA tells it and number formatting uses it.
#include <windows.h>

#include <SysUtils.hpp>

#include <gtest/gtest.h>

#include <locale.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sets the locale variables for one test and puts the old values back afterwards.
class LocaleEnvironment
{
public:
    // A null value unsets its variable, so all three are fixed for the test and the settings of
    // the machine cannot decide the outcome.
    explicit LocaleEnvironment(const char* LcAll, const char* LcNumeric = nullptr, const char* Lang = nullptr)
    {
        Set("LC_ALL", LcAll);
        Set("LC_NUMERIC", LcNumeric);
        Set("LANG", Lang);
    }
    // A variable that was unset before is unset again, not left as an empty string.
    ~LocaleEnvironment()
    {
        for (auto& [Name, Value] : FSaved)
            Value ? setenv(Name, Value->c_str(), 1) : unsetenv(Name);
    }

private:
    void Set(const char* Name, const char* Value)
    {
        // The old value is copied before setenv runs, since changing the environment may
        // invalidate the pointer getenv returned.
        const char* Old = std::getenv(Name);
        FSaved.emplace_back(Name, Old ? std::optional<std::string>(Old) : std::nullopt);
        EXPECT_EQ(Value ? setenv(Name, Value, 1) : unsetenv(Name), 0);
    }

    // The names are kept as bare pointers, so they must outlive the object, as string literals do.
    std::vector<std::pair<const char*, std::optional<std::string>>> FSaved;
};

// Whether the locale Name can be had; the tests that need one fail, saying how to
// make it, where it cannot.
bool Installed(const char* Name)
{
    // Only the numeric category is asked for, as the tests look at nothing but the decimal
    // separator.
    const locale_t Locale = newlocale(LC_NUMERIC_MASK, Name, static_cast<locale_t>(nullptr));
    if (Locale == static_cast<locale_t>(nullptr))
        return false;
    freelocale(Locale);
    return true;
}

std::string HowToMake(const std::string& Name)
{
    const char* Folder = std::getenv("LOCPATH");
    const std::string Where = Folder ? Folder : "a folder named in LOCPATH";
    // The name is split at its dot: de_DE.UTF-8 becomes "-i de_DE -f UTF-8" in the command.
    const size_t Dot = Name.find('.');
    return "the locale " + Name + " is missing from " + Where +
           "; the build makes it there from the sources of Debian's locales package (scripts/install-deps.sh "
           "--tests installs it), or make it yourself: localedef -i " + Name.substr(0, Dot) + " -f " +
           Name.substr(Dot + 1) + " " + Where + "/" + Name;
}

std::string UserDecimalSeparator()
{
    // The question mark stays if the call writes nothing, so a failure cannot pass for a
    // separator. The returned count includes the closing null: a one-character separator gives 2.
    char Separator[8] = "?";
    const int Written = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Separator, sizeof Separator);
    EXPECT_EQ(Written, static_cast<int>(std::string(Separator).size()) + 1);
    return Separator;
}

TEST(GetLocaleInfoA, TakesTheLocaleFromTheEnvironmentInOrder)
{
    ASSERT_TRUE(Installed("de_DE.UTF-8")) << HowToMake("de_DE.UTF-8");
    // LC_ALL goes before LC_NUMERIC, and that before LANG. In the fourth row "C" in LC_ALL gives a
    // point although both others are German.
    const struct
    {
        const char* LcAll;
        const char* LcNumeric;
        const char* Lang;
        const char* Separator;
    } Cases[] = {
        {nullptr, nullptr, nullptr, "."},
        {nullptr, nullptr, "de_DE.UTF-8", ","},
        {nullptr, "de_DE.UTF-8", "C", ","},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", "."},
        {"", "de_DE.UTF-8", "C", ","},               // empty counts as not set
        {"xx_NOWHERE.UTF-8", nullptr, nullptr, "."}, // not installed
        {"de_DE.UTF-8", nullptr, nullptr, ","},
    };
    for (const auto& Case : Cases) {
        // Each pass builds and destroys its own environment, so no row inherits from the one
        // before. The answer has to follow the environment as it changes within one process.
        LocaleEnvironment Environment(Case.LcAll, Case.LcNumeric, Case.Lang);
        EXPECT_EQ(UserDecimalSeparator(), Case.Separator)
            << (Case.LcAll ? Case.LcAll : "-") << " " << (Case.LcNumeric ? Case.LcNumeric : "-") << " "
            << (Case.Lang ? Case.Lang : "-");
    }
}

TEST(GetLocaleInfoA, AsksForTheSizeAndRefusesWhatItDoesNotKnow)
{
    LocaleEnvironment Environment("C");
    char Buffer[8] = "unset";
    // With no buffer and size 0 the call returns the room needed: the point and its closing null,
    // 2.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0), 2);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Buffer, 1), 0); // too small
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x0F, Buffer, sizeof Buffer), 0); // thousands: unknown
    EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SDECIMAL, Buffer, sizeof Buffer), 0);   // a named locale
}

TEST(GetLocaleInfoA, NumbersAreFormattedWithTheUsersSeparator)
{
    ASSERT_TRUE(Installed("de_DE.UTF-8")) << HowToMake("de_DE.UTF-8");
    LocaleEnvironment German("de_DE.UTF-8");
    // "60,00" has five characters, so width 6 adds one space; "3921,57" has seven and is written
    // whole.
    EXPECT_EQ(Format("%6.2f", 60.0), " 60,00");
    EXPECT_EQ(Format("%6.2f", 3921.5686), "3921,57"); // and no thousands separator
}

} // namespace
