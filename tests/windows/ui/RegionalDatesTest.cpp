#include "windows/ui/RegionalDates.h"

#include "windows/Text.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Wine takes the user's regional settings from the locale the test runs under
// (LC_ALL), which EXPECTED_LOCALE names as Windows does.
TEST(RegionalDates, FollowTheSessionsLocale) {
    const char* expected = std::getenv("EXPECTED_LOCALE");
    ASSERT_NE(expected, nullptr);
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = L"";
    GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    EXPECT_EQ(Narrow(name), expected);
}

// The window writes a date as Windows writes it in the user's short format,
// and reads it back to the same day.
TEST(RegionalDates, WriteAsWindowsDoesAndReadBackTheSameDay) {
    const TDateSettings settings = UserDateSettings();
    for (const auto& [year, month, day] :
         {std::array{2026, 12, 15}, std::array{2031, 1, 2}, std::array{1999, 10, 31}}) {
        const TDateTime date = EncodeDate(year, month, day);
        const std::string shown = DateToStr(date, settings);
        SYSTEMTIME time{};
        time.wYear = static_cast<WORD>(year);
        time.wMonth = static_cast<WORD>(month);
        time.wDay = static_cast<WORD>(day);
        wchar_t windows[80] = L"";
        GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, windows, 80,
                        nullptr);
        EXPECT_EQ(shown, Narrow(windows));
        EXPECT_EQ(StrToDate(shown, settings), date) << shown;
    }
}

// A publisher's ISO date reads as the same day whatever the regional settings.
TEST(RegionalDates, ReadISODatesInEveryRegion) {
    EXPECT_EQ(StrToDate("2026-03-15", UserDateSettings()), EncodeDate(2026, 3, 15));
    EXPECT_EQ(StrToDate("2024-02-29", UserDateSettings()), EncodeDate(2024, 2, 29));
}

} // namespace
