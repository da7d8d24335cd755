/*
 * Runs whole checks of update files signed with minisign and compares the window's log, its
 * warnings and the record of accepted signatures. Keys are made once; before each test or row the
 * record's folder is removed, so what one check accepts does not affect the next. A table covers
 * single checks: altered, foreign, misnamed, expired and unsigned files. The other tests run
 * several checks in a row against one server that changes its answer, because a replay shows only
 * against a record kept earlier.
 */
#include "CheckLog.h"
#include "TestWindow.h"
#include "check/BuildSettings.h"
#include "tests/support/Minisign.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>

namespace {

// The first line lies outside the section, so the checks also show that text around it does no
// harm. Tests that need an older release replace the version in a copy.
const QByteArray kUpdateFile =
    "Releases\n[update]\n<ver>9.2.0.1</ver><date>15/03/2026</date><url>https://e/new</url>\n"
    "[/update]\n";

constexpr qint64 kDay = 24 * 60 * 60;

// The whole log of a check of a signed file that the check believed.
QStringList verifiedLog() {
    QStringList log =
        checklog::kCompleted + checklog::analysed("9.2.0.1", "15/03/2026", "https://e/new", true);
    // The verification line comes directly after the analysis begins and before any field is
    // logged, since nothing in the file is read before its signature is believed.
    log.insert(log.indexOf("Begin Analyse ...") + 1, "Signature Verified");
    return log;
}

// The whole log of a check that did not believe the file.
QStringList refusedLog(const QString& why) {
    // No version, date or address is logged between the reason and the failure: a refused file
    // shows none of its content.
    return checklog::kCompleted + QStringList{"", "Begin Analyse ...", why, "Analyse Failed"} +
           checklog::kTryAgain;
}

// Has the shape of minisign's own default comment, with tabs between the fields. A timestamp of
// 1000 gives timestamp:1000, file:update.txt and hashed.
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
    void refusesAReplayFromAnyCurrentFolder();
    void keepsOneRecordPerAddressHoweverWritten();
    void seesANewerRecordAnotherCopyWrote();
    void checksOnWhenTheRecordCannotBeKept();
    void readsPastACorruptRecord();
    void aHostsWindowKeepsARecordOfItsOwn();

private:
    // The file as a publisher serves it, signed by KEYS with these arguments.
    QByteArray sign(const QString& keys, const QByteArray& content, const QStringList& arguments,
                    const QString& fileName = "update.txt");
    // Runs one whole check of the body with these keys; gives the log.
    QStringList check(const QByteArray& body, const QString& keys, int maxAgeDays = 0);
    std::vector<TPublicKey> keysOf(const QString& name) const;
    // A server that answers with each body in turn, the last one from then on.
    static std::unique_ptr<ScriptedServer> serving(const QList<QByteArray>& bodies);

    // Keeps proxy settings out of the way, so that the checks go straight to the local server.
    const ProxyFreeEnvironment environment_;
    // Where the window keeps its record: the test process's scratch settings.
    const QString record_ =
        QString::fromStdString(SignatureHistory::OfProgram(BuildSettings::kName).fileName());
    Minisign minisign_;
    QMap<QString, QString> publicKeys_;
};

void SignedCheckTest::initTestCase() {
    // init() deletes this record's folder with all it holds, so the run stops here if the path
    // lies in the user's real settings.
    QVERIFY(!record_.startsWith(QDir::homePath() + "/.config/"));
    // The third pair is not configured in any window; it signs the file that must be refused for
    // its key.
    for (const char* name : {"first", "second", "stranger"})
        publicKeys_[name] = QString::fromStdString(minisign_.makeKeys(name));
}

void SignedCheckTest::init() {
    // An address recorded in one row could otherwise make a later row look like a replay, should
    // its server get the same port.
    QDir(QFileInfo(record_).path()).removeRecursively();
}

