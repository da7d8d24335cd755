#include "SessionBus.h"
#include "background/BackgroundRule.h"
#include "check/BuildSettings.h"
#include "tests/check/FailureTable.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScriptedServer.h"
#include "unix/session/CheckLock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program as a script or the desktop's autostart starts it: without a
// display, with a configuration folder of its own, and every request through
// `proxy` when one is given.
struct Run {
    // Stays -1 when the program did not start, crashed or ran out of time, so it matches none of
    // the statuses the tests expect.
    int status = -1;
    QStringList output;
    QString errors;
};

// Starts `command` so, without waiting for it; `settings` are more of the
// environment, each NAME=VALUE.
void startCommand(QProcess& program, const QString& command, const QStringList& arguments,
                  const QString& config, const QString& proxy, const QString& bus,
                  const QString& platform, const std::function<void()>& beforeStart,
                  const QStringList& settings) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "http_proxy",
                             "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(name);
    environment.insert("XDG_CONFIG_HOME", config);
    // The tables' dates, dd/MM/yyyy, as the window (Qt's tables) and --check
    // (the library, the C library's) both write them: in en_GB, the C library
    // writes two-digit years.
    environment.insert("LC_ALL", "fr_FR.UTF-8");
    if (!proxy.isEmpty()) {
        environment.insert("http_proxy", proxy);
        environment.insert("https_proxy", proxy);
    }
    if (!bus.isEmpty()) {
        // A start that is due makes the window, not shown.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus);
    }
    if (!platform.isEmpty())
        environment.insert("QT_QPA_PLATFORM", platform);
    for (const QString& setting : settings)
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    program.setProcessEnvironment(environment);
    if (beforeStart)
        program.setChildProcessModifier(beforeStart);
    program.start(command, arguments);
}

// Starts the program so, without waiting for it.
void startProgram(QProcess& program, const QStringList& arguments, const QString& config,
                  const QString& proxy = QString(), const QString& bus = QString(),
                  const QString& platform = QString(),
                  const std::function<void()>& beforeStart = {}) {
    startCommand(program, PROGRAM, arguments, config, proxy, bus, platform, beforeStart, {});
}

