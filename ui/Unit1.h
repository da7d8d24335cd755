#pragma once

#include "net/NMHTTP.h"
#include "trust/SignedFile.h"
#include "ui/SignatureHistory.h"
#include "version/UpdateInfo.h"

#include <QDialog>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ui {
class TForm1;
}
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The program's one window: its own version and date, the address of the
// update-information file, the newest release found, and the log of a check.
class TForm1 : public QDialog {
    Q_OBJECT

public:
    // Hands an address to the desktop; tests put their own in its place.
    using UrlOpener = std::function<void(const QUrl&)>;

    explicit TForm1(UrlOpener openUrl = DesktopOpener());
    ~TForm1() override;

    static UrlOpener DesktopOpener();

    // The release the last successful check found.
    TUpdateInfo NewInfo;
    // This program's section in the update-information file.
    std::string SectionName;
    TFileVersion LocalVersion;
    // When this program's executable was last modified.
    TDateTime LocalDate = 0;
    std::string InfoFileURL;
    // The publisher's keys: with any, a check believes only what they signed.
    std::vector<TPublicKey> PublisherKeys;
    // With keys, the oldest signature believed, in days; 0: no limit.
    int SignatureMaxAgeDays = 0;

    // Reads the update-information file into Info and logs what it found; false
    // when the file has no section of this program. Raises EConvertError.
    bool ParseUpdateInfo(std::string_view Text, TUpdateInfo& Info);
    void ShowSuggestion(bool Success);

    TNMHTTP* NMHTTP1;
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

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormShow();

    void NMHTTP1HostResolved();
    void NMHTTP1Connect();
    void NMHTTP1Status(const QString& Status);
    void NMHTTP1Disconnect();
    void NMHTTP1ConnectionFailed();
    void NMHTTP1Redirect(const QString& Url);

    // With publisher keys, verifies the file fetched from the address and logs
    // the outcome; nothing without keys.
    std::optional<TVerifiedFile> VerifySignature(const QString& address, std::string_view file);

    // The one place lines reach the log.
    void Log(const QString& line);
    void Log(const std::string& line);

    std::unique_ptr<Ui::TForm1> ui_;
    UrlOpener openUrl_;
    SignatureHistory signatures_;
};
