// Winsock's header, which the servers include, comes before windows.h.
#include "tests/check/HostileServers.h"
#include "tests/support/windows/CheckUnderTest.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// The longest time the message loop went without running a timer's callback.
struct LoopWatch {
    static inline steady_clock::time_point lastTick;
    static inline milliseconds longestPause{0};

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        const auto now = steady_clock::now();
        longestPause = std::max(longestPause, duration_cast<milliseconds>(now - lastTick));
        lastTick = now;
    }
};

const CheckCase& caseNamed(const std::string& name) {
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

const std::map<std::string, WineDifference>& underWine() {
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

class HostileServer : public testing::TestWithParam<CheckCase> {};

TEST_P(HostileServer, EndsInTheLogOfEveryDesktop) {
    CheckCase hostile = GetParam();
    if (const auto difference = underWine().find(hostile.name); difference != underWine().end()) {
        hostile.log = difference->second.log;
        hostile.failure = difference->second.failure;
    }
    const CheckScenario servers = hostile.servers();
    CheckUnderTest check;
    check.NMHTTP1->TimeOut.stall = 1s;
    check.NMHTTP1->TimeOut.total = 3s;
    check.address = servers.address;

    LoopWatch::lastTick = steady_clock::now();
    LoopWatch::longestPause = 0ms;
    const UINT_PTR ticker = SetTimer(nullptr, 0, 10, &LoopWatch::tick);
    const auto started = steady_clock::now();
    check.Button1Click();
    const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - started);
    KillTimer(nullptr, ticker);

    EXPECT_EQ(check.log, LogOfCase(hostile, servers.address));
    EXPECT_STREQ(FailureName(check.NMHTTP1->Failure()), FailureName(hostile.failure));
    // Wine's libraries (its TLS above all) load slowly on a busy machine: a
    // second more than on Linux.
    EXPECT_LT(elapsed.count(), hostile.seconds * 1000 + 1000);
    EXPECT_LT(LoopWatch::longestPause.count(), 500);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileServer, testing::ValuesIn(HostileCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             std::string name = info.param.name;
                             if (const auto difference = underWine().find(name);
                                 difference != underWine().end())
                                 name += std::string(" under Wine, as ") + difference->second.why;
                             return NameOfCase(name);
                         });

} // namespace
