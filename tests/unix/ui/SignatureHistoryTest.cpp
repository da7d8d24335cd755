/*
 * Checks the file that remembers, for each address, the time of the newest signature accepted,
 * when several copies of the program use it at once. The tests run two objects on one file, then
 * twelve real processes, and in each case the newest time must survive. The last test puts
 * something else under the file's name and requires that reading and writing return promptly,
 * report it and leave it alone. Calls that might block run on a second thread with a time limit.
 */
#include "unix/session/SignatureHistory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The record of accepted signatures as copies of the program share it.
class SignatureHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void neverMovesARecordBackwards();
    void copiesWritingAtOnceKeepTheNewest();
    void takesNothingButAFileOfRecords_data();
    void takesNothingButAFileOfRecords();

private:
    QTemporaryDir scratch_;
    QString file_;
};

// Runs before each test and each data row, and the function and row names in the path keep their
// files apart. The folder is not created here, so in the first two tests writing the record has to
// create it.
void SignatureHistoryTest::init() {
    QVERIFY(scratch_.isValid());
    file_ = scratch_.filePath(QString("config %1 %2/signatures.conf")
                                  .arg(QTest::currentTestFunction(), QTest::currentDataTag()));
}

// A copy started earlier has read the record; another has since kept a newer
// time. The first copy's older time must not overwrite it.
void SignatureHistoryTest::neverMovesARecordBackwards() {
    const std::string address = "http://example.com/update.txt";
    SignatureHistory earlier(file_.toStdString());
    SignatureHistory later(file_.toStdString());
    earlier.AcceptSignature(address, 100);
    QCOMPARE(earlier.NewestSignature(address), 100);
    later.AcceptSignature(address, 200);
    // 150 is newer than the 100 this object stored itself but older than the 200 now in the file.
    // The 200 survives only if the file is read again before writing.
    earlier.AcceptSignature(address, 150);
    QCOMPARE(earlier.NewestSignature(address), 200);
    // A fresh object has nothing in memory, so this reads what is really on disk.
    QCOMPARE(SignatureHistory(file_.toStdString()).NewestSignature(address), 200);
}

void SignatureHistoryTest::copiesWritingAtOnceKeepTheNewest() {
    // The times 1000 to 1011 are shuffled, so that the newest is not regularly the last to be
    // started.
    std::vector<int> times(12);
    std::iota(times.begin(), times.end(), 1000);
    std::shuffle(times.begin(), times.end(), std::mt19937(std::random_device()()));
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const int time : times) {
        auto& copy = copies.emplace_back(std::make_unique<QProcess>());
        // All the processes are started before the first is waited for, so that their writes can
        // overlap.
        copy->start(RECORD_WRITER, {file_, "http://example.com/update.txt", QString::number(time)});
    }
    for (const auto& copy : copies) {
        QVERIFY(copy->waitForFinished(20'000));
        QCOMPARE(copy->exitCode(), 0);
        QCOMPARE(copy->readAllStandardError(), QByteArray());
    }
    // 1011 is the highest of the twelve times, 1000 + 11, whichever process finished last.
    QCOMPARE(SignatureHistory(file_.toStdString()).NewestSignature("http://example.com/update.txt"),
             1011);
}

void SignatureHistoryTest::takesNothingButAFileOfRecords_data() {
    QTest::addColumn<QString>("planted");
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a file of over a MiB") << "large file";
}

// Something else than the program's small file under the record's name leaves
// the check working at once: no record is read, none is written, and standard
// error names the file.
void SignatureHistoryTest::takesNothingButAFileOfRecords() {
    QFETCH(QString, planted);
    const std::string address = "http://example.com/update.txt";
    QVERIFY(QDir().mkpath(QFileInfo(file_).path()));
    const QByteArray path = QFile::encodeName(file_);
    QByteArray before;
    if (planted == "pipe") {
        // A pipe without a writer makes an ordinary open for reading wait, which is the hang that
        // this row looks for.
        QVERIFY(::mkfifo(path.constData(), 0600) == 0);
    } else if (planted == "folder") {
        QVERIFY(QDir().mkdir(file_));
    } else {
        // The first line is a valid record for the address, followed by 1 MiB of filler. Reading
        // the file in spite of its size would therefore give 100 and not nullopt.
        before = QByteArray::fromStdString(address + " = 100\n") + QByteArray(1 << 20, '#');
        QFile large(file_);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QCOMPARE(large.write(before), before.size());
    }
    std::vector<std::string> warnings;
    SignatureHistory history(file_.toStdString(),
                             [&warnings](const std::string& line) { warnings.push_back(line); });
    // Read on another thread, so that a blocked call shows as a timeout. The warnings are looked
    // at only after the future is ready, when that thread no longer adds to them.
    auto newest = std::async(std::launch::async, [&] { return history.NewestSignature(address); });
    if (newest.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A writer lets the waiting reader go, so that the test ends.
        ::close(::open(path.constData(), O_WRONLY | O_NONBLOCK));
        QFAIL("reading the record waits on what stands under its name");
    }
    QCOMPARE(newest.get(), std::nullopt);
    QCOMPARE(warnings.size(), std::size_t{1});
    QVERIFY2(warnings[0].find(file_.toStdString()) != std::string::npos, warnings[0].c_str());

    auto accepted = std::async(std::launch::async, [&] { history.AcceptSignature(address, 200); });
    if (accepted.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ::close(::open(path.constData(), O_WRONLY | O_NONBLOCK));
        QFAIL("keeping a record waits on what stands under its name");
    }
    // One warning per call: the read gave the first, and this attempt to write gives the second.
    QCOMPARE(warnings.size(), std::size_t{2});
    QVERIFY2(warnings[1].find(file_.toStdString()) != std::string::npos, warnings[1].c_str());
    struct stat status {};
    // lstat does not follow links, so the check is on what stands under the name itself: the
    // planted object must not have been replaced.
    QVERIFY(::lstat(path.constData(), &status) == 0);
    if (planted == "pipe")
        QVERIFY(S_ISFIFO(status.st_mode));
    else if (planted == "folder")
        QVERIFY(S_ISDIR(status.st_mode));
    else {
        QFile large(file_);
        QVERIFY(large.open(QIODevice::ReadOnly));
        QVERIFY(large.readAll() == before);
    }
}

QTEST_GUILESS_MAIN(SignatureHistoryTest)
#include "SignatureHistoryTest.moc"
