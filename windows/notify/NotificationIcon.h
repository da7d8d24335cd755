#pragma once

#include "background/Notifier.h"

#include <functional>
#include <string>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

// The program's icon in the notification area, with a balloon, which Windows
// 10 and 11 show as a toast. Clicking the balloon or the icon, or choosing
// "Show" in the icon's menu, asks for the window; the menu also offers "Skip
// This Version" and "Close". The balloon going away leaves the icon, which
// the user may still click. The icon is removed when this object goes.
//
// A hidden window of its own receives the icon's messages, not the thread's
// message-only window: Windows tells only top-level windows that the taskbar
// was made again (Explorer restarted), when the icon is added again, and the
// icon's menu needs an owner that can come to the foreground.
class NotificationIcon : public TNotifier {
public:
    // Shell_NotifyIconW; tests put their own in its place.
    using Shell = std::function<BOOL(DWORD message, NOTIFYICONDATAW& data)>;

    explicit NotificationIcon(Shell shell = SystemShell());
    ~NotificationIcon();
    NotificationIcon(const NotificationIcon&) = delete;
    NotificationIcon& operator=(const NotificationIcon&) = delete;

    static Shell SystemShell();

    // Adds the icon, named by the notification's title, and shows the
    // notification as its balloon; false when the shell takes no icon (there
    // is no notification area). The listener hears the user's answer, from
    // the icon's messages; it must not destroy the icon before it returns.
    bool Show(const TNotification& notification, TListener& listener) override;
    // Takes the icon away, if shown.
    void Withdraw() override;

    // The window that receives the icon's messages.
    HWND Window() const { return window_; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool add();
    void showMenu(POINT at);
    NOTIFYICONDATAW data(UINT flags) const;

    Shell shell_;
    TListener* listener_ = nullptr;
    HWND window_ = nullptr;
    HICON icon_ = nullptr;
    HICON balloonIcon_ = nullptr;
    std::wstring title_;
    bool added_ = false;
};
