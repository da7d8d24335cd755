// The box toggled over the real accessibility bus, as a screen reader or voice
// control toggles it: a display (Xvfb) and a session bus of the test's own,
// on which the session's accessibility bus (at-spi2-core's launcher and
// registry) is started when Qt asks for it; Qt's AT-SPI bridge serves the
// window, and a client over the bus does the box's "Toggle".
#include "TestWindow.h"
#include "background/AutostartEntry.h"
#include "check/BuildSettings.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <sys/prctl.h>
#include <sys/wait.h>

class AccessibilityBusTest : public QObject {
    Q_OBJECT

private slots:
    void theToggleOfAssistiveTechnologyRegisters();
};

namespace {

// What the window needs to be served over AT-SPI, for as long as it lives.
class AccessibilitySession {
public:
    AccessibilitySession() {
        // The launcher and the registry, which the session bus and the
        // launcher start, come back to the test when those end, to be waited for.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        // Xvfb finds a free display and writes its number once it serves it.
        display_.start("Xvfb",
                       {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!display_.waitForReadyRead(20'000))
            return;
        const QString display = ":" + QString::fromUtf8(display_.readLine()).trimmed();
        // The session bus starts nothing but the accessibility bus's launcher.
        QDir(folder_.path()).mkdir("services");
        write(folder_.filePath("services/org.a11y.Bus.service"),
              "[D-BUS Service]\nName=org.a11y.Bus\nExec=" AT_SPI_BUS_LAUNCHER "\n");
        write(folder_.filePath("session.conf"),
              R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" +
                  folder_.path().toUtf8() +
                  R"(</listen>
  <servicedir>)" + folder_.filePath("services").toUtf8() +
                  R"(</servicedir>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        bus_.start("dbus-daemon", {"--config-file=" + folder_.filePath("session.conf"), "--nofork",
                                   "--nopidfile", "--print-address=1"});
        if (!bus_.waitForReadyRead(20'000))
            return;
        environment_.set("DISPLAY", display.toStdString());
        environment_.set("DBUS_SESSION_BUS_ADDRESS",
                         QString::fromUtf8(bus_.readLine()).trimmed().toStdString());
        environment_.set("AT_SPI_BUS_ADDRESS", std::nullopt);
        environment_.set("WAYLAND_DISPLAY", std::nullopt);
        environment_.set("QT_QPA_PLATFORM", "xcb");
        // Without a desktop that turns accessibility on, Qt's bridge waits to be asked.
        environment_.set("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        ready_ = true;
    }
    // The launcher, and the accessibility bus and registry it started, end
    // with the session bus.
    ~AccessibilitySession() {
        for (QProcess* process : {&bus_, &display_}) {
            process->terminate();
            if (!process->waitForFinished(10'000)) {
                process->kill();
                process->waitForFinished();
            }
        }
        // Each of them ends once the bus it serves has gone.
        const QDeadlineTimer giveUp(10'000);
        while (::waitpid(-1, nullptr, WNOHANG) >= 0 && !giveUp.hasExpired())
            QThread::msleep(10);
    }

    bool ready() const { return ready_; }

private:
    static void write(const QString& path, const QByteArray& text) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    QTemporaryDir folder_;
    QProcess display_;
    QProcess bus_;
    ScopedEnvironment environment_;
    bool ready_ = false;
};

} // namespace

void AccessibilityBusTest::theToggleOfAssistiveTechnologyRegisters() {
    const QTemporaryDir config;
    const ScopedEnvironment environment("XDG_CONFIG_HOME", config.path().toStdString());
    const QString entry = config.filePath(
        QStringLiteral("autostart/%1.background.desktop").arg(BuildSettings::kAppId));
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The object path under which Qt's bridge serves the box.
    const QString box =
        QStringLiteral("/org/a11y/atspi/accessible/%1")
            .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(form.CheckBox1)));
    // The client's answer, "True" once the box has done the action.
    const auto toggle = [&] {
        QProcess client;
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(PYTHON, {ATSPI_ACTION, box, "Toggle"});
        // The window answers the client's calls while the test waits.
        QDeadlineTimer giveUp(60'000);
        while (client.state() != QProcess::NotRunning && !giveUp.hasExpired())
            QTest::qWait(10);
        return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0
                   ? client.readAllStandardOutput().trimmed()
                   : QByteArray("the client failed");
    };

    QVERIFY(!form.CheckBox1->isChecked());
    QCOMPARE(toggle(), "True");
    QVERIFY(form.CheckBox1->isChecked());
    QFile written(entry);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().toStdString(),
             AutostartEntryText(QCoreApplication::applicationFilePath().toStdString()));
    QCOMPARE(toggle(), "True");
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(!QFileInfo::exists(entry));
}

QTEST_MAIN_WRAPPER(
    AccessibilityBusTest, const ScratchSettings scratchSettings; const AccessibilitySession session;
    if (!session.ready()) {
        qCritical("The display or the session bus did not start");
        return 1;
    } QTEST_MAIN_SETUP())
#include "AccessibilityBusTest.moc"
