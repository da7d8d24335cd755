/*
 * Runs the update check's dialog window: it turns window messages into calls on the check, and the
 * check's output into text in the controls. The constructor creates the dialog, whose
 * WM_INITDIALOG stores the handle and runs FormCreate before the constructor returns. From then on
 * dialogProc finds the object through the dialog's user data and passes messages to handle.
 * Closing goes through WM_CLOSE, which ends a running check, gives the owner its input back and
 * destroys the window; the destructor does the same for a window still open. One wait object
 * serves both transfers and the signature lock.
 */
#include "windows/ui/Unit1.h"

#include "version/FileVersion.h"
#include "windows/FailureReport.h"
#include "windows/ProgramFile.h"
#include "windows/Text.h"
#include "windows/ThisModule.h"
#include "windows/net/WinHttpEngine.h"
#include "windows/net/WindowTimer.h"
#include "windows/net/WindowWake.h"
#include "windows/ui/FormUnits.h"
#include "windows/ui/PartialFile.h"
#include "windows/ui/RegionalDates.h"
#include "windows/ui/Shell.h"
#include "windows/ui/resource.h"

#include <commctrl.h>
#include <utility>
#include <windowsx.h>

namespace {

const COLORREF kSilver = RGB(192, 192, 192);
// A message of the window's own; numbers from WM_APP up do not clash with those of the system or
// of its controls.
constexpr UINT kAddHint = WM_APP + 1;

} // namespace

// The base class is given references to this object before the members below are constructed, so
// its constructor may keep them but not call through them. The dialog is made in the body, not
// earlier, because FormCreate runs inside that call and uses program_, consent_ and wait_.
TForm1::TForm1(UrlOpener openUrl, TRegistryKeys keys, TWindowProgram program, HWND owner)
    : TUpdateCheck({.Log = *this,
                    .Dates = *this,
                    .Signatures = *this,
                    .Wait = *this,
                    .NewEngine = &WinHttpEngine::New,
                    .NewTimer = &WindowTimer::New,
                    .NewWake = &WindowWake::New,
                    .Release = this,
                    .Download = this}),
      program_(std::move(program)), owner_(owner), openUrl_(std::move(openUrl)),
      signatures_(SignatureKeyUnder(keys.Settings),
                  [this](HANDLE lock, DWORD milliseconds) {
                      // wait_ is declared after signatures_ and does not exist yet when this
                      // lambda is made. Capturing this and reaching wait_ only at the call keeps
                      // that order harmless.
                      return wait_.WaitForObject(lock, std::chrono::milliseconds(milliseconds));
                  }),
      settings_(keys.Settings), startup_(keys.Run, keys.RunApproval), consent_(settings_, startup_),
      silver_(CreateSolidBrush(kSilver)) {
    // The classes of the common controls must be registered before a dialog template that uses
    // them is loaded, or the dialog cannot be created.
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                                             ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(IDD_FORM1), owner_, &dialogProc,
                       reinterpret_cast<LPARAM>(this));
    // Handle is set by dialogProc during WM_INITDIALOG, so a null one means the dialog never got
    // that far.
    if (!Handle)
        throw std::runtime_error("the window cannot be made: error " +
                                 std::to_string(GetLastError()));
}

TForm1::~TForm1() {
    // These calls repeat what WM_CLOSE does, for an object destroyed with its window still open.
    // After a normal close enableOwner finds its flag cleared and IsWindow is false. The brush
    // goes last, since the window paints with it until it is destroyed.
    FormClosing();
    enableOwner();
    if (taskbar_)
        taskbar_->Release();
    if (IsWindow(Handle))
        DestroyWindow(Handle);
    DeleteObject(silver_);
}

TForm1::UrlOpener TForm1::ShellOpener() {
    // The program reports nothing of an open: it shows no error box either.
    return [](HWND owner, const std::wstring& url) { OpenWithShell(owner, url); };
}

INT_PTR CALLBACK TForm1::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object's address arrives with WM_INITDIALOG only. Messages sent before it, such as
    // WM_SETFONT, find no pointer and get the default handling.
    if (message == WM_INITDIALOG) {
        auto* form = reinterpret_cast<TForm1*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        form->Handle = dialog;
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return form ? form->handle(message, wParam, lParam) : FALSE;
}

