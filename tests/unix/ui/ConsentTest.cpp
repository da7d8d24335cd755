#include "CheckLog.h"
#include "TestWindow.h"
#include "background/AutostartEntry.h"
#include "check/BuildSettings.h"

#include <QAccessible>
#include <QCheckBox>
#include <QProcess>
#include <QtTest>
#include <functional>

namespace {

// A configuration folder of the test's own, with the autostart entry and the
// settings where the window keeps them.
struct Config {
    // Members are built in the order of their declaration, so folder has a path before environment
    // uses it. They go in reverse, so the folder is removed last.
    Config() : environment("XDG_CONFIG_HOME", folder.path().toStdString()) {}

    QString entry() const {
        return folder.filePath(
            QStringLiteral("autostart/%1.background.desktop").arg(BuildSettings::kAppId));
    }
    // The menu entry's name, under which the user's own copy of it may stand.
    QString menuEntryCopy() const {
        return folder.filePath(QStringLiteral("autostart/%1.desktop").arg(BuildSettings::kAppId));
    }
    QString settings() const {
        return folder.filePath(QStringLiteral("%1/settings.conf").arg(BuildSettings::kName));
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    // The entry the program writes for where it is now.
    static QByteArray ours() {
        return QByteArray::fromStdString(
            AutostartEntryText(QCoreApplication::applicationFilePath().toStdString()));
    }

    QTemporaryDir folder;
    ScopedEnvironment environment;
};

} // namespace

class ConsentTest : public QObject {
    Q_OBJECT

private slots:
    void tickingRegistersTheProgramAndUntickingRemovesIt();
    void everyWayOfChangingTheBoxRegisters_data();
    void everyWayOfChangingTheBoxRegisters();
    void theBoxShowsWhetherTheProgramChecksAutomatically_data();
    void theBoxShowsWhetherTheProgramChecksAutomatically();
    void theUsersCopyOfTheMenuEntryIsLeftAlone();
    void aChangeThatCannotBeMadeLeavesTheBoxAndSaysWhy_data();
    void aChangeThatCannotBeMadeLeavesTheBoxAndSaysWhy();
};

namespace {

// One way the user changes the box.
using Change = std::function<void(TestForm&)>;

void byMouse(TestForm& form) {
    // On the box itself, which is where a click ticks it.
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton, {}, QPoint(8, 9));
}

void bySpaceBar(TestForm& form) {
    form.CheckBox1->setFocus();
    QTest::keyClick(form.CheckBox1, Qt::Key_Space);
}

// A mnemonic clicks the box a moment later.
void byMnemonic(TestForm& form) {
    const bool was = form.CheckBox1->isChecked();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.windowHandle(), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(form.CheckBox1->isChecked() != was || !form.Memo1->toPlainText().isEmpty());
}

// What a screen reader or voice control asks for over AT-SPI: Qt's bridge
// hands the action to the box's accessible interface, as here.
void byAssistiveTechnology(TestForm& form) {
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(form.CheckBox1)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
}

void addChanges() {
    QTest::addColumn<Change>("change");
    QTest::newRow("the mouse") << Change(byMouse);
    QTest::newRow("the space bar") << Change(bySpaceBar);
    QTest::newRow("Alt+N") << Change(byMnemonic);
    QTest::newRow("assistive technology") << Change(byAssistiveTechnology);
}

} // namespace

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

void ConsentTest::everyWayOfChangingTheBoxRegisters_data() {
    addChanges();
}

void ConsentTest::everyWayOfChangingTheBoxRegisters() {
    QFETCH(Change, change);
    const Config config;
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    change(form);
    QVERIFY(form.CheckBox1->isChecked());
    QCOMPARE(Config::read(config.entry()), Config::ours());
    QVERIFY(Config::read(config.settings()).contains("automatic-checks = true\n"));
    change(form);
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(!QFileInfo::exists(config.entry()));
    QVERIFY(Config::read(config.settings()).contains("automatic-checks = false\n"));
    QVERIFY(form.Memo1->toPlainText().isEmpty());
}

void ConsentTest::theBoxShowsWhetherTheProgramChecksAutomatically_data() {
    QTest::addColumn<bool>("allowed");
    // The entry, or nothing for none.
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("shown");
    const QByteArray ours = Config::ours();
    QTest::newRow("allowed and registered") << true << ours << true;
    QTest::newRow("allowed, the entry removed through the desktop")
        << true << QByteArray() << false;
    QTest::newRow("an entry, not allowed") << false << ours << false;
    QTest::newRow("hidden (Xfce)") << true << ours + "Hidden=true\n" << false;
    QTest::newRow("off in GNOME or Cinnamon") << true << ours + "X-GNOME-Autostart-enabled=false\n"
                                              << false;
    QTest::newRow("off in MATE") << true << ours + "X-MATE-Autostart-enabled=false\n" << false;
    QTest::newRow("for the program before it moved")
        << true << QByteArray::fromStdString(AutostartEntryText("/opt/old/update-checker"))
        << false;
    QTest::newRow("no entry of the program's") << true << QByteArray("[Desktop Entry]\n") << false;
}

// The box shows "on" only where the desktop starts the program at log-in; a
// tick then writes the entry anew.
void ConsentTest::theBoxShowsWhetherTheProgramChecksAutomatically() {
    QFETCH(bool, allowed);
    QFETCH(QByteArray, entry);
    QFETCH(bool, shown);
    const Config config;
    Config::write(config.settings(), allowed ? "automatic-checks = true\n" : "");
    if (!entry.isNull())
        Config::write(config.entry(), entry);
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.CheckBox1->isChecked(), shown);
    if (shown)
        return;
    byMouse(form);
    QVERIFY(form.CheckBox1->isChecked());
    QCOMPARE(Config::read(config.entry()), Config::ours());
}

// GNOME Tweaks copies the menu entry into the autostart folder under its own
// name: the user's entry, which ticking and unticking leave as it is.
void ConsentTest::theUsersCopyOfTheMenuEntryIsLeftAlone() {
    const Config config;
    const QByteArray copy = "[Desktop Entry]\nType=Application\nName=Update Checker\n"
                            "Exec=update-checker\nX-GNOME-Autostart-enabled=true\n";
    Config::write(config.menuEntryCopy(), copy);
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.CheckBox1->isChecked());
    byMouse(form);
    QVERIFY(form.CheckBox1->isChecked());
    QCOMPARE(Config::read(config.menuEntryCopy()), copy);
    byMouse(form);
    QVERIFY(!form.CheckBox1->isChecked());
    QCOMPARE(Config::read(config.menuEntryCopy()), copy);
}

void ConsentTest::aChangeThatCannotBeMadeLeavesTheBoxAndSaysWhy_data() {
    addChanges();
}

// Once: putting the box back is no change of the user's.
void ConsentTest::aChangeThatCannotBeMadeLeavesTheBoxAndSaysWhy() {
    QFETCH(Change, change);
    const Config config;
    // A file where the autostart folder should be.
    Config::write(config.folder.filePath("autostart"), "not a folder");
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(
            "^Automatic checks could not be turned on: .*autostart.*: Not a directory"));
    change(form);
    QVERIFY(!form.CheckBox1->isChecked());
    QCOMPARE(checklog::logOf(form), QStringList{"Automatic Checks Not Changed"});
    // Not even unticked again, as a box putting itself back would.
    QVERIFY(!QFileInfo::exists(config.settings()));
}

WINDOW_TEST_MAIN(ConsentTest)
#include "ConsentTest.moc"
