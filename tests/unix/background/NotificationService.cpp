// A desktop notification service for the tests (org.freedesktop.Notifications)
// on the session bus that DBUS_SESSION_BUS_ADDRESS names:
//   notification-service RECORD ANSWER
// Appends each Notify and CloseNotification it receives to the file RECORD, one
// JSON object a line, and answers each notification as ANSWER says: "show",
// "skip" or "default" (the action of that key, as a click on the body sends
// "default", then closed as dismissed), "close" (closed as dismissed), "none",
// "no-actions" (no "actions" among its capabilities, as a service that shows no
// buttons, and no answer), or "late" (the reply to Notify held until a line
// comes on standard input, and no answer). Prints "ready" once the service's
// name is its own.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

class NotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    NotificationService(QString record, QString answer)
        : record_(std::move(record)), answer_(std::move(answer)) {}

public slots:
    QStringList GetCapabilities() {
        if (answer_ == "no-actions")
            return {"body", "body-markup"};
        return {"actions", "body", "body-markup"};
    }

    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout) {
        const uint id = ++last_;
        write(QJsonObject{{"app_name", appName},
                          {"replaces_id", int(replacesId)},
                          {"app_icon", appIcon},
                          {"summary", summary},
                          {"body", body},
                          {"actions", QJsonValue::fromVariant(actions)},
                          {"desktop-entry", hints.value("desktop-entry").toString()},
                          {"expire_timeout", expireTimeout}});
        if (answer_ == "late") {
            setDelayedReply(true);
            late_ = message().createReply(id);
            return 0;
        }
        if (answer_ == "none" || answer_ == "no-actions")
            return id;
        // After the reply, as a service does once the user answers.
        QTimer::singleShot(0, this, [this, id] {
            if (answer_ != "close")
                emit ActionInvoked(id, answer_);
            emit NotificationClosed(id, 2);
        });
        return id;
    }

    void CloseNotification(uint id) {
        write(QJsonObject{{"closed", int(id)}});
        emit NotificationClosed(id, 3);
    }

public:
    // The reply held, sent now.
    void answerLate() {
        if (late_.type() == QDBusMessage::ReplyMessage)
            QDBusConnection::sessionBus().send(std::exchange(late_, QDBusMessage()));
    }

signals:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    void write(const QJsonObject& line) {
        QFile file(record_);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + "\n");
    }

    QString record_;
    QString answer_;
    uint last_ = 0;
    QDBusMessage late_;
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: notification-service RECORD "
                             "show|skip|default|close|none|no-actions|late\n");
        return 2;
    }
    NotificationService service(argv[1], argv[2]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/org/freedesktop/Notifications", &service,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerService("org.freedesktop.Notifications")) {
        std::fprintf(stderr, "notification-service: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &service, [&] {
        char line[64];
        if (::read(STDIN_FILENO, line, sizeof line) <= 0)
            input.setEnabled(false);
        service.answerLate();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "NotificationService.moc"
