/*
 * Holds the rule of automatic checks as functions of their arguments alone, without clock,
 * settings or network. DecideAtStart is asked before a check, RetryWait after a failed try, and
 * DecideAfterCheck once no further try follows.
 */
#include "background/BackgroundRule.h"

TStartDecision DecideAtStart(bool automaticChecks, std::optional<std::int64_t> lastCheck,
                             std::int64_t now, std::chrono::hours interval) {
    if (!automaticChecks)
        return {"Automatic checks are off: no check is made", false};
    // Tested before the interval, since a time in the future would also pass the next test and be
    // reported as a recent check, without the reset.
    if (lastCheck && *lastCheck > now)
        return {"The last automatic check is later than now, so the clock went back: the next is "
                "due " +
                    std::to_string(interval.count()) + " hours from now, and no check is made",
                true};
    // With 24 hours (86400 seconds) and now at 100000, a last check at 13601 is too recent, while
    // one at 13600 is due.
    if (lastCheck && *lastCheck > now - std::chrono::seconds(interval).count())
        return {"The last automatic check was less than " + std::to_string(interval.count()) +
                    " hours ago: no check is made",
                false};
    return {};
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
    // With 1.3 skipped, finding 1.2 or 1.3 stays silent and 1.4 notifies.
    if (skipped && !IsNewerVersion(*skipped, found))
        return {false, true,
                "The automatic check found version " + VersionToStr(found) +
                    ", and the user skipped version " + VersionToStr(*skipped) +
                    ": nothing is shown"};
    return {true, true, {}};
}

std::optional<std::chrono::seconds> RetryWait(THTTPFailure failure, std::size_t tries) {
    const bool unreachable = failure == THTTPFailure::NameNotFound ||
                             failure == THTTPFailure::ConnectFailed ||
                             failure == THTTPFailure::ConnectTimedOut;
    // Zero tries would make the index below wrap around. One try gives 5 seconds, five give 2
    // minutes, and a sixth gives nothing.
    if (!unreachable || tries == 0 || tries > kRetryWaits.size())
        return std::nullopt;
    return kRetryWaits[tries - 1];
}
