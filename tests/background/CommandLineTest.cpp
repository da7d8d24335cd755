#include "background/CommandLine.h"

#include "check/BuildSettings.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

constexpr TToolkitOptions kQt{.Platform = true};
constexpr TToolkitOptions kNone{};

TEST(CommandLine, ReadsEachModeWithItsOptionsInAnyOrder) {
    const struct {
        Arguments arguments;
        TRunMode mode;
        std::optional<std::string> address;
        std::optional<std::string> platform;
    } rows[] = {
        {{}, TRunMode::Window, std::nullopt, std::nullopt},
        {{"--background"}, TRunMode::Background, std::nullopt, std::nullopt},
        {{"--check"}, TRunMode::Check, std::nullopt, std::nullopt},
        {{"--check", "--address", "http://h/u.txt"},
         TRunMode::Check,
         "http://h/u.txt",
         std::nullopt},
        {{"--address", "http://h/u.txt", "--check"},
         TRunMode::Check,
         "http://h/u.txt",
         std::nullopt},
        // The address is the check's to read, whatever it holds.
        {{"--check", "--address", ""}, TRunMode::Check, "", std::nullopt},
        {{"--check", "--address", "--check"}, TRunMode::Check, "--check", std::nullopt},
        {{"--check", "--address", "--help"}, TRunMode::Check, "--help", std::nullopt},
        {{"-platform", "offscreen"}, TRunMode::Window, std::nullopt, "offscreen"},
        {{"--background", "-platform", "xcb"}, TRunMode::Background, std::nullopt, "xcb"},
        // --help and --version answer at once, as GNU programs do.
        {{"--help"}, TRunMode::Help, std::nullopt, std::nullopt},
        {{"--version"}, TRunMode::Version, std::nullopt, std::nullopt},
        {{"--check", "--address", "a", "--help", "--unknown"},
         TRunMode::Help,
         std::nullopt,
         std::nullopt},
        {{"--background", "--version", "--help"}, TRunMode::Version, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        const TCommandLine command = ParseCommandLine(row.arguments, kQt);
        EXPECT_EQ(command.Mode, row.mode) << ::testing::PrintToString(row.arguments);
        EXPECT_EQ(command.Address, row.address) << ::testing::PrintToString(row.arguments);
        EXPECT_EQ(command.Platform, row.platform) << ::testing::PrintToString(row.arguments);
    }
}

TEST(CommandLine, RefusesEverythingElseSayingWhy) {
    const struct {
        Arguments arguments;
        const char* why;
        TToolkitOptions toolkit = kQt;
    } rows[] = {
        {{"--check", "http://h/u.txt"}, "unknown argument 'http://h/u.txt'"},
        {{"--background", "--background"}, "--background is given twice"},
        {{"--check", "--check"}, "--check is given twice"},
        {{"--background", "--check"}, "--background and --check cannot go together"},
        {{"--check", "--address"}, "--address needs an address"},
        {{"--check", "--address", "a", "--address", "b"}, "--address is given twice"},
        {{"--address", "http://h/u.txt"}, "--address goes with --check"},
        {{"--background", "--address", "http://h/u.txt"}, "--address goes with --check"},
        {{"--check=yes"}, "unknown argument '--check=yes'"},
        {{"--Check"}, "unknown argument '--Check'"},
        {{"--HELP"}, "unknown argument '--HELP'"},
        {{"-help"}, "unknown argument '-help'"},
        {{"--verbose", "--help"}, "unknown argument '--verbose'"},
        // Qt's options are refused but for the one the usage names.
        {{"-style", "fusion"}, "unknown argument '-style'"},
        {{"--platform", "offscreen"}, "unknown argument '--platform'"},
        {{"-platform"}, "-platform needs a name"},
        {{"-platform", "a", "-platform", "b"}, "-platform is given twice"},
        {{"--check", "-platform", "offscreen"}, "-platform does not go with --check"},
        // A desktop without Qt takes none of them.
        {{"-platform", "offscreen"}, "unknown argument '-platform'", kNone},
    };
    for (const auto& row : rows) {
        try {
            ParseCommandLine(row.arguments, row.toolkit);
            ADD_FAILURE() << ::testing::PrintToString(row.arguments) << " was taken";
        } catch (const EUsageError& error) {
            EXPECT_STREQ(error.what(), row.why);
        }
    }
}

TEST(CommandLine, ExitStatusesAreThoseOfDnfCheckUpdate) {
    EXPECT_EQ(ExitStatusOf(TCheckOutcome::NoNewVersion), 0);
    EXPECT_EQ(ExitStatusOf(TCheckOutcome::NewVersion), 100);
    EXPECT_EQ(ExitStatusOf(TCheckOutcome::Failed), 1);
    EXPECT_EQ(ExitStatus::UsageError, 2);
}

TEST(CommandLine, UsageNamesTheProgramAndEachOption) {
    const std::string usage = UsageText("acme-updater", kQt);
    EXPECT_EQ(usage.rfind("Usage: acme-updater [-platform NAME] [--background]\n"
                          "       acme-updater --check [--address URL]\n"
                          "       acme-updater --help | --version\n",
                          0),
              0u)
        << usage;
    for (const char* option : {"-platform NAME", "--background", "--check", "--address URL",
                               "--help", "--version", "100"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(UsageErrorText("acme-updater", EUsageError("unknown argument '-x'"), kQt),
              std::string(BuildSettings::kName) + ": unknown argument '-x'\n" + usage);
    // Where the toolkit takes no option, the usage names none.
    EXPECT_EQ(UsageText("acme-updater", kNone).find("-platform"), std::string::npos);
}

TEST(CommandLine, VersionNamesTheProgramAndItsVersion) {
    EXPECT_EQ(VersionText({2 << 16 | 1, 0 << 16 | 15}),
              std::string(BuildSettings::kName) + " 2.1.0.15\n");
}

} // namespace
