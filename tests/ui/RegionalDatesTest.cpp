/*
 * Checks that dates are written and read in the short format of a locale, with one table row per
 * locale. The same date goes through DateToStr and back through StrToDate under the same settings.
 */
#include "ui/RegionalDates.h"

#include <QtTest>

class RegionalDatesTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheLocale_data();
    void followsTheLocale();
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
}

void RegionalDatesTest::followsTheLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    const TDateSettings settings{ShortDateFormatOf(QLocale(locale)), 2026};
    const TDateTime date = EncodeDate(2024, 3, 5);
    QCOMPARE(QString::fromStdString(DateToStr(date, settings)), shown);
    // The way back matters for rows with a two-digit year: "3/5/24" must give 2024 again, not
    // 1924.
    QCOMPARE(StrToDate(shown.toStdString(), settings), date);
}

QTEST_GUILESS_MAIN(RegionalDatesTest)
#include "RegionalDatesTest.moc"
