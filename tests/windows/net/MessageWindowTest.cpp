#include "windows/net/MessageWindow.h"

#include <chrono>
#include <gtest/gtest.h>
#include <new>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono;

// Counts its own end, as a report of WinHTTP's is freed.
struct Counted : TPosted {
    Counted(int value, int& freed) : value(value), freed(freed) {}
    ~Counted() override { ++freed; }
    int value;
    int& freed;
};

class Probe : public MessageTarget {
public:
    using MessageTarget::Number;
    using MessageTarget::Window;

    std::vector<int> delivered;
    int timers = 0;

private:
    void Delivered(std::unique_ptr<TPosted> posted) override {
        delivered.push_back(static_cast<const Counted&>(*posted).value);
    }
    void TimerExpired() override {
        ++timers;
        KillTimer(Window(), Number());
    }
};

// Runs the thread's messages until `done` or `within` has passed.
template <typename Done> void pumpUntil(Done done, milliseconds within = seconds(1)) {
    const auto deadline = steady_clock::now() + within;
    while (!done() && steady_clock::now() < deadline) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

TEST(MessageWindow, TargetsShareTheThreadsWindowAndEachGetsItsOwn) {
    Probe one;
    Probe two;
    EXPECT_EQ(one.Window(), two.Window());
    int freed = 0;
    MessageTarget::Post(one.Window(), one.Number(), std::make_unique<Counted>(1, freed));
    // From another thread, as WinHTTP's reports come.
    const HWND window = two.Window();
    const UINT_PTR number = two.Number();
    std::thread([&] {
        MessageTarget::Post(window, number, std::make_unique<Counted>(2, freed));
    }).join();
    pumpUntil([&] { return freed == 2; });
    EXPECT_EQ(one.delivered, std::vector<int>{1});
    EXPECT_EQ(two.delivered, std::vector<int>{2});
    EXPECT_EQ(freed, 2);
}

// The next check's engine may be made where the last one was: what was meant
// for the one that has gone reaches neither it nor the next.
TEST(MessageWindow, WhatWasMeantForATargetThatHasGoneReachesNoOther) {
    int freed = 0;
    alignas(Probe) unsigned char place[sizeof(Probe)];
    auto* gone = new (place) Probe;
    const HWND window = gone->Window();
    MessageTarget::Post(window, gone->Number(), std::make_unique<Counted>(1, freed));
    SetTimer(window, gone->Number(), 1, nullptr);
    gone->~Probe();
    auto* next = new (place) Probe;
    pumpUntil([&] { return freed == 1; });
    EXPECT_EQ(freed, 1);
    // Time for the timer, set for 1 ms, to expire had it reached the next.
    pumpUntil([&] { return next->timers > 0; }, milliseconds(200));
    EXPECT_TRUE(next->delivered.empty());
    EXPECT_EQ(next->timers, 0);
    next->~Probe();
}

TEST(MessageWindow, ATargetsTimerExpiresForIt) {
    Probe timed;
    Probe other;
    SetTimer(timed.Window(), timed.Number(), 1, nullptr);
    pumpUntil([&] { return timed.timers > 0; });
    EXPECT_EQ(timed.timers, 1);
    EXPECT_EQ(other.timers, 0);
}

} // namespace
