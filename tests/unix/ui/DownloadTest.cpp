/*
 * Runs whole downloads through the window, from the click on the button to the files left on disk,
 * against servers scripted in the same process. The first test walks a table of cases: it runs the
 * update check, may edit the address or interrupt the download midway, then compares the log, the
 * folder and what was opened. The other two mount a small tmpfs, so that the kernel itself refuses
 * space or writing, and are skipped where mounting is not possible. Downloads go on while the
 * event loop runs, so the tests poll for progress and for the end instead of reading the state
 * once.
 */
#include "CheckLog.h"
#include "TestWindow.h"
#include "tests/check/DownloadTable.h"
#include "tests/check/RowFolders.h"
#include "trust/Sha256.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// A file that cannot be opened reads as empty, so a comparison with non-empty expected bytes fails
// without a separate check that the file exists.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The window, with the file of the row's folders.
class RowForm : public TestForm {
public:
    // The folders are held by reference and must outlive the window; the test declares them before
    // it.
    RowForm(std::vector<TPublicKey> keys, UrlOpener opener, RowFolders& folders)
        : TestForm(std::move(keys), std::move(opener)), folders_(folders) {}

protected:
    // The window makes its usual file first, and the row's folders then get the chance to put the
    // row's fault around it. The rest of the download runs as in the program.
    std::unique_ptr<TDownloadFile> NewDownloadFile(const TWebAddress& source) override {
        return folders_.WithFault(TForm1::NewDownloadFile(source));
    }

private:
    RowFolders& folders_;
};

std::string sha256(const std::string& bytes) {
    TSha256 hash;
    hash.Update(bytes);
    return hash.HexDigest();
}