INT_PTR TForm1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        FormCreate();
        return TRUE;
    case WM_COMMAND:
        // Other notifications, such as an edit control's EN_CHANGE, arrive as WM_COMMAND too and
        // are dropped here.
        if (HIWORD(wParam) == BN_CLICKED)
            onCommand(LOWORD(wParam));
        return TRUE;
    // A read-only or disabled edit control asks for its colours with WM_CTLCOLORSTATIC, an
    // editable one with WM_CTLCOLOREDIT.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
        // The read-only fields and the log: black on silver, whatever the theme.
        const auto control = reinterpret_cast<HWND>(lParam);
        if (control != LabeledEdit1 && control != LabeledEdit3 && control != LabeledEdit4 &&
            control != LabeledEdit6 && control != Memo1)
            return FALSE;
        const auto context = reinterpret_cast<HDC>(wParam);
        SetTextColor(context, RGB(0, 0, 0));
        SetBkColor(context, kSilver);
        // For the colour messages a dialog procedure returns the brush itself, not TRUE. The
        // window keeps ownership of it, so the same brush serves every paint.
        return reinterpret_cast<INT_PTR>(silver_);
    }
    case kAddHint:
        addHint();
        return TRUE;
    case WM_CLOSE:
        // A check waiting for its transfer ends now rather than outliving the window.
        FormClosing();
        // Before the window goes, so that Windows activates the owner.
        enableOwner();
        DestroyWindow(Handle);
        return TRUE;
    case WM_DESTROY:
        // Only a program whose message loop lives for this window is ended with it; a host's loop
        // must go on running.
        if (program_.EndsTheLoop)
            PostQuitMessage(0);
        return TRUE;
    default:
        return FALSE;
    }
}

void TForm1::onCommand(int control) {
    switch (control) {
    case IDC_BUTTON1:
        // Enter reaches the default button even while it is disabled.
        if (IsWindowEnabled(Button1))
            Button1Click();
        break;
    case IDC_BUTTON2:
        Button2Click();
        break;
    case IDC_BUTTON3:
        Button3Click();
        break;
    case IDC_SPEEDBUTTON1:
        SpeedButton1Click();
        break;
    case IDC_CHECKBOX1:
        CheckBox1Click();
        break;
    default:
        // IDCANCEL, from Escape among others: this is the program's main window,
        // which Escape does not close.
        break;
    }
}

