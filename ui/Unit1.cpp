/*
 * Runs the window: it fills in the local version and the address of the information file, then on
 * a click fetches that file, checks its signature when there are publisher keys, parses it and
 * suggests what to do. Button1Click drives the whole check; the signals of NMHTTP1 add their lines
 * to the same log. Nothing from the file reaches the fields for the new release until the
 * signature, if one is required, is verified and the parse has succeeded. NewInfo carries the
 * result on to ShowSuggestion.
 */
#include "ui/Unit1.h"

#include "ui/BuildSettings.h"
#include "ui/FormFont.h"
#include "ui/RegionalDates.h"
#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>

namespace {

// Counts days from 30 December 1899, with the time of day as the fraction: 1 January 1900 at 18:00
// gives 2 + 0.75 = 2.75. The date and time are taken as they stand, with no change of time zone.
TDateTime toDateTime(const QDateTime& local) {
    static const QDate epoch(1899, 12, 30);
    return static_cast<double>(epoch.daysTo(local.date())) +
           local.time().msecsSinceStartOfDay() / 86'400'000.0;
}

QString fromFile(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// The download address comes from a file on a web server: only web addresses
// are handed to the desktop, never local files or other programs' schemes.
bool isWebAddress(const QUrl& url) {
    // QUrl gives the scheme in lower case, so "HTTP" passes as well. A host is required because an
    // address such as "http:name" has a scheme but leads to no server.
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
           !url.host().isEmpty();
}

QString signatureLine(TSignatureVerdict verdict) {
    switch (verdict) {
    case TSignatureVerdict::Verified:
        return QStringLiteral("Signature Verified");
    case TSignatureVerdict::Missing:
        return QStringLiteral("Signature Missing");
    case TSignatureVerdict::NotValid:
        return QStringLiteral("Signature Not Valid");
    case TSignatureVerdict::ForAnotherFile:
        return QStringLiteral("Signature For Another File");
    case TSignatureVerdict::Replayed:
        return QStringLiteral("Signature Replayed");
    case TSignatureVerdict::Expired:
        return QStringLiteral("Signature Expired");
    case TSignatureVerdict::FromTheFuture:
        return QStringLiteral("Signature From The Future");
    }
    // Reached by a value outside the enumeration, which is shown as a failure rather than a
    // success.
    return QStringLiteral("Signature Not Valid");
}

// Shows a field's text from its beginning, as an address is read.
void showText(QLineEdit* field, const QString& text) {
    field->setText(text);
    // setText leaves the cursor at the end, which would scroll a long address to its tail.
    field->setCursorPosition(0);
}

} // namespace

TForm1::TForm1(UrlOpener openUrl)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      NMHTTP1(new TNMHTTP(this)), ui_(std::make_unique<Ui::TForm1>()),
      openUrl_(std::move(openUrl)) {
    // Before the controls exist, so that each inherits it.
    setFont(FormFont());
    // Creates the controls; the pointers copied from ui_ below mean nothing before this call.
    ui_->setupUi(this);
    setFixedSize(484, 304);
    setWindowTitle(QStringLiteral("%1 - %2").arg(BuildSettings::kTitle, BuildSettings::kSiteName));
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);

    // The form owns the controls; these members merely point at them and must not delete them.
    LabeledEdit1 = ui_->LabeledEdit1;
    LabeledEdit2 = ui_->LabeledEdit2;
    LabeledEdit3 = ui_->LabeledEdit3;
    LabeledEdit4 = ui_->LabeledEdit4;
    LabeledEdit5 = ui_->LabeledEdit5;
    LabeledEdit6 = ui_->LabeledEdit6;
    Memo1 = ui_->Memo1;
    Button1 = ui_->Button1;
    Button2 = ui_->Button2;
    Button3 = ui_->Button3;
    SpeedButton1 = ui_->SpeedButton1;
    NMHTTP1->setObjectName("NMHTTP1");

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(NMHTTP1, &TNMHTTP::OnHostResolved, this, &TForm1::NMHTTP1HostResolved);
    connect(NMHTTP1, &TNMHTTP::OnConnect, this, &TForm1::NMHTTP1Connect);
    connect(NMHTTP1, &TNMHTTP::OnStatus, this, &TForm1::NMHTTP1Status);
    connect(NMHTTP1, &TNMHTTP::OnDisconnect, this, &TForm1::NMHTTP1Disconnect);
    connect(NMHTTP1, &TNMHTTP::OnConnectionFailed, this, &TForm1::NMHTTP1ConnectionFailed);
    connect(NMHTTP1, &TNMHTTP::OnRedirect, this, &TForm1::NMHTTP1Redirect);

