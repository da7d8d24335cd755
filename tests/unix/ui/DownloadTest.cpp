#include "CheckLog.h"
#include "TestWindow.h"
#include "tests/check/DownloadTable.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class DownloadTest : public QObject {
    Q_OBJECT

private slots:
    void downloadsAsTheTableSays_data();
    void downloadsAsTheTableSays();

private:
    const ProxyFreeEnvironment environment_;
};

void DownloadTest::downloadsAsTheTableSays_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < DownloadCases().size(); ++i)
        QTest::newRow(DownloadCases()[i].name.c_str()) << static_cast<int>(i);
}

void DownloadTest::downloadsAsTheTableSays() {
    QFETCH(int, index);
    const DownloadCase& row = DownloadCases().at(static_cast<std::size_t>(index));
    QTemporaryDir downloads;
    MakeDownloadsFolder(downloads.path());
    for (const std::string& name : row.existing) {
        QFile existing(QDir(downloads.path()).filePath(QString::fromStdString(name)));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("a file of the user's");
    }
    const CheckScenario servers = row.servers();
    QList<QUrl> opened;
    auto form = std::make_unique<TestForm>(row.publicKey ? ParsePublicKeys(row.publicKey()).value()
                                                         : std::vector<TPublicKey>{},
                                           [&opened](const QUrl& url) { opened << url; });
    form->DownloadTimeOut.stall = kDownloadStall;
    // Each failure says why on standard error.
    if (row.checkFails)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The update check failed: "));
    const QString secret = QString::fromStdString(row.secret);
    if (!secret.isEmpty())
        QTest::failOnWarning(QRegularExpression(QRegularExpression::escape(secret)));
    if (row.log.size() > 1 && row.log.back().starts_with("Download ") &&
        row.log.back() != "Download Cancelled")
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^The download (failed|was not verified): "));

    form->LabeledEdit5->setText(QString::fromStdString(servers.address));
    form->Button1Click();
    const QStringList checked = checklog::logOf(*form);
    QCOMPARE(checked.last(), row.checkFails ? "Check Setup Try Again" : "Download New File");
    if (!row.editedField.empty())
        form->LabeledEdit2->setText(QString::fromStdString(row.editedField));
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    if (row.midway != DownloadCase::TMidway::None) {
        QTRY_VERIFY_WITH_TIMEOUT(form->DownloadProgress && form->DownloadProgress->value() > 0,
                                 5000);
        if (row.midway == DownloadCase::TMidway::Cancel)
            QTest::mouseClick(form->DownloadProgress->findChild<QPushButton*>(), Qt::LeftButton);
        else
            form->close();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!form->Downloading(), kDownloadEndsWithin.count());

    const QString verified = QDir(downloads.path()).filePath(QString::fromStdString(row.verified));
    QStringList expected;
    for (const std::string& line :
         LogOfCase({row.name, {}, row.log, THTTPFailure::None, 0}, servers.address))
        expected << QString::fromStdString(line).replace("{file}", verified);
    expected.removeFirst(); // "Begin Update ...", which the table's download rows do not hold
    QCOMPARE(checklog::logOf(*form).mid(checked.size()), expected);
    if (!secret.isEmpty())
        QVERIFY(!checklog::logOf(*form).join('\n').contains(secret));

    QStringList kept;
    for (const std::string& name : row.kept)
        kept << QString::fromStdString(name);
    QCOMPARE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), kept);
    if (!row.verified.empty())
        QVERIFY(readFile(verified) == QByteArray::fromStdString(row.release()));
    for (const std::string& name : row.existing)
        QCOMPARE(readFile(QDir(downloads.path()).filePath(QString::fromStdString(name))),
                 "a file of the user's");
    switch (row.opened) {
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
    form.reset();
}

WINDOW_TEST_MAIN(DownloadTest)
#include "DownloadTest.moc"
