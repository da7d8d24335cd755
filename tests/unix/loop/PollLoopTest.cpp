#include "unix/loop/PollLoop.h"

#include "unix/loop/PollWait.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

// Work posted from two threads at once runs, each thread's in its order, on
// the loop's thread.
TEST(PollLoop, RunsPostedWorkInOrderOnItsOwnThread) {
    PollLoop loop;
    std::vector<int> fromMain, fromOther;
    std::vector<std::thread::id> threads;
    std::thread other([&] {
        for (int i = 0; i < 100; ++i)
            loop.Post(
                [&, i] { fromOther.push_back(i), threads.push_back(std::this_thread::get_id()); });
    });
    for (int i = 0; i < 100; ++i)
        loop.Post([&, i] { fromMain.push_back(i), threads.push_back(std::this_thread::get_id()); });
    other.join();
    loop.Post([&] { loop.Quit(); });
    std::thread loopThread([&] { loop.Run(); });
    const std::thread::id loopId = loopThread.get_id();
    loopThread.join();
    std::vector<int> inOrder(100);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(fromMain, inOrder);
    EXPECT_EQ(fromOther, inOrder);
    EXPECT_EQ(std::count(threads.begin(), threads.end(), loopId), 200);
}

// A wait for a transfer runs the loop: work posted before and during it runs
// within it, in order, a wait within it too, and the work that waits goes on
// once its own wait is stopped.
TEST(PollLoop, RunsPostedWorkWithinANestedWait) {
    PollLoop loop;
    PollWait wait(loop);
    Events events;
    loop.Post([&] {
        events.push_back("wait");
        wait.WaitForTransfer();
        events.push_back("waited");
        loop.Quit();
    });
    loop.Post([&] {
        events.push_back("inner wait");
        loop.Post([&] { events.push_back("stop inner"), wait.StopWaiting(); });
        wait.WaitForTransfer();
        events.push_back("inner waited");
        wait.StopWaiting();
    });
    loop.Run();
    EXPECT_EQ(events, (Events{"wait", "inner wait", "stop inner", "inner waited", "waited"}));
}

// Quit ends every run at once, nested ones too; work posted before or after
// it that has not run yet is dropped.
TEST(PollLoop, QuitEndsEveryRunAndDropsWhatWasPosted) {
    PollLoop loop;
    PollWait wait(loop);
    Events events;
    loop.Post([&] {
        loop.Post([&] {
            events.push_back("quit");
            loop.Quit();
            loop.Post([&] { events.push_back("posted after"); });
        });
        loop.Post([&] { events.push_back("posted before"); });
        wait.WaitForTransfer();
        events.push_back("wait ended");
    });
    loop.Run();
    EXPECT_EQ(events, (Events{"quit", "wait ended"}));
}

// Timers fire in the order of their deadlines, each at its time or after it,
// never before, however the system's wait rounds; a stopped or destroyed one
// never fires.
TEST(PollLoop, TimersFireInOrderAndNeverEarly) {
    PollLoop loop;
    Events events;
    const auto started = PollLoop::Clock::now();
    std::vector<std::unique_ptr<TTimer>> timers;
    std::vector<PollLoop::Clock::duration> late;
    for (const int after : {30, 7, 1, 19, 0, 13}) {
        timers.push_back(loop.NewTimer());
        timers.back()->Start(std::chrono::milliseconds(after), [&, after] {
            events.push_back(std::to_string(after));
            late.push_back(PollLoop::Clock::now() - started - std::chrono::milliseconds(after));
        });
    }
    const auto stopped = loop.NewTimer();
    stopped->Start(5ms, [&] { events.push_back("stopped"); });
    stopped->Stop();
    auto destroyed = loop.NewTimer();
    destroyed->Start(5ms, [&] { events.push_back("destroyed"); });
    destroyed.reset();
    // The last of them, restarted: it replaces the call it was started with.
    timers.back()->Start(40ms, [&] {
        events.push_back("restarted");
        loop.Quit();
    });
    loop.Run();
    EXPECT_EQ(events, (Events{"0", "1", "7", "19", "30", "restarted"}));
    for (const auto lateness : late)
        EXPECT_GE(lateness, PollLoop::Clock::duration::zero());
}

// A timer started at zero from within a timer's call fires at the loop's next
// turn: posted work waiting runs first, and no timer can hold the loop.
TEST(PollLoop, ATimerStartedAtZeroWaitsForTheNextTurn) {
    PollLoop loop;
    Events events;
    const auto timer = loop.NewTimer();
    int fired = 0;
    std::function<void()> again = [&] {
        events.push_back("timer " + std::to_string(++fired));
        if (fired < 3)
            timer->Start(0ms, again);
        else
            loop.Quit();
    };
    timer->Start(0ms, [&] {
        loop.Post([&] { events.push_back("posted"); });
        again();
    });
    loop.Run();
    EXPECT_EQ(events, (Events{"timer 1", "posted", "timer 2", "timer 3"}));
}

// Wakes from another thread before the loop takes them are one; a wake that
// has gone meanwhile is not called.
TEST(PollLoop, WakesAreCoalescedAndNeverCallAWakeThatHasGone) {
    PollLoop loop;
    int woken = 0;
    int goneWoken = 0;
    const auto wake = loop.NewWake([&] { ++woken; });
    auto gone = loop.NewWake([&] { ++goneWoken; });
    std::thread([&] {
        for (int i = 0; i < 100; ++i) {
            wake->Wake();
            gone->Wake();
        }
    }).join();
    gone.reset();
    loop.Post([&] {
        // Taken: the next wake is a new call.
        wake->Wake();
        loop.Post([&] { loop.Quit(); });
    });
    loop.Run();
    EXPECT_EQ(woken, 2);
    EXPECT_EQ(goneWoken, 0);
}

// A socket's watch reports while it is readable, and may end itself within
// its report, as libcurl's socket callback does.
TEST(PollLoop, WatchesASocketUntilTheWatchEnds) {
    PollLoop loop;
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    std::unique_ptr<SocketWatch> writable;
    std::unique_ptr<SocketWatch> readable;
    Events events;
    writable = loop.Watch(pipe[1], SocketLoop::Direction::Write, [&] {
        events.push_back("writable");
        writable.reset();
        ASSERT_EQ(::write(pipe[1], "x", 1), 1);
    });
    readable = loop.Watch(pipe[0], SocketLoop::Direction::Read, [&] {
        char byte = 0;
        ASSERT_EQ(::read(pipe[0], &byte, 1), 1);
        events.push_back(std::string("read ") + byte);
        readable.reset();
        loop.Post([&] { loop.Quit(); });
    });
    loop.Run();
    ::close(pipe[0]);
    ::close(pipe[1]);
    EXPECT_EQ(events, (Events{"writable", "read x"}));
}

} // namespace
