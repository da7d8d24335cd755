#include "unix/notify/DesktopNotifier.h"

#include "background/BackgroundRule.h"
#include "check/BuildSettings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// The action keys; the service shows their labels. A click on the
// notification's body sends the default action, for which most services show
// no button.
constexpr char kDefaultKey[] = "default";
constexpr char kShowKey[] = "show";
constexpr char kSkipKey[] = "skip";

QDBusMessage methodCall(const char* method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return message;
}

QDBusMessage call(QDBusConnection& bus, const char* method, const QVariantList& arguments = {}) {
    return bus.call(methodCall(method, arguments), QDBus::Block,
                    static_cast<int>(DesktopNotifier::kServiceWait.count()));
}

// A service that reads markup in the body would take text of the file for it.
QString bodyFor(const QString& text, const QStringList& capabilities) {
    return capabilities.contains("body-markup") ? text.toHtmlEscaped() : text;
}

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, std::chrono::milliseconds serviceWait)
    : bus_(std::move(bus)), serviceWait_(serviceWait) {}

DesktopNotifier::~DesktopNotifier() = default;

bool DesktopNotifier::Show(const TNotification& notification, TListener& listener) {
    if (!bus_.isConnected()) {
        qWarning().noquote() << "No session bus:" << bus_.lastError().message();
        return false;
    }
    const QDBusMessage reply = call(bus_, "GetCapabilities");
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning().noquote() << "No notification service:" << reply.errorMessage();
        return false;
    }
    const QStringList capabilities = reply.arguments().value(0).toStringList();
    if (!capabilities.contains("actions")) {
        qWarning().noquote() << "The notification service shows no actions, so neither"
                             << kShowAction << "nor" << kSkipAction << "could be chosen";
        return false;
    }
    // Listening before the notification exists: an answer may follow at once.
    bus_.connect(kService, kPath, kInterface, "ActionInvoked", this,
                 SLOT(actionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, "NotificationClosed", this,
                 SLOT(notificationClosed(uint, uint)));
    const QVariantMap hints{{"desktop-entry", QString(BuildSettings::kAppId)}};
    const QStringList actions{kDefaultKey, kShowAction, kShowKey,
                              kShowAction, kSkipKey,    kSkipAction};
    const auto expires = std::chrono::duration_cast<std::chrono::milliseconds>(kNotificationWait);
    // The service may still show the notification after the program stopped
    // waiting and showed the window: the reply is heard for as long as the
    // notification would stay, so that it is taken back.
    auto* pending = new QDBusPendingCallWatcher(
        bus_.asyncCall(
            methodCall("Notify",
                       {QString(BuildSettings::kTitle), uint(0), QString(BuildSettings::kName),
                        QString::fromStdString(notification.Title),
                        bodyFor(QString::fromStdString(notification.Text), capabilities), actions,
                        hints, int(expires.count())}),
            int(expires.count())),
        this);
    // Waiting in a loop of its own, which takes no input: the window is not
    // shown yet, and the program's loop has not started.
    QEventLoop wait;
    connect(pending, &QDBusPendingCallWatcher::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(serviceWait_, &wait, &QEventLoop::quit);
    holding_ = true;
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (!pending->isFinished()) {
        stopHolding();
        qWarning().noquote() << "The notification service did not show the notification in"
                             << serviceWait_.count() << "ms";
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* late) {
                    const QDBusPendingReply<uint> shown = *late;
                    if (shown.isValid())
                        call(bus_, "CloseNotification", {shown.value()});
                    late->deleteLater();
                });
        return false;
    }
    pending->deleteLater();
    const QDBusPendingReply<uint> shown = *pending;
    if (!shown.isValid()) {
        stopHolding();
        qWarning().noquote() << "The notification service did not show the notification:"
                             << shown.error().message();
        return false;
    }
    id_ = shown.value();
    listener_ = &listener;
    // Heard in the program's loop, once the caller knows the notification is
    // shown; what comes meanwhile is held too, so that the order stays.
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (const std::function<void()>& signal : stopHolding())
                signal();
        },
        Qt::QueuedConnection);
    return true;
}

QList<std::function<void()>> DesktopNotifier::stopHolding() {
    holding_ = false;
    return std::exchange(held_, {});
}

void DesktopNotifier::Withdraw() {
    // id_ is cleared before the call: with id_ 7, the service is asked to close 7, and its closing
    // signal for 7 no longer matches, so the listener hears nothing of a withdrawal.
    if (id_ != 0)
        call(bus_, "CloseNotification", {std::exchange(id_, 0)});
}

void DesktopNotifier::actionInvoked(uint id, const QString& action) {
    if (holding_) {
        held_ << [this, id, action] { actionInvoked(id, action); };
        return;
    }
    if (id != id_ || !listener_)
        return;
    if (action == kDefaultKey || action == kShowKey)
        listener_->ShowChosen();
    else if (action == kSkipKey)
        listener_->SkipChosen();
}

void DesktopNotifier::notificationClosed(uint id, uint reason) {
    if (holding_) {
        held_ << [this, id, reason] { notificationClosed(id, reason); };
        return;
    }
    if (id != id_ || !listener_)
        return;
    id_ = 0;
    listener_->NotificationClosed();
}
