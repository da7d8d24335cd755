#include "CheckLog.h"
#include "Guards.h"
#include "TestWindow.h"
#include "tests/check/FailureTable.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The numeric host becomes a name, so the check has a host to look up.
QString onNginx(const char* path) {
    QString url = QString::fromStdString(nginxUrl(path));
    return url.replace("127.0.0.1", "localhost");
}

// A line of other text stands before [update], so the section has to be found and does not start
// at the first byte.
std::string updateFile(const std::string& section) {
    return "Releases\n[update]\n" + section + "\n[/update]\n";
}

} // namespace

class CheckTest : public QObject {
    Q_OBJECT

private slots:
    void logsEachOutcome_data();
    void logsEachOutcome();
    void reportsWhyACheckFailed();
    void fieldsKeepTheLastSuccessfulCheck();
    void checkButtonIsDisabledWhileACheckRuns();
    void closingTheWindowEndsAStalledCheck();
    void goesThroughTheEnvironmentsProxy();

private:
    // A member, so it is in place before the first test function runs and stays until the last one
    // has ended.
    const ProxyFreeEnvironment environment_;
};

// A row carries only its index, as an int that QFETCH reads back; the case's name labels the row
// in the output.
void CheckTest::logsEachOutcome_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < FailureCases().size(); ++i)
        QTest::newRow(FailureCases()[i].name.c_str()) << static_cast<int>(i);
}

void CheckTest::logsEachOutcome() {
    QFETCH(int, index);
    const CheckCase& row = FailureCases().at(static_cast<std::size_t>(index));
    const CheckScenario servers = row.servers();
    const auto& log = row.log;
    // A check that fails with an error says why on standard error.
    if (log.back() == "Check Setup Try Again" &&
        std::find(log.begin(), log.end(), "Can't Find Information") == log.end())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The update check failed: \\S.*"));

    TestForm form;
    form.NMHTTP1->TimeOut.Stall = 1s;
    form.LabeledEdit5->setText(QString::fromStdString(servers.address));
    form.Button1Click();
    QCOMPARE(checklog::logOf(form), checklog::fromLines(LogOfCase(row, servers.address)));
    QCOMPARE(FailureName(form.NMHTTP1->Failure()), FailureName(row.failure));
}

// What a failed check says on standard error names the cause.
void CheckTest::reportsWhyACheckFailed() {
    // 2 << 20 is 2097152 bytes, twice the 1048576 that the expected message names.
    ScriptedServer server(scripts::answer("200 OK", std::string(2 << 20, 'x')));
    TestForm form;
    form.LabeledEdit5->setText(QString::fromStdString(server.url()));
    // This is the test's assertion: QtTest fails a test whose announced message never arrives. It
    // has to stand before the click.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^The update check failed: the body is larger than "
                                            "1048576 bytes$"));
    form.Button1Click();
}

// One check succeeds and fills the fields, then two fail in different ways; after each of these
// the fields and NewInfo still have to hold the first result.
void CheckTest::fieldsKeepTheLastSuccessfulCheck() {
    TestForm form;
    form.LabeledEdit5->setText(onNginx("/update-newer.txt"));
    form.Button1Click();
    const QStringList shown{"9.2.0.1", "http://127.0.0.1/downloads/update-checker-9.2.0.1.tar.gz",
                            "15/03/2026"};
    QCOMPARE((QStringList{form.LabeledEdit1->text(), form.LabeledEdit2->text(),
                          form.LabeledEdit3->text()}),
             shown);

    // 31/02/2026 has the shape of a date but names no real day, while the version beside it is
    // well formed.
    ScriptedServer badDate(
        scripts::answer("200 OK", updateFile("<ver>2.0.0.0</ver><date>31/02/2026</date>")));
    for (const std::string& failing : {badDate.url(), std::string("http://update.invalid/u.txt")}) {
        form.LabeledEdit5->setText(QString::fromStdString(failing));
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
    // Starts as true, so the test also fails if OnConnect never runs.
    bool enabledDuringCheck = true;
    const auto logConnect = form.NMHTTP1->OnConnect;
    // The replaced handler is still called, so whatever it does on a connection is not lost.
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
    // As in the program: the click and the close arrive through the event loop,
    // whose end (the window being the last one) ends main. The window closes
    // once the check says it is connected, however long that takes.
    QTimer::singleShot(0, form.get(), [&form] { form->Button1Click(); });
    QTimer closeWhenConnected;
    connect(&closeWhenConnected, &QTimer::timeout, form.get(), [&] {
        if (checklog::logOf(*form).contains("Connected")) {
            closeWhenConnected.stop();
            form->close();
        }
    });
    closeWhenConnected.start(10);
    const ExitGuard guard(15s);
    QCOMPARE(QCoreApplication::exec(), 0);
    // Ended by the close, not by the stall limit.
    QCOMPARE(FailureName(form->NMHTTP1->Failure()), FailureName(THTTPFailure::Cancelled));
    QVERIFY(!form->isVisible());
    // Nothing of the check reaches the window once it closes.
    QCOMPARE(checklog::logOf(*form), (QStringList{"Begin Update ...", "Connected"}));
    QCOMPARE(form->NMHTTP1->Failure(), THTTPFailure::Cancelled);
    QVERIFY(!form->NMHTTP1->Busy());
    form.reset();
}

// Names under .invalid never resolve, so the page can come only through the proxy that http_proxy
// names.
void CheckTest::goesThroughTheEnvironmentsProxy() {
    QByteArray requestLine;
    ScriptedServer proxy([&requestLine](ScriptedServer::Socket socket, ScriptedServer&) {
        const std::string request = ScriptedServer::readRequest(socket);
        // Keeps the text up to the first line break, which is the request line without its
        // headers.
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

    // A proxy is sent the whole address, where a server asked directly would see only the path.
    QCOMPARE(requestLine, "GET http://update.invalid/update.txt HTTP/1.0");
    const QStringList expected = QStringList{"Begin Update ...", "Host Resolved"} +
                                 checklog::kCompleted +
                                 checklog::analysed("1.0.0.0", "01/02/2026", "u", false);
    QCOMPARE(checklog::logOf(form), expected);
}

WINDOW_TEST_MAIN(CheckTest)
#include "CheckTest.moc"
