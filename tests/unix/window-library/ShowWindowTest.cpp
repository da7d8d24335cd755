#include "updatechecker-qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstddef>
#include <thread>

namespace {

const char kKey[] = "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3";

uc_config acmeWidget() {
    uc_config config{};
    config.size = sizeof config;
    config.program_name = "Acme Widget";
    config.section = "AcmeWidget";
    config.version = "3.2.0.0";
    config.info_url = "https://acme.example/releases.txt";
    config.public_keys = kKey;
    return config;
}

// What the window showed, read from the application's loop while it is
// modal, then closed as the user closes it.
struct Shown {
    QString title;
    QString version;
    QString address;
    bool automaticChecksBox = true;
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
};

// Reads and closes the next window that turns modal; nothing when none does
// within the time.
class WindowReader {
public:
    WindowReader() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window)
                return;
            Shown read;
            read.title = window->windowTitle();
            read.version = window->findChild<QLineEdit*>("LabeledEdit4")->text();
            read.address = window->findChild<QLineEdit*>("LabeledEdit5")->text();
            read.automaticChecksBox = window->findChild<QCheckBox*>("CheckBox1")->isVisible();
            read.parent = window->parentWidget();
            read.modality = window->windowModality();
            shown = read;
            window->close();
        });
        timer_.start(std::chrono::milliseconds(10));
    }

    std::optional<Shown> shown;

private:
    QTimer timer_;
};

} // namespace

class ShowWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheHostsProgramModalToItsParent();
    void closingItLeavesTheHostsApplicationRunning();
    void showsNothingForABadConfig_data();
    void showsNothingForABadConfig();
    void showsNothingOffTheApplicationsThread();

private:
    QTemporaryDir config_;
};

void ShowWindowTest::initTestCase() {
    // The window reads the host's records from the user's folder: the test's own.
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
}

void ShowWindowTest::showsTheHostsProgramModalToItsParent() {
    QWidget host;
    host.show();
    WindowReader reader;
    const uc_config config = acmeWidget();
    QCOMPARE(uc_show_window(&config, &host), UC_OK);
    QVERIFY(reader.shown);
    QCOMPARE(reader.shown->title, "Acme Widget");
    QCOMPARE(reader.shown->version, "3.2.0.0");
    QCOMPARE(reader.shown->address, "https://acme.example/releases.txt");
    QVERIFY(!reader.shown->automaticChecksBox);
    QCOMPARE(reader.shown->parent, &host);
    QCOMPARE(reader.shown->modality, Qt::WindowModal);
}

// A host with no window of its own, such as one with an icon in the tray,
// shows the window from its running application, which goes on once the
// window closes.
void ShowWindowTest::closingItLeavesTheHostsApplicationRunning() {
    WindowReader reader;
    int status = -1;
    QTimer::singleShot(0, [&status] {
        const uc_config config = acmeWidget();
        status = uc_show_window(&config, nullptr);
        QTimer::singleShot(std::chrono::milliseconds(50), [] { QCoreApplication::exit(7); });
    });
    QCOMPARE(QCoreApplication::exec(), 7);
    QCOMPARE(status, UC_OK);
    QVERIFY(reader.shown);
}

void ShowWindowTest::showsNothingForABadConfig_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("value");
    // The field replaced: 0 the size (as a number), 1 the name, 2 the section,
    // 3 the version, 4 the address, 5 the keys; a null QByteArray is NULL.
    QTest::newRow("a size too small") << 0 << QByteArray("8");
    QTest::newRow("no name") << 1 << QByteArray();
    QTest::newRow("a name that is not UTF-8") << 1 << QByteArray("Acme \xff");
    QTest::newRow("no section") << 2 << QByteArray();
    QTest::newRow("a version of three numbers") << 3 << QByteArray("3.2.0");
    QTest::newRow("a version that is not numbers") << 3 << QByteArray("3.2.0.x");
    QTest::newRow("no address") << 4 << QByteArray();
    QTest::newRow("an address that is not a web address") << 4 << QByteArray("ftp://acme/r");
    QTest::newRow("a key that is not a key") << 5 << QByteArray("RWQnotakey");
}

void ShowWindowTest::showsNothingForABadConfig() {
    QFETCH(int, field);
    QFETCH(QByteArray, value);
    uc_config config = acmeWidget();
    const char* text = value.isNull() ? nullptr : value.constData();
    switch (field) {
    case 0:
        config.size = value.toUInt();
        break;
    case 1:
        config.program_name = text;
        break;
    case 2:
        config.section = text;
        break;
    case 3:
        config.version = text;
        break;
    case 4:
        config.info_url = text;
        break;
    default:
        config.public_keys = text;
    }
    WindowReader reader;
    QCOMPARE(uc_show_window(&config, nullptr), UC_BAD_ARGUMENT);
    QVERIFY(!reader.shown);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void ShowWindowTest::showsNothingOffTheApplicationsThread() {
    QCOMPARE(uc_show_window(nullptr, nullptr), UC_BAD_ARGUMENT);
    const uc_config config = acmeWidget();
    int status = -1;
    std::thread([&] { status = uc_show_window(&config, nullptr); }).join();
    QCOMPARE(status, UC_BAD_ARGUMENT);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QTEST_MAIN(ShowWindowTest)
#include "ShowWindowTest.moc"