// The file name is the one the content is signed under. It ends up in the trusted comment unless
// the arguments give a comment of their own with -t.
QByteArray SignedCheckTest::sign(const QString& keys, const QByteArray& content,
                                 const QStringList& arguments, const QString& fileName) {
    std::vector<std::string> further;
    for (const QString& argument : arguments)
        further.push_back(argument.toStdString());
    return QByteArray::fromStdString(
        minisign_.sign(keys.toStdString(), content.toStdString(), further, fileName.toStdString()));
}

QStringList SignedCheckTest::check(const QByteArray& body, const QString& keys, int maxAgeDays) {
    // The server and the window live for this one call, so the table's rows share nothing but the
    // record on disk.
    ScriptedServer server(scripts::answer("200 OK", body.toStdString()));
    TestForm form(ParsePublicKeys(keys.toStdString()).value());
    // 0 means no age limit, as the rows with and without a limit show.
    form.SignatureMaxAgeDays = maxAgeDays;
    form.LabeledEdit5->setText(QString::fromStdString(server.url()));
    form.Button1Click();
    return checklog::logOf(form);
}

void SignedCheckTest::believesOnlyWhatThePublisherSigned_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("maxAgeDays");
    QTest::addColumn<QStringList>("log");
    // What the window's report says after "The update check failed: ", as a
    // pattern; empty where the check succeeds.
    QTest::addColumn<QString>("why");

    const QString both = publicKeys_["first"] + " " + publicKeys_["second"];
    // Taken once, when the rows are built. The checks run some time later, which is why the
    // patterns on ages below accept two values.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Signed without a comment of its own, so minisign writes the current time and the file name
    // itself.
    const QByteArray valid = sign("second", kUpdateFile, {});
    // Key numbers differ in every run, because the keys are new, so the pattern fixes the words
    // and leaves the hexadecimal number open.
    const QString changedAfterSigning =
        QRegularExpression::escape("the file's content or its trusted comment changed after the "
                                   "key ") +
        "[0-9A-F]+" + QRegularExpression::escape(" signed it");
    const QString noNameOrTime = QRegularExpression::escape(
        "the signature's trusted comment does not give the file's name and the time of signing");

    QTest::newRow("signed by the second of two keys") << valid << both << 0 << verifiedLog() << "";
    // Both altered files keep the signature block they were given. The first changes the signed
    // content, the second only the trusted comment, which has a signature of its own.
    QByteArray alteredSection = valid;
    alteredSection.replace("9.2.0.1", "9.2.0.2");
    QTest::newRow("one byte of the section changed")
        << alteredSection << both << 0 << refusedLog("Signature Not Valid") << changedAfterSigning;
    QByteArray alteredComment = valid;
    alteredComment.replace("file:update.txt", "file:update.txx");
    QTest::newRow("trusted comment changed")
        << alteredComment << both << 0 << refusedLog("Signature Not Valid") << changedAfterSigning;
    QTest::newRow("a key not configured")
        << sign("stranger", kUpdateFile, {}) << both << 0 << refusedLog("Signature Not Valid")
        << QRegularExpression::escape("the signature was made with the key ") + "[0-9A-F]+" +
               QRegularExpression::escape(", not with any of ") + "[0-9A-F]+, [0-9A-F]+";
    QTest::newRow("legacy signature")
        << sign("second", kUpdateFile, {"-l"}) << both << 0 << refusedLog("Signature Not Valid")
        << QRegularExpression::escape("the signature is of minisign's legacy kind, which signs "
                                      "the content itself: only prehashed signatures are read");
    QTest::newRow("no signature block")
        << kUpdateFile << both << 0 << refusedLog("Signature Missing")
        << QRegularExpression::escape("the file is not signed: it ends in no signature block");
    QTest::newRow("signed for another file")
        << sign("second", kUpdateFile, {}, "other.txt") << both << 0
        << refusedLog("Signature For Another File")
        << QRegularExpression::escape(
               "it was signed for 'other.txt', not for 'update.txt', the file fetched");
    // The name holds an escape character, a quote and a backslash. The report must show them as
    // \x1B, \x27 and \x5C, so that a publisher's text can neither steer a terminal nor seem to end
    // the quoted name.
    QTest::newRow("signed for a name of control characters")
        << sign("second", kUpdateFile, {"-t", "timestamp:1\tfile:\x1b[2Jx'\\y"}) << both << 0
        << refusedLog("Signature For Another File")
        << QRegularExpression::escape(
               "it was signed for '\\x1B[2Jx\\x27\\x5Cy', not for 'update.txt', the file fetched");
    // Two days ahead when the row is built is a few seconds less when it is checked, so whole days
    // may count as 1 or 2. Both are past the one day allowed.
    QTest::newRow("timestamp two days ahead")
        << sign("second", kUpdateFile, {"-t", trustedComment(now + 2 * kDay)}) << both << 0
        << refusedLog("Signature From The Future")
        << "it was signed (1 day|2 days) ahead of this computer's clock; a day ahead is the most "
           "believed";
    QTest::newRow("timestamp an hour ahead")
        << sign("second", kUpdateFile, {"-t", trustedComment(now + 3600)}) << both << 0
        << verifiedLog() << "";
    // Signed three days back against a limit of two. The pattern takes 3 or 4 days, as time passes
    // between building the row and checking it.
    QTest::newRow("older than the age limit")
        << sign("second", kUpdateFile, {"-t", trustedComment(now - 3 * kDay)}) << both << 2
        << refusedLog("Signature Expired")
        << "it was signed [34] days ago, longer than the 2 days believed";
    QTest::newRow("within the age limit")
        << sign("second", kUpdateFile, {"-t", trustedComment(now - kDay)}) << both << 2
        << verifiedLog() << "";
    // This row and the next use the same comment with and without an age limit. Both are refused,
    // so the time of signing is required even where its age does not matter.
    QTest::newRow("no timestamp under an age limit")
        << sign("second", kUpdateFile, {"-t", "release 9.2\tfile:update.txt"}) << both << 2
        << refusedLog("Signature Not Valid") << noNameOrTime;
    QTest::newRow("no timestamp, no age limit")
        << sign("second", kUpdateFile, {"-t", "release 9.2\tfile:update.txt"}) << both << 0
        << refusedLog("Signature Not Valid") << noNameOrTime;
    QTest::newRow("a comment of the publisher's own without the file")
        << sign("second", kUpdateFile, {"-t", QStringLiteral("timestamp:%1").arg(now)}) << both << 0
        << refusedLog("Signature Not Valid") << noNameOrTime;
    // Without keys no signature is looked for, so the log is that of an unsigned file and has no
    // verification line.
    QTest::newRow("no keys configured: the block is text outside the section")
        << valid << QString() << 0
        << checklog::kCompleted + checklog::analysed("9.2.0.1", "15/03/2026", "https://e/new", true)
        << "";
}

