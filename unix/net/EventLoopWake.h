#pragma once

#include "check/Wake.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

// The wake on Linux: a call queued to an object of the window's thread, which
// Qt runs from that thread's event loop, and drops if the object has gone.
class EventLoopWake : public TWake {
public:
    explicit EventLoopWake(std::function<void()> woken);
    // The download's wake maker.
    static std::unique_ptr<TWake> New(std::function<void()> woken) {
        return std::make_unique<EventLoopWake>(std::move(woken));
    }

    void Wake() override;

private:
    QObject receiver_;
    std::function<void()> woken_;
    std::atomic<bool> queued_{false};
};