// What the program started so said and did once it ended.
Run endOf(QProcess& program) {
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

Run runProgram(const QStringList& arguments, const QString& config,
               const QString& proxy = QString(), const QString& bus = QString(),
               const QString& platform = QString(), const std::function<void()>& beforeStart = {}) {
    QProcess program;
    startProgram(program, arguments, config, proxy, bus, platform, beforeStart);
    return endOf(program);
}

// What the service received that was a notification, not its closing.
int notificationsOf(const NotificationService& service) {
    const QList<QJsonObject> received = service.received();
    return static_cast<int>(
        std::count_if(received.begin(), received.end(),
                      [](const QJsonObject& one) { return one.contains("summary"); }));
}

// A proxy that answers every request with a newer version.
ScriptedServer::Script newerVersion() {
    return scripts::answer(
        "200 OK", "[update]<ver>9.2.0.1</ver><date>15/03/2026</date><url>u</url>[/update]");
}

Run runCommand(const QString& command, const QStringList& arguments, const QString& config,
               const QStringList& settings = {}) {
    QProcess program;
    startCommand(program, command, arguments, config, QString(), QString(), QString(), {},
                 settings);
    return endOf(program);
}

// The program, its modules and the library copied as the packages lay them out, into a
// folder whose name is not UTF-8 (a byte 0xFF), the program's file last
// written at noon on 15 March 2026. Started through a link named in UTF-8,
// which the kernel resolves: the program's own path holds the byte.
class ProgramInAFolderNotUtf8 {
public:
    ProgramInAFolderNotUtf8() {
        namespace fs = std::filesystem;
        const fs::path program(PROGRAM);
        const fs::path root = fs::path(folder_.path().toStdString()) / "\xff";
        const fs::path copy = root / "bin" / program.filename();
        std::error_code failed;
        fs::create_directories(copy.parent_path(), failed);
        if (failed || !fs::copy_file(program, copy, failed))
            return;
        for (const fs::path& module :
             {fs::path(DESKTOP_MODULE), fs::path(CONSOLE_MODULE), fs::path(LIBRARY)}) {
            // By the names given: the library's is its SONAME's link.
            const fs::path moduleCopy =
                (copy.parent_path() / module.lexically_relative(program.parent_path()))
                    .lexically_normal();
            fs::create_directories(moduleCopy.parent_path(), failed);
            if (failed || !fs::copy_file(module, moduleCopy, failed))
                return;
        }
        const time_t noon = QDateTime(QDate(2026, 3, 15), QTime(12, 0)).toSecsSinceEpoch();
        const timespec written[2] = {{noon, 0}, {noon, 0}};
        fs::create_directory_symlink("\xff", fs::path(folder_.path().toStdString()) / "link",
                                     failed);
        if (!failed && ::utimensat(AT_FDCWD, copy.c_str(), written, 0) == 0)
            path_ = folder_.filePath("link/bin/") + QString::fromStdString(program.filename());
    }

    // Empty when it could not be made.
    const QString& path() const { return path_; }

private:
    QTemporaryDir folder_;
    QString path_;
};

// A QVERIFY that fails in here marks the test as failed but returns only from this function. The
// file is closed on return, so its text is written before the program starts.
void writeSettings(const QString& config, const QByteArray& text) {
    QVERIFY(QDir().mkpath(config + "/" + BuildSettings::kName));
    QFile file(config + "/" + BuildSettings::kName + "/settings.conf");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A missing file and an empty one both read as empty.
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
    void helpAndVersionAnswerWithOrWithoutADisplay_data();
    void helpAndVersionAnswerWithOrWithoutADisplay();
    void theEntryAnswersWithoutTheDesktopsModule();
    void usageErrorsExitWithTwo_data();
    void usageErrorsExitWithTwo();
    void checkPrintsTheLogAndExitsAsItDecided_data();
    void checkPrintsTheLogAndExitsAsItDecided();
    void checkWritesEachLineAsItComes();
    void aLogThatCannotBeWrittenFailsTheCheck_data();
    void aLogThatCannotBeWrittenFailsTheCheck();
    void aStartThatIsNotDueEndsBeforeAnyRequest_data();
    void aStartThatIsNotDueEndsBeforeAnyRequest();
    void aSettingsFileThatIsNoFileIsReportedOnce();
    void aStartThatIsDueChecksTheBuiltInAddressAndNotifies();
    void copiesStartedTogetherNotifyOnce();
    void aCopyThatFindsTheLockHeldEndsAtOnce();
    void aClockSetBackMakesNoCheckAndWaitsAWholeInterval();
    void aCheckWhoseTimeCannotBeKeptShowsNothing();
    void theVersionIsKnownFromAFolderNotUtf8();
    void theWindowFromAFolderNotUtf8ShowsItsVersionAndRefusesTheEntry();

private:
    // Shared by the usage and --check tests. The background tests make a folder each, since their
    // outcome depends on the settings in it.
    QTemporaryDir config_;
};

// Scripts read the exit status: --help and --version succeed wherever the
// program runs, and a usage error is 2, never the 1 of a failed check or of a
// missing display.
void ProgramTest::helpAndVersionAnswerWithOrWithoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    const QString version = QStringLiteral("%1 %2\n").arg(BuildSettings::kName, PROGRAM_VERSION);
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("--version after an option") << QStringList{"--check", "--version"} << version;
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: " PROGRAM " ";
    QTest::newRow("--help before an unknown argument")
        << QStringList{"--help", "--verbose"} << "Usage: " PROGRAM " ";
}

void ProgramTest::helpAndVersionAnswerWithOrWithoutADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    for (const QString& platform : {QString(), QStringLiteral("offscreen")}) {
        const Run run = runProgram(arguments, config_.path(), {}, {}, platform);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
        const QString printed = run.output.join('\n') + '\n';
        QVERIFY2(printed.startsWith(output), qPrintable(printed));
        if (arguments.front() == "--help")
            for (const char* option : {"-platform NAME", "--background", "--check", "--address URL",
                                       "--help", "--version"})
                QVERIFY2(printed.contains(option), option);
    }
}

// The entry answers --help, --version and a usage error itself, before it
// loads the desktop's module, which brings Qt: a copy of the program with no
// module beside it answers them all the same.
void ProgramTest::theEntryAnswersWithoutTheDesktopsModule() {
    const QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath("bin")));
    const QString copy = folder.filePath("bin/" + QFileInfo(PROGRAM).fileName());
    QVERIFY(QFile::copy(PROGRAM, copy));
    const auto statusOf = [&](const QStringList& arguments) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(copy, arguments);
        const bool ended = program.waitForFinished(30'000);
        return ended && program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    };
    QCOMPARE(statusOf({"--help"}), 0);
    QCOMPARE(statusOf({"--version"}), 0);
    QCOMPARE(statusOf({"--Check"}), 2);
    // The window needs the module.
    QCOMPARE(statusOf({}), 1);
}

