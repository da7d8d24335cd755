#pragma once

#include "check/Timer.h"

#include <QTimer>
#include <memory>

// The component's timer, a single-shot QTimer of the Qt event loop, precise
// to the millisecond: a coarse one may fire early, and a limit must not.
class EventLoopTimer : public TTimer {
public:
    EventLoopTimer();
    // The check's and the download's timer maker.
    static std::unique_ptr<TTimer> New() { return std::make_unique<EventLoopTimer>(); }

    void Start(std::chrono::milliseconds after, std::function<void()> expired) override;
    void Stop() override;

private:
    QTimer timer_;
    std::function<void()> expired_;
};
