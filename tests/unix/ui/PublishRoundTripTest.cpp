/*
 * Takes one release from the publisher's tool to the reader's disk, so that both sides have to
 * agree on the format, the signature and the notes. PublishRelease fills a folder that the
 * scripted server serves, and the window, built with the key that call returns, checks and
 * downloads from the same server. The server therefore starts before publishing and stays up until
 * the download has ended.
 */
#include "CheckLog.h"
#include "TestWindow.h"
#include "tests/support/PublisherSite.h"
#include "tests/support/ScriptedServer.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <stdexcept>

class PublishRoundTripTest : public QObject {
    Q_OBJECT

private slots:
    void theProgramBelievesWhatThePublisherWrote();

private:
    const ProxyFreeEnvironment environment_;
};

// A publisher writes the section with the tool, signs it, and verifies what
// the server serves; the program built with that key reads it, shows the
// release and its notes, and downloads it, verified.
void PublishRoundTripTest::theProgramBelievesWhatThePublisherWrote() {
    QTemporaryDir site;
    QTemporaryDir downloads;
    MakeDownloadsFolder(downloads.path());
    const ScopedEnvironment minisign("MINISIGN", MINISIGN_PROGRAM);
    ScriptedServer server(ServingFolder(site.path().toStdString()));
    // Declared outside the try block because the rest of the test uses it. QFAIL returns from the
    // test, so nothing below runs with an unfilled release.
    PublishedRelease published;
    try {
        published =
            PublishRelease(PUBLISHER_TOOL, site.path().toStdString(), PUBLISH_FILES, server);
    } catch (const std::runtime_error& error) {
        QFAIL(error.what());
    }

    QList<QUrl> opened;
    TestForm form(ParsePublicKeys(published.publicKey).value(),
                  [&opened](const QUrl& opening) { opened << opening; });
    form.LabeledEdit5->setText(QString::fromStdString(server.url()));
    form.Button1Click();
    const QStringList log = checklog::logOf(form);
    QVERIFY2(log.contains("Signature Verified") && log.last() == "Download New File",
             qPrintable(log.join('\n')));
    const QStringList notes = checklog::fromLines(published.notesLog);
    // indexOf gives -1 for a line that is absent and 0 for the first line, and the notes may be
    // neither. The slice then has to match all of them, in order and without gaps.
    QVERIFY2(log.indexOf(notes.first()) > 0 &&
                 log.mid(log.indexOf(notes.first()), notes.size()) == notes,
             qPrintable(log.join('\n')));
    // The ISO date, shown in the reader's own format.
    QCOMPARE(form.LabeledEdit3->text(), "15/03/2026");
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Downloading(), 10'000);
    const QString kept = QDir(downloads.path()).filePath("release.bin");
    // Only the lines added since the check: the log's earlier size is the index of the first new
    // one.
    QCOMPARE(checklog::logOf(form).mid(log.size()),
             (QStringList{"Begin Download ...", "Download Verified", "File:" + kept}));
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compares the content itself and does not rely on the window's word that the file was
    // verified.
    QVERIFY(file.readAll().toStdString() == published.bytes);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(kept)});
}

WINDOW_TEST_MAIN(PublishRoundTripTest)
#include "PublishRoundTripTest.moc"
