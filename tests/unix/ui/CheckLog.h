#pragma once

#include "unix/ui/Unit1.h"

#include <QPlainTextEdit>
#include <QStringList>

// Log lines of a check, as the tests expect them.
namespace checklog {

// The lines of a window's log.
inline QStringList logOf(const TForm1& form) {
    return form.Memo1->toPlainText().split('\n');
}

// The notifications of one request to a numeric host whose answer completed.
inline const QStringList kCompleted{"Connected", "Transaction Completed", "Disconnected"};

// The close of a check that failed.
inline const QStringList kTryAgain{"", "Suggestion ...", "Check Setup Try Again"};

// What follows the transfer of a file that has the section and parses.
inline QStringList analysed(const QString& version, const QString& date, const QString& url,
                            bool newer) {
    return QStringList{"",
                       "Begin Analyse ...",
                       "Version:" + version,
                       "Date:" + date,
                       "URL:" + url,
                       "Analyse Success",
                       "",
                       "Suggestion ..."} +
           (newer ? QStringList{"Found New Version", "Download New File"}
                  : QStringList{"No New Version"});
}

// What follows the transfer of a page without the section.
inline const QStringList kNotFound =
    QStringList{"", "Begin Analyse ...", "Can't Find Information", "Analyse Failed"} + kTryAgain;

// What follows the transfer of a file whose version or date does not convert.
inline const QStringList kNotConverted = QStringList{"", "Begin Analyse ..."} + kTryAgain;

// The file tests/www/update-newer.txt, analysed.
inline QStringList newerFileAnalysed() {
    return analysed("9.2.0.1", "15/03/2026",
                    "http://127.0.0.1/downloads/update-checker-9.2.0.1.tar.gz", true);
}

} // namespace checklog
