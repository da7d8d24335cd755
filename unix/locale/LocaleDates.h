#pragma once

#include "convert/ShortDate.h"

#include <optional>
#include <string>
#include <string_view>

// The user's short date format from the C library's locale data, with no Qt:
// the library's, which a host without Qt loads. The window reads Qt's
// (RegionalDates.h), whose tables are Qt's own: the two read the same dates
// where the locales agree on the order and separators of a numeric date.

// The locale the user's dates are in, found as Qt's system locale finds it:
// LC_ALL, then LC_TIME, then LANG, the first that is set and not empty; "C"
// when none is.
std::string DateLocaleName();

// The pattern (TShortDateFormat) of a strftime format such as "%d.%m.%Y";
// nothing when it writes anything but day, month and year in ASCII digits
// (a month's name, other digits, an era's year).
std::optional<std::string> PatternOfStrftime(std::string_view format);

// The short date format (D_FMT) of the locale of that name where it is made
// of day, month and year numbers, otherwise yyyy-MM-dd, as the window's rule
// has it; yyyy-MM-dd too for a locale the system does not have, and for C,
// whose "%m/%d/%y" is POSIX's, not a region's.
TShortDateFormat LocaleShortDate(const std::string& name);
