#include "CheckLog.h"
#include "Guards.h"
#include "TestWindow.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <map>
#include <memory>

using namespace std::chrono_literals;

namespace {

QString onNginx(const char* path) {
    QString url = QString::fromStdString(nginxUrl(path));
    return url.replace("127.0.0.1", "localhost");
}

std::string updateFile(const std::string& section) {
    return "Releases\n[update]\n" + section + "\n[/update]\n";
}

// The scripted servers the check table refers to by name.
const std::map<QString, std::function<ScriptedServer::Script()>> kScripts = {
    {"error page", [] { return scripts::answer("500 Internal Server Error", "<h1>Error</h1>"); }},
    {"no section", [] { return scripts::answer("200 OK", "[other]<ver>2.0.0.0</ver>[/other]"); }},
    {"bad version",
     [] {
         return scripts::answer("200 OK", updateFile("<ver>2.0.0</ver><date>01/02/2026</date>"));
     }},
    {"bad date",
     [] {
         return scripts::answer("200 OK", updateFile("<ver>2.0.0.0</ver><date>31/02/2026</date>"));
     }},
    {"newer version",
     [] {
         return scripts::answer(
             "200 OK", updateFile("<ver>9.2.0.1</ver><date>15/03/2026</date><url>u</url>"));
     }},
    {"never answers", scripts::neverAnswer},
    {"several MiB", [] { return scripts::answer("200 OK", std::string(4 << 20, '[')); }},
    {"closes early",
     [] { return scripts::answer("200 OK", "[update]<ver>2.0", "Content-Length: 500\r\n"); }},
};

} // namespace

class CheckTest : public QObject {
    Q_OBJECT

private slots:
    void logsEachOutcome_data();
    void logsEachOutcome();
    void fieldsKeepTheLastSuccessfulCheck();
    void checkButtonIsDisabledWhileACheckRuns();
    void closingTheWindowEndsAStalledCheck();
    void goesThroughTheEnvironmentsProxy();

private:
    const ProxyFreeEnvironment environment_;
};

void CheckTest::logsEachOutcome_data() {
    // "script:NAME" for a scripted server ("script6:NAME" on IPv6), "refused"
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("log");

    using namespace checklog;
    const QStringList newer = QStringList{"Host Resolved"} + kCompleted + newerFileAnalysed();
    QTest::newRow("newer version") << onNginx("/update-newer.txt") << newer;
    QTest::newRow("same version")
        << onNginx("/update-same.txt")
        << QStringList{"Host Resolved"} + kCompleted +
               analysed("1.0.0.0", "01/12/2026",
                        "http://127.0.0.1/downloads/update-checker-1.0.0.0.tar.gz", false);
    QTest::newRow("older version")
        << onNginx("/update-older.txt")
        << QStringList{"Host Resolved"} + kCompleted +
               analysed("0.9.5.12", "30/06/2025",
                        "http://127.0.0.1/downloads/update-checker-0.9.5.12.tar.gz", false);
    QTest::newRow("numeric host") << QString::fromStdString(nginxUrl("/update-newer.txt"))
                                  << newer.mid(1);
    QTest::newRow("numeric IPv6 host")
        << "script6:newer version" << kCompleted + analysed("9.2.0.1", "15/03/2026", "u", true);
    QTest::newRow("404 with its page")
        << onNginx("/missing.txt")
        << QStringList{"Host Resolved", "Connected", "Disconnected"} + kNotFound;
    QTest::newRow("empty address") << "" << kTryAgain;
    QTest::newRow("port not a number") << "http://localhost:8o/update.txt" << kTryAgain;
    QTest::newRow("unresolvable host")
        << "http://update.invalid/update.txt" << QStringList{"Disconnected"} + kTryAgain;
    QTest::newRow("connection refused")
        << "refused"
        << QStringList{"Host Resolved", "Connection Failed", "Disconnected"} + kTryAgain;
    QTest::newRow("error status") << "script:error page"
                                  << QStringList{"Connected", "Disconnected"} + kNotFound;
    QTest::newRow("no section") << "script:no section" << kCompleted + kNotFound;
    QTest::newRow("bad version") << "script:bad version" << kCompleted + kNotConverted;
    QTest::newRow("bad date") << "script:bad date" << kCompleted + kNotConverted;
    QTest::newRow("server never answers")
        << "script:never answers" << QStringList{"Connected", "Disconnected"} + kTryAgain;
    QTest::newRow("body of several MiB")
        << "script:several MiB" << QStringList{"Connected", "Disconnected"} + kTryAgain;
    QTest::newRow("server closes early")
        << "script:closes early" << QStringList{"Connected", "Disconnected"} + kTryAgain;
}

