/*
 * Turns the program's arguments into one run mode and produces the texts and exit statuses that go
 * with it. ParseCommandLine first gathers the options in a single pass and then judges their
 * combinations, raising EUsageError for whatever does not fit; UsageErrorText puts such an error
 * above the usage. The same TToolkitOptions must go to the parser and to the usage, or the text
 * would name other options than the parser takes.
 */
#include "background/CommandLine.h"

#include "check/BuildSettings.h"

namespace {

constexpr char kCheckOption[] = "--check";
constexpr char kAddressOption[] = "--address";
constexpr char kPlatformOption[] = "-platform";
constexpr char kHelpOption[] = "--help";
constexpr char kVersionOption[] = "--version";

// An option's value: the argument after it, whatever it holds.
std::string valueOf(std::vector<std::string>::const_iterator& argument,
                    const std::vector<std::string>& arguments, const std::string& needs) {
    // Moves the caller's own iterator, so the loop goes on behind the value. The value is not
    // looked at: "--address --check" makes "--check" the address and leaves the check option
    // unset.
    if (++argument == arguments.end())
        throw EUsageError(needs);
    return *argument;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments, TToolkitOptions toolkit) {
    bool background = false;
    bool check = false;
    std::optional<std::string> address;
    std::optional<std::string> platform;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        // Returns from inside the loop, so the combination tests below are skipped: "--background
        // --check --help" prints the help. An error in an earlier argument is still raised first,
        // as in "--check --check --help".
        if (*argument == kHelpOption)
            return {TRunMode::Help, std::nullopt, std::nullopt};
        if (*argument == kVersionOption)
            return {TRunMode::Version, std::nullopt, std::nullopt};
        // Points at the flag of an option without a value, so that both such options share one
        // test for being given twice; null for everything else.
        bool* seen = nullptr;
        if (*argument == kBackgroundOption)
            seen = &background;
        else if (*argument == kCheckOption)
            seen = &check;
        if (seen) {
            if (*seen)
                throw EUsageError(*argument + " is given twice");
            *seen = true;
        } else if (*argument == kAddressOption) {
            // Tested before the value is read: a second --address at the very end is reported as
            // given twice, not as lacking its address.
            if (address)
                throw EUsageError(std::string(kAddressOption) + " is given twice");
            address =
                valueOf(argument, arguments, std::string(kAddressOption) + " needs an address");
        } else if (*argument == kPlatformOption && toolkit.Platform) {
            if (platform)
                throw EUsageError(std::string(kPlatformOption) + " is given twice");
            platform = valueOf(argument, arguments, std::string(kPlatformOption) + " needs a name");
        } else {
            throw EUsageError("unknown argument '" + *argument + "'");
        }
    }
    // Combinations can be judged only after the loop, since the options come in any order:
    // "--address URL --check" is as good as the reverse.
    if (background && check)
        throw EUsageError(std::string(kBackgroundOption) + " and " + kCheckOption +
                          " cannot go together");
    if (address && !check)
        throw EUsageError(std::string(kAddressOption) + " goes with " + kCheckOption);
    // --check draws nothing.
    if (platform && check)
        throw EUsageError(std::string(kPlatformOption) + " does not go with " + kCheckOption);
    if (background)
        return {TRunMode::Background, std::nullopt, platform};
    // An address left empty here stands for the built-in one.
    if (check)
        return {TRunMode::Check, address, std::nullopt};
    return {TRunMode::Window, std::nullopt, platform};
}

std::string UsageText(const std::string& program, TToolkitOptions toolkit) {
    const std::string platform = toolkit.Platform ? "[-platform NAME] " : "";
    std::string usage = "Usage: " + program + " " + platform + "[--background]\n" + "       " +
                        program + " --check [--address URL]\n" + "       " + program +
                        " --help | --version\n" + "  (no option)     show the window\n";
    // Shown under the same condition as the parser accepts the option, so the usage never offers
    // one that is refused.
    if (toolkit.Platform)
        usage += "  -platform NAME  draw the window with Qt's platform plugin NAME (xcb,\n"
                 "                  wayland, offscreen, ...), as QT_QPA_PLATFORM does\n";
    return usage +
           "  --background    check quietly when a check is due, and tell of a newer version\n"
           "  --check         check once and print the log; exit status 0: no newer version,\n"
           "                  100: a newer version, 1: the check failed, 2: a usage error\n"
           "  --address URL   with --check: the address of the update-information file\n"
           "  --help          print this text\n"
           "  --version       print the program's name and version\n";
}

std::string UsageErrorText(const std::string& program, const EUsageError& error,
                           TToolkitOptions toolkit) {
    return std::string(BuildSettings::kName) + ": " + error.what() + "\n" +
           UsageText(program, toolkit);
}

std::string VersionText(const TFileVersion& version) {
    return std::string(BuildSettings::kName) + " " + VersionToStr(version) + "\n";
}

int ExitStatusOf(TCheckOutcome outcome) {
    // There is no default case, so a compiler can warn when an outcome is added and not handled.
    // Failed leaves the switch and shares the last return, which makes a failed check the answer
    // for any value without a case.
    switch (outcome) {
    case TCheckOutcome::NoNewVersion:
        return ExitStatus::NoNewVersion;
    case TCheckOutcome::NewVersion:
        return ExitStatus::NewVersion;
    case TCheckOutcome::Failed:
        break;
    }
    return ExitStatus::CheckFailed;
}
