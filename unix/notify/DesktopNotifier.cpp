/*
 * Shows a notification with two blocking calls to the service, one for its capabilities and then
 * Notify, and passes the user's answer to the listener given to Show. Answers come later, as D-Bus
 * signals through the event loop. id_ ties the two together: Show stores the service's number, the
 * slots ignore signals under another number, and closing or withdrawing sets it back to 0. The
 * listener is held by plain pointer, so it must outlive those signals.
 */
#include "unix/notify/DesktopNotifier.h"

#include "background/BackgroundRule.h"
#include "check/BuildSettings.h"

#include <QDBusMessage>
#include <QDebug>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// The action keys; the service shows their labels.
constexpr char kShowKey[] = "show";
constexpr char kSkipKey[] = "skip";
// A service that takes longer than this to answer shows nothing in time.
constexpr int kCallTimeoutMs = 10'000;

// A failure or timeout comes back as a message of another type than ReplyMessage, not as an
// exception. Show makes two such calls, so it can block for up to 20 seconds.
QDBusMessage call(QDBusConnection& bus, const char* method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

// A service that reads markup in the body would take text of the file for it.
QString bodyFor(const QString& text, const QStringList& capabilities) {
    return capabilities.contains("body-markup") ? text.toHtmlEscaped() : text;
}

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

DesktopNotifier::~DesktopNotifier() = default;

bool DesktopNotifier::Show(const TNotification& notification, TListener& listener) {
    if (!bus_.isConnected()) {
        qWarning().noquote() << "No session bus:" << bus_.lastError().message();
        return false;
    }
    const QDBusMessage capabilities = call(bus_, "GetCapabilities");
    if (capabilities.type() != QDBusMessage::ReplyMessage) {
        qWarning().noquote() << "No notification service:" << capabilities.errorMessage();
        return false;
    }
    // Listening before the notification exists: an answer may follow at once.
    bus_.connect(kService, kPath, kInterface, "ActionInvoked", this,
                 SLOT(actionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, "NotificationClosed", this,
                 SLOT(notificationClosed(uint, uint)));
    const QVariantMap hints{{"desktop-entry", QString(BuildSettings::kAppId)}};
    const QStringList actions{kShowKey, kShowAction, kSkipKey, kSkipAction};
    const int expiresMs = static_cast<int>(std::chrono::milliseconds(kNotificationWait).count());
    // The 0 asks for a new notification instead of the replacement of an earlier one. A
    // capabilities reply without arguments counts as an empty list, so the text then goes
    // unescaped.
    const QDBusMessage reply =
        call(bus_, "Notify",
             {QString(BuildSettings::kTitle), uint(0), QString(BuildSettings::kName),
              QString::fromStdString(notification.Title),
              bodyFor(QString::fromStdString(notification.Text),
                      capabilities.arguments().value(0).toStringList()),
              actions, hints, expiresMs});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qWarning().noquote() << "The notification service did not show the notification:"
                             << reply.errorMessage();
        return false;
    }
    // The blocking call runs no event loop, so an answer that arrives meanwhile reaches the slots
    // after both fields are set.
    id_ = reply.arguments().front().toUInt();
    listener_ = &listener;
    return true;
}

void DesktopNotifier::Withdraw() {
    // id_ is cleared before the call: with id_ 7, the service is asked to close 7, and its closing
    // signal for 7 no longer matches, so the listener hears nothing of a withdrawal.
    if (id_ != 0)
        call(bus_, "CloseNotification", {std::exchange(id_, 0)});
}

void DesktopNotifier::actionInvoked(uint id, const QString& action) {
    // The service's signals may concern other programs' notifications.
    if (id != id_ || !listener_)
        return;
    if (action == kShowKey)
        listener_->ShowChosen();
    else if (action == kSkipKey)
        listener_->SkipChosen();
}

void DesktopNotifier::notificationClosed(uint id, uint) {
    if (id != id_ || !listener_)
        return;
    // Cleared before the listener hears of it, so a Withdraw from there sends nothing and a new
    // Show from there keeps its number.
    id_ = 0;
    listener_->NotificationClosed();
}
