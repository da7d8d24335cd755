#pragma once

#include "check/Timer.h"

#include <functional>
#include <memory>

// A socket followed in one direction; destroying it stops following, which
// may happen from within its own report.
class SocketWatch {
public:
    virtual ~SocketWatch() = default;
};

// What a libcurl transfer needs of the event loop it runs in, so that one
// engine runs in either: the Qt event loop of the window and --check
// (EventLoopSockets), or the poll loop of the library's updater thread
// (PollLoop). Each report comes from the loop, never from within the call
// that asks for it.
class SocketLoop {
public:
    enum class Direction { Read, Write };

    // Calls `ready` each time the socket can be read (or has ended, or
    // failed) or can be written, as asked, until the watch is destroyed.
    virtual std::unique_ptr<SocketWatch> Watch(int socket, Direction direction,
                                               std::function<void()> ready) = 0;
    // A single-shot timer of the loop, precise to the millisecond: a limit
    // must not fire early.
    virtual std::unique_ptr<TTimer> NewTimer() = 0;

protected:
    ~SocketLoop() = default;
};
