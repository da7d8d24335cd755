#include "unix/console/ConsoleCheck.h"

#include "background/CommandLine.h"
#include "check/BuildSettings.h"
#include "tests/check/FailureReasons.h"
#include "tests/check/FailureTable.h"
#include "tests/check/HostileServers.h"
#include "tests/support/Minisign.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

namespace {

// The exit status a row's check gives, by the suggestion its log ends in.
int exitStatusOf(const std::vector<std::string>& log) {
    if (log.back() == "Download New File")
        return 100;
    return log.back() == "No New Version" ? 0 : 1;
}

// The lines a check wrote to the file.
std::vector<std::string> linesOf(std::FILE* file) {
    std::rewind(file);
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        lines.push_back(std::exchange(line, {}));
    }
    return lines;
}

QStringList listOf(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines)
        list << QString::fromStdString(line);
    return list;
}

} // namespace

// --check over the tables every window's check is held to: the same lines on
// standard output as the window's log, and the exit status of its outcome,
// through the library's C interface, which needs no display and no Qt.
class ConsoleCheckTest : public QObject {
    Q_OBJECT

private slots:
    void printsTheWindowsLogAndExitsAsItDecided_data();
    void printsTheWindowsLogAndExitsAsItDecided();
    void keepsTheRecordOfSignaturesWhereTheWindowKeepsIt();

private:
    const ProxyFreeEnvironment environment_;
};

void ConsoleCheckTest::printsTheWindowsLogAndExitsAsItDecided_data() {
    QTest::addColumn<bool>("hostile");
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < FailureCases().size(); ++i)
        QTest::newRow(FailureCases()[i].name.c_str()) << false << static_cast<int>(i);
    for (std::size_t i = 0; i < HostileCases().size(); ++i)
        QTest::newRow(HostileCases()[i].name.c_str()) << true << static_cast<int>(i);
}

void ConsoleCheckTest::printsTheWindowsLogAndExitsAsItDecided() {
    QFETCH(bool, hostile);
    QFETCH(int, index);
    const CheckCase& row = (hostile ? HostileCases() : FailureCases()).at(std::size_t(index));
    const CheckScenario servers = row.servers();

    std::FILE* output = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    QVERIFY(output && errors);
    const auto close = qScopeGuard([output, errors] {
        std::fclose(output);
        std::fclose(errors);
    });
    // The library trusts the system's authorities alone, as the program
    // does: a row whose server the tests' own authority vouches for cannot
    // be checked as its table has it. A certificate refused is refused by
    // either.
    if (servers.tls && row.failure != THTTPFailure::TlsFailed)
        QSKIP("the row's server is trusted through the tests' authority");
    // The program's own configuration, without the build's keys, which sign
    // none of the tables' files, and with the limits the tables are written
    // for (FailureTable.h, HostileServers.h).
    const ProgramConfig program;
    uc_config config = program.Config;
    config.public_keys = nullptr;
    config.stall_timeout_ms = 1000;
    if (hostile)
        config.check_timeout_ms = 3000;
    ConsoleCheck check(config, output, errors);
    const int status = check.Run(servers.address);

    const std::vector<std::string> expected = LogOfCase(row, servers.address);
    QCOMPARE(listOf(linesOf(output)), listOf(expected));
    QCOMPARE(status, exitStatusOf(expected));
    const std::vector<std::string> said = linesOf(errors);
    if (status != 1) {
        QCOMPARE(listOf(said), QStringList{});
        return;
    }
    QVERIFY2(SaysWhyTheRowFailed(row, said), qPrintable(listOf(said).join('\n')));
}

// A signed file believed: its signature is recorded in the program's own
// record, the file the window reads (SignatureHistory::OfProgram), not one of
// another name.
void ConsoleCheckTest::keepsTheRecordOfSignaturesWhereTheWindowKeepsIt() {
    Minisign minisign;
    const std::string key = minisign.makeKeys("publisher");
    ScriptedServer server(scripts::answer(
        "200 OK",
        minisign.sign("publisher",
                      "[update]<ver>9.2.0.1</ver><date>15/03/2026</date><url>u</url>[/update]")));
    const QString record =
        qEnvironmentVariable("XDG_CONFIG_HOME") + "/" + BuildSettings::kName + "/signatures.conf";
    QVERIFY(!QFile::exists(record));
    std::FILE* output = std::tmpfile();
    QVERIFY(output);
    const auto close = qScopeGuard([output] { std::fclose(output); });
    const ProgramConfig program;
    uc_config config = program.Config;
    config.public_keys = key.c_str();
    ConsoleCheck check(config, output, stderr);
    QCOMPARE(check.Run(server.url()), 100);
    QVERIFY2(listOf(linesOf(output)).contains("Signature Verified"),
             qPrintable(listOf(linesOf(output)).join('\n')));
    QFile kept(record);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY2(kept.readAll().contains(server.url().c_str()), qPrintable(record));
}

int main(int argc, char** argv) {
    // The record of accepted signatures in a scratch folder.
    const QTemporaryDir config;
    const ScopedEnvironment scratch("XDG_CONFIG_HOME", config.path().toStdString());
    QCoreApplication application(argc, argv);
    ConsoleCheckTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ConsoleCheckTest.moc"