void TForm1::FormCreate() {
    PlaceAtFormUnits(Handle);
    LabeledEdit1 = GetDlgItem(Handle, IDC_LABELEDEDIT1);
    LabeledEdit2 = GetDlgItem(Handle, IDC_LABELEDEDIT2);
    LabeledEdit3 = GetDlgItem(Handle, IDC_LABELEDEDIT3);
    LabeledEdit4 = GetDlgItem(Handle, IDC_LABELEDEDIT4);
    LabeledEdit5 = GetDlgItem(Handle, IDC_LABELEDEDIT5);
    LabeledEdit6 = GetDlgItem(Handle, IDC_LABELEDEDIT6);
    Memo1 = GetDlgItem(Handle, IDC_MEMO1);
    // The log holds every line a check writes, however long: an edit
    // control's own limit is 32,767 characters.
    SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);
    Button1 = GetDlgItem(Handle, IDC_BUTTON1);
    Button2 = GetDlgItem(Handle, IDC_BUTTON2);
    Button3 = GetDlgItem(Handle, IDC_BUTTON3);
    SpeedButton1 = GetDlgItem(Handle, IDC_SPEEDBUTTON1);
    CheckBox1 = GetDlgItem(Handle, IDC_CHECKBOX1);
    if (program_.AutomaticChecksBox)
        Button_SetCheck(CheckBox1, consent_.Given() ? BST_CHECKED : BST_UNCHECKED);
    else
        ShowWindow(CheckBox1, SW_HIDE);
    // Messages handled during a wait pass the same filter as those of the main loop, so Tab, Enter
    // and Escape keep working while a check runs.
    wait_.ServeDialogs([this](MSG& message) { return PreTranslate(message); });

    SetWindowTextW(SpeedButton1, L"\u2193");
    // The program's icon in the caption; a test program has none.
    if (const HICON icon = LoadIconW(ThisModule(), MAKEINTRESOURCEW(IDI_PROGRAM))) {
        SendMessageW(Handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(Handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }

    // Comes after the handles are fetched, because the views the base class writes to, such as
    // ShowProgram, use them.
    TUpdateCheck::FormCreate(program_.Program, LastWritten(ProgramFile()));
    SetWindowTextW(Handle, Widen(WindowTitle()).c_str());
}

void TForm1::ShowProgram(const std::string& version, const std::string& date,
                         const std::string& infoFileAddress) {
    SetWindowTextW(LabeledEdit4, Widen(version).c_str());
    SetWindowTextW(LabeledEdit6, Widen(date).c_str());
    SetWindowTextW(LabeledEdit5, Widen(infoFileAddress).c_str());
}

void TForm1::Show() {
    FormShow();
    ShowWindow(Handle, SW_SHOWNORMAL);
    SetForegroundWindow(Handle);
    // Nothing needs the hint before the pointer rests on the button.
    PostMessageW(Handle, kAddHint, 0, 0);
}

void TForm1::ShowModal() {
    // EnableWindow gives whether the owner was disabled already, by a modal
    // window of the owner's own: that one gives it back.
    ownerDisabled_ = owner_ && !EnableWindow(owner_, FALSE);
    Show();
    MSG message;
    // Closing destroys the window while a message is being handled, so the loop ends at the next
    // test.
    while (IsWindow(Handle)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW gives -1 on an error, which would otherwise pass for a message. The window
        // is then still there, and the destructor takes it down.
        if (got == -1)
            break;
        if (got == 0) {
            // Sent, not posted, since this loop fetches nothing more: the window is gone before
            // WM_QUIT is posted again with its exit code.
            SendMessageW(Handle, WM_CLOSE, 0, 0);
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // A message the filter took has already been dispatched; dispatching it again would handle
        // it twice.
        if (PreTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TForm1::enableOwner() {
    // Clearing the flag as it is read lets both WM_CLOSE and the destructor call this. Only the
    // first call enables the owner, so a later one cannot undo a disabling by someone else.
    if (std::exchange(ownerDisabled_, false))
        EnableWindow(owner_, TRUE);
}

void TForm1::addHint() {
    // Show posts kAddHint each time it is called; one tooltip is enough.
    if (tooltip_)
        return;
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle,
                               nullptr, ThisModule(), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND says that uId is a window handle, and TTF_SUBCLASS lets the tooltip watch the
    // button's mouse messages by itself, so the message loop need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle;
    tool.uId = reinterpret_cast<UINT_PTR>(SpeedButton1);
    // lpszText is not const, hence a string of its own; the tooltip copies the text, so it may go
    // when this method returns.
    std::wstring tip = L"Download Now ...";
    tool.lpszText = tip.data();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool TForm1::PreTranslate(MSG& message) {
    // Each modeless dialog needs its own IsDialogMessageW. The progress dialog is asked first, and
    // only once it exists.
    return (DownloadProgress && IsDialogMessageW(DownloadProgress, &message)) ||
           IsDialogMessageW(Handle, &message);
}

void TForm1::Button2Click() {
    MessageBoxW(Handle, Widen(AboutText()).c_str(), L"ABOUT", MB_OK);
}

void TForm1::Button3Click() {
    SendMessageW(Handle, WM_CLOSE, 0, 0);
}

void TForm1::CheckBox1Click() {
    // An unticked box passes true, a ticked one false. The tick is then set from the result, so
    // when consent could not be changed the box shows what really holds: true asked and false
    // returned leaves it unticked.
    const bool given =
        AutomaticChecksClicked(consent_, Button_GetCheck(CheckBox1) != BST_CHECKED, *this);
    Button_SetCheck(CheckBox1, given ? BST_CHECKED : BST_UNCHECKED);
}

std::string TForm1::DownloadFieldText() const {
    return Narrow(WindowText(LabeledEdit2));
}

void TForm1::OpenAddress(const std::string& address) {
    openUrl_(Handle, Widen(address));
}

void TForm1::ClearLog() {
    SetWindowTextW(Memo1, L"");
}

void TForm1::Log(const std::string& line) {
    // Appends by replacing an empty selection at the end, which leaves the earlier text alone. The
    // break goes before a line, not after it: "a" and then "b" give "a\r\nb", with no empty line
    // at either end.
    const int end = GetWindowTextLengthW(Memo1);
    const std::wstring text = (end > 0 ? L"\r\n" : L"") + Widen(line);
    SendMessageW(Memo1, EM_SETSEL, end, end);
    SendMessageW(Memo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string TForm1::InfoFileAddress() const {
    // Read from the field at each call, so an address typed over the one ShowProgram filled in is
    // the one used.
    return Narrow(WindowText(LabeledEdit5));
}

void TForm1::ShowNewRelease(const std::string& version, const std::string& url,
                            const std::string& date) {
    SetWindowTextW(LabeledEdit1, Widen(version).c_str());
    SetWindowTextW(LabeledEdit2, Widen(url).c_str());
    SetWindowTextW(LabeledEdit3, Widen(date).c_str());
}

void TForm1::SetCheckRunning(bool running) {
    if (running) {
        // Must be read before the button is disabled. The focus is given back afterwards only if
        // the button had it.
        checkHadFocus_ = GetFocus() == Button1;
        EnableWindow(Button1, FALSE);
        return;
    }
    EnableWindow(Button1, TRUE);
    // WM_NEXTDLGCTL rather than SetFocus, so that the dialog manager also updates which button is
    // drawn as the default.
    if (checkHadFocus_ && IsWindowVisible(Handle))
        SendMessageW(Handle, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Button1), TRUE);
}

TDateSettings TForm1::DateSettings() const {
    return UserDateSettings();
}

void TForm1::ReportFailure(const std::string& line) {
    WriteDiagnostic(line);
}

std::wstring TForm1::DownloadsFolder() const {
    return KnownFolderPath(FOLDERID_Downloads);
}

std::unique_ptr<TDownloadFile> TForm1::NewDownloadFile(const TWebAddress& source) {
    const std::wstring folder = DownloadsFolder();
    // Without a downloads folder there is no file to make, and the caller gets null.
    if (folder.empty())
        return nullptr;
    return std::make_unique<PartialFile>(folder, source.Shown());
}

INT_PTR CALLBACK TForm1::progressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Cancel, Escape and the close box all end the download.
    if (form && ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE)) {
        // The dialog is not destroyed here: HideDownloadProgress only hides it, and the next
        // download uses it again.
        form->CancelDownload();
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

void TForm1::ShowDownloadProgress(const std::string& fileName, const std::string& bytes,
                                  int thousandths) {
    // Made at the first progress report and kept. The bar runs from 0 to 1000 to match
    // thousandths, so 250 fills a quarter of it.
    if (!DownloadProgress) {
        DownloadProgress = CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(IDD_DOWNLOAD), Handle,
                                              &progressProc, reinterpret_cast<LPARAM>(this));
        SendDlgItemMessageW(DownloadProgress, IDC_DOWNLOAD_BAR, PBM_SETRANGE32, 0, 1000);
    }
    SetDlgItemTextW(DownloadProgress, IDC_DOWNLOAD_NAME, Widen(fileName).c_str());
    SetDlgItemTextW(DownloadProgress, IDC_DOWNLOAD_BYTES, Widen(bytes).c_str());
    SendDlgItemMessageW(DownloadProgress, IDC_DOWNLOAD_BAR, PBM_SETPOS, thousandths, 0);
    // Showing a window with SW_SHOWNORMAL also activates it; skipping that for a visible one keeps
    // each report from taking the focus.
    if (!IsWindowVisible(DownloadProgress))
        ShowWindow(DownloadProgress, SW_SHOWNORMAL);
    // The taskbar button shows it too, where Windows has one to show it on.
    if (!taskbar_ && SUCCEEDED(CreateComObject(CLSID_TaskbarList, IID_PPV_ARGS(&taskbar_))) &&
        FAILED(taskbar_->HrInit()))
        std::exchange(taskbar_, nullptr)->Release();
    // taskbar_ is null when the object could not be created or initialised; the progress dialog
    // works without it, and the next report tries again.
    if (taskbar_)
        taskbar_->SetProgressValue(Handle, static_cast<ULONGLONG>(thousandths), 1000);
}

void TForm1::HideDownloadProgress() {
    if (DownloadProgress)
        ShowWindow(DownloadProgress, SW_HIDE);
    // Clears the bar from the taskbar button, which would otherwise keep its last value after the
    // download.
    if (taskbar_)
        taskbar_->SetProgressState(Handle, TBPF_NOPROGRESS);
}

void TForm1::OpenFile(const std::string& path) {
    // A file goes through the same opener as a web address, so one put in by a test receives both.
    openUrl_(Handle, Widen(path));
}

std::optional<std::int64_t> TForm1::NewestSignature(const std::string& address) const {
    return signatures_.newest(address);
}

void TForm1::AcceptSignature(const std::string& address, std::int64_t timestamp) {
    signatures_.accept(address, timestamp);
}

void TForm1::WaitForTransfer() {
    wait_.WaitForTransfer();
}

void TForm1::StopWaiting() {
    wait_.StopWaiting();
}
