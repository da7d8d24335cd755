/*
 * Counts the calls under way beneath one mutex, which Close gives up while it sleeps.
 */
#include "windows/net/HandleCalls.h"

HandleCalls::Call::~Call() {
    if (!calls_)
        return;
    const std::lock_guard lock(calls_->mutex_);
    // Only the last call wakes Close: of two, the first to end leaves one.
    if (--calls_->underWay_ == 0)
        calls_->ended_.notify_all();
}

HandleCalls::Call HandleCalls::Begin() {
    const std::lock_guard lock(mutex_);
    if (closing_)
        return Call(nullptr);
    ++underWay_;
    return Call(this);
}

void HandleCalls::Close() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    ended_.wait(lock, [this] { return underWay_ == 0; });
}
