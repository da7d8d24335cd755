#pragma once

#include <functional>
#include <string>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

// The program's icon in the notification area, with a balloon, which Windows
// 10 and 11 show as a toast. Clicking the balloon or the icon, or choosing
// "Show" in the icon's menu, asks for the window; the menu also offers "Skip
// This Version" and "Close". The icon is removed when this object goes.
//
// A hidden window of its own receives the icon's messages, not the thread's
// message-only window: Windows tells only top-level windows that the taskbar
// was made again (Explorer restarted), when the icon is added again, and the
// icon's menu needs an owner that can come to the foreground.
class NotificationIcon {
public:
    enum class TChoice { Show, Skip, Close };
    // Called from the icon's messages with what the user chose; it must not
    // destroy the icon before it returns.
    using Chosen = std::function<void(TChoice)>;
    // Shell_NotifyIconW; tests put their own in its place.
    using Shell = std::function<BOOL(DWORD message, NOTIFYICONDATAW& data)>;

    explicit NotificationIcon(Chosen chosen, Shell shell = SystemShell());
    ~NotificationIcon();
    NotificationIcon(const NotificationIcon&) = delete;
    NotificationIcon& operator=(const NotificationIcon&) = delete;

    static Shell SystemShell();

    // Adds the icon, named `title`, and shows a balloon of the title and
    // `text`; false when the shell takes no icon (there is no notification
    // area).
    bool Show(const std::string& title, const std::string& text);
    // Takes the icon away, if shown.
    void Remove();

    // The window that receives the icon's messages.
    HWND Window() const { return window_; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool add();
    void showMenu(POINT at);
    NOTIFYICONDATAW data(UINT flags) const;

    Chosen chosen_;
    Shell shell_;
    HWND window_ = nullptr;
    HICON icon_ = nullptr;
    HICON balloonIcon_ = nullptr;
    std::wstring title_;
    bool added_ = false;
};
