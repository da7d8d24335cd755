#include "SessionBus.h"
#include "check/BuildSettings.h"
#include "tests/check/FailureTable.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScriptedServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The program as a script or the desktop's autostart starts it: without a
// display, with a configuration folder of its own, and every request through
// `proxy` when one is given.
struct Run {
    int status = -1;
    QStringList output;
    QString errors;
};

Run runProgram(const QStringList& arguments, const QString& config,
               const QString& proxy = QString(), const QString& bus = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "http_proxy",
                             "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(name);
    environment.insert("XDG_CONFIG_HOME", config);
    environment.insert("LC_ALL", "en_GB.UTF-8");
    if (!proxy.isEmpty()) {
        environment.insert("http_proxy", proxy);
        environment.insert("https_proxy", proxy);
    }
    if (!bus.isEmpty()) {
        // A start that is due makes the window, not shown.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(PROGRAM, arguments);
    Run run;
    if (!program.waitForFinished(30'000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.output = QString::fromUtf8(program.readAllStandardOutput()).split('\n');
    run.output.removeLast();
    run.errors = QString::fromUtf8(program.readAllStandardError());
    return run;
}

void writeSettings(const QString& config, const QByteArray& text) {
    QVERIFY(QDir().mkpath(config + "/" + BuildSettings::kName));
    QFile file(config + "/" + BuildSettings::kName + "/settings.conf");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray settingsOf(const QString& config) {
    QFile file(config + "/" + BuildSettings::kName + "/settings.conf");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A build with the publisher's keys believes no file the tests can sign.
bool verifiesSignatures() {
    return BuildSettings::kPublicKeys[0] != '\0';
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void usageErrorsExitWithTwo_data();
    void usageErrorsExitWithTwo();
    void checkPrintsTheLogAndExitsAsItDecided_data();
    void checkPrintsTheLogAndExitsAsItDecided();
    void aStartThatIsNotDueEndsBeforeAnyRequest_data();
    void aStartThatIsNotDueEndsBeforeAnyRequest();
    void aSettingsFileThatIsNoFileIsReportedOnce();
    void aStartThatIsDueChecksTheBuiltInAddressAndNotifies();

private:
    QTemporaryDir config_;
};

void ProgramTest::usageErrorsExitWithTwo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("why");
    QTest::newRow("unknown") << QStringList{"--check", "--verbose"}
                             << "unknown argument '--verbose'";
    QTest::newRow("both modes") << QStringList{"--background", "--check"}
                                << "--background and --check cannot go together";
    QTest::newRow("address alone")
        << QStringList{"--address", "http://h/u.txt"} << "--address goes with --check";
}

void ProgramTest::usageErrorsExitWithTwo() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, why);
    const Run run = runProgram(arguments, config_.path());
    QCOMPARE(run.status, 2);
    QCOMPARE(run.output, QStringList{});
    QVERIFY2(
        run.errors.startsWith(QStringLiteral("%1: %2\nUsage: ").arg(BuildSettings::kName, why)),
        qPrintable(run.errors));
}

void ProgramTest::checkPrintsTheLogAndExitsAsItDecided_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("needsNoKeys");
    QTest::newRow("a newer version") << "newer version" << 100 << true;
    QTest::newRow("no newer version") << "same version" << 0 << true;
    QTest::newRow("a failed check") << "connection refused" << 1 << false;
}

void ProgramTest::checkPrintsTheLogAndExitsAsItDecided() {
    QFETCH(QString, row);
    QFETCH(int, status);
    QFETCH(bool, needsNoKeys);
    if (needsNoKeys && verifiesSignatures())
        QSKIP("this build believes only files signed with its publisher's key");
    const auto found =
        std::find_if(FailureCases().begin(), FailureCases().end(),
                     [&](const CheckCase& c) { return c.name == row.toStdString(); });
    QVERIFY(found != FailureCases().end());
    const CheckScenario servers = found->servers();
    const Run run = runProgram({"--check", "--address", QString::fromStdString(servers.address)},
                               config_.path());
    QCOMPARE(run.status, status);
    QStringList expected;
    for (const std::string& line : LogOfCase(*found, servers.address))
        expected << QString::fromStdString(line);
    QCOMPARE(run.output, expected);
}

void ProgramTest::aStartThatIsNotDueEndsBeforeAnyRequest_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("why");
    const QByteArray now = QByteArray::number(QDateTime::currentSecsSinceEpoch());
    QTest::newRow("never allowed") << QByteArray() << "Automatic checks are off: no check is made";
    QTest::newRow("turned off") << QByteArray("automatic-checks = false\n")
                                << "Automatic checks are off: no check is made";
    QTest::newRow("checked a moment ago")
        << QByteArray("automatic-checks = true\nlast-background-check = " + now + "\n")
        << QStringLiteral("The last automatic check was less than %1 hours ago: no check is made")
               .arg(BuildSettings::kCheckIntervalHours);
    // As some editors save the file.
    QTest::newRow("checked a moment ago, after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF"
                      "automatic-checks = true\nlast-background-check = " +
                      now + "\n")
        << QStringLiteral("The last automatic check was less than %1 hours ago: no check is made")
               .arg(BuildSettings::kCheckIntervalHours);
}

