#pragma once

#include "check/Timer.h"
#include "unix/loop/PollLoop.h"

#include <optional>

// A timer of the poll loop (TTimer): it fires from the loop, at its deadline
// on the monotonic clock or later, never earlier.
class PollTimer : public TTimer {
public:
    explicit PollTimer(PollLoop& loop) : loop_(loop) {}
    ~PollTimer() override { Stop(); }
    PollTimer(const PollTimer&) = delete;
    PollTimer& operator=(const PollTimer&) = delete;

    void Start(std::chrono::milliseconds after, std::function<void()> expired) override;
    void Stop() override;

private:
    friend class PollLoop;

    PollLoop& loop_;
    std::function<void()> expired_;
    // Its place among the loop's armed timers, while it is armed.
    std::optional<std::pair<PollLoop::Clock::time_point, std::uint64_t>> key_;
};
