/*
 * Runs whole update checks through the form against a local scripted server and compares the
 * complete log with the one expected. Keys and signed files are made while the tests run, so that
 * timestamps can be set relative to the present. A table covers single checks, each with a fresh
 * form; a separate test covers several checks of one address, where the time kept in the settings
 * after the first decides the later ones.
 */
#include "CheckLog.h"
#include "tests/support/Minisign.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"
#include "ui/Unit1.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The first line lies outside the section, so the signature has to cover more than what the
// analysis reads.
const QByteArray kUpdateFile =
    "Releases\n[update]\n<ver>9.2.0.1</ver><date>15/03/2026</date><url>https://e/new</url>\n"
    "[/update]\n";

constexpr qint64 kDay = 24 * 60 * 60;

// The whole log of a check of a signed file that the check believed.
QStringList verifiedLog() {
    QStringList log =
        checklog::kCompleted + checklog::analysed("9.2.0.1", "15/03/2026", "https://e/new", true);
    // The verdict is logged right after the analysis begins and before anything is taken from the
    // file.
    log.insert(log.indexOf("Begin Analyse ...") + 1, "Signature Verified");
    return log;
}

// The whole log of a check that did not believe the file.
QStringList refusedLog(const QString& why) {
    // A refusal ends the analysis at once: none of the file's version, date or address may show up
    // in the log.
    return checklog::kCompleted + QStringList{"", "Begin Analyse ...", why, "Analyse Failed"} +
           checklog::kTryAgain;
}

QString trustedComment(qint64 timestamp, const QString& file = "update.txt") {
    // The fields are parted by tabs, as in the tool's own default comment, for example
    // "timestamp:1700000000", "file:update.txt" and "hashed".
    return QStringLiteral("timestamp:%1\tfile:%2\thashed").arg(timestamp).arg(file);
}

} // namespace

// Update-information files signed with the real minisign tool, checked as a
// whole check: the publisher's keys decide what the program believes.
class SignedCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void believesOnlyWhatThePublisherSigned_data();
    void believesOnlyWhatThePublisherSigned();
    void refusesAnOlderFileAfterANewerOne();

private:
    // The file as a publisher serves it, signed by KEYS with these arguments.
    QByteArray sign(const QString& keys, const QByteArray& content, const QStringList& arguments,
                    const QString& fileName = "update.txt");
    // Runs one whole check of the body with these keys; gives the log.
    QStringList check(const QByteArray& body, const QString& keys, int maxAgeDays = 0);

    // Declared first, so it is set up before the other members and outlives them.
    const ProxyFreeEnvironment environment_;
    QTemporaryDir scratch_;
    Minisign minisign_;
    QMap<QString, QString> publicKeys_;
};

void SignedCheckTest::initTestCase() {
    // Without the scratch folder the settings path below would be wrong, so the run stops here.
    QVERIFY(scratch_.isValid());
    // The newest signatures accepted are kept here, not in the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch_.filePath("config"));
    // Done once before any table is built, as the rows are signed with these keys.
    for (const char* name : {"first", "second", "stranger"})
        publicKeys_[name] = QString::fromStdString(minisign_.makeKeys(name));
}

void SignedCheckTest::init() {
    // Qt Test calls this before each row too. A time accepted in one row could otherwise turn a
    // later row's file into a replayed one, and the test for a missing signatures.conf would find
    // the file of an earlier row.
    QDir(scratch_.filePath("config")).removeRecursively();
}

QByteArray SignedCheckTest::sign(const QString& keys, const QByteArray& content,
                                 const QStringList& arguments, const QString& fileName) {
    std::vector<std::string> further;
    for (const QString& argument : arguments)
        further.push_back(argument.toStdString());
    return QByteArray::fromStdString(
        minisign_.sign(keys.toStdString(), content.toStdString(), further, fileName.toStdString()));
}