void ProgramTest::usageErrorsExitWithTwo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("why");
    QTest::newRow("unknown") << QStringList{"--check", "--verbose"}
                             << "unknown argument '--verbose'";
    QTest::newRow("both modes") << QStringList{"--background", "--check"}
                                << "--background and --check cannot go together";
    QTest::newRow("address alone")
        << QStringList{"--address", "http://h/u.txt"} << "--address goes with --check";
    QTest::newRow("an option with a value it does not take")
        << QStringList{"--check=1"} << "unknown argument '--check=1'";
    QTest::newRow("an option in another case")
        << QStringList{"--Check"} << "unknown argument '--Check'";
    QTest::newRow("a toolkit option the usage does not name")
        << QStringList{"-style", "fusion"} << "unknown argument '-style'";
    QTest::newRow("a platform without its name")
        << QStringList{"-platform"} << "-platform needs a name";
    QTest::newRow("a platform for the check")
        << QStringList{"--check", "-platform", "offscreen"} << "-platform does not go with --check";
}

void ProgramTest::usageErrorsExitWithTwo() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, why);
    for (const QString& platform : {QString(), QStringLiteral("offscreen")}) {
        const Run run = runProgram(arguments, config_.path(), {}, {}, platform);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.output, QStringList{});
        QVERIFY2(
            run.errors.startsWith(QStringLiteral("%1: %2\nUsage: ").arg(BuildSettings::kName, why)),
            qPrintable(run.errors));
    }
}

void ProgramTest::checkPrintsTheLogAndExitsAsItDecided_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("status");
    // True for rows whose unsigned file must be believed to reach the status. A refused connection
    // fails before there is a file to verify, so that row runs in any build.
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
    // The rows are found by name in a shared table, so a row renamed there fails here instead of
    // being read past the end.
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

// A script that reads the log through a pipe reads each line as the check
// writes it: the lines up to a server that went quiet come while the check
// still waits for it, not when the check ends.
void ProgramTest::checkWritesEachLineAsItComes() {
    std::optional<ScriptedServer> server(std::in_place, scripts::neverAnswer());
    QProcess program;
    startProgram(program, {"--check", "--address", QString::fromStdString(server->url())},
                 config_.path());
    QByteArray output;
    while (!output.contains("Connected\n") && program.waitForReadyRead(20'000))
        output += program.readAllStandardOutput();
    QVERIFY2(output.contains("Connected\n"), output.constData());
    QCOMPARE(program.state(), QProcess::Running);
    // The server lets go: the check ends, and fails.
    server.reset();
    QCOMPARE(endOf(program).status, 1);
}

// Standard output as a script may leave it: the check still ends with one of
// its statuses, 1, as it would had it found nothing, and says why where it can.
void ProgramTest::aLogThatCannotBeWrittenFailsTheCheck_data() {
    QTest::addColumn<QString>("output");
    QTest::newRow("a pipe whose reader has gone") << "pipe";
    QTest::newRow("a full disk") << "/dev/full";
    QTest::newRow("closed") << "closed";
}

void ProgramTest::aLogThatCannotBeWrittenFailsTheCheck() {
    QFETCH(QString, output);
    if (verifiesSignatures())
        QSKIP("this build believes only files signed with its publisher's key");
    int pipeEnds[2] = {-1, -1};
    QVERIFY(::pipe(pipeEnds) == 0);
    // Closed before the program starts, so that its first line finds no reader.
    ::close(pipeEnds[0]);
    const int full = ::open("/dev/full", O_WRONLY);
    QVERIFY(full != -1);
    const auto close = qScopeGuard([&] {
        ::close(pipeEnds[1]);
        ::close(full);
    });
    const std::function<void()> spoil = [&] {
        if (output == "pipe")
            ::dup2(pipeEnds[1], STDOUT_FILENO);
        else if (output == "/dev/full")
            ::dup2(full, STDOUT_FILENO);
        else
            ::close(STDOUT_FILENO);
    };
    const auto newer = std::find_if(FailureCases().begin(), FailureCases().end(),
                                    [](const CheckCase& c) { return c.name == "newer version"; });
    QVERIFY(newer != FailureCases().end());
    // Without the spoiled output, a newer version: status 100.
    const CheckScenario servers = newer->servers();
    const Run run = runProgram({"--check", "--address", QString::fromStdString(servers.address)},
                               config_.path(), {}, {}, {}, spoil);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.errors.startsWith("The log could not be written to standard output: ") &&
                 run.errors.count('\n') == 1,
             qPrintable(run.errors));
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
    // The proxy would answer 404, but the count is what matters: a start that is not due must not
    // even connect.
    QCOMPARE(proxy.connections(), 0);
    // The file is unchanged to the byte. If such a start stored its own time, frequent log-ins
    // could put off the next check again and again.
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
    // Declared before the proxy, whose handler writes to it, so that it outlives the proxy.
    std::string request;
    ScriptedServer proxy([&request](ScriptedServer::Socket socket, ScriptedServer&) {
        request = ScriptedServer::readRequest(socket);
        ScriptedServer::send(socket, ScriptedServer::response(
                                         "200 OK", "[update]<ver>9.2.0.1</ver>"
                                                   "<date>15/03/2026</date><url>u</url>[/update]"));
    });
    // The program reads its own clock, so the stored time can only be held between two readings
    // taken around the run.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const Run run = runProgram({"--background"}, config.path(),
                               QString::fromStdString(proxy.url("")), bus.address());
    QCOMPARE(run.status, 0);
    QCOMPARE(proxy.connections(), 1);
    // A request to a proxy for plain http carries the whole address in its first line, which shows
    // that the program asked for the built-in one.
    QVERIFY2(request.starts_with("GET " + std::string(BuildSettings::kInfoFileUrl) + " "),
             request.c_str());
    QCOMPARE(service.received().size(), 1);
    QCOMPARE(service.received().front()["body"].toString(),
             "Version 9.2.0.1 is available\nReleased 15/03/2026");
    const QByteArray kept = settingsOf(config.path());
    // 24 is the length of "last-background-check = ". The rest of the file must be the number
    // alone, so the entry has to come last. With no entry, or with text after it, toLongLong gives
    // 0 and the range check fails.
    const qint64 checked =
        kept.mid(kept.indexOf("last-background-check = ") + 24).trimmed().toLongLong();
    QVERIFY2(checked >= before && checked <= QDateTime::currentSecsSinceEpoch(), kept.constData());
}

