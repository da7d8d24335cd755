#pragma once

#include "check/Wake.h"

#include <atomic>
#include <functional>
#include <memory>

class PollLoop;

// A wake of the poll loop's thread (TWake): work posted to the loop, which
// runs the wake's call unless the wake has gone meanwhile.
class PollWake : public TWake {
public:
    PollWake(PollLoop& loop, std::function<void()> woken);
    // On the loop's thread, where the posted work runs: it finds the wake gone.
    ~PollWake() override;

    void Wake() override;

private:
    struct Woken {
        std::function<void()> call;
        std::atomic<bool> queued{false};
        bool gone = false;
    };

    PollLoop& loop_;
    std::shared_ptr<Woken> woken_;
};
