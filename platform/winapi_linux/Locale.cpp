// The user's regional settings, which on Linux are the locale of the environment.

#include <windows.h>

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The locale the user chose for numbers: the first of LC_ALL, LC_NUMERIC and LANG
// that is set and not empty; "C" when none is.
std::string NumericLocaleName()
{
    for (const char* Variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* Value = std::getenv(Variable);
        if (Value && *Value)
            return Value;
    }
    return "C";
}

std::string DecimalSeparator()
{
    // A missing locale is common (a German LANG on a machine with only C.UTF-8)
    // and not an error: the user simply gets the default separator.
    locale_t Locale = newlocale(LC_NUMERIC_MASK, NumericLocaleName().c_str(), static_cast<locale_t>(nullptr));
    if (Locale == static_cast<locale_t>(nullptr))
        return ".";
    const char* Radix = nl_langinfo_l(RADIXCHAR, Locale);
    std::string Separator = (Radix && *Radix) ? Radix : ".";
    freelocale(Locale);
    return Separator;
}

} // namespace

int WINAPI GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData)
{
    if (Locale != LOCALE_USER_DEFAULT || LCType != LOCALE_SDECIMAL || cchData < 0 ||
        (cchData > 0 && lpLCData == nullptr))
        return 0;
    const std::string Value = DecimalSeparator();
    const int Needed = static_cast<int>(Value.size()) + 1;
    if (cchData == 0)
        return Needed;
    if (cchData < Needed)
        return 0;
    std::memcpy(lpLCData, Value.c_str(), Value.size() + 1);
    return Needed;
}
