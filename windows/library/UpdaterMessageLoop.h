#pragma once

#include "library/UpdaterDesktop.h"
#include "windows/net/MessageLoopWait.h"
#include "windows/net/MessageWindow.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

// An updater's thread on Windows: a message loop around the thread's
// message-only window (MessageWindow.h), which the check's WinHTTP engine,
// timers and wakes report to as they do on the window's thread, and which a
// check waits in (MessageLoopWait). Work posted from other threads waits in a
// queue of the loop's own and one message says that there is some, so that
// no number of posts can fill the thread's message queue, which Windows
// limits to 10,000 messages.
class UpdaterMessageLoop : public TUpdaterLoop, private MessageTarget {
public:
    // On the thread the loop is for; raises EHTTPError when Windows cannot
    // make the thread's message window.
    UpdaterMessageLoop();
    // The thread's last act: its message window goes with the loop.
    ~UpdaterMessageLoop() override;

    void Run() override;
    void Quit() override;
    void Post(std::function<void()> work) override;

    TTransferWait& TransferWait() override { return wait_; }
    TEngineMaker EngineMaker() override;
    TTimerMaker TimerMaker() override;
    TWakeMaker WakeMaker() override;

private:
    void Delivered(std::unique_ptr<TPosted> posted) override;
    // Says, once until it is delivered, that the queue holds work.
    void announce();

    MessageLoopWait wait_;
    const HWND window_;
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool announced_ = false;
    std::atomic<bool> quitting_{false};
};
