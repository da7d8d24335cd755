#include "windows/net/WindowTimer.h"

#include "windows/net/MessageWindow.h"

namespace {

constexpr UINT kExpireNow = WM_APP + 1;
constexpr UINT_PTR kTimer = 1;
constexpr wchar_t kWindowClass[] = L"UpdateCheckerTimer";

} // namespace

WindowTimer::~WindowTimer() {
    if (window_)
        DestroyWindow(window_);
}

void WindowTimer::Start(std::chrono::milliseconds after, std::function<void()> expired) {
    if (!window_)
        window_ = MakeMessageWindow(kWindowClass, &windowProc, this);
    expired_ = std::move(expired);
    ++start_;
    KillTimer(window_, kTimer);
    if (after.count() <= 0)
        PostMessageW(window_, kExpireNow, static_cast<WPARAM>(start_), 0);
    else
        SetTimer(window_, kTimer, static_cast<UINT>(after.count()), nullptr);
}

void WindowTimer::Stop() {
    ++start_;
    if (window_)
        KillTimer(window_, kTimer);
    expired_ = nullptr;
}

void WindowTimer::expire(unsigned long long start) {
    if (start != start_ || !expired_)
        return;
    KillTimer(window_, kTimer);
    // The call may start the timer again, with a call of its own.
    const std::function<void()> expired = std::move(expired_);
    expired_ = nullptr;
    expired();
}

LRESULT CALLBACK WindowTimer::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* timer = OwnerOf<WindowTimer>(window);
    if (timer && message == kExpireNow) {
        timer->expire(static_cast<unsigned long long>(wParam));
        return 0;
    }
    if (timer && message == WM_TIMER && wParam == kTimer) {
        timer->expire(timer->start_);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
