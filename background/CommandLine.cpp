/*
 * Turns the argument list into a run mode and an optional address, and supplies the usage texts
 * and exit statuses that go with it. Parsing first collects what was given, then judges the
 * combination, so the options' order does not matter.
 */
#include "background/CommandLine.h"

#include "check/BuildSettings.h"

namespace {

constexpr char kCheckOption[] = "--check";
constexpr char kAddressOption[] = "--address";

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    bool background = false;
    bool check = false;
    std::optional<std::string> address;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        // Points at the flag of an option that takes no value, so both share one test for
        // duplicates; null leaves the argument to the branches below.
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
            if (address)
                throw EUsageError(std::string(kAddressOption) + " is given twice");
            // Steps onto the value, whatever it looks like: in "--check --address --check" the
            // last word is the address, not a repeated option.
            if (++argument == arguments.end())
                throw EUsageError(std::string(kAddressOption) + " needs an address");
            address = *argument;
        } else {
            throw EUsageError("unknown argument '" + *argument + "'");
        }
    }
    if (background && check)
        throw EUsageError(std::string(kBackgroundOption) + " and " + kCheckOption +
                          " cannot go together");
    // Tested after the loop because --address may come before --check.
    if (address && !check)
        throw EUsageError(std::string(kAddressOption) + " goes with " + kCheckOption);
    if (background)
        return {TRunMode::Background, std::nullopt};
    if (check)
        return {TRunMode::Check, address};
    // The defaults: the window, without an address.
    return {};
}

bool NamesAnOption(const std::vector<std::string>& arguments) {
    // Compares whole arguments without checking their order or number; that is left to
    // ParseCommandLine.
    for (const std::string& argument : arguments)
        if (argument == kBackgroundOption || argument == kCheckOption || argument == kAddressOption)
            return true;
    return false;
}

std::string UsageText(const std::string& program) {
    return "Usage: " + program + " [--background | --check [--address URL]]\n" +
           "  (no option)    show the window\n"
           "  --background   check quietly when a check is due, and tell of a newer version\n"
           "  --check        check once and print the log; exit status 0: no newer version,\n"
           "                 100: a newer version, 1: the check failed, 2: a usage error\n"
           "  --address URL  with --check: the address of the update-information file\n";
}

std::string UsageErrorText(const std::string& program, const EUsageError& error) {
    return std::string(BuildSettings::kName) + ": " + error.what() + "\n" + UsageText(program);
}

int ExitStatusOf(TCheckOutcome outcome) {
    switch (outcome) {
    case TCheckOutcome::NoNewVersion:
        return ExitStatus::NoNewVersion;
    case TCheckOutcome::NewVersion:
        return ExitStatus::NewVersion;
    // Shares the return after the switch, so any outcome not matched above also counts as failed.
    case TCheckOutcome::Failed:
        break;
    }
    return ExitStatus::CheckFailed;
}
