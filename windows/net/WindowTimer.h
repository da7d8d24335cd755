#pragma once

#include "check/Timer.h"

#include <windows.h>

// The component's timer on the window's thread: a timer of a message-only
// window of its own. After zero it posts a message instead, which the loop
// takes at once: a timer's message comes only when the queue is empty, and
// never sooner than 10 ms.
class WindowTimer : public TTimer {
public:
    WindowTimer() = default;
    ~WindowTimer() override;
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;

    void Start(std::chrono::milliseconds after, std::function<void()> expired) override;
    void Stop() override;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM, LPARAM);
    void expire(unsigned long long start);

    HWND window_ = nullptr; // made at the first start
    std::function<void()> expired_;
    // Each start's number: a message of a start that was replaced is old news.
    unsigned long long start_ = 0;
};
