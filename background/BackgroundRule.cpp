/*
 * Holds the decisions of a background check as functions of their arguments, without clock or
 * settings access: one says whether a check is due, the other what its outcome leads to.
 */
#include "background/BackgroundRule.h"

std::optional<std::string> WhyNoBackgroundCheck(bool automaticChecks,
                                                std::optional<std::int64_t> lastCheck,
                                                std::int64_t now) {
    if (!automaticChecks)
        return "Automatic checks are off: no check is made";
    const std::int64_t interval = std::chrono::seconds(kCheckInterval).count();
    // With a 24-hour interval, a check 86399 seconds ago blocks this one and one exactly 86400
    // seconds ago does not. A last check later than now never blocks.
    if (lastCheck && *lastCheck <= now && *lastCheck > now - interval)
        return "The last automatic check was less than " + std::to_string(kCheckInterval.count()) +
               " hours ago: no check is made";
    return std::nullopt;
}

TBackgroundDecision DecideAfterCheck(TCheckOutcome outcome, const TFileVersion& found,
                                     const std::optional<TFileVersion>& skipped) {
    switch (outcome) {
    case TCheckOutcome::Failed:
        return {false, false, "The automatic check failed: nothing is shown"};
    case TCheckOutcome::NoNewVersion:
        return {false, true, "The automatic check found no newer version: nothing is shown"};
    case TCheckOutcome::NewVersion:
        break;
    }
    // With 2.0 skipped, finding 2.0 or 1.9 stays silent, while 2.1 notifies.
    if (skipped && !IsNewerVersion(*skipped, found))
        return {false, true,
                "The automatic check found version " + VersionToStr(found) +
                    ", and the user skipped version " + VersionToStr(*skipped) +
                    ": nothing is shown"};
    return {true, true, {}};
}
