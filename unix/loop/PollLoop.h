#pragma once

#include "check/Wake.h"
#include "unix/net/SocketLoop.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class PollTimer;

// An event loop of a thread of its own, with the POSIX calls alone: ppoll
// over the sockets watched and an eventfd that other threads write to post
// work or quit, and timers on the monotonic clock, which never fire before
// their time (ppoll's own wait may end early; the loop waits again). It is
// made, run and destroyed on its thread; only Post and Quit come from others.
class PollLoop : public SocketLoop {
public:
    using Clock = std::chrono::steady_clock;

    // Raises std::system_error when the system gives no eventfd.
    PollLoop();
    ~PollLoop();
    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;

    // Runs the loop until Quit.
    void Run();
    // Runs the loop within work it runs, until `stop` is set or the loop is
    // quit: a wait for a transfer. Posted work runs within it too.
    void RunUntil(const bool& stop);
    // From any thread: every run of the loop, nested ones too, returns once
    // the work being run returns; work posted meanwhile does not run.
    void Quit();
    bool Quitting() const { return quit_; }
    // From any thread: `work` runs from the loop, in the order posted.
    void Post(std::function<void()> work);

    std::unique_ptr<SocketWatch> Watch(int socket, Direction direction,
                                       std::function<void()> ready) override;
    std::unique_ptr<TTimer> NewTimer() override;
    // A wake of the loop's thread (TWake), made on it.
    std::unique_ptr<TWake> NewWake(std::function<void()> woken);

private:
    friend class PollTimer;
    struct Watched;
    class Watching;

    // Waits for the next events, then handles them: the sockets ready, the
    // timers due, the work posted before.
    void runOnce();
    void dispatchSockets();
    void fireTimers();
    void runPosted();
    std::function<void()> takePosted();
    bool posted();
    void signal();

    void arm(PollTimer& timer, Clock::time_point deadline);
    void disarm(PollTimer& timer);

    int event_ = -1; // the eventfd
    std::atomic<bool> quit_{false};

    std::mutex postedLock_;
    std::deque<std::function<void()>> posted_;

    // Each socket watched; a watch that ended stays here, inert, until the
    // next wait, as it may be the one whose report is running.
    std::vector<std::shared_ptr<Watched>> watched_;

    // Armed timers by deadline, then by the order they were started in.
    std::map<std::pair<Clock::time_point, std::uint64_t>, PollTimer*> timers_;
    std::uint64_t started_ = 0;
};
