/*
 * Carries one background check from start to finish: it runs the window's check, lets
 * DecideAfterCheck judge the outcome, then either returns false in silence or shows a notification
 * and waits. Button presses, closing and the timer all pass through Answer(), which lets only the
 * first one act.
 */
#include "background/BackgroundCheck.h"

TBackgroundCheck::TBackgroundCheck(TUserSettings& settings, TBackgroundWindow& window,
                                   TNotifier& notifier, TTimer& timer)
    : settings_(settings), window_(window), notifier_(notifier), timer_(timer) {}

std::optional<std::string> TBackgroundCheck::WhyNotNow(const TUserSettings& settings,
                                                       std::int64_t now) {
    return WhyNoBackgroundCheck(settings.AutomaticChecks(), settings.LastBackgroundCheck(), now);
}

bool TBackgroundCheck::Run(std::int64_t now) {
    const TCheckOutcome outcome = window_.CheckBuiltInAddress();
    const TUpdateInfo& found = window_.FoundRelease();
    const TBackgroundDecision decision =
        DecideAfterCheck(outcome, found.Version, settings_.SkippedVersion());
    // A failed check leaves the old time in place, so a later start is not held back by it.
    if (decision.KeepTime) {
        try {
            settings_.SetLastBackgroundCheck(now);
        } catch (const ESettingsError& error) {
            window_.Explain(std::string("The time of the automatic check could not be kept: ") +
                            error.what());
        }
    }
    if (!decision.Notify) {
        window_.Explain(decision.Why);
        return false;
    }
    // Set before Show, which is handed this listener: Answer() refuses everything while it is
    // false, including the ShowChosen() call below.
    waiting_ = true;
    if (!notifier_.Show(NewVersionNotification(found, window_.DateSettings()), *this)) {
        window_.Explain("No notification service answered: the window is shown instead");
        ShowChosen();
        return true;
    }
    timer_.Start(kNotificationWait, [this] {
        if (!Answer())
            return;
        // Nobody answered within kNotificationWait, so the notification is taken back before the
        // program ends.
        notifier_.Withdraw();
        window_.EndProgram();
    });
    return true;
}

bool TBackgroundCheck::Answer() {
    if (!waiting_)
        return false;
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
        settings_.SetSkippedVersion(window_.FoundRelease().Version);
    } catch (const ESettingsError& error) {
        window_.Explain(std::string("The skipped version could not be kept: ") + error.what());
    }
    notifier_.Withdraw();
    window_.EndProgram();
}

void TBackgroundCheck::NotificationClosed() {
    // Already closed, so there is nothing to withdraw.
    if (Answer())
        window_.EndProgram();
}
