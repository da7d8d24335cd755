#pragma once

#include "background/BackgroundRule.h"
#include "background/CheckLock.h"
#include "background/Notifier.h"
#include "background/UserSettings.h"
#include "check/BuiltInCheck.h"
#include "check/CheckOutcome.h"
#include "check/Timer.h"
#include "convert/ShortDate.h"
#include "version/UpdateInfo.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What a background check needs of the desktop that is the desktop's own:
// the window the check ran in, not shown, so that "Show" shows it in the
// state the check left; the program's end; and its standard error.
class TBackgroundWindow {
public:
    virtual void ShowWindow() = 0;
    // Ends the program's event loop, and the program with exit status 0.
    virtual void EndProgram() = 0;
    // A line for standard error: why the program stays silent, or what it
    // could not keep.
    virtual void Explain(const std::string& line) = 0;

protected:
    ~TBackgroundWindow() = default;
};

// A start at log-in (--background): when a check is due, the update check of
// the built-in address, in the window's object,
// tried again while the server cannot be reached (kRetryWaits), then a
// notification of a newer version the user has not skipped, or silence. The
// program ends when the notification is answered, closed, or has waited
// kNotificationWait; "Show" leaves it running as the window. A notification
// is shown only once the time of the check is kept: one that could not be
// would be shown again at every start, and its "Skip" could not be kept
// either.
class TBackgroundCheck : private TNotifier::TListener {
public:
    TBackgroundCheck(TUserSettings& settings, TBuiltInCheck& check, TBackgroundWindow& window,
                     TNotifier& notifier, TTimer& timer);

    // Before anything else of the program is made: why no check is made now,
    // or nothing when one is due (DecideAtStart). With automatic checks on, it
    // takes `lock` first, which the program then holds until it ends, so that
    // whether a check is due and the check itself are one step for copies of
    // the program started together; it keeps now as the time of the last
    // check when the clock went back. `interval`: as DecideAtStart's.
    static std::optional<std::string> WhyNotNow(TUserSettings& settings, TCheckLock& lock,
                                                std::int64_t now,
                                                std::chrono::hours interval = kCheckInterval);

    // Runs the due check, started at `now`, and decides. True when the program
    // goes on in its event loop, waiting to try the check again, for the
    // user's answer or showing the window; false when it ends now, silent,
    // with exit status 0.
    bool Run(std::int64_t now);

private:
    // Runs the check once more; as Run.
    bool Try();
    // After a wait: Try, unless automatic checks were turned off meanwhile.
    bool TryAgain();
    // What follows the check's last try; as Run.
    bool Decide(TCheckOutcome outcome);
    void ShowChosen() override;
    void SkipChosen() override;
    void NotificationClosed() override;
    // The one way an answer is taken: the first one counts.
    bool Answer();

    TUserSettings& settings_;
    TBuiltInCheck& check_;
    TBackgroundWindow& window_;
    TNotifier& notifier_;
    TTimer& timer_;
    std::int64_t started_ = 0;
    std::size_t tries_ = 0;
    bool waiting_ = false;
};
