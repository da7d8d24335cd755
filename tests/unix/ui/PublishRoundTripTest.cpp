#include "CheckLog.h"
#include "TestWindow.h"
#include "tests/support/ScriptedServer.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A web server of the folder's files, as a publisher's is.
ScriptedServer::Script servingFolder(const QString& folder) {
    return [folder](ScriptedServer::Socket socket, ScriptedServer&) {
        const std::string request = ScriptedServer::readRequest(socket);
        const QString name = QString::fromStdString(request.substr(5, request.find(' ', 5) - 5));
        QFile file(QDir(folder).filePath(name));
        ScriptedServer::send(socket,
                             file.open(QIODevice::ReadOnly)
                                 ? ScriptedServer::response("200 OK", file.readAll().toStdString())
                                 : ScriptedServer::response("404 Not Found", ""));
    };
}

struct Run {
    int status;
    QString out;
    QString err;
};

// The publisher's tool, run in `folder` with the real minisign.
Run publish(const QString& folder, const QStringList& arguments) {
    QProcess tool;
    tool.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MINISIGN", MINISIGN_PROGRAM);
    tool.setProcessEnvironment(environment);
    tool.start(PUBLISHER_TOOL, arguments);
    if (!tool.waitForFinished(20'000))
        return {-1, {}, "the tool did not end"};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

class PublishRoundTripTest : public QObject {
    Q_OBJECT

private slots:
    void theProgramBelievesWhatThePublisherWrote();

private:
    const ProxyFreeEnvironment environment_;
};

// A publisher writes the section with the tool, signs it, and verifies what
// the server serves; the program built with that key reads it, shows the
// release and downloads it, verified. A server that fails fails the tool's
// verify, in one line.
void PublishRoundTripTest::theProgramBelievesWhatThePublisherWrote() {
    QTemporaryDir site;
    QTemporaryDir downloads;
    MakeDownloadsFolder(downloads.path());
    QByteArray release(200 * 1024, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(release.data()),
                                          release.size() / 4);
    writeFile(site.filePath("release.bin"), release);
    ScriptedServer server(servingFolder(site.path()));
    const QString url = QString::fromStdString(server.url("/release.bin"));

    QCOMPARE(publish(site.path(), {"write", "update.txt", "--version", "9.0.0.0", "--url", url,
                                   "--date", "2026-03-15", "--release", "release.bin"})
                 .status,
             0);
    QProcess keys;
    keys.setWorkingDirectory(site.path());
    keys.start(MINISIGN_PROGRAM, {"-G", "-W", "-p", "publisher.pub", "-s", "publisher.key"});
    QVERIFY(keys.waitForFinished(20'000) && keys.exitCode() == 0);
    const Run signing = publish(site.path(), {"sign", "update.txt", "--key", "publisher.key"});
    QCOMPARE(signing.status, 0);
    const QString publicKey =
        QString::fromUtf8(readFile(site.filePath("publisher.pub"))).split('\n')[1];
    const Run verified = publish(
        site.path(), {"verify", QString::fromStdString(server.url()), "--public-key", publicKey});
    QCOMPARE(verified.status, 0);
    QVERIFY2(verified.out.contains("believed: yes"), qPrintable(verified.out));

    const RefusedPort refused;
    const Run failed = publish(
        site.path(), {"verify", QString("http://127.0.0.1:%1/update.txt").arg(refused.port()),
                      "--public-key", publicKey});
    QCOMPARE(failed.status, 1);
    QVERIFY2(failed.err.startsWith("update-checker-publish: fetching ") &&
                 failed.err.count('\n') == 1,
             qPrintable(failed.err));

    QList<QUrl> opened;
    TestForm form(ParsePublicKeys(publicKey.toStdString()).value(),
                  [&opened](const QUrl& opening) { opened << opening; });
    form.LabeledEdit5->setText(QString::fromStdString(server.url()));
    form.Button1Click();
    const QStringList log = checklog::logOf(form);
    QVERIFY2(log.contains("Signature Verified") && log.last() == "Download New File",
             qPrintable(log.join('\n')));
    // The ISO date, shown in the reader's own format.
    QCOMPARE(form.LabeledEdit3->text(), "15/03/2026");
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Downloading(), 10'000);
    const QString kept = QDir(downloads.path()).filePath("release.bin");
    QCOMPARE(checklog::logOf(form).mid(log.size()),
             (QStringList{"Begin Download ...", "Download Verified", "File:" + kept}));
    QCOMPARE(readFile(kept), release);
}

WINDOW_TEST_MAIN(PublishRoundTripTest)
#include "PublishRoundTripTest.moc"
