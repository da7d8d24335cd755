#pragma once

#include "background/Consent.h"
#include "check/UpdateCheck.h"
#include "windows/net/MessageLoopWait.h"
#include "windows/session/RunKeyValue.h"
#include "windows/session/SettingsRegistry.h"
#include "windows/ui/SignatureRegistry.h"
#include "windows/ui/WindowProgram.h"

#include <functional>
#include <shobjidl.h>
#include <string>
#include <windows.h>

// Where the window keeps what it keeps, under HKEY_CURRENT_USER: the user's
// settings, with the record of signatures under them, and the program's start
// at log-on with whether Windows' start-up settings turned it off. Tests give
// keys of their own.
struct TRegistryKeys {
    std::wstring Settings = SettingsRegistry::DefaultSettingsKey();
    std::wstring Run = RunKeyValue::kRunKey;
    std::wstring RunApproval = RunKeyValue::kApprovalKey;
};

// The program's one window, a dialog from the resources of the module that
// holds this code (the program, or the library a host loads): its own version
// and date, the address of the update-information file, the newest release
// found, and the log of a check. It is the update check's log and views, and
// the check runs in it. A host's program shows the same window for itself
// (TWindowProgram), over a window of its own.
class TForm1 : protected TCheckLog,
               protected TDateSource,
               protected TAcceptedSignatures,
               protected TReleaseView,
               protected TDownloadView,
               protected TTransferWait,
               public TUpdateCheck {
public:
    // Hands a web address to the shell; tests put their own in its place.
    using UrlOpener = std::function<void(HWND owner, const std::wstring& url)>;
    // `owner`: the window it stays above, or none.
    explicit TForm1(UrlOpener openUrl = ShellOpener(), TRegistryKeys keys = {},
                    TWindowProgram program = OwnWindowProgram(), HWND owner = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    static UrlOpener ShellOpener();

    // Shows the window, centred, and fills in its own version, date and address.
    void Show();
    // Shows the window over its owner, which takes no input meanwhile, and
    // runs the thread's messages until the window closes. A WM_QUIT that comes
    // meanwhile closes it, and is posted again for the loop the caller runs.
    void ShowModal();
    // Keyboard navigation, mnemonics and the default button: the program's
    // message loop passes each message here first, and skips it when true.
    bool PreTranslate(MSG& message);

    HWND Handle = nullptr;
    HWND LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5, LabeledEdit6;
    HWND Memo1;
    HWND Button1, Button2, Button3;
    HWND SpeedButton1;
    // "Check for new versions automatically".
    HWND CheckBox1;
    // While the program downloads the release's file: its name, how much has
    // arrived, and Cancel.
    HWND DownloadProgress = nullptr;

    void Button2Click();
    void Button3Click();
    // The box ticked or unticked: the user's consent to automatic checks
    // changes, or the log says it did not.
    void CheckBox1Click();

protected:
    void ClearLog() override;
    void Log(const std::string& line) override;
    void ShowProgram(const std::string& version, const std::string& date,
                     const std::string& infoFileAddress) override;
    std::string InfoFileAddress() const override;
    std::string DownloadFieldText() const override;
    void OpenAddress(const std::string& address) override;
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
    // The user's downloads folder (FOLDERID_Downloads).
    virtual std::wstring DownloadsFolder() const;
    std::optional<std::int64_t> NewestSignature(const std::string& address) const override;
    void AcceptSignature(const std::string& address, std::int64_t timestamp) override;
    void WaitForTransfer() override;
    void StopWaiting() override;

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK progressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(int control);
    void addHint();
    void FormCreate();
    // Gives the owner back the input ShowModal took from it, once.
    void enableOwner();

    TWindowProgram program_;
    HWND owner_;
    bool ownerDisabled_ = false;
    UrlOpener openUrl_;
    SignatureRegistry signatures_;
    SettingsRegistry settings_;
    RunKeyValue startup_;
    TConsent consent_;
    MessageLoopWait wait_;
    HBRUSH silver_;
    HWND tooltip_ = nullptr;
    ITaskbarList3* taskbar_ = nullptr;
    bool checkHadFocus_ = false;
};
