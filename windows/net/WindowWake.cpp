/*
 * Folds wakes into one posted message until that is delivered.
 */
#include "windows/net/WindowWake.h"

WindowWake::WindowWake(std::function<void()> woken) : woken_(std::move(woken)), window_(Window()) {}

void WindowWake::Wake() {
    if (!posted_.exchange(true) && !Post(window_, Number(), std::make_unique<TPosted>()))
        posted_ = false;
}

void WindowWake::Delivered(std::unique_ptr<TPosted>) {
    // Cleared before the call, so that a wake during it posts anew.
    posted_ = false;
    woken_();
}
