/*
 * Decides whether a start at log-in checks at all, runs the check with its retries, and turns the
 * result into a notification, the window or silence. WhyNotNow stands apart and needs no object;
 * Run leads through Try to Decide, and a failed transfer comes back later through TryAgain. timer_
 * serves first the wait between tries, then the wait for an answer. The buttons, the closing and
 * the timeout all pass through Answer, so that one of them acts.
 */
#include "background/BackgroundCheck.h"

TBackgroundCheck::TBackgroundCheck(TUserSettings& settings, TBuiltInCheck& check,
                                   TBackgroundWindow& window, TNotifier& notifier, TTimer& timer)
    : settings_(settings), check_(check), window_(window), notifier_(notifier), timer_(timer) {}

std::optional<std::string> TBackgroundCheck::WhyNotNow(TUserSettings& settings, TCheckLock& lock,
                                                       std::int64_t now,
                                                       std::chrono::hours interval) {
    const bool automatic = settings.AutomaticChecks();
    // Taken before the time of the last check is read: a copy that held it
    // until now has kept the time of its check.
    if (automatic) {
        // A lock that cannot be had ends the start like a lock held by another copy: without it,
        // two copies could both find a check due.
        try {
            if (!lock.Take())
                return kCheckUnderWay;
        } catch (const ESettingsError& error) {
            return std::string("The automatic check cannot be kept from running twice: ") +
                   error.what() + ": no check is made";
        }
    }
    // With automatic checks off no lock was taken; DecideAtStart then gives its reason before it
    // looks at the time.
    const TStartDecision decision =
        DecideAtStart(automatic, settings.LastBackgroundCheck(), now, interval);
    if (decision.ResetTime) {
        try {
            settings.SetLastBackgroundCheck(now);
        } catch (const ESettingsError& error) {
            // Why can be dereferenced here: DecideAtStart sets ResetTime only together with a
            // reason.
            return *decision.Why + "; the time of the check could not be kept: " + error.what();
        }
    }
    return decision.Why;
}

bool TBackgroundCheck::Run(std::int64_t now) {
    // Decide keeps this time, not that of the last try, so waiting between tries does not put off
    // the next check.
    started_ = now;
    tries_ = 0;
    return Try();
}

bool TBackgroundCheck::Try() {
    const TCheckOutcome outcome = check_.CheckBuiltInAddress();
    // Counted before RetryWait is asked: after the first failure tries_ is 1, which picks the
    // first wait, 5 seconds.
    ++tries_;
    if (outcome == TCheckOutcome::Failed) {
        if (const auto wait = RetryWait(check_.TransferFailure(), tries_)) {
            window_.Explain("The server could not be reached: the automatic check is tried again "
                            "in " +
                            std::to_string(wait->count()) + " seconds");
            timer_.Start(*wait, [this] {
                // Run has returned true by now, so a false from here has no caller to end the
                // program; the callback ends it.
                if (!TryAgain())
                    window_.EndProgram();
            });
            return true;
        }
    }
    return Decide(outcome);
}

bool TBackgroundCheck::TryAgain() {
    // The user may have unticked the box in the window meanwhile.
    if (!settings_.AutomaticChecks()) {
        window_.Explain(kTurnedOffDuringWait);
        return false;
    }
    return Try();
}

bool TBackgroundCheck::Decide(TCheckOutcome outcome) {
    const TUpdateInfo& found = check_.FoundRelease();
    const TBackgroundDecision decision =
        DecideAfterCheck(outcome, found.Version, settings_.SkippedVersion());
    bool kept = true;
    if (decision.KeepTime) {
        try {
            settings_.SetLastBackgroundCheck(started_);
        } catch (const ESettingsError& error) {
            window_.Explain(std::string("The time of the automatic check could not be kept: ") +
                            error.what());
            kept = false;
        }
    }
    if (!decision.Notify) {
        window_.Explain(decision.Why);
        return false;
    }
    if (!kept) {
        window_.Explain("The automatic check found version " + VersionToStr(found.Version) +
                        ": nothing is shown, or it would be shown at every start");
        return false;
    }
    // Set before Show: when Show fails, ShowChosen goes through Answer, which refuses while
    // nothing is waiting.
    waiting_ = true;
    if (!notifier_.Show(NewVersionNotification(found, check_.DateFormat()), *this)) {
        window_.Explain("No notification service answered: the window is shown instead");
        ShowChosen();
        return true;
    }
    timer_.Start(kNotificationWait, [this] {
        if (!Answer())
            return;
        notifier_.Withdraw();
        window_.EndProgram();
    });
    return true;
}

bool TBackgroundCheck::Answer() {
    if (!waiting_)
        return false;
    // Cleared before the caller withdraws the notification, so that a NotificationClosed arriving
    // from then on does nothing and cannot end the program behind a window just shown.
    waiting_ = false;
    timer_.Stop();
    return true;
}

void TBackgroundCheck::ShowChosen() {
    if (!Answer())
        return;
    notifier_.Withdraw();
    window_.ShowWindow();
}

void TBackgroundCheck::SkipChosen() {
    if (!Answer())
        return;
    try {
        settings_.SetSkippedVersion(check_.FoundRelease().Version);
    } catch (const ESettingsError& error) {
        // The program still ends; the version, not kept as skipped, can be notified again after a
        // later check.
        window_.Explain(std::string("The skipped version could not be kept: ") + error.what());
    }
    notifier_.Withdraw();
    window_.EndProgram();
}

void TBackgroundCheck::NotificationClosed() {
    if (Answer())
        window_.EndProgram();
}
