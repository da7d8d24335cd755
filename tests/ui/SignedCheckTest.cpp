#include "CheckLog.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"
#include "ui/Unit1.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kUpdateFile =
    "Releases\n[update]\n<ver>9.2.0.1</ver><date>15/03/2026</date><url>https://e/new</url>\n"
    "[/update]\n";

constexpr qint64 kDay = 24 * 60 * 60;

QStringList logOf(const TForm1& form) {
    return form.Memo1->toPlainText().split('\n');
}

// The whole log of a check of a signed file that the check believed.
QStringList verifiedLog() {
    QStringList log =
        checklog::kCompleted + checklog::analysed("9.2.0.1", "15/03/2026", "https://e/new", true);
    log.insert(log.indexOf("Begin Analyse ...") + 1, "Signature Verified");
    return log;
}

// The whole log of a check that did not believe the file.
QStringList refusedLog(const QString& why) {
    return checklog::kCompleted + QStringList{"", "Begin Analyse ...", why, "Analyse Failed"} +
           checklog::kTryAgain;
}

QString trustedComment(qint64 timestamp, const QString& file = "update.txt") {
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
    // Makes a key pair NAME.pub and NAME.key; gives its public key.
    QString makeKeys(const QString& name);
    // The file as a publisher serves it: the content, then minisign's signature
    // of it under this file name, made with these arguments.
    QByteArray sign(const QString& key, const QByteArray& content, const QStringList& arguments,
                    const QString& fileName = "update.txt");
    // Runs one whole check of the body with these keys; gives the log.
    QStringList check(const QByteArray& body, const QString& keys, int maxAgeDays = 0);

    const ProxyFreeEnvironment environment_;
    QTemporaryDir scratch_;
    QMap<QString, QString> publicKeys_;
};

void SignedCheckTest::initTestCase() {
    QVERIFY(scratch_.isValid());
    // The newest signatures accepted are kept here, not in the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch_.filePath("config"));
    for (const char* name : {"first", "second", "stranger"})
        publicKeys_[name] = makeKeys(name);
}

void SignedCheckTest::init() {
    QDir(scratch_.filePath("config")).removeRecursively();
}

