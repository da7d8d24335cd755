#include "background/CommandLine.h"

#include "check/BuildSettings.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, ReadsEachModeWithItsOptionsInAnyOrder) {
    const struct {
        Arguments arguments;
        TRunMode mode;
        std::optional<std::string> address;
    } rows[] = {
        {{}, TRunMode::Window, std::nullopt},
        {{"--background"}, TRunMode::Background, std::nullopt},
        {{"--check"}, TRunMode::Check, std::nullopt},
        {{"--check", "--address", "http://h/u.txt"}, TRunMode::Check, "http://h/u.txt"},
        {{"--address", "http://h/u.txt", "--check"}, TRunMode::Check, "http://h/u.txt"},
        // The address is the check's to read, whatever it holds.
        {{"--check", "--address", ""}, TRunMode::Check, ""},
        {{"--check", "--address", "--check"}, TRunMode::Check, "--check"},
    };
    for (const auto& row : rows) {
        const TCommandLine command = ParseCommandLine(row.arguments);
        EXPECT_EQ(command.Mode, row.mode) << ::testing::PrintToString(row.arguments);
        EXPECT_EQ(command.Address, row.address) << ::testing::PrintToString(row.arguments);
    }
}

TEST(CommandLine, RefusesEverythingElseSayingWhy) {
    const struct {
        Arguments arguments;
        const char* why;
    } rows[] = {
        {{"--help"}, "unknown argument '--help'"},
        {{"--check", "http://h/u.txt"}, "unknown argument 'http://h/u.txt'"},
        {{"--background", "--background"}, "--background is given twice"},
        {{"--check", "--check"}, "--check is given twice"},
        {{"--background", "--check"}, "--background and --check cannot go together"},
        {{"--check", "--address"}, "--address needs an address"},
        {{"--check", "--address", "a", "--address", "b"}, "--address is given twice"},
        {{"--address", "http://h/u.txt"}, "--address goes with --check"},
        {{"--background", "--address", "http://h/u.txt"}, "--address goes with --check"},
        {{"--check=yes"}, "unknown argument '--check=yes'"},
        {{"-platform", "offscreen"}, "unknown argument '-platform'"},
    };
    for (const auto& row : rows) {
        try {
            ParseCommandLine(row.arguments);
            ADD_FAILURE() << ::testing::PrintToString(row.arguments) << " was taken";
        } catch (const EUsageError& error) {
            EXPECT_STREQ(error.what(), row.why);
        }
    }
}

// Qt's options, and anything else the toolkit may take, reach the window.
TEST(CommandLine, LeavesArgumentsThatNameNoOptionToTheWindowsToolkit) {
    EXPECT_FALSE(NamesAnOption({}));
    EXPECT_FALSE(NamesAnOption({"-platform", "offscreen", "--style=fusion"}));
    EXPECT_TRUE(NamesAnOption({"-platform", "offscreen", "--background"}));
    EXPECT_TRUE(NamesAnOption({"--address", "x"}));
    EXPECT_TRUE(NamesAnOption({"--check"}));
}

TEST(CommandLine, ExitStatusesAreThoseOfDnfCheckUpdate) {
    EXPECT_EQ(ExitStatusOf(TCheckOutcome::NoNewVersion), 0);
    EXPECT_EQ(ExitStatusOf(TCheckOutcome::NewVersion), 100);
    EXPECT_EQ(ExitStatusOf(TCheckOutcome::Failed), 1);
    EXPECT_EQ(ExitStatus::UsageError, 2);
}

TEST(CommandLine, UsageNamesTheProgramAndEachOption) {
    const std::string usage = UsageText("acme-updater");
    EXPECT_EQ(usage.rfind("Usage: acme-updater [--background | --check [--address URL]]\n", 0), 0u)
        << usage;
    for (const char* option : {"--background", "--check", "--address URL", "100"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(UsageErrorText("acme-updater", EUsageError("unknown argument '-x'")),
              std::string(BuildSettings::kName) + ": unknown argument '-x'\n" + usage);
}

} // namespace
