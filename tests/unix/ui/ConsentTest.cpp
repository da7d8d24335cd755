/*
 * Tests the box that turns automatic checks on and off against the two files behind it, the
 * autostart entry and the settings. A test makes its Config before the window, so that the window
 * finds its configuration in a scratch folder. Clicks go to the box itself, and their effect is
 * read back from the files. The box shows a tick only when the settings allow the checks and the
 * entry exists.
 */
#include "CheckLog.h"
#include "TestWindow.h"
#include "background/AutostartEntry.h"
#include "check/BuildSettings.h"

#include <QCheckBox>
#include <QProcess>
#include <QtTest>

namespace {

// A configuration folder of the test's own, with the autostart entry and the
// settings where the window keeps them.
struct Config {
    // Members are built in the order of their declaration, so folder has a path before environment
    // uses it. They go in reverse, so the folder is removed last.
    Config() : environment("XDG_CONFIG_HOME", folder.path().toStdString()) {}

    QString entry() const {
        return folder.filePath(QStringLiteral("autostart/%1.desktop").arg(BuildSettings::kAppId));
    }
    QString settings() const {
        return folder.filePath(QStringLiteral("%1/settings.conf").arg(BuildSettings::kName));
    }
    // A file that is missing or cannot be opened reads as empty, so a search for a setting in it
    // simply finds nothing.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The scratch folder starts empty, so the folders on the path are made first: an entry needs
    // "autostart" before it can be written.
    static void write(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    QTemporaryDir folder;
    ScopedEnvironment environment;
};

} // namespace

class ConsentTest : public QObject {
    Q_OBJECT

private slots:
    void tickingRegistersTheProgramAndUntickingRemovesIt();
    void theBoxShowsWhetherTheProgramChecksAutomatically_data();
    void theBoxShowsWhetherTheProgramChecksAutomatically();
    void aChangeThatCannotBeMadeLeavesTheBoxAndSaysWhy();
};

void ConsentTest::tickingRegistersTheProgramAndUntickingRemovesIt() {
    const Config config;
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.CheckBox1->isChecked());

    // On the box itself, which is where a click ticks it.
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton, {}, QPoint(8, 9));
    QVERIFY(form.CheckBox1->isChecked());
    QCOMPARE(Config::read(config.entry()).toStdString(),
             AutostartEntryText(QCoreApplication::applicationFilePath().toStdString()));
    // Needs desktop-file-validate to be installed: execute returns -2 for a program that cannot be
    // started, which fails the test too.
    QCOMPARE(QProcess::execute("desktop-file-validate", {config.entry()}), 0);
    QVERIFY(Config::read(config.settings()).contains("automatic-checks = true\n"));

    QTest::mouseClick(form.CheckBox1, Qt::LeftButton, {}, QPoint(8, 9));
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(!QFileInfo::exists(config.entry()));
    QVERIFY(Config::read(config.settings()).contains("automatic-checks = false\n"));
    // A change that succeeds adds no line to the log.
    QVERIFY(form.Memo1->toPlainText().isEmpty());
}

void ConsentTest::theBoxShowsWhetherTheProgramChecksAutomatically_data() {
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("registered");
    QTest::newRow("allowed and registered") << true << true;
    QTest::newRow("allowed, the entry removed through the desktop") << true << false;
    QTest::newRow("an entry, not allowed") << false << true;
}

void ConsentTest::theBoxShowsWhetherTheProgramChecksAutomatically() {
    QFETCH(bool, allowed);
    QFETCH(bool, registered);
    const Config config;
    // Not allowed is written as an empty settings file, so the setting is absent here, not false.
    Config::write(config.settings(), allowed ? "automatic-checks = true\n" : "");
    if (registered)
        Config::write(config.entry(), "[Desktop Entry]\n");
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Only the first row, true and true, expects a tick; each of the others lacks one half.
    QCOMPARE(form.CheckBox1->isChecked(), allowed && registered);
}

void ConsentTest::aChangeThatCannotBeMadeLeavesTheBoxAndSaysWhy() {
    const Config config;
    // A file where the autostart folder should be.
    Config::write(config.folder.filePath("autostart"), "not a folder");
    // A plain file in the folder's place stops root as well, which taking away write permission
    // would not.
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(
            "^Automatic checks could not be turned on: .*autostart.*: Not a directory"));
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton, {}, QPoint(8, 9));
    QVERIFY(!form.CheckBox1->isChecked());
    QCOMPARE(checklog::logOf(form), QStringList{"Automatic Checks Not Changed"});
    // The setting must not say true while the entry is missing.
    QVERIFY(!Config::read(config.settings()).contains("automatic-checks = true"));
}

WINDOW_TEST_MAIN(ConsentTest)
#include "ConsentTest.moc"
