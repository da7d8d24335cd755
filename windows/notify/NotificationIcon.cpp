#include "windows/notify/NotificationIcon.h"

#include "windows/Text.h"
#include "windows/ui/Shell.h"
#include "windows/ui/resource.h"

#include <commctrl.h>
#include <windowsx.h>

namespace {

constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kIconId = 1;
constexpr wchar_t kWindowClass[] = L"UpdateCheckerNotificationIcon";

enum : UINT { kShow = 1, kSkip, kClose };

// Windows' message to every top-level window when the taskbar is made again.
UINT taskbarCreated() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// The program's icon at the size Windows wants; a program without one (a
// test's) shows Windows' own.
HICON programIcon(int size) {
    HICON icon = nullptr;
    if (FAILED(
            LoadIconMetric(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_PROGRAM), size, &icon)))
        LoadIconMetric(nullptr, MAKEINTRESOURCEW(32512), size, &icon); // IDI_APPLICATION
    return icon;
}

// Copies as much of `text` as fits, with its end, never half of a character
// written as two UTF-16 units.
template <std::size_t N> void copyInto(wchar_t (&field)[N], const std::wstring& text) {
    std::size_t length = std::min(text.size(), N - 1);
    if (length < text.size() && length > 0 && IS_HIGH_SURROGATE(text[length - 1]))
        --length;
    text.copy(field, length);
    field[length] = L'\0';
}

} // namespace

NotificationIcon::NotificationIcon(Shell shell) : shell_(std::move(shell)) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &windowProc;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = kWindowClass;
    // A second registration, by another icon, fails harmlessly.
    RegisterClassExW(&description);
    window_ = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    icon_ = programIcon(LIM_SMALL);
    balloonIcon_ = programIcon(LIM_LARGE);
}

NotificationIcon::~NotificationIcon() {
    Withdraw();
    if (window_)
        DestroyWindow(window_);
    for (const HICON icon : {icon_, balloonIcon_})
        if (icon)
            DestroyIcon(icon);
}

NotificationIcon::Shell NotificationIcon::SystemShell() {
    return [](DWORD message, NOTIFYICONDATAW& data) { return NotifyIcon(message, &data); };
}

NOTIFYICONDATAW NotificationIcon::data(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    data.uFlags = flags;
    return data;
}

bool NotificationIcon::add() {
    NOTIFYICONDATAW icon = data(NIF_ICON | NIF_MESSAGE | NIF_TIP | NIF_SHOWTIP);
    icon.uCallbackMessage = kIconMessage;
    icon.hIcon = icon_;
    copyInto(icon.szTip, title_);
    added_ = window_ && shell_(NIM_ADD, icon);
    if (!added_)
        return false;
    // Version 4: a click is NIN_SELECT, the menu key and right click
    // WM_CONTEXTMENU, each with where it happened.
    icon.uVersion = NOTIFYICON_VERSION_4;
    shell_(NIM_SETVERSION, icon);
    return true;
}

bool NotificationIcon::Show(const TNotification& notification, TListener& listener) {
    title_ = Widen(notification.Title);
    if (!added_ && !add())
        return false;
    listener_ = &listener;
    NOTIFYICONDATAW balloon = data(NIF_INFO);
    copyInto(balloon.szInfoTitle, title_);
    copyInto(balloon.szInfo, Widen(notification.Text));
    // Not in the user's first hour on a new account, as Windows asks of
    // notifications.
    balloon.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME;
    balloon.hBalloonIcon = balloonIcon_;
    return shell_(NIM_MODIFY, balloon) != FALSE;
}

void NotificationIcon::Withdraw() {
    if (!added_)
        return;
    NOTIFYICONDATAW icon = data(0);
    shell_(NIM_DELETE, icon);
    added_ = false;
}

LRESULT CALLBACK NotificationIcon::windowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* icon = static_cast<NotificationIcon*>(
            reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        icon->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(icon));
    }
    auto* icon = reinterpret_cast<NotificationIcon*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return icon ? icon->handle(message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT NotificationIcon::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kIconMessage && listener_) {
        switch (LOWORD(lParam)) {
        case NIN_SELECT:
        case NIN_KEYSELECT:
        case NIN_BALLOONUSERCLICK:
            listener_->ShowChosen();
            break;
        case WM_CONTEXTMENU:
            showMenu(POINT{GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)});
            break;
        default:
            break;
        }
        return 0;
    }
    if (message == taskbarCreated() && added_) {
        added_ = false;
        add();
        return 0;
    }
    // The session ends without running the program's destructors.
    if (message == WM_ENDSESSION && wParam) {
        Withdraw();
        return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void NotificationIcon::showMenu(POINT at) {
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kShow, Widen(kShowAction).c_str());
    AppendMenuW(menu, MF_STRING, kSkip, Widen(kSkipAction).c_str());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kClose, Widen(kCloseAction).c_str());
    SetMenuDefaultItem(menu, kShow, FALSE);
    // Without the foreground, a click elsewhere would leave the menu open.
    SetForegroundWindow(window_);
    const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    const auto command = static_cast<UINT>(TrackPopupMenuEx(
        menu, align | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y,
        window_, nullptr));
    PostMessageW(window_, WM_NULL, 0, 0);
    DestroyMenu(menu);
    switch (command) {
    case kShow:
        listener_->ShowChosen();
        break;
    case kSkip:
        listener_->SkipChosen();
        break;
    case kClose:
        // Closed, the notification goes at once, as a desktop's own does.
        Withdraw();
        listener_->NotificationClosed();
        break;
    default:
        break;
    }
}
