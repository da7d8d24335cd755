// Winsock's header, which the servers include, comes before windows.h.
#include "tests/check/HostileServers.h"
#include "tests/support/windows/CheckUnderTest.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>

void PrintTo(const HostileCase& hostile, std::ostream* out) {
    *out << hostile.name;
}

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

std::string replaced(std::string line, const std::string& address) {
    if (const auto at = line.find("{address}"); at != std::string::npos)
        line.replace(at, 9, address);
    return line;
}

const std::vector<std::string>& logOf(const std::string& name) {
    for (const HostileCase& hostile : HostileCases())
        if (hostile.name == name)
            return hostile.log;
    throw std::out_of_range(name);
}

// Where Wine does not do what Windows does, the log under Wine, and why, which
// the test's name says.
struct WineDifference {
    const char* why;
    std::vector<std::string> log;
};

const std::map<std::string, WineDifference>& underWine() {
    // Wine's WinHTTP cuts a long header line short instead of refusing the
    // answer, as Windows' does (ERROR_WINHTTP_HEADER_SIZE_OVERFLOW): the
    // answer reads as whole.
    static const std::map<std::string, WineDifference> differences{
        {"header line of 1 MiB",
         {"Wine cuts long header lines", logOf("HTTP/1.0 without a length")}},
    };
    return differences;
}

class HostileServer : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileServer, EndsInTheLogOfEveryDesktop) {
    const HostileCase& hostile = GetParam();
    const HostileScenario servers = hostile.servers();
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

    const auto difference = underWine().find(hostile.name);
    std::vector<std::string> log{"Begin Update ..."};
    for (const std::string& line :
         difference == underWine().end() ? hostile.log : difference->second.log)
        log.push_back(replaced(line, servers.address));
    EXPECT_EQ(check.log, log);
    // Wine's libraries (its TLS above all) load slowly on a busy machine: a
    // second more than on Linux.
    EXPECT_LT(elapsed.count(), hostile.seconds * 1000 + 1000);
    EXPECT_LT(LoopWatch::longestPause.count(), 500);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileServer, testing::ValuesIn(HostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             std::string name = info.param.name;
                             if (const auto difference = underWine().find(name);
                                 difference != underWine().end())
                                 name += std::string(" under Wine, as ") + difference->second.why;
                             std::string words;
                             for (const char c : name)
                                 words += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return words;
                         });

} // namespace