    // Comes last, once the controls and connections are in place. The fields are filled later,
    // when the window is shown.
    FormCreate();
}

TForm1::~TForm1() = default;

TForm1::UrlOpener TForm1::DesktopOpener() {
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

void TForm1::FormCreate() {
    SectionName = "Update";
    const QString executable = QCoreApplication::applicationFilePath();
    LocalVersion = GetFileVersion(executable.toStdString());
    LocalDate = toDateTime(QFileInfo(executable).lastModified());
    // Cuts the address to the longest length allowed; a shorter one stays whole.
    InfoFileURL = std::string(BuildSettings::kInfoFileUrl).substr(0, TUpdateInfo::kMaxUrlLength);
    // The build checked each key when it was configured.
    PublisherKeys = ParsePublicKeys(BuildSettings::kPublicKeys).value();
    SignatureMaxAgeDays = BuildSettings::kSignatureMaxAgeDays;
}

void TForm1::FormShow() {
    showText(LabeledEdit4, QString::fromStdString(VersionToStr(LocalVersion)));
    showText(LabeledEdit6, QString::fromStdString(DateToStr(LocalDate, UserDateSettings())));
    showText(LabeledEdit5, QString::fromStdString(InfoFileURL));
}

void TForm1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored.
    // Going on would move the window back to the centre and overwrite the address field with
    // InfoFileURL.
    if (event->spontaneous())
        return;
    // Half the window is taken from the middle of the free area: on a free area of 1920 by 1080 at
    // the origin, (959, 539) less (241, 151) puts the corner at (718, 388).
    if (const QScreen* display = screen())
        move(display->availableGeometry().center() - rect().center());
    FormShow();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A check waiting for its transfer ends now rather than outliving the window.
    NMHTTP1->Abort();
    QDialog::closeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Escape closes dialogs, but this is the program's main window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(event);
}

void TForm1::Button1Click() {
    Memo1->clear();
    Log(QStringLiteral("Begin Update ..."));
    NMHTTP1->InputFileMode = false;
    NMHTTP1->OutputFileMode = false;
    NMHTTP1->ReportLevel = 2;

    // The check waits in the event loop, where another click must not start a second one.
    const bool hadFocus = focusWidget() == Button1;
    Button1->setEnabled(false);
    try {
        // Read once, so that the request, the signature's file name and the history all use the
        // same address, whatever happens to the field while Get waits.
        const QString address = LabeledEdit5->text();
        NMHTTP1->Get(address.toStdString());
        Log(QString());
        Log(QStringLiteral("Begin Analyse ..."));
        // The verified content is a view of the body, not a copy, so the body must stay unchanged
        // until it has been parsed.
        const std::optional<TVerifiedFile> verified = VerifySignature(address, NMHTTP1->Body());
        // No result means that there are no publisher keys, and the file is taken as it is. With
        // keys, any verdict but Verified keeps the file from being parsed.
        const bool believed = !verified || verified->Verdict == TSignatureVerdict::Verified;
        // With a signature, the signed bytes alone are parsed, without the block after them.
        if (believed && ParseUpdateInfo(verified ? verified->Content : NMHTTP1->Body(), NewInfo)) {
            showText(LabeledEdit1, QString::fromStdString(VersionToStr(NewInfo.Version)));
            showText(LabeledEdit2, fromFile(NewInfo.URL));
            showText(LabeledEdit3,
                     QString::fromStdString(DateToStr(NewInfo.Date, UserDateSettings())));
            Log(QStringLiteral("Analyse Success"));
            // Done after the parse, so a signed file that yields no information leaves the history
            // as it was. The flag is set only on a verified result, which carries a timestamp, so
            // the dereference holds.
            if (verified && verified->NewerThanAccepted)
                signatures_.accept(address, *verified->Timestamp);
            ShowSuggestion(true);
        } else {
            // For a file not believed, VerifySignature has already logged the reason.
            if (believed)
                Log(QStringLiteral("Can't Find Information"));
            Log(QStringLiteral("Analyse Failed"));
            ShowSuggestion(false);
        }
    } catch (const std::exception& error) {
        // The log keeps to its lines; why the check failed is for whoever reads
        // the program's output, a user or an administrator.
        qWarning().noquote() << "The update check failed:" << error.what();
        ShowSuggestion(false);
    }
    Button1->setEnabled(true);
    // The window may have been closed during the wait, and the focus is given back only if the
    // button had it.
    if (hadFocus && isVisible())
        Button1->setFocus();
}