// A real file system of a few hundred KiB, a tmpfs on a scratch folder, in a
// mount namespace that the test's thread, and the threads it starts, enter:
// no one else sees it, and it goes with the test. Only a test that may mount
// file systems (root) has one.
class SmallDisk {
public:
    // Why the test cannot have one; empty when it has it.
    QString mount(std::size_t bytes) {
        // Being static, this runs once in the process, and the result, 0 or the errno of the step
        // that failed, serves later tests too. The recursive private remount of the root is needed
        // because a new namespace may still share mount events with the old one, and the tmpfs
        // would then appear outside.
        static const int unshared =
            ::unshare(CLONE_NEWNS) == 0 &&
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                ? 0
                : errno;
        if (unshared != 0)
            return "no mount namespace of the test's own: " + QString(std::strerror(unshared));
        // The limit goes to tmpfs in bytes: 512 * 1024 gives "size=524288".
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            return "no tmpfs can be mounted: " + QString(std::strerror(errno));
        // Set only once the mount has succeeded, so that the destructor of a skipped test unmounts
        // nothing.
        mounted_ = true;
        return {};
    }
    // Changes the mount that mount() made, so it comes after that call and after every folder the
    // test needs has been created.
    void makeReadOnly() const {
        QVERIFY(::mount(nullptr, path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
    }
    // The unmount comes before folder_ is destroyed, so the temporary folder is removed as a plain
    // one. MNT_DETACH takes the mount out of the tree even while something still has a file open
    // there.
    ~SmallDisk() {
        if (mounted_)
            ::umount2(path().c_str(), MNT_DETACH);
    }
    std::string path() const { return folder_.path().toStdString(); }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
};

// Serves the release at /setup.exe: its first half, and the rest once `rest`
// is set.
ScriptedServer::Script halfThenRest(std::atomic<bool>& rest) {
    // The flag is captured by reference and read while the server runs, so callers declare it
    // before the server.
    return [&rest](ScriptedServer::Socket socket, ScriptedServer& server) {
        ScriptedServer::readRequest(socket);
        const std::string& bytes = ReleaseBytes();
        const std::size_t half = bytes.size() / 2;
        // The header announces the full length while only half the body follows, so the client
        // knows that more is to come and keeps waiting.
        ScriptedServer::send(socket,
                             "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) +
                                 "\r\n\r\n" + bytes.substr(0, half));
        // The wait paces the loop at 10 ms and also ends it when the server stops, so a test that
        // fails before setting the flag does not hang here.
        while (!rest && !server.waitForStop(10ms)) {
        }
        ScriptedServer::send(socket, bytes.substr(half));
    };
}

// The window, ready to download the table's release from `server`, as a
// check of it would leave it.
void readyToDownload(TestForm& form, const ScriptedServer& server) {
    form.DownloadTimeOut.Stall = kDownloadStall;
    form.NewInfo.URL = server.url("/setup.exe");
    // The digest and the size come from the same bytes that the server sends, so a download that
    // fails in these tests fails because of the disk and not because of the content.
    form.NewInfo.File = TReleaseFile{sha256(ReleaseBytes()), ReleaseBytes().size()};
    form.LabeledEdit2->setText(QString::fromStdString(form.NewInfo.URL));
}

} // namespace

class DownloadTest : public QObject {
    Q_OBJECT

private slots:
    void downloadsAsTheTableSays_data();
    void downloadsAsTheTableSays();
    void aRealDiskFillsUpHalfWay();
    void aRealDiskRefusesBeforeTheFirstByte_data();
    void aRealDiskRefusesBeforeTheFirstByte();

private:
    // Lives as long as the test object, so that proxy settings of the desktop do not come between
    // the window and the local servers.
    const ProxyFreeEnvironment environment_;
};

void DownloadTest::downloadsAsTheTableSays_data() {
    QTest::addColumn<int>("index");
    // Only the index goes through Qt's data table, which spares DownloadCase a registration as a
    // meta type; the test looks the case up again.
    for (std::size_t i = 0; i < DownloadCases().size(); ++i)
        QTest::newRow(DownloadCases()[i].name.c_str()) << static_cast<int>(i);
}

void DownloadTest::downloadsAsTheTableSays() {
    QFETCH(int, index);
    const DownloadCase& row = DownloadCases().at(static_cast<std::size_t>(index));
    QTemporaryDir scratch;
    // The table's folders leave links and renames to these three functions. create_symlink takes
    // the target first, so the first one swaps its arguments.
    RowFolders folders(
        row, fs::path(scratch.path().toStdString()),
        {[](const fs::path& link, const std::string& target) { fs::create_symlink(target, link); },
         [](const fs::path& link) { fs::remove(link); },
         [](const fs::path& from, const fs::path& to) { fs::rename(from, to); }});
    const QString downloads = QString::fromStdString(folders.Downloads().string());
    MakeDownloadsFolder(downloads);
    const CheckScenario servers = row.servers();
    QList<QUrl> opened;
    // A row without a public key gets an empty key list. A key that does not parse makes value()
    // throw, which ends the row instead of testing with no keys.
    auto form = std::make_unique<RowForm>(
        row.publicKey ? ParsePublicKeys(row.publicKey()).value() : std::vector<TPublicKey>{},
        [&opened](const QUrl& url) { opened << url; }, folders);
    form->DownloadTimeOut.Stall = kDownloadStall;
    // Each failure says why on standard error.
    if (row.checkFails)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The update check failed: "));
    // A row's secret may appear neither in a warning, checked from here on, nor in the log,
    // checked at the end. It is escaped so that its characters match literally.
    const QString secret = QString::fromStdString(row.secret);
    if (!secret.isEmpty())
        QTest::failOnWarning(QRegularExpression(QRegularExpression::escape(secret)));
    // Either line in the expected log means that one warning must come: ignoreMessage fails the
    // test if the message is missing.
    if (std::ranges::count(row.log, "Download Failed") +
            std::ranges::count(row.log, "Download Not Verified") >
        0)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^The download (failed|was not verified): "));

    form->LabeledEdit5->setText(QString::fromStdString(servers.address));
    form->Button1Click();
    // Besides giving the check's last line, this copy marks where the download's part of the log
    // begins: with 9 lines here, the comparison below starts at index 9.
    const QStringList checked = checklog::logOf(*form);
    QCOMPARE(checked.last(), row.checkFails ? "Check Setup Try Again" : "Download New File");
    // Edited only after the check, since a successful check fills this field itself.
    if (!row.editedField.empty())
        form->LabeledEdit2->setText(QString::fromStdString(row.editedField));
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    const bool hangs = row.fault == DownloadCase::TFault::WriteHangs;
    if (row.midway != DownloadCase::TMidway::None) {
        // The progress dialog is tested before it is used because it may not exist yet. In a row
        // whose write hangs, the latch must also be holding, or the interruption could come before
        // the write it is meant to interrupt.
        QTRY_VERIFY_WITH_TIMEOUT(form->DownloadProgress && form->DownloadProgress->value() > 0 &&
                                     (!hangs || folders.Latch().Holding()),
                                 5000);
        // The window answers while the write hangs, which it does until the
        // latch lets it go below: a window that waited for it would never
        // answer.
        if (row.midway == DownloadCase::TMidway::Cancel)
            QTest::mouseClick(form->DownloadProgress->findChild<QPushButton*>(), Qt::LeftButton);
        else
            form->close();
        // Checked at once, without polling: cancelling or closing must end the download from the
        // window's point of view before the call returns.
        QVERIFY(!form->Downloading());
        if (hangs) {
            QVERIFY(folders.Latch().Holding());
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!form->Downloading(), kDownloadEndsWithin.count());
    // Released only after the window has reported the end, which shows that it did not wait for
    // the held write. The thread can then finish and remove its files.
    folders.Latch().Release();

    const QString verified = QDir(downloads).filePath(QString::fromStdString(row.verified));
    QStringList expected;
    // The table writes {file} where the log names the saved file, because the scratch path is
    // known only at run time.
    for (const std::string& line :
         LogOfCase({row.name, {}, row.log, THTTPFailure::None}, servers.address))
        expected << QString::fromStdString(line).replace("{file}", verified);
    expected.removeFirst(); // "Begin Update ...", which the table's download rows do not hold
    QCOMPARE(checklog::logOf(*form).mid(checked.size()), expected);
    if (!secret.isEmpty())
        QVERIFY(!checklog::logOf(*form).join('\n').contains(secret));

    // What the download leaves goes once its thread may remove it.
    QTRY_VERIFY_WITH_TIMEOUT(folders.Files() == row.kept, kDownloadEndsWithin.count());
    if (!row.verified.empty())
        QVERIFY(readFile(verified) == QByteArray::fromStdString(row.release()));
    QCOMPARE(folders.Changed(), std::string());
    // A link that the row planted must still be a link, not a regular file put in its place.
    for (const DownloadCase::TLink& link : row.links)
        QVERIFY(fs::is_symlink(folders.Downloads() / link.name));
    switch (row.opened) {
    // Comparing whole lists also catches an address that was opened twice.
    case DownloadCase::TOpened::Nothing:
        QCOMPARE(opened, QList<QUrl>{});
        break;
    case DownloadCase::TOpened::TheFile:
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(verified)});
        break;
    case DownloadCase::TOpened::TheAddress:
        QCOMPARE(opened, QList<QUrl>{QUrl(QString::fromStdString(row.editedField))});
        break;
    }
    // The window goes first, while the folders and the list that it refers to still exist.
    form.reset();
}

