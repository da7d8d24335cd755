/*
 * Runs the start-up check in-process against local servers and a notification service on the
 * tests' own session bus, then looks at what it left behind: the settings, the form and its log,
 * and the calls the service recorded. A test starts the service and waits until it is ready,
 * builds a Start, and calls Run with the time to keep. Run returns true when something is left for
 * the event loop: a notification to be answered, a window to show or another try to make. The test
 * then either runs the loop until the program would end, or polls until the window is visible.
 */
#include "../ui/Guards.h"
#include "../ui/TestWindow.h"
#include "SessionBus.h"
#include "background/BackgroundCheck.h"
#include "check/BuildSettings.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/SignedRelease.h"
#include "unix/net/EventLoopTimer.h"
#include "unix/notify/DesktopNotifier.h"
#include "unix/session/SettingsFile.h"
#include "unix/ui/FormInBackground.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The one connection the program would have to the session bus.
constexpr char kConnection[] = "background-test";

// The event loop's timer, which does not make the test wait the time between
// two tries of a check: those start at once, each first told to `retrying`.
class HurriedTimer : public TTimer {
public:
    void Start(std::chrono::milliseconds after, std::function<void()> expired) override {
        // Waits this long keep their real length and are left out of `asked`, which so holds just
        // the waits between tries.
        if (after >= kNotificationWait) {
            timer_.Start(after, std::move(expired));
            return;
        }
        asked.push_back(after);
        // Called before the timer is armed, so whatever the hook sets up is in place when the next
        // try runs.
        if (retrying)
            retrying();
        // Even at 0ms the try waits for the event loop: a test can still look at the state between
        // Run and the second try.
        timer_.Start(0ms, std::move(expired));
    }
    void Stop() override { timer_.Stop(); }

    // The waits as they were asked for, in order, not the 0ms they were cut to.
    std::vector<std::chrono::milliseconds> asked;
    // May be empty. It is called at each shortened wait, so a hook has to bear being called again.
    std::function<void()> retrying;

private:
    EventLoopTimer timer_;
};

// A start at log-in as main() makes it, in a configuration folder of its own,
// on the test's bus, checking `address` with the publisher's keys given, and
// waiting `serviceWait` for the notification service to show the notification.
struct Start {
    // Without keys an unsigned file is believed; with keys, a file whose signature does not verify
    // fails the check.
    Start(const QString& bus, const std::string& address, std::vector<TPublicKey> keys = {},
          std::chrono::milliseconds serviceWait = DesktopNotifier::kServiceWait)
        : config("XDG_CONFIG_HOME", folder.path().toStdString()),
          form(std::move(keys), [this](const QUrl& url) { opened << url; }), window(form),
          notifier(QDBusConnection::connectToBus(bus, kConnection), serviceWait),
          check(settings, form, window, notifier, timer) {
        form.InfoFileURL = address;
        // As for any start whose check is due.
        settings.SetAutomaticChecks(true);
    }
    // Qt hands out an existing connection again when asked for the same name, so the name is given
    // up here for the next Start to get a connection of its own.
    ~Start() { QDBusConnection::disconnectFromBus(kConnection); }

    // The order of the members matters: XDG_CONFIG_HOME points into `folder` before `settings` is
    // made and is put back after it is gone, and `check` comes last because it is built from the
    // members above it.
    QTemporaryDir folder;
    ScopedEnvironment config;
    SettingsFile settings;
    // Addresses the form wants opened are collected here instead of being opened.
    QList<QUrl> opened;
    TestForm form;
    FormInBackground window;
    DesktopNotifier notifier;
    HurriedTimer timer;
    TBackgroundCheck check;
};

// For well-formed text alone: the result of the parse is not looked at.
TFileVersion version(const char* text) {
    TFileVersion parsed;
    StrToVersion(text, parsed);
    return parsed;
}

// An empty log gives a list of one empty string, so first() and last() can be called on any
// result.
QStringList logOf(const TForm1& form) {
    return form.Memo1->toPlainText().split('\n');
}

} // namespace

