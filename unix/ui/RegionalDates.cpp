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