QString SignedCheckTest::makeKeys(const QString& name) {
    QProcess minisign;
    minisign.start("minisign", {"-G", "-W", "-f", "-p", scratch_.filePath(name + ".pub"), "-s",
                                scratch_.filePath(name + ".key")});
    if (!minisign.waitForFinished(30'000) || minisign.exitCode() != 0)
        qFatal("minisign could not make a key pair: %s", minisign.readAllStandardError().data());
    QFile pub(scratch_.filePath(name + ".pub"));
    pub.open(QIODevice::ReadOnly);
    return QString::fromLatin1(pub.readAll()).split('\n').value(1).trimmed();
}

QByteArray SignedCheckTest::sign(const QString& key, const QByteArray& content,
                                 const QStringList& arguments, const QString& fileName) {
    QDir(scratch_.path()).mkpath("files");
    const QString file = scratch_.filePath("files/" + fileName);
    QFile out(file);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(content);
    out.close();
    QProcess minisign;
    minisign.start("minisign", QStringList{"-S", "-s", scratch_.filePath(key + ".key"), "-m", file,
                                           "-x", file + ".minisig"} +
                                   arguments);
    if (!minisign.waitForFinished(30'000) || minisign.exitCode() != 0)
        qFatal("minisign could not sign: %s", minisign.readAllStandardError().data());
    QFile signature(file + ".minisig");
    signature.open(QIODevice::ReadOnly);
    return content + signature.readAll();
}

QStringList SignedCheckTest::check(const QByteArray& body, const QString& keys, int maxAgeDays) {
    ScriptedServer server(scripts::answer("200 OK", body.toStdString()));
    TForm1 form;
    form.PublisherKeys = ParsePublicKeys(keys.toStdString()).value();
    form.SignatureMaxAgeDays = maxAgeDays;
    form.LabeledEdit5->setText(QString::fromStdString(server.url()));
    form.Button1Click();
    return logOf(form);
}

void SignedCheckTest::believesOnlyWhatThePublisherSigned_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("maxAgeDays");
    QTest::addColumn<QStringList>("log");

    const QString both = publicKeys_["first"] + " " + publicKeys_["second"];
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray valid = sign("second", kUpdateFile, {});

    QTest::newRow("signed by the second of two keys") << valid << both << 0 << verifiedLog();
    QByteArray alteredSection = valid;
    alteredSection.replace("9.2.0.1", "9.2.0.2");
    QTest::newRow("one byte of the section changed")
        << alteredSection << both << 0 << refusedLog("Signature Not Valid");
    QByteArray alteredComment = valid;
    alteredComment.replace("file:update.txt", "file:update.txx");
    QTest::newRow("trusted comment changed")
        << alteredComment << both << 0 << refusedLog("Signature Not Valid");
    QTest::newRow("a key not configured")
        << sign("stranger", kUpdateFile, {}) << both << 0 << refusedLog("Signature Not Valid");
    QTest::newRow("legacy signature")
        << sign("second", kUpdateFile, {"-l"}) << both << 0 << refusedLog("Signature Not Valid");
    QTest::newRow("no signature block")
        << kUpdateFile << both << 0 << refusedLog("Signature Missing");
    QTest::newRow("signed for another file") << sign("second", kUpdateFile, {}, "other.txt") << both
                                             << 0 << refusedLog("Signature For Another File");
    QTest::newRow("timestamp two days ahead")
        << sign("second", kUpdateFile, {"-t", trustedComment(now + 2 * kDay)}) << both << 0
        << refusedLog("Signature From The Future");
    QTest::newRow("timestamp an hour ahead")
        << sign("second", kUpdateFile, {"-t", trustedComment(now + 3600)}) << both << 0
        << verifiedLog();
    QTest::newRow("older than the age limit")
        << sign("second", kUpdateFile, {"-t", trustedComment(now - 3 * kDay)}) << both << 2
        << refusedLog("Signature Expired");
    QTest::newRow("within the age limit")
        << sign("second", kUpdateFile, {"-t", trustedComment(now - kDay)}) << both << 2
        << verifiedLog();
    QTest::newRow("no timestamp under an age limit")
        << sign("second", kUpdateFile, {"-t", "release 9.2"}) << both << 2
        << refusedLog("Signature Expired");
    QTest::newRow("no timestamp, no age limit")
        << sign("second", kUpdateFile, {"-t", "release 9.2"}) << both << 0 << verifiedLog();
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
    QCOMPARE(check(body, keys, maxAgeDays), QStringList{"Begin Update ..."} + log);
    // Only a believed signature is kept; a build without keys keeps nothing.
    if (!log.contains("Signature Verified"))
        QVERIFY(!QFileInfo::exists(scratch_.filePath("config/update-checker/signatures.conf")));
}

// A replayed older file must not hide a newer release: the newest signature
// accepted from an address is kept in the settings between checks.
void SignedCheckTest::refusesAnOlderFileAfterANewerOne() {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray newer = sign("first", kUpdateFile, {"-t", trustedComment(now - 60)});
    QByteArray oldFile = kUpdateFile;
    oldFile.replace("9.2.0.1", "9.1.0.0");
    const QByteArray older = sign("first", oldFile, {"-t", trustedComment(now - 10 * kDay)});

    int served = 0;
    ScriptedServer server([&](int socket, ScriptedServer&) {
        ScriptedServer::readRequest(socket);
        const QByteArray& body = served++ == 0 ? newer : older;
        ScriptedServer::send(socket, ScriptedServer::response("200 OK", body.toStdString()));
    });
    TForm1 form;
    form.PublisherKeys = ParsePublicKeys(publicKeys_["first"].toStdString()).value();
    form.LabeledEdit5->setText(QString::fromStdString(server.url()));
    form.Button1Click();
    QCOMPARE(logOf(form).last(), "Download New File");

    TForm1 later;
    later.PublisherKeys = form.PublisherKeys;
    later.LabeledEdit5->setText(QString::fromStdString(server.url()));
    later.Button1Click();
    QCOMPARE(logOf(later), QStringList{"Begin Update ..."} + refusedLog("Signature Replayed"));
    QVERIFY(later.LabeledEdit1->text().isEmpty());

    // A refused file leaves the fields as the last successful check left them.
    form.Button1Click();
    QCOMPARE(logOf(form), QStringList{"Begin Update ..."} + refusedLog("Signature Replayed"));
    QCOMPARE(form.LabeledEdit1->text(), "9.2.0.1");
}

QTEST_MAIN(SignedCheckTest)
#include "SignedCheckTest.moc"
