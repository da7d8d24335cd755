#pragma once

#include "background/Notifier.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <chrono>
#include <functional>

// The notification of a newer version through the desktop's notification
// service, org.freedesktop.Notifications on the session bus: the program's
// title, icon and desktop entry, and the actions "Show" and "Skip This
// Version", a click on the notification's body choosing "Show". A service that
// shows no actions gets no notification: no answer could come from it.
class DesktopNotifier : public QObject, public TNotifier {
    Q_OBJECT

public:
    // How long the program waits for each answer of the service.
    static constexpr std::chrono::milliseconds kServiceWait{10'000};

    // `serviceWait`: how long it waits for the service to show the
    // notification; shorter for tests of a service that shows it late.
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                             std::chrono::milliseconds serviceWait = kServiceWait);
    ~DesktopNotifier() override;

    bool Show(const TNotification& notification, TListener& listener) override;
    void Withdraw() override;

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    // What was held, to be heard now or dropped.
    QList<std::function<void()>> stopHolding();

    QDBusConnection bus_;
    std::chrono::milliseconds serviceWait_;
    TListener* listener_ = nullptr;
    // The service's number for the notification shown; 0 when none is.
    uint id_ = 0;
    // From the moment the program asks for the notification until Show has
    // returned, what the service says is held, and heard after in its order:
    // an answer may come with the notification's number.
    bool holding_ = false;
    QList<std::function<void()>> held_;
};
