#pragma once

#include "convert/ShortDate.h"

#include <QDateTime>
#include <QLocale>

// The locale's short date format where it is made of day, month and year
// numbers, otherwise yyyy-MM-dd, so that a machine without regional settings
// (whose format names the month) still reads and shows numeric dates.
TShortDateFormat ShortDateFormatOf(const QLocale& locale);

// The user's short date format and today's year, for reading and showing dates.
TDateSettings UserDateSettings();

// A local date and time as the program's date-time value.
TDateTime ToDateTime(const QDateTime& local);
