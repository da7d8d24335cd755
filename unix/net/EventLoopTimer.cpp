#include "unix/net/EventLoopTimer.h"

EventLoopTimer::EventLoopTimer() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // The call may start the timer again, with a call of its own.
        const std::function<void()> expired = std::move(expired_);
        expired();
    });
}

void EventLoopTimer::Start(std::chrono::milliseconds after, std::function<void()> expired) {
    expired_ = std::move(expired);
    timer_.start(after);
}

void EventLoopTimer::Stop() {
    timer_.stop();
    expired_ = nullptr;
}