// One bus serves the whole class. The service, the settings folder, the form and the connection
// are made anew in each test, so no notification, skipped version or time kept passes from one to
// the next.
class BackgroundTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void tellsOnlyOfABelievedNewerVersionNotSkipped_data();
    void tellsOnlyOfABelievedNewerVersionNotSkipped();
    void theNotesReachTheNotificationAsText();
    void notesThatChangeDirectionReachNoNotification();
    void showShowsTheWindowAsTheCheckLeftIt();
    void skipKeepsTheVersionAndEnds();
    void withoutANotificationServiceTheWindowShows();
    void aServerThatComesUpLateIsCheckedOnceItIsUp();
    void theWindowShowsWhereTheServiceCannotAsk_data();
    void theWindowShowsWhereTheServiceCannotAsk();

private:
    const ProxyFreeEnvironment environment_;
    SessionBus bus_;
};

// Qt Test runs none of the tests when this one fails, so they need not ask whether there is a bus.
void BackgroundTest::initTestCase() {
    QVERIFY2(!bus_.address().isEmpty(), "dbus-daemon did not start");
}

void BackgroundTest::tellsOnlyOfABelievedNewerVersionNotSkipped_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("signedByThePublisher");
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<bool>("notifies");
    // Whether the time of the check is kept: it is for any outcome the check could decide, and is
    // not for a failed one.
    QTest::addColumn<bool>("keepsTime");

    QTest::newRow("a newer version") << "/update-newer.txt" << false << "" << true << true;
    QTest::newRow("the same version") << "/update-same.txt" << false << "" << false << true;
    QTest::newRow("an older version") << "/update-older.txt" << false << "" << false << true;
    QTest::newRow("a failed check") << "/missing.txt" << false << "" << false << false;
    // The publisher's key is given but the file does not verify with it. That counts as a failed
    // check, so no time is kept either.
    QTest::newRow("a signature not verified")
        << "/update-newer.txt" << true << "" << false << false;
    QTest::newRow("the version found was skipped")
        << "/update-newer.txt" << false << "9.2.0.1" << false << true;
    QTest::newRow("an older version was skipped")
        << "/update-newer.txt" << false << "9.2.0.0" << true << true;
}

