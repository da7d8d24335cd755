/*
 * Shows that the window can serve another program than its own when it is given that program's
 * title, section, version and address. One test looks at what the window displays; the other runs
 * a whole check against a local server whose file holds two sections. The expected result is the
 * host's release, although the other section lists a higher version.
 */
#include "CheckLog.h"
#include "TestWindow.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// A host's program, at 3.2.0.0, whose file lists this program's release
// beside its own.
const char kFile[] = "[update]<ver>9.0.0.0</ver><date>01/01/2026</date><url>http://127.0.0.1/u"
                     "</url>[/update]\n[acmewidget]<ver>3.3.0.0</ver><date>02/01/2026</date>"
                     "<url>http://127.0.0.1/acme-3.3.zip</url>[/acmewidget]\n";

// The section is spelled "AcmeWidget" here and "acmewidget" in the served file, so the check also
// has to match it without regard to case.
TWindowProgram acmeWidget(const std::string& address) {
    return {.Program = {.Title = "Acme Widget",
                        .Section = "AcmeWidget",
                        .Version = ParseVersionSetting("3.2.0.0").value(),
                        .InfoFileUrl = address,
                        .PublicKeys = {}},
            .Name = "Acme Widget"};
}

class HostForm : public TForm1 {
public:
    // Derives from the real window rather than from the test one, so the program's description
    // passes through the constructor that a host would use.
    explicit HostForm(const TWindowProgram& program)
        : TForm1(DesktopOpener(), DesktopEngine, program) {}
};

} // namespace

class HostWindowTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheHostsProgram();
    void checksTheHostsSectionAgainstItsVersion();

private:
    // The check reaches the loopback server directly.
    const ProxyFreeEnvironment environment_;
};

void HostWindowTest::showsTheHostsProgram() {
    HostForm form(acmeWidget("https://acme.example/releases.txt"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), "Acme Widget");
    QCOMPARE(form.LabeledEdit4->text(), "3.2.0.0");
    QCOMPARE(form.LabeledEdit5->text(), "https://acme.example/releases.txt");
    QCOMPARE(form.SectionName, "AcmeWidget");
    // Automatic checks start this program at log-in, not the host's.
    QVERIFY(!form.CheckBox1->isVisible());
}

void HostWindowTest::checksTheHostsSectionAgainstItsVersion() {
    ScriptedServer server(scripts::answer("200 OK", kFile));
    HostForm form(acmeWidget(server.url()));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Button1Click();
    QCOMPARE(form.LabeledEdit1->text(), "3.3.0.0");
    QCOMPARE(form.LabeledEdit2->text(), "http://127.0.0.1/acme-3.3.zip");
    QCOMPARE(checklog::logOf(form).mid(checklog::logOf(form).size() - 2),
             (QStringList{"Found New Version", "Download New File"}));
}

WINDOW_TEST_MAIN(HostWindowTest)
#include "HostWindowTest.moc"
