/*
 * Spaces out takes of the body with one timer and a flag that only Stop clears, so a take must
 * call it.
 */
#include "windows/net/BodyPacing.h"

#include <utility>

bool BodyPacing::TakeNow(bool full, std::function<void()> take) {
    if (full || std::chrono::steady_clock::now() - lastTake_ >= kSpacing)
        return true;
    // Later pieces leave the timer running: restarting it would keep postponing the take.
    if (!std::exchange(waits_, true))
        timer_.Start(kSpacing, std::move(take));
    return false;
}

void BodyPacing::TakeSoon(std::function<void()> take) {
    Stop();
    waits_ = true;
    timer_.Start(std::chrono::milliseconds(0), std::move(take));
}

void BodyPacing::Stop() {
    if (std::exchange(waits_, false))
        timer_.Stop();
}
