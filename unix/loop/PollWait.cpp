/*
 * Runs the loop until StopWaiting sets a flag on the waiting call's stack.
 */
#include "unix/loop/PollWait.h"

#include "unix/loop/PollLoop.h"

#include <utility>

void PollWait::WaitForTransfer() {
    bool stop = false;
    bool* const outer = std::exchange(stop_, &stop);
    loop_.RunUntil(stop);
    stop_ = outer;
}

void PollWait::StopWaiting() {
    if (stop_)
        *stop_ = true;
}
