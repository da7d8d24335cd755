// Winsock's header, which the servers include, comes before windows.h.
#include "tests/check/FailureReasons.h"
#include "tests/check/FailureTable.h"
#include "tests/support/windows/HostileUnderWine.h"
//
#include "background/CommandLine.h"
#include "windows/console/ConsoleCheck.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The check for scripts with the tables' dates, dd/MM/yyyy, whatever the
// regional settings of the prefix, and its record of signatures under a key
// of the test's own.
class BritishConsoleCheck : public ConsoleCheck {
public:
    BritishConsoleCheck() : ConsoleCheck(key) {}
    ~BritishConsoleCheck() override { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }
    BritishConsoleCheck(const BritishConsoleCheck&) = delete;
    BritishConsoleCheck& operator=(const BritishConsoleCheck&) = delete;

protected:
    TDateSettings DateSettings() const override {
        return {*TShortDateFormat::FromPattern("dd/MM/yyyy"), 2026};
    }

private:
    static inline const std::wstring key =
        L"Software\\UpdateCheckerTests\\console-" + std::to_wstring(GetCurrentProcessId());
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The exit status a script sees after the log, as dnf check-update gives it.
int statusAfter(const std::vector<std::string>& log) {
    if (log.back() == "Download New File")
        return 100;
    return log.back() == "No New Version" ? 0 : 1;
}

// Runs the check of the row's servers; the row's log is on standard output,
// and why a failed check failed on standard error.
void checkWritesTheLogAndGivesItsStatus(const CheckCase& row) {
    const CheckScenario servers = row.servers();
    BritishConsoleCheck check;
    check.UpdateCheck.NMHTTP1->TimeOut.Stall = 1s;
    check.UpdateCheck.NMHTTP1->TimeOut.Total = 3s;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = check.Run(servers.address);
    const std::vector<std::string> output = linesOf(testing::internal::GetCapturedStdout());
    const std::vector<std::string> said = linesOf(testing::internal::GetCapturedStderr());
    const std::vector<std::string> expected = LogOfCase(row, servers.address);
    EXPECT_EQ(output, expected);
    EXPECT_EQ(status, statusAfter(expected));
    if (status == ExitStatus::CheckFailed)
        EXPECT_TRUE(SaysWhyTheRowFailed(row, said)) << testing::PrintToString(said);
    else
        EXPECT_EQ(said, std::vector<std::string>{});
}

class ConsoleFailureTable : public testing::TestWithParam<CheckCase> {};

TEST_P(ConsoleFailureTable, WritesTheLogAndGivesItsStatus) {
    checkWritesTheLogAndGivesItsStatus(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleFailureTable, testing::ValuesIn(FailureCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return NameOfCase(info.param.name);
                         });

class ConsoleHostileServer : public testing::TestWithParam<CheckCase> {};

TEST_P(ConsoleHostileServer, WritesTheLogAndGivesItsStatus) {
    checkWritesTheLogAndGivesItsStatus(hostileunderwine::UnderWine(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleHostileServer, testing::ValuesIn(HostileCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return hostileunderwine::NameUnderWine(info.param.name);
                         });

// With no address given, the check reads the build's, as the window's field
// starts with it.
TEST(ConsoleCheck, ChecksTheBuiltInAddressWhenGivenNone) {
    ScriptedServer server(scripts::answer(
        "200 OK", "[update]<ver>9.0.0.0</ver><date>15/01/2026</date><url>u</url>[/update]"));
    BritishConsoleCheck check;
    check.UpdateCheck.InfoFileURL = server.url();
    testing::internal::CaptureStdout();
    EXPECT_EQ(check.Run(std::nullopt), ExitStatus::NewVersion);
    const std::vector<std::string> output = linesOf(testing::internal::GetCapturedStdout());
    EXPECT_EQ(server.connections(), 1);
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), "Download New File");
}

} // namespace
