/*
 * Posts counted objects to targets and runs the thread's message loop until they have been
 * handled. The probes record what reaches them, while a counter outside the objects shows that
 * each one was freed, delivered or not. Nothing arrives until the loop runs, so each test first
 * posts or sets a timer, then pumps, then looks at the results.
 */
#include "windows/net/MessageWindow.h"

#include <chrono>
#include <gtest/gtest.h>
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
    // The cast is unchecked, so only Counted may be posted to a Probe. The object dies as the call
    // ends, after its value is recorded.
    void Delivered(std::unique_ptr<TPosted> posted) override {
        delivered.push_back(static_cast<const Counted&>(*posted).value);
    }
    void TimerExpired() override {
        ++timers;
        // A timer set with SetTimer repeats; at 1 ms it could fire again before the pump stops.
        KillTimer(Window(), Number());
    }
};

// Runs the thread's messages until `done` or a second has passed.
template <typename Done> void pumpUntil(Done done) {
    // Gives no result when time runs out, so callers check the outcome themselves.
    const auto deadline = steady_clock::now() + seconds(1);
    while (!done() && steady_clock::now() < deadline) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        // Sleeps until a message comes, at most 10 ms, then `done` is asked again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

TEST(MessageWindow, TargetsShareTheThreadsWindowAndEachGetsItsOwn) {
    Probe one;
    Probe two;
    EXPECT_EQ(one.Window(), two.Window());
    EXPECT_NE(one.Number(), two.Number());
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

TEST(MessageWindow, WhatWasPostedToATargetThatHasGoneIsFreedUnread) {
    int freed = 0;
    HWND window = nullptr;
    UINT_PTR number = 0;
    {
        Probe gone;
        window = gone.Window();
        number = gone.Number();
        MessageTarget::Post(window, number, std::make_unique<Counted>(1, freed));
    }
    // Made before any message is run: a reused number would bring it the old post.
    Probe next;
    EXPECT_NE(next.Number(), number);
    pumpUntil([&] { return freed == 1; });
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(next.delivered.empty());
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
