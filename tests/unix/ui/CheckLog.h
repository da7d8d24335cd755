#pragma once

#include "tests/support/CheckLogLines.h"
#include "unix/ui/Unit1.h"

#include <QPlainTextEdit>
#include <QStringList>

// Log lines of a check, as the window's tests expect them, in Qt's strings.
namespace checklog {

// The lines of a window's log.
inline QStringList logOf(const TForm1& form) {
    return form.Memo1->toPlainText().split('\n');
}

inline QStringList fromLines(const checklines::Lines& lines) {
    QStringList list;
    for (const std::string& line : lines)
        list << QString::fromStdString(line);
    return list;
}

inline const QStringList kCompleted = fromLines(checklines::kCompleted);
inline const QStringList kTryAgain = fromLines(checklines::kTryAgain);

inline QStringList analysed(const QString& version, const QString& date, const QString& url,
                            bool newer) {
    return fromLines(
        checklines::analysed(version.toStdString(), date.toStdString(), url.toStdString(), newer));
}

inline const QStringList kNotFound = fromLines(checklines::kNotFound);
inline const QStringList kNotConverted = fromLines(checklines::kNotConverted);

// The file tests/www/update-newer.txt, analysed.
inline QStringList newerFileAnalysed() {
    return analysed("9.2.0.1", "15/03/2026",
                    "http://127.0.0.1/downloads/update-checker-9.2.0.1.tar.gz", true);
}

} // namespace checklog
