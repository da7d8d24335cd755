#pragma once

#include "background/Notifier.h"

#include <QDBusConnection>
#include <QObject>

// The notification of a newer version through the desktop's notification
// service, org.freedesktop.Notifications on the session bus: the program's
// title, icon and desktop entry, and the actions "Show" and "Skip This
// Version".
class DesktopNotifier : public QObject, public TNotifier {
    Q_OBJECT

public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus());
    ~DesktopNotifier() override;

    bool Show(const TNotification& notification, TListener& listener) override;
    void Withdraw() override;

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    QDBusConnection bus_;
    TListener* listener_ = nullptr;
    // The service's number for the notification shown; 0 when none is.
    uint id_ = 0;
};