// Copies started at once, as by two autostart entries: the first to take the
// lock checks and notifies; the others end, at once or, should one start
// after the first has ended, because its check is not due.
void ProgramTest::copiesStartedTogetherNotifyOnce() {
    if (verifiesSignatures())
        QSKIP("this build believes only files signed with its publisher's key");
    const SessionBus bus;
    QVERIFY(!bus.address().isEmpty());
    const NotificationService service(bus.address(), "close");
    QVERIFY(service.ready());
    const QTemporaryDir config;
    writeSettings(config.path(), "automatic-checks = true\n");
    ScriptedServer proxy(newerVersion());
    constexpr int kCopies = 4;
    QProcess copies[kCopies];
    for (QProcess& copy : copies)
        startProgram(copy, {"--background"}, config.path(), QString::fromStdString(proxy.url("")),
                     bus.address());
    int silent = 0;
    for (QProcess& copy : copies) {
        const Run run = endOf(copy);
        QCOMPARE(run.status, 0);
        if (run.errors.contains(kCheckUnderWay) ||
            run.errors.contains("The last automatic check was less than"))
            ++silent;
    }
    QCOMPARE(silent, kCopies - 1);
    QCOMPARE(notificationsOf(service), 1);
    QCOMPARE(proxy.connections(), 1);
}

void ProgramTest::aCopyThatFindsTheLockHeldEndsAtOnce() {
    const QTemporaryDir config;
    const QByteArray settings = "automatic-checks = true\n";
    writeSettings(config.path(), settings);
    CheckLock another((config.path() + "/" + BuildSettings::kName).toStdString());
    QVERIFY(another.Take());
    ScriptedServer proxy(scripts::answer("404 Not Found", ""));
    const Run run =
        runProgram({"--background"}, config.path(), QString::fromStdString(proxy.url("")));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QString(kCheckUnderWay) + "\n");
    QCOMPARE(proxy.connections(), 0);
    QCOMPARE(settingsOf(config.path()), settings);
}

