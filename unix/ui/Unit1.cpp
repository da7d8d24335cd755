/*
 * Puts the update check on screen: TUpdateCheck runs the check and calls back through the
 * interfaces TForm1 implements, and the overrides here turn those calls into changes of the
 * widgets. Clicks go the other way, through the connections made in the constructor. Signature
 * times, waiting and consent are passed on to the members that handle them. The controls have to
 * exist before FormCreate and until FormClosing has run, because the overrides write to them
 * without checking. Log lines are decoded in the locale's encoding, while other text passes as
 * UTF-8.
 */
#include "unix/ui/Unit1.h"

#include "ui_Unit1.h"
#include "unix/files/DownloadsFolder.h"
#include "unix/files/PartialFile.h"
#include "unix/net/CurlEngine.h"
#include "unix/net/EventLoopSockets.h"
#include "unix/net/EventLoopTimer.h"
#include "unix/net/EventLoopWake.h"
#include "unix/ui/FormFont.h"
#include "unix/ui/RegionalDates.h"
#include "unix/version/RunningProgram.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QSignalBlocker>

namespace {

// The size is passed along so that a zero byte within the line does not end it.
QString fromFile(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// Shows a field's text from its beginning, as an address is read.
void showText(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setCursorPosition(0);
}

} // namespace

// TUpdateCheck receives its references to this object while ui_, wait_ and the other members are
// not yet built, so nothing may be called through them before the body has set up the controls. It
// stands last among the bases, so the interfaces it is handed are already constructed. Among the
// members, consent_ has to stay declared after settings_ and autostart_, which it is given.
TForm1::TForm1(UrlOpener openUrl, const TEngineMaker& newEngine, const TWindowProgram& program,
               QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      TUpdateCheck({.Log = *this,
                    .Dates = *this,
                    .Signatures = *this,
                    .Wait = *this,
                    .NewEngine = newEngine,
                    .NewTimer = &EventLoopTimer::New,
                    .NewWake = &EventLoopWake::New,
                    .Release = this,
                    .Download = this}),
      ui_(std::make_unique<Ui::TForm1>()), openUrl_(std::move(openUrl)),
      signatures_(SignatureHistory::OfProgram(program.Name, &QtWarning)),
      settings_(ConfigFolder::ProgramFolder(program.Name)), autostart_(RunningProgramPath()),
      consent_(settings_, autostart_), automaticChecksBox_(program.AutomaticChecksBox) {
    // Before the controls exist, so that each inherits it.
    setFont(FormFont());
    ui_->setupUi(this);
    setFixedSize(484, 331);
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);

    // Borrowed pointers: setupUi makes the controls children of the window, which deletes them.
    // They must be set before FormCreate below, since ShowProgram and the other overrides write
    // through them.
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
    CheckBox1 = ui_->CheckBox1;

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    // Every change the user makes, whatever its way: a click, the space bar,
    // Alt+N, or assistive technology's toggle, which Qt makes without a click.
    // The program's own changes of the box hold its signals back.
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
    CheckBox1->setVisible(automaticChecksBox_);

    FormCreate(program.Program);
    setWindowTitle(QString::fromStdString(WindowTitle()));
}

// Called in the destructor's body, while the widgets and this class's overrides still exist; by
// the time the base destructors run, both the members and the overrides are gone.
TForm1::~TForm1() {
    FormClosing();
}

TForm1::UrlOpener TForm1::DesktopOpener() {
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

std::unique_ptr<THTTPEngine> TForm1::DesktopEngine() {
    return std::make_unique<CurlEngine>(EventLoopSockets());
}

// kRunningProgram is a link, and lastModified gives the time of the file it leads to, so the date
// shown is that of the executable itself.
void TForm1::FormCreate(const TCheckedProgram& program) {
    TUpdateCheck::FormCreate(program, ToDateTime(QFileInfo(kRunningProgram).lastModified()));
}

// The qualified call reaches the check's own FormShow; the bare name would call this method again
// without end. Consent is read anew at each showing, and not at all when the window has no box.
void TForm1::FormShow() {
    TUpdateCheck::FormShow();
    if (automaticChecksBox_)
        showConsent(consent_.Given());
}

void TForm1::ShowProgram(const std::string& version, const std::string& date,
                         const std::string& infoFileAddress) {
    showText(LabeledEdit4, QString::fromStdString(version));
    showText(LabeledEdit6, QString::fromStdString(date));
    showText(LabeledEdit5, QString::fromStdString(infoFileAddress));
}

void TForm1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window is restored.
    // Going on would centre the window again and repeat FormShow each time.
    if (event->spontaneous())
        return;
    if (const QScreen* display = screen())
        move(display->availableGeometry().center() - rect().center());
    FormShow();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A check waiting for its transfer ends now rather than outliving the window.
    FormClosing();
    QDialog::closeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Escape closes dialogs, but this is the program's main window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(event);
}

void TForm1::Button2Click() {
    QMessageBox about(QMessageBox::NoIcon, QStringLiteral("ABOUT"),
                      QString::fromStdString(AboutText()), QMessageBox::Ok, this);
    about.setTextFormat(Qt::PlainText);
    about.exec();
}

void TForm1::Button3Click() {
    close();
}

// The box has already changed when this runs. What AutomaticChecksClicked returns decides what it
// shows afterwards, so the box can go back to its former state.
void TForm1::CheckBox1Click() {
    showConsent(AutomaticChecksClicked(consent_, CheckBox1->isChecked(), *this));
}

void TForm1::showConsent(bool given) {
    // Without the blocker, setChecked would emit toggled and enter CheckBox1Click again from
    // within itself. The signals come back when the blocker leaves the scope.
    const QSignalBlocker notTheUsers(CheckBox1);
    CheckBox1->setChecked(given);
}

std::string TForm1::DownloadFieldText() const {
    return LabeledEdit2->text().toStdString();
}

// Parsed in the same strict mode as in OpenersReading, so that the reading given there is the one
// opened here. Change both together.
void TForm1::OpenAddress(const std::string& address) {
    openUrl_(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

// Gives the encoded form, in which characters outside ASCII are escaped, and an empty string when
// QUrl refuses the address.
std::string TForm1::OpenersReading(const std::string& address) const {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() ? url.toEncoded().toStdString() : std::string();
}

void TForm1::ClearLog() {
    Memo1->clear();
}

void TForm1::Log(const std::string& line) {
    Memo1->appendPlainText(fromFile(line));
}

std::string TForm1::InfoFileAddress() const {
    return LabeledEdit5->text().toStdString();
}

void TForm1::ShowNewRelease(const std::string& version, const std::string& url,
                            const std::string& date) {
    showText(LabeledEdit1, QString::fromStdString(version));
    // UTF-8, as DownloadFieldText gives it back.
    showText(LabeledEdit2, QString::fromStdString(url));
    showText(LabeledEdit3, QString::fromStdString(date));
}

void TForm1::SetCheckRunning(bool running) {
    if (running) {
        // Noted before the button is disabled, because disabling a focused widget takes the focus
        // from it.
        checkHadFocus_ = focusWidget() == Button1;
        Button1->setEnabled(false);
        return;
    }
    Button1->setEnabled(true);
    // Focus returns only if the button had it when the check began, and not to a window closed in
    // the meantime.
    if (checkHadFocus_ && isVisible())
        Button1->setFocus();
}

TDateSettings TForm1::DateSettings() const {
    return UserDateSettings();
}

void TForm1::ReportFailure(const std::string& line) {
    // noquote keeps QDebug from putting the line in quotation marks and escaping characters in it.
    qWarning().noquote() << QString::fromStdString(line);
}

// The source address plays no part in the choice of folder. Null means that no downloads folder
// was found.
std::unique_ptr<TDownloadFile> TForm1::NewDownloadFile(const TWebAddress&) {
    const std::optional<std::string> folder = DownloadsFolder();
    if (!folder)
        return nullptr;
    return std::make_unique<PartialFile>(*folder);
}

void TForm1::ShowDownloadProgress(const std::string& fileName, const std::string& bytes,
                                  int thousandths) {
    // Made at the first report and used again for later downloads; as a child of the window it is
    // deleted with it.
    if (!DownloadProgress) {
        // Beside the window, which stays usable; its Cancel ends the download.
        DownloadProgress = new QProgressDialog(this);
        DownloadProgress->setObjectName("DownloadProgress");
        DownloadProgress->setWindowTitle(QStringLiteral("Download"));
        DownloadProgress->setWindowModality(Qt::NonModal);
        DownloadProgress->setRange(0, 1000);
        // Zero does away with the dialog's usual delay before it appears.
        DownloadProgress->setMinimumDuration(0);
        // With these two left on, reaching 1000 would reset and hide the dialog by itself; here it
        // stays until HideDownloadProgress or Cancel.
        DownloadProgress->setAutoClose(false);
        DownloadProgress->setAutoReset(false);
        connect(DownloadProgress, &QProgressDialog::canceled, this, [this] { CancelDownload(); });
    }
    // Both values go in with one call of arg, so a file name that contains %2 is shown as it is
    // and not filled in with the byte count.
    DownloadProgress->setLabelText(QStringLiteral("%1\n%2").arg(QString::fromStdString(fileName),
                                                                QString::fromStdString(bytes)));
    // Out of the 1000 set as the range: 375 shows as 37 percent.
    DownloadProgress->setValue(thousandths);
    DownloadProgress->show();
}

void TForm1::HideDownloadProgress() {
    // The dialog does not exist until the first progress report, and hiding may be asked for
    // before that.
    if (DownloadProgress)
        DownloadProgress->hide();
}

void TForm1::OpenFile(const std::string& path) {
    openUrl_(QUrl::fromLocalFile(QString::fromStdString(path)));
}

// This and the three methods below only forward: the check knows the window as its interfaces, and
// the members do the work.
std::optional<std::int64_t> TForm1::NewestSignature(const std::string& record) const {
    return signatures_.NewestSignature(record);
}

void TForm1::AcceptSignature(const std::string& record, std::int64_t timestamp) {
    signatures_.AcceptSignature(record, timestamp);
}

void TForm1::WaitForTransfer() {
    wait_.WaitForTransfer();
}

void TForm1::StopWaiting() {
    wait_.StopWaiting();
}
