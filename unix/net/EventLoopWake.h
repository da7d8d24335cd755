#pragma once

#include "check/Wake.h"

#include <QObject>
#include <atomic>
#include <functional>

// The wake on Linux: a call queued to an object of the window's thread, which
// Qt runs from that thread's event loop, and drops if the object has gone.
class EventLoopWake : public TWake {
public:
    explicit EventLoopWake(std::function<void()> woken);

    void Wake() override;

private:
    QObject receiver_;
    std::function<void()> woken_;
    std::atomic<bool> queued_{false};
};
