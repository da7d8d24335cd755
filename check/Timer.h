#pragma once

#include <chrono>
#include <functional>

// A one-shot timer of the window's event loop: the desktop's, so that the
// component's time limits run in the loop the engine reports in.
class TTimer {
public:
    virtual ~TTimer() = default;
    // Calls `expired` once, from the event loop, `after` from now; a new start
    // replaces one that has not expired. After zero, it runs as soon as the
    // loop takes its next event.
    virtual void Start(std::chrono::milliseconds after, std::function<void()> expired) = 0;
    virtual void Stop() = 0;
};
