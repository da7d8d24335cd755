#include "unix/console/ConsoleCheck.h"

#include "background/CommandLine.h"
#include "tests/check/FailureReasons.h"
#include "tests/check/FailureTable.h"
#include "tests/check/HostileServers.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TlsServer.h"
#include "unix/net/CurlEngine.h"
#include "unix/net/EventLoopSockets.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

using namespace std::chrono_literals;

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
// in a core application, which needs no display.
class ConsoleCheckTest : public QObject {
    Q_OBJECT

private slots:
    void printsTheWindowsLogAndExitsAsItDecided_data();
    void printsTheWindowsLogAndExitsAsItDecided();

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
    ConsoleCheck check(output, errors,
                       [] { return std::make_unique<CurlEngine>(EventLoopSockets(), TlsServer::authorityFile()); });
    check.UpdateCheck.PublisherKeys.clear();
    check.UpdateCheck.NMHTTP1->TimeOut.Stall = 1s;
    if (hostile)
        check.UpdateCheck.NMHTTP1->TimeOut.Total = 3s;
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

int main(int argc, char** argv) {
    // The record of accepted signatures in a scratch folder.
    const QTemporaryDir config;
    const ScopedEnvironment scratch("XDG_CONFIG_HOME", config.path().toStdString());
    QCoreApplication application(argc, argv);
    ConsoleCheckTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ConsoleCheckTest.moc"
