/*
 * Turns the user's short date pattern and the current year into date settings.
 */
#include "windows/ui/RegionalDates.h"

#include "windows/Text.h"

#include <windows.h>

TDateSettings UserDateSettings() {
    wchar_t pattern[LOCALE_NAME_MAX_LENGTH * 4] = L"";
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTDATE, pattern, std::size(pattern));
    // Local time, not UTC, so the year changes at the user's own midnight.
    SYSTEMTIME today;
    GetLocalTime(&today);
    auto format = TShortDateFormat::FromPattern(Narrow(pattern));
    if (!format)
        format = TShortDateFormat::FromPattern("yyyy-MM-dd");
    return {*format, today.wYear};
}
