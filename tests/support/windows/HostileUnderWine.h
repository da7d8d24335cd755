#pragma once

// Winsock's header, which the servers include, comes before windows.h.
#include "tests/check/HostileServers.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// The table of hostile servers as a check on Wine's WinHTTP meets it.
namespace hostileunderwine {

inline const CheckCase& caseNamed(const std::string& name) {
    for (const CheckCase& row : HostileCases())
        if (row.name == name)
            return row;
    throw std::out_of_range(name);
}

// Where Wine does not do what Windows does, the log and the failure under
// Wine, and why, which the test's name says.
struct WineDifference {
    const char* why;
    std::vector<std::string> log;
    THTTPFailure failure;
};

inline const std::map<std::string, WineDifference>& differences() {
    // Wine's WinHTTP cuts a long header line short instead of refusing the
    // answer, as Windows' does (ERROR_WINHTTP_HEADER_SIZE_OVERFLOW): the
    // answer reads as whole. What is not HTTP, Windows' reads as HTTP/0.9,
    // which the engine refuses; Wine's refuses it with the error it gives for
    // a connection closed before any answer.
    static const std::map<std::string, WineDifference> differences{
        {"header line of 1 MiB",
         {"Wine cuts long header lines", caseNamed("HTTP/1.0 without a length").log,
          THTTPFailure::None}},
        {"status line not HTTP",
         {"Wine takes no HTTP 0 9", caseNamed("status line not HTTP").log,
          THTTPFailure::ConnectionLost}},
    };
    return differences;
}

// The row as it ends under Wine.
inline CheckCase UnderWine(CheckCase row) {
    if (const auto difference = differences().find(row.name); difference != differences().end()) {
        row.log = difference->second.log;
        row.failure = difference->second.failure;
    }
    return row;
}

// The row's test name, saying where Wine differs.
inline std::string NameUnderWine(const std::string& name) {
    if (const auto difference = differences().find(name); difference != differences().end())
        return NameOfCase(name + " under Wine, as " + difference->second.why);
    return NameOfCase(name);
}

} // namespace hostileunderwine