// As under faketime, a day ahead and then back: the time kept is later than
// now, so now becomes it, and no check is made until a whole interval later.
void ProgramTest::aClockSetBackMakesNoCheckAndWaitsAWholeInterval() {
    const QTemporaryDir config;
    const qint64 later = QDateTime::currentSecsSinceEpoch() + 25 * 3600;
    writeSettings(config.path(), "automatic-checks = true\nlast-background-check = " +
                                     QByteArray::number(later) + "\n");
    ScriptedServer proxy(scripts::answer("404 Not Found", ""));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const Run run =
        runProgram({"--background"}, config.path(), QString::fromStdString(proxy.url("")));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QString::fromStdString(*DecideAtStart(true, later, before).Why) + "\n");
    QCOMPARE(proxy.connections(), 0);
    const QByteArray kept = settingsOf(config.path());
    const qint64 reset =
        kept.mid(kept.indexOf("last-background-check = ") + 24).trimmed().toLongLong();
    QVERIFY2(reset >= before && reset <= QDateTime::currentSecsSinceEpoch(), kept.constData());
}

// The file system refuses to make the settings file larger than nothing, as a
// full disk would: the check's time cannot be kept, and a notification would
// be shown at every start, so none is.
void ProgramTest::aCheckWhoseTimeCannotBeKeptShowsNothing() {
    if (verifiesSignatures())
        QSKIP("this build believes only files signed with its publisher's key");
    const SessionBus bus;
    QVERIFY(!bus.address().isEmpty());
    const NotificationService service(bus.address(), "close");
    QVERIFY(service.ready());
    const QTemporaryDir config;
    const QByteArray settings = "automatic-checks = true\n";
    writeSettings(config.path(), settings);
    ScriptedServer proxy(newerVersion());
    QProcess program;
    program.setChildProcessModifier([] {
        // A write past the limit then fails with EFBIG rather than ending the program.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit nothing{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &nothing);
    });
    startProgram(program, {"--background"}, config.path(), QString::fromStdString(proxy.url("")),
                 bus.address());
    const Run run = endOf(program);
    QCOMPARE(run.status, 0);
    QCOMPARE(proxy.connections(), 1);
    QCOMPARE(notificationsOf(service), 0);
    QVERIFY2(run.errors.contains("The time of the automatic check could not be kept: "),
             qPrintable(run.errors));
    QVERIFY2(run.errors.endsWith(
                 "The automatic check found version 9.2.0.1: nothing is shown, or it would be "
                 "shown at every start\n"),
             qPrintable(run.errors));
    QCOMPARE(settingsOf(config.path()), settings);
}

// A release equal to the program's own is no newer.
void ProgramTest::theVersionIsKnownFromAFolderNotUtf8() {
    if (verifiesSignatures())
        QSKIP("this build believes only files signed with its publisher's key");
    const ProgramInAFolderNotUtf8 program;
    QVERIFY(!program.path().isEmpty());
    ScriptedServer server(scripts::answer("200 OK", "[update]<ver>" PROGRAM_VERSION
                                                    "</ver><date>15/03/2026</date>"
                                                    "<url>u</url>[/update]"));
    const Run run =
        runCommand(program.path(), {"--check", "--address", QString::fromStdString(server.url())},
                   config_.path());
    QVERIFY2(run.status == 0, qPrintable(run.output.join('\n') + run.errors));
    QVERIFY2(!run.output.contains("Found New Version"), qPrintable(run.output.join('\n')));
}

// The window's version and date are the file's; ticking the box is refused
// with the reason, as a desktop entry, which is UTF-8, cannot name the path.
void ProgramTest::theWindowFromAFolderNotUtf8ShowsItsVersionAndRefusesTheEntry() {
    const ProgramInAFolderNotUtf8 program;
    QVERIFY(!program.path().isEmpty());
    const QTemporaryDir config;
    const Run run =
        runCommand(PRELOAD, {PROBE, program.path(), "-platform", "offscreen"}, config.path(),
                   {"SHOW_PROBE_TICK=1", "ASAN_OPTIONS=verify_asan_link_order=0"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.output.contains("LabeledEdit4=" PROGRAM_VERSION),
             qPrintable(run.output.join('\n')));
    QVERIFY2(run.output.contains("LabeledEdit6=15/03/2026"), qPrintable(run.output.join('\n')));
    QVERIFY2(run.output.contains("log:Automatic Checks Not Changed"),
             qPrintable(run.output.join('\n')));
    QVERIFY2(run.errors.contains(
                 "Automatic checks could not be turned on: the program's path is not UTF-8"),
             qPrintable(run.errors));
    QVERIFY(!QFileInfo::exists(config.filePath("autostart")) ||
            QDir(config.filePath("autostart")).isEmpty());
}

// The test itself needs no display, as the window is made in the child.
QTEST_GUILESS_MAIN(ProgramTest)
#include "ProgramTest.moc"
