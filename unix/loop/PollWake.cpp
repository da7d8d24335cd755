/*
 * Posts a call to the loop, folding repeated wakes into one.
 */
#include "unix/loop/PollWake.h"

#include "unix/loop/PollLoop.h"

PollWake::PollWake(PollLoop& loop, std::function<void()> woken)
    : loop_(loop), woken_(std::make_shared<Woken>()) {
    woken_->call = std::move(woken);
}

PollWake::~PollWake() {
    woken_->gone = true;
}

void PollWake::Wake() {
    if (woken_->queued.exchange(true))
        return;
    loop_.Post([woken = woken_] {
        if (woken->gone)
            return;
        // Cleared before the call, so a Wake during it posts again.
        woken->queued = false;
        woken->call();
    });
}
