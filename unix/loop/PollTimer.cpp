/*
 * Arms the loop with one deadline and its call; a new Start replaces both.
 */
#include "unix/loop/PollTimer.h"

void PollTimer::Start(std::chrono::milliseconds after, std::function<void()> expired) {
    Stop();
    expired_ = std::move(expired);
    loop_.arm(*this, PollLoop::Clock::now() + after);
}

void PollTimer::Stop() {
    if (key_)
        loop_.disarm(*this);
    expired_ = nullptr;
}