void SignedCheckTest::believesOnlyWhatThePublisherSigned() {
    QFETCH(QByteArray, body);
    QFETCH(QString, keys);
    QFETCH(int, maxAgeDays);
    QFETCH(QStringList, log);
    QFETCH(QString, why);
    // Every refusal says why, once; a file believed says nothing.
    QTest::failOnWarning(QRegularExpression("^The update check failed: "));
    if (!why.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^The update check failed: " + why + "$"));
    // The first line is added here because the expected logs in the table begin after it.
    QCOMPARE(check(body, keys, maxAgeDays), QStringList{"Begin Update ..."} + log);
    // Only a believed signature is kept; a build without keys keeps nothing.
    if (!log.contains("Signature Verified"))
        QVERIFY(!QFileInfo::exists(record_));
}

// A replayed older file must not hide a newer release: the newest signature
// accepted from an address is kept in the settings between checks.
void SignedCheckTest::refusesAnOlderFileAfterANewerOne() {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray newer = sign("first", kUpdateFile, {"-t", trustedComment(now - 60)});
    QByteArray oldFile = kUpdateFile;
    oldFile.replace("9.2.0.1", "9.1.0.0");
    // Ten days back against the 60 seconds of the newer file leaves 10 * 86400 - 60 = 863940
    // seconds, just under ten days, so the message below counts 9 whole days.
    const QByteArray older = sign("first", oldFile, {"-t", trustedComment(now - 10 * kDay)});

    // The first request gets the newer file and each later one the older, so both of the checks
    // further down receive the replay.
    const auto server = serving({newer, older});
    TestForm form(keysOf("first"));
    form.LabeledEdit5->setText(QString::fromStdString(server->url()));
    form.Button1Click();
    QCOMPARE(checklog::logOf(form).last(), "Download New File");

    // A second window has empty fields and knows of the first signature only through the record on
    // disk.
    TestForm later(keysOf("first"));
    later.LabeledEdit5->setText(QString::fromStdString(server->url()));
    QTest::ignoreMessage(QtWarningMsg,
                         "The update check failed: it was signed 9 days before a signature "
                         "already accepted from this address: an older file served again");
    later.Button1Click();
    QCOMPARE(checklog::logOf(later),
             QStringList{"Begin Update ..."} + refusedLog("Signature Replayed"));
    QVERIFY(later.LabeledEdit1->text().isEmpty());

    // A refused file leaves the fields as the last successful check left them.
    form.Button1Click();
    QCOMPARE(checklog::logOf(form),
             QStringList{"Begin Update ..."} + refusedLog("Signature Replayed"));
    QCOMPARE(form.LabeledEdit1->text(), "9.2.0.1");
}

// A relative XDG_CONFIG_HOME is no folder of the user's: the record stands in
// ~/.config whatever the current folder, so that a replay started from another
// folder finds it.
void SignedCheckTest::refusesAReplayFromAnyCurrentFolder() {
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    for (const char* folder : {"home", "one", "another"})
        QVERIFY(QDir(scratch.path()).mkdir(folder));
    // Sets HOME for this test only. record_ was worked out when the test object was made and still
    // names the usual scratch path, so the paths below are built from the scratch home.
    ScopedEnvironment environment("HOME", scratch.filePath("home").toStdString());
    environment.set("XDG_CONFIG_HOME", "config");
    const QString started = QDir::currentPath();
    // Declared after the scratch folder and so run before it is removed: the process does not stay
    // in a folder that is about to go, even when an assertion ends the test early.
    const auto goBack = qScopeGuard([&] { QDir::setCurrent(started); });

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QByteArray oldFile = kUpdateFile;
    oldFile.replace("9.2.0.1", "9.1.0.0");
    const auto server = serving({sign("first", kUpdateFile, {"-t", trustedComment(now - 60)}),
                                 sign("first", oldFile, {"-t", trustedComment(now - kDay)})});
    QVERIFY(QDir::setCurrent(scratch.filePath("one")));
    TestForm form(keysOf("first"));
    form.LabeledEdit5->setText(QString::fromStdString(server->url()));
    form.Button1Click();
    QCOMPARE(checklog::logOf(form).last(), "Download New File");

    // If the relative path were used, the first record would be in one/config, and this window,
    // looking in another/config, would believe the older file.
    QVERIFY(QDir::setCurrent(scratch.filePath("another")));
    TestForm later(keysOf("first"));
    later.LabeledEdit5->setText(QString::fromStdString(server->url()));
    later.Button1Click();
    QCOMPARE(checklog::logOf(later),
             QStringList{"Begin Update ..."} + refusedLog("Signature Replayed"));
    QVERIFY(QFileInfo::exists(scratch.filePath("home/.config/") + BuildSettings::kName +
                              "/signatures.conf"));
    // No folder named config may have appeared in either current folder, which shows that the
    // relative setting was not used even in passing.
    QVERIFY(!QFileInfo::exists(scratch.filePath("one/config")));
    QVERIFY(!QFileInfo::exists(scratch.filePath("another/config")));
}

// A host's program keeps its record in its own folder, beside the program's:
// the program's window, later, has accepted nothing from that address.
void SignedCheckTest::aHostsWindowKeepsARecordOfItsOwn() {
    const auto server = serving(
        {sign("first", kUpdateFile, {"-t", trustedComment(QDateTime::currentSecsSinceEpoch())})});
    // The section is the one in the test file, so only the name, "Acme Widget", sets this host's
    // record apart from the program's.
    const TWindowProgram host{.Program = {.Title = "Acme Widget",
                                          .Section = "Update",
                                          .Version = ParseVersionSetting("3.2.0.0").value(),
                                          .InfoFileUrl = server->url(),
                                          .PublicKeys = keysOf("first")},
                              .Name = "Acme Widget"};
    // The real window is used here, because the name under which the record is kept comes with the
    // host's description.
    TForm1 form(TForm1::DesktopOpener(), TForm1::DesktopEngine, host);
    QCOMPARE(form.CheckBuiltInAddress(), TCheckOutcome::NewVersion);
    QCOMPARE(checklog::logOf(form), QStringList{"Begin Update ..."} + verifiedLog());
    // record_ ends in the program's folder and signatures.conf. Taking the path twice gives the
    // settings folder above both, where the host's folder stands beside the program's.
    const QString hostsFolder = QFileInfo(QFileInfo(record_).path()).path() + "/Acme Widget";
    QVERIFY(QFileInfo::exists(hostsFolder + "/signatures.conf"));
    // init() clears only the program's own folder, so this test removes the host's itself.
    QDir(hostsFolder).removeRecursively();
    QVERIFY(!QFileInfo::exists(record_));
}

std::vector<TPublicKey> SignedCheckTest::keysOf(const QString& name) const {
    return ParsePublicKeys(publicKeys_[name].toStdString()).value();
}

std::unique_ptr<ScriptedServer> SignedCheckTest::serving(const QList<QByteArray>& bodies) {
    // The counter is shared and atomic because the script may be copied and may run on the
    // server's own thread, while this function has long returned.
    auto served = std::make_shared<std::atomic<int>>(0);
    return std::make_unique<ScriptedServer>(
        [bodies, served](ScriptedServer::Socket socket, ScriptedServer&) {
            ScriptedServer::readRequest(socket);
            // With two bodies the requests take index 0, then 1, and 1 again from then on: min(2,
            // 1) is 1. The list must not be empty, as the last index would then be -1.
            const QByteArray& body = bodies[std::min<int>((*served)++, bodies.size() - 1)];
            ScriptedServer::send(socket, ScriptedServer::response("200 OK", body.toStdString()));
        });
}

// However the address is written, an older file replayed under another spelling
// of it is refused; the record names the address in one form.
void SignedCheckTest::keepsOneRecordPerAddressHoweverWritten() {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Both files have the same content and differ only by 60 seconds in the time of signing. The
    // refusal therefore rests on that time and not on the version.
    const auto server = serving({sign("first", kUpdateFile, {"-t", trustedComment(now - 60)}),
                                 sign("first", kUpdateFile, {"-t", trustedComment(now - 120)})});
    const QString address = QString::fromStdString(server->url());
    TestForm form(keysOf("first"));
    form.LabeledEdit5->setText(address);
    form.Button1Click();
    QCOMPARE(checklog::logOf(form).last(), "Download New File");

    const QString port = QString::number(server->port());
    // The scheme in capitals, the detour through /a/.., the fragment and the /./ all lead to the
    // same file. A spelling that counted as a new address would have no record, and the older file
    // would be believed.
    for (const QString& variant : {"HTTP://127.0.0.1:" + port + "/a/../update.txt#x",
                                   "http://127.0.0.1:" + port + "/./update.txt"}) {
        form.LabeledEdit5->setText(variant);
        form.Button1Click();
        QCOMPARE(checklog::logOf(form),
                 QStringList{"Begin Update ..."} + refusedLog("Signature Replayed"));
    }
    QFile file(record_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Each record line has one " = ", so a count of 1 means that no spelling added a line of its
    // own.
    QCOMPARE(text.count(" = "), 1);
    // The time is still that of the accepted file, now - 60; the refused one, now - 120, left no
    // trace.
    QVERIFY2(text.contains(address + " = " + QString::number(now - 60) + "\n"), qPrintable(text));
}

// Another copy of the program, running at once, has accepted a newer file from
// the address: this copy reads that before it believes an older one.
void SignedCheckTest::seesANewerRecordAnotherCopyWrote() {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The same file is served both times, so only the change in the record can make the second
    // check end differently.
    const auto server = serving({sign("first", kUpdateFile, {"-t", trustedComment(now - 60)})});
    const QString address = QString::fromStdString(server->url());
    TestForm form(keysOf("first"));
    form.LabeledEdit5->setText(address);
    form.Button1Click();
    QCOMPARE(checklog::logOf(form).last(), "Download New File");

    QProcess otherCopy;
    // Replaces the whole record with one line, 60 seconds newer than the signature just accepted.
    // The second "sh" fills $0, so that the address, the time and the path become $1 to $3.
    otherCopy.start("sh", {"-c", R"(printf '%s = %s\n' "$1" "$2" >"$3")", "sh", address,
                           QString::number(now), record_});
    QVERIFY(otherCopy.waitForFinished(10'000) && otherCopy.exitCode() == 0);

    // The window accepted this very file a moment ago. It refuses it now because it reads the
    // record again instead of relying on what it remembers.
    form.Button1Click();
    QCOMPARE(checklog::logOf(form),
             QStringList{"Begin Update ..."} + refusedLog("Signature Replayed"));
    SignatureHistory history(record_.toStdString());
    // now - 30 is newer than what the window accepted but older than the other copy's now, so the
    // record must stay at now.
    history.AcceptSignature(address.toStdString(), now - 30);
    QCOMPARE(history.NewestSignature(address.toStdString()), now);
}

// A record that cannot be written costs the check nothing; standard error
// says which file and why.
void SignedCheckTest::checksOnWhenTheRecordCannotBeKept() {
    // Even root cannot make a folder where a file stands.
    const QString folder = QFileInfo(record_).path();
    // Only the parent folder is created; the name of the record's own folder is then taken by an
    // empty file.
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^The newest signature could not be kept in " +
                                            QRegularExpression::escape(record_) + ": The folder " +
                                            QRegularExpression::escape(folder) +
                                            " cannot be opened: Not a directory$"));
    // The result must be the full log of a believed file: a failure to keep the time changes only
    // what is reported.
    QCOMPARE(check(sign("first", kUpdateFile, {}), publicKeys_["first"]),
             QStringList{"Begin Update ..."} + verifiedLog());
    // Left in place, the file would keep later tests from creating the record's folder.
    QFile::remove(folder);
}

// Lines of the record that are not records are reported and kept; the check
// believes the file and keeps its time beside them.
void SignedCheckTest::readsPastACorruptRecord() {
    QVERIFY(QDir().mkpath(QFileInfo(record_).path()));
    const QByteArray corrupt = "\x01\xff not a record\nhttp://x/update.txt = soon\n";
    QFile file(record_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(corrupt);
    file.close();

    const QRegularExpression unreadable(
        "^The record of accepted signatures " + QRegularExpression::escape(record_) +
        " has lines that are not an address and a time, left as they are: 1, 2$");
    // Read before the check, and again under the lock before the time is written.
    QTest::ignoreMessage(QtWarningMsg, unreadable);
    QTest::ignoreMessage(QtWarningMsg, unreadable);
    // The corrupt lines must not keep the new time from being written, so a warning that it could
    // not be kept fails the test.
    QTest::failOnWarning(QRegularExpression("could not be kept"));
    const auto server = serving({sign("first", kUpdateFile, {})});
    TestForm form(keysOf("first"));
    form.LabeledEdit5->setText(QString::fromStdString(server->url()));
    form.Button1Click();
    QCOMPARE(checklog::logOf(form), QStringList{"Begin Update ..."} + verifiedLog());

    // Opened again by name after the check, so that it shows the present file even if writing the
    // record has replaced the earlier one.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    // The unreadable lines must still be there byte for byte at the start, with the new record
    // after them.
    QVERIFY(kept.startsWith(corrupt));
    QVERIFY(kept.contains(QByteArray::fromStdString(server->url() + " = ")));
}

WINDOW_TEST_MAIN(SignedCheckTest)
#include "SignedCheckTest.moc"
