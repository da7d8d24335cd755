#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A session bus of the test's own (dbus-daemon), which starts no service of the
// machine's: the only notification service on it is the one a test starts.
class SessionBus {
public:
    SessionBus() {
        QFile config(folder_.filePath("session.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(
            R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" +
            folder_.path().toUtf8() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        config.close();
        daemon_.start("dbus-daemon", {"--config-file=" + config.fileName(), "--nofork",
                                      "--nopidfile", "--print-address=1"});
        if (daemon_.waitForReadyRead(10'000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~SessionBus() {
        daemon_.kill();
        daemon_.waitForFinished();
    }

    // Empty when the bus did not start.
    const QString& address() const { return address_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

// The tests' notification service on a bus, recording what it receives in a
// file and answering each notification as it was told (NotificationService.cpp).
class NotificationService {
public:
    NotificationService(const QString& address, const QString& answer) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        service_.setProcessEnvironment(environment);
        service_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        service_.start(NOTIFICATION_SERVICE, {folder_.filePath("record"), answer});
        ready_ = service_.waitForReadyRead(10'000) && service_.readLine() == "ready\n";
    }
    ~NotificationService() {
        service_.kill();
        service_.waitForFinished();
    }

    bool ready() const { return ready_; }

    // Sends the reply to Notify that a service told "late" holds.
    void answerLate() {
        service_.write("answer\n");
        service_.waitForBytesWritten(10'000);
    }

    // What it received so far, one object each.
    QList<QJsonObject> received() const {
        QFile file(folder_.filePath("record"));
        QList<QJsonObject> lines;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    lines << QJsonDocument::fromJson(line).object();
        return lines;
    }

private:
    QTemporaryDir folder_;
    QProcess service_;
    bool ready_ = false;
};