// The file system itself says the disk is full, half-way through.
void DownloadTest::aRealDiskFillsUpHalfWay() {
    SmallDisk disk;
    // The size must let the download start, so that it fails midway: the next test shows that 256
    // KiB is refused at the outset.
    if (const QString why = disk.mount(512 * 1024); !why.isEmpty())
        QSKIP(qPrintable(why));
    const fs::path downloads = fs::path(disk.path()) / "Downloads";
    fs::create_directory(downloads);
    MakeDownloadsFolder(QString::fromStdString(downloads.string()));
    // Declared before the server, whose script reads it until the server has stopped.
    std::atomic<bool> rest = false;
    ScriptedServer server(halfThenRest(rest));
    TestForm form;
    readyToDownload(form, server);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The download failed: "));
    form.SpeedButton1Click();
    QTRY_VERIFY_WITH_TIMEOUT(form.DownloadProgress && form.DownloadProgress->value() > 0, 5000);
    // Another program takes the rest of the disk.
    {
        // Each 4096-byte block is flushed, so a full disk shows at once as a failed stream and
        // ends the loop. The file lies beside the downloads folder, which can therefore still be
        // checked for being empty.
        std::ofstream filler(fs::path(disk.path()) / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    // Only now may the second half come: sent earlier, it could be written before the disk was
    // full.
    rest = true;
    QTRY_VERIFY_WITH_TIMEOUT(!form.Downloading(), kDownloadEndsWithin.count());
    QCOMPARE(checklog::logOf(form).mid(checklog::logOf(form).size() - 2),
             (QStringList{"Download Failed", "Reason: the disk is full"}));
    QTRY_VERIFY_WITH_TIMEOUT(fs::is_empty(downloads), kDownloadEndsWithin.count());
}

void DownloadTest::aRealDiskRefusesBeforeTheFirstByte_data() {
    QTest::addColumn<std::size_t>("size");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("smaller than the file")
        << std::size_t{256 * 1024} << false
        << "Reason: the disk has not enough free space for the file";
    // At 1 MiB, four times the size of the other row's disk, this one is not refused for lack of
    // space, so the reason must be the read-only mount.
    QTest::newRow("read-only") << std::size_t{1024 * 1024} << true
                               << "Reason: the downloads folder cannot be written";
}

// Before any byte of the file is fetched.
void DownloadTest::aRealDiskRefusesBeforeTheFirstByte() {
    QFETCH(std::size_t, size);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    SmallDisk disk;
    if (const QString why = disk.mount(size); !why.isEmpty())
        QSKIP(qPrintable(why));
    const fs::path downloads = fs::path(disk.path()) / "Downloads";
    // The folder has to be made before the remount, after which nothing can be created on the
    // disk.
    fs::create_directory(downloads);
    if (readOnly)
        disk.makeReadOnly();
    MakeDownloadsFolder(QString::fromStdString(downloads.string()));
    // True from the start, so that a download which did reach the server would run to its end and
    // fail the assertions below instead of stalling.
    std::atomic<bool> rest = true;
    ScriptedServer server(halfThenRest(rest));
    TestForm form;
    readyToDownload(form, server);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The download failed: "));
    form.SpeedButton1Click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Downloading(), kDownloadEndsWithin.count());
    QCOMPARE(checklog::logOf(form).mid(checklog::logOf(form).size() - 2),
             (QStringList{"Download Failed", reason}));
    // No connection at all shows that the refusal came from looking at the disk and not from a
    // failed write.
    QCOMPARE(server.connections(), 0);
    QVERIFY(fs::is_empty(downloads));
}

WINDOW_TEST_MAIN(DownloadTest)
#include "DownloadTest.moc"
