#include "unix/ui/SignatureHistory.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

// The record of accepted signatures as copies of the program share it.
class SignatureHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void neverMovesARecordBackwards();
    void copiesWritingAtOnceKeepTheNewest();

private:
    QTemporaryDir scratch_;
    QString file_;
};

void SignatureHistoryTest::init() {
    QVERIFY(scratch_.isValid());
    file_ =
        scratch_.filePath(QString("config %1/signatures.conf").arg(QTest::currentTestFunction()));
}

// A copy started earlier has read the record; another has since kept a newer
// time. The first copy's older time must not overwrite it.
void SignatureHistoryTest::neverMovesARecordBackwards() {
    const QString address = "http://example.com/update.txt";
    SignatureHistory earlier(file_);
    SignatureHistory later(file_);
    earlier.accept(address, 100);
    QCOMPARE(earlier.newest(address), 100);
    later.accept(address, 200);
    earlier.accept(address, 150);
    QCOMPARE(earlier.newest(address), 200);
    QCOMPARE(SignatureHistory(file_).newest(address), 200);
}

void SignatureHistoryTest::copiesWritingAtOnceKeepTheNewest() {
    std::vector<int> times(12);
    std::iota(times.begin(), times.end(), 1000);
    std::shuffle(times.begin(), times.end(), std::mt19937(std::random_device()()));
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const int time : times) {
        auto& copy = copies.emplace_back(std::make_unique<QProcess>());
        copy->start(RECORD_WRITER, {file_, "http://example.com/update.txt", QString::number(time)});
    }
    for (const auto& copy : copies) {
        QVERIFY(copy->waitForFinished(20'000));
        QCOMPARE(copy->exitCode(), 0);
        QCOMPARE(copy->readAllStandardError(), QByteArray());
    }
    QCOMPARE(SignatureHistory(file_).newest("http://example.com/update.txt"), 1011);
}

QTEST_GUILESS_MAIN(SignatureHistoryTest)
#include "SignatureHistoryTest.moc"
