#pragma once

#include "check/Timer.h"

#include <QTimer>

// The component's timer, a single-shot QTimer of the Qt event loop, precise
// to the millisecond: a coarse one may fire early, and a limit must not.
class EventLoopTimer : public TTimer {
public:
    EventLoopTimer();

    void Start(std::chrono::milliseconds after, std::function<void()> expired) override;
    void Stop() override;

private:
    QTimer timer_;
    std::function<void()> expired_;
};