void CheckTest::logsEachOutcome() {
    QFETCH(QString, address);
    QFETCH(QStringList, log);

    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<RefusedPort> refused;
    if (address.startsWith("script")) {
        const auto loopback = address.startsWith("script6:") ? ScriptedServer::Loopback::IPv6
                                                             : ScriptedServer::Loopback::IPv4;
        server = std::make_unique<ScriptedServer>(kScripts.at(address.section(':', 1))(), loopback);
        address = QString::fromStdString(server->url());
    } else if (address == "refused") {
        refused = std::make_unique<RefusedPort>();
        address = QStringLiteral("http://localhost:%1/update.txt").arg(refused->port());
    }
    // A check that fails with an error says why on standard error.
    if (log.last() == "Check Setup Try Again" && !log.contains("Can't Find Information"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The update check failed: \\S.*"));

    TestForm form;
    form.NMHTTP1->TimeOut.stall = 1s;
    form.LabeledEdit5->setText(address);
    form.Button1Click();
    QCOMPARE(checklog::logOf(form), QStringList{"Begin Update ..."} + log);
}

void CheckTest::fieldsKeepTheLastSuccessfulCheck() {
    TestForm form;
    form.LabeledEdit5->setText(onNginx("/update-newer.txt"));
    form.Button1Click();
    const QStringList shown{"9.2.0.1", "http://127.0.0.1/downloads/update-checker-9.2.0.1.tar.gz",
                            "15/03/2026"};
    QCOMPARE((QStringList{form.LabeledEdit1->text(), form.LabeledEdit2->text(),
                          form.LabeledEdit3->text()}),
             shown);

    for (const char* failing : {"script:bad date", "http://update.invalid/update.txt"}) {
        std::unique_ptr<ScriptedServer> server;
        QString address = failing;
        if (address.startsWith("script:")) {
            server = std::make_unique<ScriptedServer>(kScripts.at(address.mid(7))());
            address = QString::fromStdString(server->url());
        }
        form.LabeledEdit5->setText(address);
        form.Button1Click();
        QCOMPARE(checklog::logOf(form).last(), "Check Setup Try Again");
        QCOMPARE((QStringList{form.LabeledEdit1->text(), form.LabeledEdit2->text(),
                              form.LabeledEdit3->text()}),
                 shown);
        // A good version beside a bad date is not half kept either.
        QCOMPARE(VersionToStr(form.NewInfo.Version), "9.2.0.1");
    }
}

void CheckTest::checkButtonIsDisabledWhileACheckRuns() {
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Button1->setFocus();
    bool enabledDuringCheck = true;
    const auto logConnect = form.NMHTTP1->OnConnect;
    form.NMHTTP1->OnConnect = [&] {
        enabledDuringCheck = form.Button1->isEnabled();
        logConnect();
    };
    form.LabeledEdit5->setText(onNginx("/update-same.txt"));
    form.Button1Click();
    QVERIFY(!enabledDuringCheck);
    QVERIFY(form.Button1->isEnabled());
    // Enter goes on starting checks, not pressing the button that took the focus meanwhile.
    QCOMPARE(form.focusWidget(), form.Button1);
}

void CheckTest::closingTheWindowEndsAStalledCheck() {
    ScriptedServer server(scripts::neverAnswer());
    auto form = std::make_unique<TestForm>();
    form->show();
    form->LabeledEdit5->setText(QString::fromStdString(server.url()));
    QElapsedTimer clock;
    // As in the program: the click and the close arrive through the event loop,
    // whose end (the window being the last one) ends main.
    QTimer::singleShot(0, form.get(), [&form] { form->Button1Click(); });
    QTimer::singleShot(300, form.get(), [&form] { form->close(); });
    const ExitGuard guard(5s);
    clock.start();
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY(!form->isVisible());
    QCOMPARE(checklog::logOf(*form).last(), "Check Setup Try Again");
    QVERIFY(!form->NMHTTP1->Busy());
    form.reset();
}

void CheckTest::goesThroughTheEnvironmentsProxy() {
    QByteArray requestLine;
    ScriptedServer proxy([&requestLine](ScriptedServer::Socket socket, ScriptedServer&) {
        const std::string request = ScriptedServer::readRequest(socket);
        requestLine = QByteArray::fromStdString(request.substr(0, request.find("\r\n")));
        ScriptedServer::send(
            socket,
            ScriptedServer::response(
                "200 OK", updateFile("<ver>1.0.0.0</ver><date>01/02/2026</date><url>u</url>")));
    });
    const ScopedEnvironment httpProxy("http_proxy", proxy.url(""));
    TestForm form;
    form.LabeledEdit5->setText("http://update.invalid/update.txt");
    form.Button1Click();

    QCOMPARE(requestLine, "GET http://update.invalid/update.txt HTTP/1.0");
    const QStringList expected = QStringList{"Begin Update ...", "Host Resolved"} +
                                 checklog::kCompleted +
                                 checklog::analysed("1.0.0.0", "01/02/2026", "u", false);
    QCOMPARE(checklog::logOf(form), expected);
}

WINDOW_TEST_MAIN(CheckTest)
#include "CheckTest.moc"
