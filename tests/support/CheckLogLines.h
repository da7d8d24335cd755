#pragma once

#include <string>
#include <vector>

// Runs of the log a check writes, as the tests of every desktop expect them.
namespace checklines {

using Lines = std::vector<std::string>;

inline Lines operator+(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The notifications of one request to a numeric host whose answer completed.
inline const Lines kCompleted{"Connected", "Transaction Completed", "Disconnected"};

// The close of a check that failed.
inline const Lines kTryAgain{"", "Suggestion ...", "Check Setup Try Again"};

// What follows the transfer of a page without the section.
inline const Lines kNotFound =
    Lines{"", "Begin Analyse ...", "Can't Find Information", "Analyse Failed"} + kTryAgain;

// What follows the transfer of a file whose version or date does not convert.
inline const Lines kNotConverted = Lines{"", "Begin Analyse ..."} + kTryAgain;

// What follows the transfer of a file that has the section and parses.
inline Lines analysed(const std::string& version, const std::string& date, const std::string& url,
                      bool newer = true) {
    return Lines{"",
                 "Begin Analyse ...",
                 "Version:" + version,
                 "Date:" + date,
                 "URL:" + url,
                 "Analyse Success",
                 "",
                 "Suggestion ..."} +
           (newer ? Lines{"Found New Version", "Download New File"} : Lines{"No New Version"});
}

} // namespace checklines
