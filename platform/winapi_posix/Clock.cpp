// The calendar clock, in UTC.

#include <windows.h>

#include <string.h>
#include <time.h>

#include <cerrno>

#include "Log.h"

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    *lpSystemTime = {};
    timespec Now{};
    tm Fields{};
    if (clock_gettime(CLOCK_REALTIME, &Now) != 0) {
        platform::LogFailure("clock_gettime", strerror(errno));
        return;
    }
    if (gmtime_r(&Now.tv_sec, &Fields) == nullptr) {
        platform::LogFailure("gmtime_r", strerror(errno));
        return;
    }
    lpSystemTime->wYear = static_cast<WORD>(Fields.tm_year + 1900);
    lpSystemTime->wMonth = static_cast<WORD>(Fields.tm_mon + 1);
    lpSystemTime->wDayOfWeek = static_cast<WORD>(Fields.tm_wday);
    lpSystemTime->wDay = static_cast<WORD>(Fields.tm_mday);
    lpSystemTime->wHour = static_cast<WORD>(Fields.tm_hour);
    lpSystemTime->wMinute = static_cast<WORD>(Fields.tm_min);
    // A leap second is the last second of its minute once more, as Windows shows it.
    lpSystemTime->wSecond = static_cast<WORD>(Fields.tm_sec > 59 ? 59 : Fields.tm_sec);
    lpSystemTime->wMilliseconds = static_cast<WORD>(Now.tv_nsec / 1000000);
}
