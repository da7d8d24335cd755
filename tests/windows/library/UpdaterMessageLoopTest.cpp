#include "library/UpdaterDesktop.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

// An updater's thread as the library runs one: the loop made, run and
// destroyed on it; what the posted work saw, in order.
class UpdaterThread {
public:
    UpdaterThread() {
        thread_ = std::thread([this] {
            loop_ = UpdaterDesktop::NewLoop();
            loopThread_ = GetCurrentThreadId();
            SetEvent(made_);
            loop_->Run();
            ran_ = true;
            loop_.reset();
        });
        WaitForSingleObject(made_, INFINITE);
    }
    ~UpdaterThread() {
        if (thread_.joinable())
            thread_.join();
        CloseHandle(made_);
    }

    TUpdaterLoop& Loop() { return *loop_; }
    // Waits for Run to return.
    bool Ended() {
        thread_.join();
        return ran_;
    }
    void Note(const std::string& event) {
        const std::lock_guard lock(mutex_);
        events_.push_back(event + (GetCurrentThreadId() == loopThread_ ? "" : " (elsewhere)"));
    }
    std::vector<std::string> Events() {
        const std::lock_guard lock(mutex_);
        return events_;
    }

private:
    const HANDLE made_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::unique_ptr<TUpdaterLoop> loop_;
    DWORD loopThread_ = 0;
    bool ran_ = false;
    std::mutex mutex_;
    std::vector<std::string> events_;
    std::thread thread_;
};

using Events = std::vector<std::string>;

TEST(UpdaterMessageLoopTest, RunsWorkFromOtherThreadsOnItsOwnInTheOrderPosted) {
    UpdaterThread updater;
    std::thread other([&] {
        for (int i = 0; i < 3; ++i)
            updater.Loop().Post([&updater, i] { updater.Note("other " + std::to_string(i)); });
    });
    other.join();
    updater.Loop().Post([&] { updater.Note("this"); });
    updater.Loop().Post([&] { updater.Loop().Quit(); });
    ASSERT_TRUE(updater.Ended());
    EXPECT_EQ(updater.Events(), (Events{"other 0", "other 1", "other 2", "this"}));
}

// A check waits for its transfer in the loop: what is posted meanwhile (the
// engine's reports, a cancel) runs there.
TEST(UpdaterMessageLoopTest, RunsWorkPostedWhileAWorkWaitsForATransfer) {
    UpdaterThread updater;
    const HANDLE waiting = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    updater.Loop().Post([&] {
        updater.Note("waits");
        SetEvent(waiting);
        updater.Loop().TransferWait().WaitForTransfer();
        updater.Note("waited");
        updater.Loop().Quit();
    });
    WaitForSingleObject(waiting, INFINITE);
    updater.Loop().Post([&] {
        updater.Note("stops the wait");
        updater.Loop().TransferWait().StopWaiting();
    });
    ASSERT_TRUE(updater.Ended());
    EXPECT_EQ(updater.Events(), (Events{"waits", "stops the wait", "waited"}));
    CloseHandle(waiting);
}

TEST(UpdaterMessageLoopTest, QuitFromAnotherThreadLetsTheRunningWorkEndAndDropsWhatFollows) {
    UpdaterThread updater;
    const HANDLE running = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    updater.Loop().Post([&] {
        SetEvent(running);
        WaitForSingleObject(quit, INFINITE);
        updater.Note("ends");
    });
    WaitForSingleObject(running, INFINITE);
    updater.Loop().Quit();
    updater.Loop().Post([&] { updater.Note("posted after the quit"); });
    SetEvent(quit);
    ASSERT_TRUE(updater.Ended());
    EXPECT_EQ(updater.Events(), (Events{"ends"}));
    CloseHandle(running);
    CloseHandle(quit);
}

TEST(UpdaterMessageLoopTest, QuitFromItsOwnWorkDropsWhatWasPostedAfter) {
    UpdaterThread updater;
    // The work quits once the next is posted, while the loop still stands.
    const HANDLE posted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    updater.Loop().Post([&] {
        WaitForSingleObject(posted, INFINITE);
        updater.Note("quits");
        updater.Loop().Quit();
    });
    updater.Loop().Post([&] { updater.Note("posted after the quitting work"); });
    SetEvent(posted);
    ASSERT_TRUE(updater.Ended());
    EXPECT_EQ(updater.Events(), (Events{"quits"}));
    CloseHandle(posted);
}

// A host's callback runs on the updater's thread, and may post a WM_QUIT
// there as it would on its own: the updater goes on until it is destroyed.
UpdaterThread* timed = nullptr;

void CALLBACK afterTheQuitMessage(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    timed->Note("after the quit message");
    timed->Loop().Quit();
}

TEST(UpdaterMessageLoopTest, AQuitMessageOfTheThreadDoesNotEndTheLoop) {
    UpdaterThread updater;
    timed = &updater;
    // A loop takes the quit message before any timer's.
    updater.Loop().Post([] {
        PostQuitMessage(0);
        SetTimer(nullptr, 0, 1, &afterTheQuitMessage);
    });
    ASSERT_TRUE(updater.Ended());
    EXPECT_EQ(updater.Events(), (Events{"after the quit message"}));
}

} // namespace
