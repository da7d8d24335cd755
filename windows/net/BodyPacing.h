#pragma once

#include "windows/net/WindowTimer.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <windows.h>

// When the window's thread takes the body that WinHTTP's threads gather for
// it: each crossing costs, under Wine, more than many pieces of the body, so
// the window takes what has arrived once a timer's period has passed since it
// last took some, or at once when reading must wait for it.
class BodyPacing {
public:
    // How much of the body WinHTTP reads ahead of the window.
    static constexpr std::size_t kReadAhead = 512 * 1024;
    // How often the window takes what has arrived, unless the read-ahead is
    // full: Windows' shortest timer.
    static constexpr std::chrono::milliseconds kSpacing{USER_TIMER_MINIMUM};

    // A request begins: what arrives first is taken at once.
    void Restart() { lastTake_ = {}; }
    // Some of the body has arrived, the read-ahead full or not: true when the
    // window takes it now; otherwise `take` runs once the period has passed.
    bool TakeNow(bool full, std::function<void()> take);
    // `take` runs from the event loop at once, in place of a take that waits.
    void TakeSoon(std::function<void()> take);
    // A take waits for the timer.
    bool Waiting() const { return waits_; }
    // A take that waits no longer runs.
    void Stop();
    // The window has just taken what had arrived.
    void Taken() { lastTake_ = std::chrono::steady_clock::now(); }

private:
    WindowTimer timer_;
    std::chrono::steady_clock::time_point lastTake_;
    bool waits_ = false;
};
