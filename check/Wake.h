#pragma once

#include <functional>
#include <memory>

// A word from another thread to the window's: how a thread that works beside
// the window (the download's writer) tells it that something has changed,
// without either waiting for the other. The desktop's event loop carries it.
class TWake {
public:
    virtual ~TWake() = default;
    // From any thread: the function the wake was made with runs soon after,
    // from the event loop of the thread that made it; calls that come before
    // it runs are one. Nothing calls it once the wake has gone.
    virtual void Wake() = 0;
};

// Makes a wake, on the window's thread, for `woken`.
using TWakeMaker = std::function<std::unique_ptr<TWake>(std::function<void()> woken)>;