void BackgroundTest::tellsOnlyOfABelievedNewerVersionNotSkipped() {
    QFETCH(QString, path);
    QFETCH(bool, signedByThePublisher);
    QFETCH(QString, skipped);
    QFETCH(bool, notifies);
    QFETCH(bool, keepsTime);

    const NotificationService service(bus_.address(), "close");
    QVERIFY(service.ready());
    Start start(bus_.address(), nginxUrl(path.toStdString()),
                signedByThePublisher ? ParsePublicKeys(signedrelease::PublicKey()).value()
                                     : std::vector<TPublicKey>{});
    if (!skipped.isEmpty())
        start.settings.SetSkippedVersion(version(qPrintable(skipped)));

    // Taken once and handed to Run, so that the time kept can be compared exactly.
    const std::int64_t now = SecondsSinceEpoch();
    const bool goesOn = start.check.Run(now);
    QCOMPARE(goesOn, notifies);
    // Looked at before the event loop runs: the time is already kept when Run returns, not once
    // the user has answered.
    QCOMPARE(start.settings.LastBackgroundCheck(), keepsTime ? std::optional(now) : std::nullopt);
    if (notifies) {
        // The service closes the notification; the program ends.
        const ExitGuard guard(10s);
        QCOMPARE(QCoreApplication::exec(), 0);
    }
    QVERIFY(!start.form.isVisible());

    const QList<QJsonObject> received = service.received();
    if (!notifies) {
        QCOMPARE(received, QList<QJsonObject>{});
        return;
    }
    QCOMPARE(received.size(), 1);
    const QJsonObject& notification = received.front();
    QCOMPARE(notification["app_name"].toString(), BuildSettings::kTitle);
    QCOMPARE(notification["app_icon"].toString(), BuildSettings::kName);
    QCOMPARE(notification["summary"].toString(), BuildSettings::kTitle);
    QCOMPARE(notification["body"].toString(), "Version 9.2.0.1 is available\nReleased 15/03/2026");
    // A flat list of pairs, each a key and its label. "default" is the key a click on the
    // notification's body sends.
    QCOMPARE(notification["actions"].toArray(),
             (QJsonArray{"default", "Show", "show", "Show", "skip", "Skip This Version"}));
    QCOMPARE(notification["desktop-entry"].toString(), BuildSettings::kAppId);
    // In milliseconds: 600,000 are ten minutes.
    QCOMPARE(notification["expire_timeout"].toInt(), 600'000);
}

// The service reads markup in a notification's text: the notes' first line
// is shown as the publisher wrote it, never taken for markup.
void BackgroundTest::theNotesReachTheNotificationAsText() {
    ScriptedServer server(scripts::answer(
        "200 OK", "[update]<ver>9.2.0.1</ver><date>15/03/2026</date><url>u</url>"
                  "<notes>Fixes <b>crashes</b> & hangs\nand more</notes>[/update]"));
    const NotificationService service(bus_.address(), "close");
    QVERIFY(service.ready());
    Start start(bus_.address(), server.url());
    QVERIFY(start.check.Run(SecondsSinceEpoch()));
    const ExitGuard guard(10s);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(service.received().size(), 1);
    // `<b>` arrives as `&lt;b&gt;` and `&` as `&amp;`, while "and more", after the line break, is
    // left out.
    QCOMPARE(service.received().front()["body"].toString(),
             "Version 9.2.0.1 is available\nReleased 15/03/2026\n"
             "Fixes &lt;b&gt;crashes&lt;/b&gt; &amp; hangs");
}

// Notes the notification would show in another order than they are written
// fail the check, as they fail it in the log and for scripts: nothing is shown.
void BackgroundTest::notesThatChangeDirectionReachNoNotification() {
    ScriptedServer server(scripts::answer(
        "200 OK", "[update]<ver>9.2.0.1</ver><date>15/03/2026</date><url>u</url>"
                  "<notes>Open setup\u202Etxt.exe</notes>[/update]"));
    const NotificationService service(bus_.address(), "close");
    QVERIFY(service.ready());
    Start start(bus_.address(), server.url());
    // Run returns false with nothing pending, so the event loop need not run before the service's
    // record is read.
    QVERIFY(!start.check.Run(SecondsSinceEpoch()));
    QVERIFY(logOf(start.form).contains("Check Setup Try Again"));
    QVERIFY(service.received().isEmpty());
}

// "Show": the window the check ran in, its fields filled, its log that of the
// check, and its download button downloads and verifies at once.
void BackgroundTest::showShowsTheWindowAsTheCheckLeftIt() {
    QTemporaryDir downloads;
    const NotificationService service(bus_.address(), "show");
    QVERIFY(service.ready());
    Start start(bus_.address(), nginxUrl("/signed/update.txt"),
                ParsePublicKeys(signedrelease::PublicKey()).value());
    MakeDownloadsFolder(downloads.path());

    QVERIFY(start.check.Run(SecondsSinceEpoch()));
    // Copied before the service's answer is handled, to prove below that showing the window adds
    // no line to the log.
    const QStringList checked = logOf(start.form);
    QVERIFY(!start.form.isVisible());
    QTRY_VERIFY(start.form.isVisible());
    // The notification, then the program's own request to close it. Its id is 1 because the
    // service counts from 1.
    QCOMPARE(service.received().size(), 2);
    QCOMPARE(service.received().back(), (QJsonObject{{"closed", 1}}));

    QCOMPARE(checked.first(), "Begin Update ...");
    QVERIFY(checked.contains("Signature Verified"));
    QCOMPARE(checked.mid(checked.size() - 2),
             (QStringList{"Found New Version", "Download New File"}));
    QCOMPARE(logOf(start.form), checked);
    QCOMPARE(start.form.LabeledEdit1->text(), "9.0.0.0");
    QCOMPARE(start.form.LabeledEdit5->text(), QString::fromStdString(start.form.InfoFileURL));

    QTest::mouseClick(start.form.SpeedButton1, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!start.form.Downloading(), 8000);
    const QString kept = QDir(downloads.path()).filePath("release.bin");
    // Past the lines of the check, just those the download added.
    QCOMPARE(logOf(start.form).mid(checked.size()),
             (QStringList{"Begin Download ...", "Download Verified", "File:" + kept}));
    QCOMPARE(start.opened, QList<QUrl>{QUrl::fromLocalFile(kept)});
}

void BackgroundTest::skipKeepsTheVersionAndEnds() {
    const NotificationService service(bus_.address(), "skip");
    QVERIFY(service.ready());
    Start start(bus_.address(), nginxUrl("/update-newer.txt"));
    QVERIFY(start.check.Run(SecondsSinceEpoch()));
    const ExitGuard guard(10s);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(start.settings.SkippedVersion(), version("9.2.0.1"));
    QVERIFY(!start.form.isVisible());
    QCOMPARE(service.received().back(), (QJsonObject{{"closed", 1}}));
}

void BackgroundTest::withoutANotificationServiceTheWindowShows() {
    // No service is started, so nobody on the bus owns the notifications' name and the window is
    // shown instead.
    Start start(bus_.address(), nginxUrl("/update-newer.txt"));
    QVERIFY(start.check.Run(SecondsSinceEpoch()));
    QVERIFY(QTest::qWaitForWindowExposed(&start.form));
    QCOMPARE(logOf(start.form).last(), "Download New File");
    QCOMPARE(start.form.LabeledEdit1->text(), "9.2.0.1");
}

// At log-in before the network is up: the first try finds no server, and the
// server starts listening on that port before the second.
void BackgroundTest::aServerThatComesUpLateIsCheckedOnceItIsUp() {
    RefusedPort port;
    std::optional<ScriptedServer> server;
    const NotificationService service(bus_.address(), "close");
    QVERIFY(service.ready());
    Start start(bus_.address(), "http://127.0.0.1:" + std::to_string(port.port()) + "/update.txt");
    // The first call starts the server on the port that refused the first try. A later call leaves
    // it alone, so its count of connections stays whole.
    start.timer.retrying = [&] {
        if (!server)
            server.emplace(scripts::answer("200 OK", "[update]<ver>9.2.0.1</ver><date>15/03/2026"
                                                     "</date><url>u</url>[/update]"),
                           port);
    };

    const std::int64_t now = SecondsSinceEpoch();
    // True although nothing is found yet: a second try is pending.
    QVERIFY(start.check.Run(now));
    QCOMPARE(start.timer.asked, std::vector<std::chrono::milliseconds>{kRetryWaits.front()});
    // A failed try keeps no time, or a later start would take the check for done.
    QCOMPARE(start.settings.LastBackgroundCheck(), std::nullopt);
    const ExitGuard guard(10s);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(server->connections(), 1);
    // Still one wait: the second try succeeded and asked for no third.
    QCOMPARE(start.timer.asked, std::vector<std::chrono::milliseconds>{kRetryWaits.front()});
    QCOMPARE(service.received().size(), 1);
    // The time given to Run, not one taken anew at the second try.
    QCOMPARE(start.settings.LastBackgroundCheck(), now);
    QCOMPARE(logOf(start.form).last(), "Download New File");
}

// A click on the notification's body, a service that shows no buttons and one
// that shows the notification only after the program stopped waiting: the
// window shows, and no notification stays on screen beside it.
void BackgroundTest::theWindowShowsWhereTheServiceCannotAsk_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("serviceWaitMs");
    // The requests to close a notification that the service should have received by the end.
    QTest::addColumn<QList<QJsonObject>>("closed");
    const QList<QJsonObject> closedFirst{{{"closed", 1}}};
    const int serviceWait = int(DesktopNotifier::kServiceWait.count());
    QTest::newRow("a click on the body") << "default" << serviceWait << closedFirst;
    // Without buttons the question cannot be asked, so no notification is sent and there is none
    // to close.
    QTest::newRow("a service without actions")
        << "no-actions" << serviceWait << QList<QJsonObject>{};
    // The service answers only when told, after the wait.
    QTest::newRow("a service that shows it late") << "late" << 100 << closedFirst;
}

void BackgroundTest::theWindowShowsWhereTheServiceCannotAsk() {
    QFETCH(QString, answer);
    QFETCH(int, serviceWaitMs);
    QFETCH(QList<QJsonObject>, closed);
    NotificationService service(bus_.address(), answer);
    QVERIFY(service.ready());
    Start start(bus_.address(), nginxUrl("/update-newer.txt"), {},
                std::chrono::milliseconds(serviceWaitMs));
    QVERIFY(start.check.Run(SecondsSinceEpoch()));
    // Releases the reply held in the "late" row; in the other rows none is held and nothing is
    // sent.
    service.answerLate();
    QTRY_VERIFY(start.form.isVisible());
    QCOMPARE(logOf(start.form).last(), "Download New File");
    const int notified = closed.isEmpty() ? 0 : 1;
    // Two records where a notification was sent, one for it and one for its closing, and none
    // without actions. Polled, because a late notification can be closed only after the reply has
    // brought its id.
    QTRY_COMPARE(service.received().size(), notified + closed.size());
    QCOMPARE(service.received().mid(notified), closed);
}

WINDOW_TEST_MAIN(BackgroundTest)
#include "BackgroundTest.moc"
