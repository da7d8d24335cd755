#pragma once

#include "background/Notification.h"

// The desktop's notification of a newer version, which each desktop implements:
// on Linux, org.freedesktop.Notifications over the session bus; on Windows, the
// program's icon in the notification area with a balloon.
class TNotifier {
public:
    // Hears the user's answer, from the event loop; at most one of them counts.
    class TListener {
    public:
        // "Show", or a click on the notification: show the window.
        virtual void ShowChosen() = 0;
        // "Skip This Version".
        virtual void SkipChosen() = 0;
        // The notification was dismissed, closed or expired without an answer.
        virtual void NotificationClosed() = 0;

    protected:
        ~TListener() = default;
    };

    // Shows the notification with the actions kShowAction and kSkipAction.
    // False when the desktop has no service that shows it with its actions in
    // time: the window is shown instead, and a notification that the service
    // shows after that is taken back.
    virtual bool Show(const TNotification& notification, TListener& listener) = 0;
    // Takes the notification back when the program no longer waits for an
    // answer; nothing when none is shown.
    virtual void Withdraw() = 0;

protected:
    ~TNotifier() = default;
};
