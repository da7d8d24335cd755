#include "TestWindow.h"
//
#include "tests/check/FailureTable.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// The window with the dates of the table's files, dd/MM/yyyy, whatever the
// regional settings of the prefix, which tests of other places change.
class BritishDates : public TForm1 {
public:
    using TForm1::TForm1;

protected:
    TDateSettings DateSettings() const override {
        return {*TShortDateFormat::FromPattern("dd/MM/yyyy"), 2026};
    }
};

class FailureTable : public testing::TestWithParam<CheckCase> {};

// The window logs each outcome as the program's other desktop does, and says
// why the transfer ended.
TEST_P(FailureTable, LogsAsEveryDesktopDoes) {
    const CheckCase& row = GetParam();
    const CheckScenario servers = row.servers();
    TestWindow window([](TForm1::UrlOpener opener, TRegistryKeys keys) -> std::unique_ptr<TForm1> {
        return std::make_unique<BritishDates>(std::move(opener), std::move(keys));
    });
    TForm1& form = window.form();
    form.Show();
    form.NMHTTP1->TimeOut.Stall = 1s;
    SetWindowTextW(form.LabeledEdit5, Widen(servers.address).c_str());
    SendMessageW(form.Button1, BM_CLICK, 0, 0);
    EXPECT_EQ(LogOf(form), LogOfCase(row, servers.address));
    EXPECT_STREQ(FailureName(form.NMHTTP1->Failure()), FailureName(row.failure));
}

INSTANTIATE_TEST_SUITE_P(Table, FailureTable, testing::ValuesIn(FailureCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return NameOfCase(info.param.name);
                         });

} // namespace
