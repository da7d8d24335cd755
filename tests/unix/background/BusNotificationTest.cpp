// The notification a host of the library shows, sent with libdbus alone, as
// the tests' notification service on the tests' own session bus receives it.
#include "SessionBus.h"
#include "background/HostSession.h"
#include "tests/support/ScopedEnvironment.h"

#include <QtTest>

// Notify is given no bus address, so each test sets DBUS_SESSION_BUS_ADDRESS for its own scope.
class BusNotificationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(!bus_.address().isEmpty(), "dbus-daemon did not start"); }
    void showsTheHostsNameAndTextWithoutActions();
    void saysWhyWithoutAServiceOrABus();
    void refusesTextThatIsNotUtf8();

private:
    SessionBus bus_;
};

void BusNotificationTest::showsTheHostsNameAndTextWithoutActions() {
    const ScopedEnvironment environment("DBUS_SESSION_BUS_ADDRESS", bus_.address().toStdString());
    // "none" never answers or closes the notification, so Notify has to return without waiting for
    // either.
    const NotificationService service(bus_.address(), "none");
    QVERIFY(service.ready());
    const TNotification notification{"Acme Widget",
                                     "Version 9.2.0.1 is available\nReleased 15/03/2026\n"
                                     "Faster <b>& smaller</b>"};
    // No value means the notification was shown; otherwise the value says why not.
    QCOMPARE(HostSession::Notify("Acme Widget", notification), std::nullopt);
    const QList<QJsonObject> received = service.received();
    QCOMPARE(received.size(), 1);
    QCOMPARE(received[0]["app_name"].toString(), QString("Acme Widget"));
    QCOMPARE(received[0]["summary"].toString(), QString("Acme Widget"));
    // The service reads markup in the body: the text is escaped for it.
    QCOMPARE(received[0]["body"].toString(),
             QString("Version 9.2.0.1 is available\nReleased 15/03/2026\n"
                     "Faster &lt;b&gt;&amp; smaller&lt;/b&gt;"));
    QCOMPARE(received[0]["actions"].toArray().size(), 0);
    QCOMPARE(received[0]["app_icon"].toString(), QString());
    // In the notification protocol -1 leaves it to the service how long the notification stays.
    QCOMPARE(received[0]["expire_timeout"].toInt(), -1);
}

void BusNotificationTest::saysWhyWithoutAServiceOrABus() {
    const TNotification notification{"Acme Widget", "Version 9.2.0.1 is available"};
    {
        // The bus is there but no service has been started on it. The block ends this setting
        // before the next case makes its own.
        const ScopedEnvironment environment("DBUS_SESSION_BUS_ADDRESS",
                                            bus_.address().toStdString());
        const std::optional<std::string> why = HostSession::Notify("Acme Widget", notification);
        QVERIFY(why);
        // Just the start is compared, as the rest of the text is the reason that follows it.
        QVERIFY2(why->rfind("No notification service showed the notification: ", 0) == 0,
                 why->c_str());
    }
    const QTemporaryDir folder;
    // A socket path in a new, empty folder: nothing listens there, so the connection itself fails.
    const ScopedEnvironment environment("DBUS_SESSION_BUS_ADDRESS",
                                        "unix:path=" + folder.filePath("no-bus").toStdString());
    const std::optional<std::string> why = HostSession::Notify("Acme Widget", notification);
    QVERIFY(why);
    QVERIFY2(why->rfind("No session bus: ", 0) == 0, why->c_str());
}

void BusNotificationTest::refusesTextThatIsNotUtf8() {
    const ScopedEnvironment environment("DBUS_SESSION_BUS_ADDRESS", bus_.address().toStdString());
    const NotificationService service(bus_.address(), "none");
    QVERIFY(service.ready());
    // The byte 0xFF occurs nowhere in UTF-8. D-Bus strings must be UTF-8, so the text is refused
    // with a reason instead of being sent.
    QCOMPARE(HostSession::Notify("Acme Widget", {"Acme Widget", "Version \xFF"}),
             std::optional<std::string>("The notification's text is not UTF-8"));
    // Nothing reached the service, not even a shortened or repaired text.
    QCOMPARE(service.received().size(), 0);
}

QTEST_GUILESS_MAIN(BusNotificationTest)
#include "BusNotificationTest.moc"
