#include "library/UpdaterConfig.h"
#include "library/updatechecker.h"

#include <chrono>
#include <cstddef>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

uc_config hostConfig() {
    return {.size = sizeof(uc_config),
            .program_name = "Acme Widget",
            .section = "acme",
            .version = "3.2.0.0",
            .info_url = "http://127.0.0.1:9/update.txt",
            .public_keys = nullptr,
            .signature_max_age_days = 0,
            .connect_timeout_ms = 0,
            .stall_timeout_ms = 0,
            .check_timeout_ms = 0};
}

} // namespace

// A host's time limits take the program's place, each on its own; 0 keeps the
// program's own.
TEST(UpdaterLimits, AreTheHostsWhereItGivesThem) {
    uc_config config = hostConfig();
    config.stall_timeout_ms = 1000;
    config.check_timeout_ms = 3'600'000;
    const auto read = ReadUpdaterConfig(&config);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ConnectLimit, std::nullopt);
    EXPECT_EQ(read->StallLimit, 1000ms);
    EXPECT_EQ(read->CheckLimit, 3'600'000ms);
    THTTPTransfer::TLimits limits;
    const auto connect = limits.Connect;
    read->ApplyLimits(limits, true);
    EXPECT_EQ(limits.Connect, connect);
    EXPECT_EQ(limits.Stall, 1000ms);
    EXPECT_EQ(limits.Total, 3'600'000ms);
}

// More than an hour is no limit a user waits for: a bad argument.
TEST(UpdaterLimits, BeyondAnHourAreABadArgument) {
    for (unsigned uc_config::*field : {&uc_config::connect_timeout_ms, &uc_config::stall_timeout_ms,
                                       &uc_config::check_timeout_ms}) {
        uc_config config = hostConfig();
        config.*field = 3'600'001;
        EXPECT_FALSE(ReadUpdaterConfig(&config));
    }
}

// A host built with a struct that ends before the limits gets the program's
// own, whatever lies beyond its struct.
TEST(UpdaterLimits, OfAnOlderStructAreTheProgramsOwn) {
    uc_config config = hostConfig();
    config.size = offsetof(uc_config, connect_timeout_ms);
    config.connect_timeout_ms = 5'000'000;
    config.stall_timeout_ms = 5'000'000;
    config.check_timeout_ms = 5'000'000;
    const auto read = ReadUpdaterConfig(&config);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ConnectLimit, std::nullopt);
    EXPECT_EQ(read->StallLimit, std::nullopt);
    EXPECT_EQ(read->CheckLimit, std::nullopt);
}
