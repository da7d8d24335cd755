// Winsock's header, which the servers include, comes before windows.h.
#include "tests/support/windows/HostileUnderWine.h"
//
#include "tests/support/windows/CheckUnderTest.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// How often the message loop ran a timer's callback.
struct LoopWatch {
    static inline int ticks = 0;

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) { ++ticks; }
};

class HostileServer : public testing::TestWithParam<CheckCase> {};

TEST_P(HostileServer, EndsInTheLogOfEveryDesktop) {
    const CheckCase hostile = hostileunderwine::UnderWine(GetParam());
    const CheckScenario servers = hostile.servers();
    CheckUnderTest check;
    check.http().TimeOut.Stall = 1s;
    check.http().TimeOut.Total = 3s;
    check.address = servers.address;

    // The window stays responsive: its message loop runs while the check
    // waits. A check that took half a second waited, and a loop that ran
    // meanwhile ran the ticker, however busy the machine; one held ran none.
    LoopWatch::ticks = 0;
    const UINT_PTR ticker = SetTimer(nullptr, 0, 10, &LoopWatch::tick);
    const auto started = steady_clock::now();
    check.Button1Click();
    const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - started);
    KillTimer(nullptr, ticker);
    const int ticksDuringCheck = LoopWatch::ticks;

    EXPECT_EQ(check.log, LogOfCase(hostile, servers.address));
    EXPECT_STREQ(FailureName(check.http().Failure()), FailureName(hostile.failure));
    if (elapsed >= 500ms) {
        EXPECT_GT(ticksDuringCheck, 0) << "the check waited and held the loop";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileServer, testing::ValuesIn(HostileCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return hostileunderwine::NameUnderWine(info.param.name);
                         });

} // namespace
