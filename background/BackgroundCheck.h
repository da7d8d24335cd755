#pragma once

#include "background/BackgroundRule.h"
#include "background/Notifier.h"
#include "background/UserSettings.h"
#include "check/CheckOutcome.h"
#include "check/Timer.h"
#include "convert/ShortDate.h"
#include "version/UpdateInfo.h"

#include <cstdint>
#include <optional>
#include <string>

// What a background check needs of the desktop's window, which each desktop
// implements over its own: the check runs in the window's object, not shown,
// so that "Show" shows the window in the state the check left.
class TBackgroundWindow {
public:
    // Runs the window's check of its built-in address, the window not shown,
    // exactly as "Check Version" runs it; the window keeps its fields, its log
    // and its download button as the check left them.
    virtual TCheckOutcome CheckBuiltInAddress() = 0;
    // The release the check found (its NewInfo).
    virtual const TUpdateInfo& FoundRelease() const = 0;
    // The user's short date format.
    virtual TDateSettings DateSettings() const = 0;
    virtual void ShowWindow() = 0;
    // Ends the program's event loop, and the program with exit status 0.
    virtual void EndProgram() = 0;
    // A line for standard error: why the program stays silent, or what it
    // could not keep.
    virtual void Explain(const std::string& line) = 0;

protected:
    ~TBackgroundWindow() = default;
};

// A start at log-in (--background): when a check is due, the window's check,
// then a notification of a newer version the user has not skipped, or silence.
// The program ends when the notification is answered, closed, or has waited
// kNotificationWait; "Show" leaves it running as the window.
class TBackgroundCheck : private TNotifier::TListener {
public:
    TBackgroundCheck(TUserSettings& settings, TBackgroundWindow& window, TNotifier& notifier,
                     TTimer& timer);

    // Before anything else of the program is made: why no check is made now,
    // or nothing when one is due (WhyNoBackgroundCheck).
    static std::optional<std::string> WhyNotNow(const TUserSettings& settings, std::int64_t now);

    // Runs the due check, started at `now`, and decides. True when the program
    // goes on in its event loop, waiting for the user's answer or showing the
    // window; false when it ends now, silent, with exit status 0.
    bool Run(std::int64_t now);

private:
    void ShowChosen() override;
    void SkipChosen() override;
    void NotificationClosed() override;
    // The one way an answer is taken: the first one counts.
    bool Answer();

    TUserSettings& settings_;
    TBackgroundWindow& window_;
    TNotifier& notifier_;
    TTimer& timer_;
    bool waiting_ = false;
};