QStringList SignedCheckTest::check(const QByteArray& body, const QString& keys, int maxAgeDays) {
    // Declared before the form, so the server is still there until the form is gone.
    ScriptedServer server(scripts::answer("200 OK", body.toStdString()));
    // With a new form for each check, only the settings can carry anything from one check to the
    // next.
    TForm1 form;
    form.PublisherKeys = ParsePublicKeys(keys.toStdString()).value();
    form.SignatureMaxAgeDays = maxAgeDays;
    form.LabeledEdit5->setText(QString::fromStdString(server.url()));
    form.Button1Click();
    // The click returns when the check is over, so the log is complete here.
    return checklog::logOf(form);
}

void SignedCheckTest::believesOnlyWhatThePublisherSigned_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("maxAgeDays");
    QTest::addColumn<QStringList>("log");

    // Blank-separated, as ParsePublicKeys reads a list of keys.
    const QString both = publicKeys_["first"] + " " + publicKeys_["second"];
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Without -t the tool writes its default trusted comment, with the present time and the file's
    // name.
    const QByteArray valid = sign("second", kUpdateFile, {});

    QTest::newRow("signed by the second of two keys") << valid << both << 0 << verifiedLog();
    QByteArray alteredSection = valid;
    // Changed after signing, and to the same length, so only the signature can give it away.
    alteredSection.replace("9.2.0.1", "9.2.0.2");
    QTest::newRow("one byte of the section changed")
        << alteredSection << both << 0 << refusedLog("Signature Not Valid");
    QByteArray alteredComment = valid;
    // The comment carries a signature of its own in the block. The altered name therefore gives
    // Not Valid and not For Another File: an unproven comment is not believed even about that.
    alteredComment.replace("file:update.txt", "file:update.txx");
    QTest::newRow("trusted comment changed")
        << alteredComment << both << 0 << refusedLog("Signature Not Valid");
    QTest::newRow("a key not configured")
        << sign("stranger", kUpdateFile, {}) << both << 0 << refusedLog("Signature Not Valid");
    // With -l the tool signs the content itself and not its hash; this older form is refused even
    // from a trusted key.
    QTest::newRow("legacy signature")
        << sign("second", kUpdateFile, {"-l"}) << both << 0 << refusedLog("Signature Not Valid");
    QTest::newRow("no signature block")
        << kUpdateFile << both << 0 << refusedLog("Signature Missing");
    // The signature is genuine, but its default comment names other.txt, so a file signed for
    // another purpose cannot be served as the update file.
    QTest::newRow("signed for another file") << sign("second", kUpdateFile, {}, "other.txt") << both
                                             << 0 << refusedLog("Signature For Another File");
    // This row and the next hold the tolerance for a publisher's clock that runs fast: an hour
    // ahead passes, two days do not.
    QTest::newRow("timestamp two days ahead")
        << sign("second", kUpdateFile, {"-t", trustedComment(now + 2 * kDay)}) << both << 0
        << refusedLog("Signature From The Future");
    QTest::newRow("timestamp an hour ahead")
        << sign("second", kUpdateFile, {"-t", trustedComment(now + 3600)}) << both << 0
        << verifiedLog();
    // Three days old against a limit of two; the row after it, one day old, stays inside the same
    // limit.
    QTest::newRow("older than the age limit")
        << sign("second", kUpdateFile, {"-t", trustedComment(now - 3 * kDay)}) << both << 2
        << refusedLog("Signature Expired");
    QTest::newRow("within the age limit")
        << sign("second", kUpdateFile, {"-t", trustedComment(now - kDay)}) << both << 2
        << verifiedLog();
    QTest::newRow("no timestamp under an age limit")
        << sign("second", kUpdateFile, {"-t", "release 9.2\tfile:update.txt"}) << both << 2
        << refusedLog("Signature Not Valid");
    // The timestamp is required even where no age limit needs it, since the guard against replayed
    // files rests on it.
    QTest::newRow("no timestamp, no age limit")
        << sign("second", kUpdateFile, {"-t", "release 9.2\tfile:update.txt"}) << both << 0
        << refusedLog("Signature Not Valid");
    QTest::newRow("a comment of the publisher's own without the file")
        << sign("second", kUpdateFile, {"-t", QStringLiteral("timestamp:%1").arg(now)}) << both
        << 0 << refusedLog("Signature Not Valid");
    // Without keys no signature is looked at: the log has no line about one, and the block is
    // skipped like any text outside the section.
    QTest::newRow("no keys configured: the block is text outside the section")
        << valid << QString() << 0
        << checklog::kCompleted +
               checklog::analysed("9.2.0.1", "15/03/2026", "https://e/new", true);
}

