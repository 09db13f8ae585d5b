// The user's regional settings, which on a web page are the browser's.

#include <windows.h>

#include <cstring>

// Locale.js: the decimal separator of the browser's language into Buffer, null
// terminated; its length, or 0 when it does not fit.
extern "C" int WebDecimalSeparator(char* Buffer, int Size);

int WINAPI GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData)
{
    if (Locale != LOCALE_USER_DEFAULT || LCType != LOCALE_SDECIMAL || cchData < 0 ||
        (cchData > 0 && lpLCData == nullptr))
        return 0;
    char Separator[8];
    if (WebDecimalSeparator(Separator, sizeof Separator) == 0)
        std::strcpy(Separator, ".");
    const int Needed = static_cast<int>(std::strlen(Separator)) + 1;
    if (cchData == 0)
        return Needed;
    if (cchData < Needed)
        return 0;
    std::memcpy(lpLCData, Separator, static_cast<std::size_t>(Needed));
    return Needed;
}
