#include "windows/library/UpdaterMessageLoop.h"

#include "windows/net/WinHttpEngine.h"
#include "windows/net/WindowTimer.h"
#include "windows/net/WindowWake.h"

UpdaterMessageLoop::UpdaterMessageLoop() : window_(Window()) {}

UpdaterMessageLoop::~UpdaterMessageLoop() {
    EndThread();
}

void UpdaterMessageLoop::Run() {
    MSG message;
    // A WM_QUIT that a host's callback posts on this thread ends a transfer's
    // wait (MessageLoopWait), not the updater's thread: only Quit does.
    while (!quitting_ && GetMessageW(&message, nullptr, 0, 0) != -1) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void UpdaterMessageLoop::Quit() {
    quitting_ = true;
    // Wakes the loop if it waits for a message.
    announce();
}

void UpdaterMessageLoop::Post(std::function<void()> work) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    announce();
}

void UpdaterMessageLoop::announce() {
    {
        const std::lock_guard lock(mutex_);
        if (announced_)
            return;
        announced_ = true;
    }
    if (!MessageTarget::Post(window_, Number(), std::make_unique<TPosted>())) {
        // The next post tries again.
        const std::lock_guard lock(mutex_);
        announced_ = false;
    }
}

// One work at a time, taken from the queue only as it starts: work that waits
// for a transfer runs this loop again, and what was posted after it runs
// there, still in order.
void UpdaterMessageLoop::Delivered(std::unique_ptr<TPosted>) {
    {
        const std::lock_guard lock(mutex_);
        announced_ = false;
    }
    while (!quitting_) {
        std::function<void()> work;
        {
            const std::lock_guard lock(mutex_);
            if (queue_.empty())
                return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
    }
}

TEngineMaker UpdaterMessageLoop::EngineMaker() {
    return &WinHttpEngine::New;
}

TTimerMaker UpdaterMessageLoop::TimerMaker() {
    return &WindowTimer::New;
}

TWakeMaker UpdaterMessageLoop::WakeMaker() {
    return &WindowWake::New;
}
