#pragma once

#include "library/UpdaterConfig.h"
#include "library/UpdaterDesktop.h"
#include "library/updatechecker.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// What stands behind a uc_updater handle: the program's configuration and
// the updater's own thread, whose loop runs the jobs the C functions queue,
// one after another.
class TUpdater {
public:
    explicit TUpdater(TUpdaterConfig config);
    // Cancels what runs and what is queued, and ends the thread: no job and
    // no callback runs once it returns.
    ~TUpdater();
    TUpdater(const TUpdater&) = delete;
    TUpdater& operator=(const TUpdater&) = delete;

    const TUpdaterConfig& Config() const { return config_; }

    // A job runs on the updater's thread, with its loop, after those queued
    // before it. `cancelled` runs instead, on that thread too, when uc_cancel
    // or the updater's end drops it before it starts.
    struct TJob {
        std::function<void(TUpdaterLoop& loop)> run;
        std::function<void()> cancelled;
    };
    void Queue(TJob job);
    // Runs `job` and waits for it: the _sync forms. False, and nothing run,
    // when called on the updater's own thread (from one of its callbacks).
    bool RunAndWait(const std::function<void(TUpdaterLoop& loop)>& job);
    // Whether the caller is the updater's thread.
    bool OnOwnThread() const;

    // The running job's cancel, which it sets while it runs; uc_cancel calls
    // it on the updater's thread.
    void SetCancel(std::function<void()> cancel);
    void Cancel();

    // The host's log callback, for the jobs queued after it is set.
    void SetLogCallback(uc_log_callback line, void* userData);
    std::function<void(const std::string&)> LogCallback() const;

private:
    void threadMain();
    void pump();

    TUpdaterConfig config_;
    mutable std::mutex mutex_;
    std::condition_variable started_;
    TUpdaterLoop* loop_ = nullptr;
    std::deque<TJob> queue_;
    bool running_ = false;
    bool ending_ = false;
    std::function<void()> cancel_;
    uc_log_callback logLine_ = nullptr;
    void* logUserData_ = nullptr;
    std::thread thread_;
};

// The updater behind a handle the library made and has not destroyed;
// nullptr for any other pointer, NULL included.
TUpdater* UpdaterOf(uc_updater* handle);
