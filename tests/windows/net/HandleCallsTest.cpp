#include "windows/net/HandleCalls.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono;

// Waits until `done` or two seconds have passed.
template <typename Done> bool waitFor(Done done) {
    const auto deadline = steady_clock::now() + seconds(2);
    while (!done() && steady_clock::now() < deadline)
        std::this_thread::yield();
    return done();
}

TEST(HandleCalls, NoCallBeginsOnceTheHandleIsClosing) {
    HandleCalls calls;
    EXPECT_TRUE(calls.Begin());
    calls.Close();
    EXPECT_FALSE(calls.Begin());
    EXPECT_FALSE(calls.Begin());
}

// As when WinHTTP reports on its thread while the window closes the request:
// the mark stops every new call at once, and the handle closes only after the
// calls under way, the one begun inside another too.
TEST(HandleCalls, ClosingWaitsForTheCallsUnderWay) {
    HandleCalls calls;
    std::promise<void> endOuter;
    std::promise<void> endInner;
    std::atomic<int> begun{0};
    std::atomic<bool> innerEnded{false};
    std::thread reporter([&] {
        const HandleCalls::Call outer = calls.Begin();
        {
            const HandleCalls::Call inner = calls.Begin();
            begun = (outer ? 1 : 0) + (inner ? 1 : 0);
            endInner.get_future().wait();
        }
        innerEnded = true;
        endOuter.get_future().wait();
    });
    EXPECT_TRUE(waitFor([&] { return begun == 2; }));

    std::atomic<bool> closed{false};
    std::thread closer([&] {
        calls.Close();
        closed = true;
    });
    EXPECT_TRUE(waitFor([&] { return !calls.Begin(); })) << "the mark was not set";
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_FALSE(closed) << "closed while two calls were under way";
    endInner.set_value();
    EXPECT_TRUE(waitFor([&] { return innerEnded.load(); }));
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_FALSE(closed) << "closed while a call was under way";
    endOuter.set_value();
    reporter.join();
    closer.join();
    EXPECT_TRUE(closed);
}

} // namespace
