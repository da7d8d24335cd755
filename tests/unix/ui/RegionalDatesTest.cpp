#include "unix/ui/RegionalDates.h"

#include "convert/ConvertError.h"

#include <QtTest>

class RegionalDatesTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheLocale_data();
    void followsTheLocale();
    void readsEveryLocalesDates_data();
    void readsEveryLocalesDates();
};

void RegionalDatesTest::followsTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown"); // 5 March 2024

    QTest::newRow("en_US") << "en_US"
                           << "3/5/24";
    QTest::newRow("en_GB") << "en_GB"
                           << "05/03/2024";
    QTest::newRow("de_DE") << "de_DE"
                           << "05.03.24";
    QTest::newRow("C names the month, so ISO dates") << "C"
                                                     << "2024-03-05";
    QTest::newRow("bg_BG, a quoted literal") << "bg_BG"
                                             << "5.03.24 г.";
}

void RegionalDatesTest::followsTheLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    const TDateSettings settings{ShortDateFormatOf(QLocale(locale)), 2026};
    const TDateTime date = EncodeDate(2024, 3, 5);
    QCOMPARE(QString::fromStdString(DateToStr(date, settings)), shown);
    QCOMPARE(StrToDate(shown.toStdString(), settings), date);
}

void RegionalDatesTest::readsEveryLocalesDates_data() {
    QTest::addColumn<QLocale>("locale");
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        QTest::newRow(qPrintable(locale.name() + " " + locale.dateFormat(QLocale::ShortFormat)))
            << locale;
}

// Whatever the desktop's regional format, the program reads the dates it shows,
// the dates a publisher writes with ASCII digits in that format's order, and
// the ISO dates a publisher writes for readers of every region.
void RegionalDatesTest::readsEveryLocalesDates() {
    QFETCH(QLocale, locale);
    const TDateSettings settings{ShortDateFormatOf(locale), 2026};
    const TDateTime date = EncodeDate(2024, 3, 15);

    const auto reads = [&settings, date](const std::string& text) {
        try {
            return StrToDate(text, settings) == date;
        } catch (const EConvertError&) {
            return false;
        }
    };

    const std::string shown = DateToStr(date, settings);
    QVERIFY2(reads(shown), shown.c_str());
    // Where Qt writes the month as a number with ASCII digits, the program shows
    // the date as Qt does: a format it could not follow would show as yyyy-MM-dd.
    if (locale.zeroDigit() == "0" && !locale.dateFormat(QLocale::ShortFormat).contains("MMM"))
        QCOMPARE(QString::fromStdString(shown),
                 locale.toString(QDate(2024, 3, 15), QLocale::ShortFormat));

    const auto [first, second] = settings.format.separators();
    const QStringList fields =
        settings.format.order() == DateOrder::DayMonthYear   ? QStringList{"15", "3", "2024"}
        : settings.format.order() == DateOrder::MonthDayYear ? QStringList{"3", "15", "2024"}
                                                             : QStringList{"2024", "3", "15"};
    const std::string written = (fields[0] + QString::fromUcs4(&first, 1) + fields[1] +
                                 QString::fromUcs4(&second, 1) + fields[2])
                                    .toStdString();
    QVERIFY2(reads(written), written.c_str());
    QVERIFY(reads("2024-03-15"));
}

QTEST_GUILESS_MAIN(RegionalDatesTest)
#include "RegionalDatesTest.moc"
