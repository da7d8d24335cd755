/*
 * Merges wakes made before the queued call runs into one; the flag clears before woken_, so a wake
 * during it queues another.
 */
#include "unix/net/EventLoopWake.h"

EventLoopWake::EventLoopWake(std::function<void()> woken) : woken_(std::move(woken)) {}

void EventLoopWake::Wake() {
    if (queued_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        &receiver_,
        [this] {
            queued_ = false;
            woken_();
        },
        Qt::QueuedConnection);
}
