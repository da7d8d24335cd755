/*
 * Turns Qt's locale and clock into the program's date types, with days counted from 30 December
 * 1899.
 */
#include "unix/ui/RegionalDates.h"

#include <QDate>

TShortDateFormat ShortDateFormatOf(const QLocale& locale) {
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    if (auto format = TShortDateFormat::FromPattern(pattern.toStdString()))
        return *format;
    return *TShortDateFormat::FromPattern("yyyy-MM-dd");
}

TDateSettings UserDateSettings() {
    return {ShortDateFormatOf(QLocale::system()), QDate::currentDate().year()};
}

TDateTime ToDateTime(const QDateTime& local) {
    static const QDate epoch(1899, 12, 30);
    // Whole days plus the fraction of the day: 1 January 1900 at 18:00 gives 2.75.
    return static_cast<double>(epoch.daysTo(local.date())) +
           local.time().msecsSinceStartOfDay() / 86'400'000.0;
}
