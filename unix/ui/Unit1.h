#pragma once

#include "background/Consent.h"
#include "check/UpdateCheck.h"
#include "unix/net/EventLoopWait.h"
#include "unix/session/AutostartEntryFile.h"
#include "unix/session/SettingsFile.h"
#include "unix/session/SignatureHistory.h"
#include "unix/ui/QtWarning.h"
#include "unix/ui/WindowProgram.h"

#include <QDialog>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TForm1;
}
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QToolButton;

// The program's one window: its own version and date, the address of the
// update-information file, the newest release found, and the log of a check.
// It is the update check's log and views, and the check runs in it. A host's
// program shows the same window for itself (TWindowProgram), over its own.
class TForm1 : public QDialog,
               protected TCheckLog,
               protected TDateSource,
               protected TAcceptedSignatures,
               protected TReleaseView,
               protected TDownloadView,
               protected TTransferWait,
               public TUpdateCheck {
    Q_OBJECT

public:
    // Hands an address to the desktop; tests put their own in its place.
    using UrlOpener = std::function<void(const QUrl&)>;

    // The HTTP engines are libcurl's; tests give ones that trust their own
    // authority. A window with a parent is a top-level window over it.
    explicit TForm1(UrlOpener openUrl = DesktopOpener(),
                    const TEngineMaker& newEngine = DesktopEngine,
                    const TWindowProgram& program = OwnWindowProgram(), QWidget* parent = nullptr);
    ~TForm1() override;

    static UrlOpener DesktopOpener();
    static std::unique_ptr<THTTPEngine> DesktopEngine();

    QLineEdit* LabeledEdit1;
    QLineEdit* LabeledEdit2;
    QLineEdit* LabeledEdit3;
    QLineEdit* LabeledEdit4;
    QLineEdit* LabeledEdit5;
    QLineEdit* LabeledEdit6;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QToolButton* SpeedButton1;
    // "Check for new versions automatically": the user's consent.
    QCheckBox* CheckBox1;
    // While the program downloads the release's file: its name, how much has
    // arrived, and Cancel.
    QProgressDialog* DownloadProgress = nullptr;

public slots:
    void Button2Click();
    void Button3Click();
    void CheckBox1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    void ClearLog() override;
    void Log(const std::string& line) override;
    void ShowProgram(const std::string& version, const std::string& date,
                     const std::string& infoFileAddress) override;
    std::string InfoFileAddress() const override;
    std::string DownloadFieldText() const override;
    void OpenAddress(const std::string& address) override;
    // QUrl's reading, which QDesktopServices hands on: Qt reads some hosts
    // otherwise than the URL standard, and refuses others.
    std::string OpenersReading(const std::string& address) const override;
    void ShowNewRelease(const std::string& version, const std::string& url,
                        const std::string& date) override;
    void SetCheckRunning(bool running) override;
    TDateSettings DateSettings() const override;
    void ReportFailure(const std::string& line) override;
    std::unique_ptr<TDownloadFile> NewDownloadFile(const TWebAddress& source) override;
    void ShowDownloadProgress(const std::string& fileName, const std::string& bytes,
                              int thousandths) override;
    void HideDownloadProgress() override;
    void OpenFile(const std::string& path) override;
    std::optional<std::int64_t> NewestSignature(const std::string& record) const override;
    void AcceptSignature(const std::string& record, std::int64_t timestamp) override;
    void WaitForTransfer() override;
    void StopWaiting() override;

private:
    void FormCreate(const TCheckedProgram& program);
    void FormShow();
    // Shows on the box whether the program checks automatically.
    void showConsent(bool given);

    std::unique_ptr<Ui::TForm1> ui_;
    UrlOpener openUrl_;
    SignatureHistory signatures_;
    SettingsFile settings_;
    AutostartEntryFile autostart_;
    TConsent consent_;
    const bool automaticChecksBox_;
    EventLoopWait wait_;
    bool checkHadFocus_ = false;
};
