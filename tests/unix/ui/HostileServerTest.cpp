#include "CheckLog.h"
#include "TestWindow.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TlsServer.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace std::chrono_literals;

namespace {

// The servers of one case and the address the check is given.
struct Scenario {
    std::unique_ptr<ScriptedServer> plain;
    std::unique_ptr<TlsServer> tls;
    QString address;
};

Scenario plain(ScriptedServer::Script script) {
    Scenario scenario{std::make_unique<ScriptedServer>(std::move(script)), nullptr, {}};
    scenario.address = QString::fromStdString(scenario.plain->url());
    return scenario;
}

Scenario tls(const std::string& certificate, const std::string& response) {
    Scenario scenario{
        nullptr,
        std::make_unique<TlsServer>(certificate,
                                    std::map<std::string, std::string>{{"update.txt", response}}),
        {}};
    scenario.address = QString::fromStdString(scenario.tls->url("update.txt"));
    return scenario;
}

ScriptedServer::Script sendThenHold(std::string bytes) {
    return [bytes](int socket, ScriptedServer& server) {
        ScriptedServer::readRequest(socket);
        ScriptedServer::send(socket, bytes);
        server.waitForStop(10s);
    };
}

std::string newerFile() {
    return "[update]<ver>9.0.0.0</ver><date>01/01/2026</date><url>http://e/x</url>[/update]";
}

const std::map<QString, std::function<Scenario()>> kScenarios = {
    {"status line not HTTP",
     [] { return plain(scripts::sendRaw("SSH-2.0-OpenSSH_9.2\r\n" + newerFile())); }},
    {"headers without an end",
     [] { return plain(sendThenHold("HTTP/1.0 200 OK\r\nServer: x\r\n")); }},
    {"header line of 1 MiB",
     [] {
         return plain(scripts::answer("200 OK", newerFile(),
                                      "X-Padding: " + std::string(1 << 20, 'a') + "\r\n"));
     }},
    {"binary body with NUL",
     [] {
         return plain(scripts::answer("200 OK", std::string("\x89PNG\0\xff\x01", 7) + newerFile() +
                                                    std::string("\0\0", 2)));
     }},
    {"body stops and resets",
     [] {
         return plain([](int socket, ScriptedServer&) {
             ScriptedServer::readRequest(socket);
             ScriptedServer::send(socket,
                                  "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n[update]<ver>");
             const linger reset{1, 0};
             setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
         });
     }},
    {"redirect loop",
     [] {
         return plain(
             scripts::redirectTo("302 Found", [](ScriptedServer& self) { return self.url(); }));
     }},
    {"redirect to a local file",
     [] { return plain(scripts::answer("301 Moved", "", "Location: file:///etc/passwd\r\n")); }},
    {"redirect to the web server",
     [] {
         return plain(scripts::answer("301 Moved", "",
                                      "Location: " + nginxUrl("/update-newer.txt") + "\r\n"));
     }},
    {"one byte a second",
     [] {
         return plain([](int socket, ScriptedServer& server) {
             ScriptedServer::readRequest(socket);
             ScriptedServer::send(socket, "HTTP/1.0 200 OK\r\n\r\n");
             while (!server.waitForStop(1s) && ScriptedServer::send(socket, "x")) {
             }
         });
     }},
    {"https", [] { return tls("good", "HTTP/1.0 200 OK\r\n\r\n" + newerFile()); }},
    {"https redirect to http",
     [] {
         return tls("good", "HTTP/1.0 302 Found\r\nLocation: " + nginxUrl("/update-newer.txt") +
                                "\r\n\r\n");
     }},
    {"certificate for another host",
     [] { return tls("other-host", "HTTP/1.0 200 OK\r\n\r\n" + newerFile()); }},
    {"expired certificate", [] { return tls("expired", "HTTP/1.0 200 OK\r\n\r\n" + newerFile()); }},
    {"self-signed certificate",
     [] { return tls("self-signed", "HTTP/1.0 200 OK\r\n\r\n" + newerFile()); }},
};

using namespace checklog;

const QStringList kFound = analysed("9.0.0.0", "01/01/2026", "http://e/x", true);
const QStringList kTlsRefused =
    QStringList{"Host Resolved", "Connection Failed", "Disconnected"} + kTryAgain;

} // namespace

class HostileServerTest : public QObject {
    Q_OBJECT

private slots:
    void endsInADefinedLog_data();
    void endsInADefinedLog();

private:
    const ProxyFreeEnvironment environment_;
};

void HostileServerTest::endsInADefinedLog_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("log"); // "{address}" stands for the checked address
    QTest::addColumn<int>("seconds");     // at most

    const QStringList refused = QStringList{"Connected", "Disconnected"} + kTryAgain;
    QTest::newRow("status line not HTTP") << "status line not HTTP" << refused << 2;
    QTest::newRow("headers without an end") << "headers without an end" << refused << 3;
    QTest::newRow("header line of 1 MiB") << "header line of 1 MiB" << refused << 2;
    QTest::newRow("binary body with NUL") << "binary body with NUL" << kCompleted + kFound << 2;
    QTest::newRow("body stops mid-way and resets") << "body stops and resets" << refused << 2;
    QStringList loop;
    for (int i = 0; i < 5; ++i)
        loop << "Connected"
             << "Disconnected"
             << "Redirected to {address}";
    QTest::newRow("redirect loop") << "redirect loop" << loop + refused << 2;
    QTest::newRow("redirect to file:///etc/passwd") << "redirect to a local file" << refused << 2;
    QTest::newRow("redirect followed")
        << "redirect to the web server"
        << QStringList{"Connected", "Disconnected",
                       "Redirected to " + QString::fromStdString(nginxUrl("/update-newer.txt"))} +
               kCompleted + newerFileAnalysed()
        << 2;
    QTest::newRow("one byte a second") << "one byte a second" << refused << 5;
    QTest::newRow("https") << "https" << QStringList{"Host Resolved"} + kCompleted + kFound << 3;
    QTest::newRow("redirect from https to http")
        << "https redirect to http"
        << QStringList{"Host Resolved", "Connected", "Disconnected"} + kTryAgain << 3;
    QTest::newRow("certificate for another host")
        << "certificate for another host" << kTlsRefused << 3;
    QTest::newRow("expired certificate") << "expired certificate" << kTlsRefused << 3;
    QTest::newRow("self-signed certificate") << "self-signed certificate" << kTlsRefused << 3;
}

void HostileServerTest::endsInADefinedLog() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, log);
    QFETCH(int, seconds);

    const Scenario servers = kScenarios.at(scenario)();
    TestForm form;
    form.NMHTTP1->TimeOut.stall = 1s;
    form.NMHTTP1->TimeOut.total = 3s;
    form.NMHTTP1->CAFile = TlsServer::authorityFile();
    form.LabeledEdit5->setText(servers.address);

    // The window stays responsive: its event loop never stops for long.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestPause = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        longestPause = qMax(longestPause, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    ticker.start(10);
    clock.start();
    form.Button1Click();
    const qint64 elapsed = clock.elapsed();

    log.replaceInStrings("{address}", servers.address);
    QCOMPARE(checklog::logOf(form), QStringList{"Begin Update ..."} + log);
    QVERIFY2(elapsed < seconds * 1000, qPrintable(QString::number(elapsed)));
    QVERIFY2(longestPause < 500, qPrintable(QString::number(longestPause)));
}

WINDOW_TEST_MAIN(HostileServerTest)
#include "HostileServerTest.moc"
