/*
 * Keeps one callback at a time and runs it once per start, whether a window timer or a posted
 * message brings the expiry.
 */
#include "windows/net/WindowTimer.h"

namespace {

// A start after zero, posted.
struct ExpireNow : TPosted {
    explicit ExpireNow(unsigned long long start) : start(start) {}
    unsigned long long start;
};

} // namespace

void WindowTimer::Start(std::chrono::milliseconds after, std::function<void()> expired) {
    const HWND window = Window();
    expired_ = std::move(expired);
    ++start_;
    KillTimer(window, Number());
    if (after.count() <= 0)
        Post(window, Number(), std::make_unique<ExpireNow>(start_));
    else
        SetTimer(window, Number(), static_cast<UINT>(after.count()), nullptr);
}

void WindowTimer::Stop() {
    // An ExpireNow already posted cannot be recalled: sent with 4, it finds 5 here and expire()
    // drops it.
    ++start_;
    if (const HWND window = WindowIfMade())
        KillTimer(window, Number());
    expired_ = nullptr;
}

void WindowTimer::Delivered(std::unique_ptr<TPosted> posted) {
    expire(static_cast<const ExpireNow&>(*posted).start);
}

void WindowTimer::TimerExpired() {
    expire(start_);
}

void WindowTimer::expire(unsigned long long start) {
    if (start != start_ || !expired_)
        return;
    // A window timer repeats until it is killed.
    KillTimer(WindowIfMade(), Number());
    // The call may start the timer again, with a call of its own.
    const std::function<void()> expired = std::move(expired_);
    // Moving leaves expired_ unspecified; emptied before the call, not after, it keeps a callback
    // set by a new start.
    expired_ = nullptr;
    expired();
}