std::optional<TVerifiedFile> TForm1::VerifySignature(const QString& address,
                                                     std::string_view file) {
    // Returns before signatures_ is asked, which keeps the settings unopened in a build without
    // keys.
    if (PublisherKeys.empty())
        return std::nullopt;
    // The values follow the order of the policy's fields. The file name is the decoded last
    // segment of the path, without any query: "my%20info.txt" is compared as "my info.txt" with
    // the name in the trusted comment.
    const TSignaturePolicy policy{
        PublisherKeys, QUrl(address).fileName(QUrl::FullyDecoded).toStdString(),
        QDateTime::currentSecsSinceEpoch(), signatures_.newest(address), SignatureMaxAgeDays};
    const TVerifiedFile verified = VerifySignedFile(file, policy);
    Log(signatureLine(verified.Verdict));
    return verified;
}

bool TForm1::ParseUpdateInfo(std::string_view Text, TUpdateInfo& Info) {
    // Without this program's section nothing is logged here and the caller reports it. A
    // conversion error passes through to the caller.
    const auto lines = ParseUpdateInfoText(Text, SectionName, UserDateSettings(), Info);
    if (!lines)
        return false;
    for (const std::string& line : *lines)
        Log(line);
    return true;
}

void TForm1::ShowSuggestion(bool Success) {
    Log(QString());
    Log(QStringLiteral("Suggestion ..."));
    if (!Success) {
        Log(QStringLiteral("Check Setup Try Again"));
    } else if (IsNewerVersion(LocalVersion, NewInfo.Version)) {
        Log(QStringLiteral("Found New Version"));
        Log(QStringLiteral("Download New File"));
    } else {
        Log(QStringLiteral("No New Version"));
    }
}

void TForm1::Button2Click() {
    QMessageBox about(
        QMessageBox::NoIcon, QStringLiteral("ABOUT"),
        QStringLiteral("Author: %1\nEmail  : %2\nURL    : %3")
            .arg(BuildSettings::kAuthor, BuildSettings::kMail, BuildSettings::kWebAddress),
        QMessageBox::Ok, this);
    // Keeps the text from being taken for HTML if a build setting contains markup.
    about.setTextFormat(Qt::PlainText);
    about.exec();
}

void TForm1::Button3Click() {
    close();
}

void TForm1::SpeedButton1Click() {
    const QString address = LabeledEdit2->text();
    // Nothing to open and nothing to log, as before the first successful check.
    if (address.isEmpty())
        return;
    // Strict mode makes a malformed address invalid instead of repairing it, so isWebAddress turns
    // it down.
    const QUrl url(address, QUrl::StrictMode);
    if (!isWebAddress(url)) {
        Log(QStringLiteral("Download Address Not Opened"));
        return;
    }
    openUrl_(url);
}

void TForm1::NMHTTP1HostResolved() {
    Log(QStringLiteral("Host Resolved"));
}

void TForm1::NMHTTP1Connect() {
    Log(QStringLiteral("Connected"));
}

void TForm1::NMHTTP1Status(const QString& Status) {
    Log(Status);
}

void TForm1::NMHTTP1Disconnect() {
    Log(QStringLiteral("Disconnected"));
}

void TForm1::NMHTTP1ConnectionFailed() {
    Log(QStringLiteral("Connection Failed"));
}

void TForm1::NMHTTP1Redirect(const QString& Url) {
    // The new address is just logged: the signature and the history still go by the address first
    // asked for.
    Log(QStringLiteral("Redirected to ") + Url);
}

void TForm1::Log(const QString& line) {
    // Adds the line as plain text, so markup in a server's status or in the file is shown as
    // written.
    Memo1->appendPlainText(line);
}

void TForm1::Log(const std::string& line) {
    // Lines from the information file are bytes in the local encoding and are converted before
    // they are logged.
    Log(fromFile(line));
}
