// Winsock's header, which the servers include, comes before windows.h.
#include "tests/support/windows/HostileUnderWine.h"
//
#include "tests/support/windows/CheckUnderTest.h"

#include <chrono>
#include <gtest/gtest.h>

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

class HostileServer : public testing::TestWithParam<CheckCase> {};

TEST_P(HostileServer, EndsInTheLogOfEveryDesktop) {
    const CheckCase hostile = hostileunderwine::UnderWine(GetParam());
    const CheckScenario servers = hostile.servers();
    CheckUnderTest check;
    check.http().TimeOut.Stall = 1s;
    check.http().TimeOut.Total = 3s;
    check.address = servers.address;

    LoopWatch::lastTick = steady_clock::now();
    LoopWatch::longestPause = 0ms;
    const UINT_PTR ticker = SetTimer(nullptr, 0, 10, &LoopWatch::tick);
    const auto started = steady_clock::now();
    check.Button1Click();
    const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - started);
    KillTimer(nullptr, ticker);

    EXPECT_EQ(check.log, LogOfCase(hostile, servers.address));
    EXPECT_STREQ(FailureName(check.http().Failure()), FailureName(hostile.failure));
    // Wine's libraries (its TLS above all) load slowly on a busy machine: a
    // second more than on Linux.
    EXPECT_LT(elapsed.count(), hostile.seconds * 1000 + 1000);
    EXPECT_LT(LoopWatch::longestPause.count(), 500);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileServer, testing::ValuesIn(HostileCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return hostileunderwine::NameUnderWine(info.param.name);
                         });

} // namespace
