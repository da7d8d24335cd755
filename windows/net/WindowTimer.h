#pragma once

#include "check/Timer.h"
#include "windows/net/MessageWindow.h"

// The component's timer on the window's thread: a timer of the thread's
// message-only window. After zero it posts a message instead, which the loop
// takes at once: a timer's message comes only when the queue is empty, and
// never sooner than 10 ms.
class WindowTimer : public TTimer, private MessageTarget {
public:
    WindowTimer() = default;
    // The check's and the download's timer maker.
    static std::unique_ptr<TTimer> New() { return std::make_unique<WindowTimer>(); }

    void Start(std::chrono::milliseconds after, std::function<void()> expired) override;
    void Stop() override;

private:
    void Delivered(std::unique_ptr<TPosted> posted) override;
    void TimerExpired() override;
    void expire(unsigned long long start);

    std::function<void()> expired_;
    // Each start's number: a message of a start that was replaced is old news.
    unsigned long long start_ = 0;
};