// Each value read finds the fault again; standard error says it once.
void ProgramTest::aSettingsFileThatIsNoFileIsReportedOnce() {
    const QTemporaryDir config;
    const QString file = config.path() + "/" + BuildSettings::kName + "/settings.conf";
    QVERIFY(QDir().mkpath(file));
    ScriptedServer proxy(scripts::answer("404 Not Found", ""));
    const Run run =
        runProgram({"--background"}, config.path(), QString::fromStdString(proxy.url("")));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QStringLiteral("%1: %1 is not a file: Invalid argument\n"
                                        "Automatic checks are off: no check is made\n")
                             .arg(file));
    QCOMPARE(proxy.connections(), 0);
}

void ProgramTest::aStartThatIsNotDueEndsBeforeAnyRequest() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, why);
    const QTemporaryDir config;
    writeSettings(config.path(), settings);
    ScriptedServer proxy(scripts::answer("404 Not Found", ""));
    // No display and no bus: a start that is not due needs neither.
    const Run run =
        runProgram({"--background"}, config.path(), QString::fromStdString(proxy.url("")));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, why + "\n");
    QCOMPARE(proxy.connections(), 0);
    QCOMPARE(settingsOf(config.path()), settings);
}

// Through a proxy that serves the built-in address a newer version, on the
// tests' bus with the tests' notification service, which closes it.
void ProgramTest::aStartThatIsDueChecksTheBuiltInAddressAndNotifies() {
    if (verifiesSignatures())
        QSKIP("this build believes only files signed with its publisher's key");
    const SessionBus bus;
    QVERIFY(!bus.address().isEmpty());
    const NotificationService service(bus.address(), "close");
    QVERIFY(service.ready());
    const QTemporaryDir config;
    writeSettings(config.path(), "automatic-checks = true\n");
    std::string request;
    ScriptedServer proxy([&request](ScriptedServer::Socket socket, ScriptedServer&) {
        request = ScriptedServer::readRequest(socket);
        ScriptedServer::send(socket, ScriptedServer::response(
                                         "200 OK", "[update]<ver>9.2.0.1</ver>"
                                                   "<date>15/03/2026</date><url>u</url>[/update]"));
    });
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const Run run = runProgram({"--background"}, config.path(),
                               QString::fromStdString(proxy.url("")), bus.address());
    QCOMPARE(run.status, 0);
    QCOMPARE(proxy.connections(), 1);
    QVERIFY2(request.starts_with("GET " + std::string(BuildSettings::kInfoFileUrl) + " "),
             request.c_str());
    QCOMPARE(service.received().size(), 1);
    QCOMPARE(service.received().front()["body"].toString(),
             "Version 9.2.0.1 is available\nReleased 15/03/2026");
    const QByteArray kept = settingsOf(config.path());
    const qint64 checked =
        kept.mid(kept.indexOf("last-background-check = ") + 24).trimmed().toLongLong();
    QVERIFY2(checked >= before && checked <= QDateTime::currentSecsSinceEpoch(), kept.constData());
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "ProgramTest.moc"
