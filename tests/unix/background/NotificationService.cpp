// A desktop notification service for the tests (org.freedesktop.Notifications)
// on the session bus that DBUS_SESSION_BUS_ADDRESS names:
//   notification-service RECORD ANSWER
// Appends each Notify and CloseNotification it receives to the file RECORD, one
// JSON object a line, and answers each notification as ANSWER says: "show" or
// "skip" (the action of that key, then closed as dismissed), "close" (closed as
// dismissed), or "none". Prints "ready" once the service's name is its own.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    NotificationService(QString record, QString answer)
        : record_(std::move(record)), answer_(std::move(answer)) {}

public slots:
    QStringList GetCapabilities() { return {"actions", "body", "body-markup"}; }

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
        // After the reply, as a service does once the user answers.
        QTimer::singleShot(0, this, [this, id] {
            if (answer_ == "show" || answer_ == "skip")
                emit ActionInvoked(id, answer_);
            if (answer_ != "none")
                emit NotificationClosed(id, 2);
        });
        return id;
    }

    void CloseNotification(uint id) {
        write(QJsonObject{{"closed", int(id)}});
        emit NotificationClosed(id, 3);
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
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: notification-service RECORD show|skip|close|none\n");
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
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "NotificationService.moc"