void SignedCheckTest::believesOnlyWhatThePublisherSigned() {
    QFETCH(QByteArray, body);
    QFETCH(QString, keys);
    QFETCH(int, maxAgeDays);
    QFETCH(QStringList, log);
    // This line opens every check, so the expected logs leave it out and it is added here.
    QCOMPARE(check(body, keys, maxAgeDays), QStringList{"Begin Update ..."} + log);
    // Only a believed signature is kept; a build without keys keeps nothing.
    if (!log.contains("Signature Verified"))
        QVERIFY(!QFileInfo::exists(scratch_.filePath("config/update-checker/signatures.conf")));
}

// A replayed older file must not hide a newer release: the newest signature
// accepted from an address is kept in the settings between checks.
void SignedCheckTest::refusesAnOlderFileAfterANewerOne() {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A minute back, so that it is clearly not from the future and still far newer than the other
    // file.
    const QByteArray newer = sign("first", kUpdateFile, {"-t", trustedComment(now - 60)});
    QByteArray oldFile = kUpdateFile;
    oldFile.replace("9.2.0.1", "9.1.0.0");
    // Properly signed and, with no age limit set, acceptable by itself; only the record of the
    // newer file can refuse it.
    const QByteArray older = sign("first", oldFile, {"-t", trustedComment(now - 10 * kDay)});

    int served = 0;
    ScriptedServer server([&](int socket, ScriptedServer&) {
        ScriptedServer::readRequest(socket);
        // The first request gets the newer file, each one after it the older. One server answers
        // all three checks because the record goes by address, and a second server would have
        // another.
        const QByteArray& body = served++ == 0 ? newer : older;
        ScriptedServer::send(socket, ScriptedServer::response("200 OK", body.toStdString()));
    });
    TForm1 form;
    form.PublisherKeys = ParsePublicKeys(publicKeys_["first"].toStdString()).value();
    form.LabeledEdit5->setText(QString::fromStdString(server.url()));
    form.Button1Click();
    // The newer file has to be accepted first, or there would be no record to hold the older one
    // against.
    QCOMPARE(checklog::logOf(form).last(), "Download New File");

    // A second form stands for the program started again: it gets the keys and the address, and
    // knows the accepted time only from the settings.
    TForm1 later;
    later.PublisherKeys = form.PublisherKeys;
    later.LabeledEdit5->setText(QString::fromStdString(server.url()));
    later.Button1Click();
    QCOMPARE(checklog::logOf(later),
             QStringList{"Begin Update ..."} + refusedLog("Signature Replayed"));
    // This form never had a successful check, so its field must still be empty.
    QVERIFY(later.LabeledEdit1->text().isEmpty());

    // A refused file leaves the fields as the last successful check left them.
    form.Button1Click();
    // The log holds the second check alone, as a new check starts it afresh.
    QCOMPARE(checklog::logOf(form),
             QStringList{"Begin Update ..."} + refusedLog("Signature Replayed"));
    QCOMPARE(form.LabeledEdit1->text(), "9.2.0.1");
}

QTEST_MAIN(SignedCheckTest)
#include "SignedCheckTest.moc"
