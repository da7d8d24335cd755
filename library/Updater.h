#pragma once

#include "library/UpdaterConfig.h"
#include "library/UpdaterDesktop.h"
#include "library/updatechecker.h"

#include <condition_variable>
#include <cstdint>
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
    // Raises std::runtime_error when the desktop cannot give the thread its
    // loop.
    explicit TUpdater(TUpdaterConfig config);
    // Cancels what runs and what is queued, and ends the thread: no job and
    // no callback runs once it returns.
    ~TUpdater();
    TUpdater(const TUpdater&) = delete;
    TUpdater& operator=(const TUpdater&) = delete;

    const TUpdaterConfig& Config() const { return config_; }
    // Apart from every other updater of the process, past ones included: what
    // a release keeps of the updater whose check found it.
    std::uint64_t Serial() const { return serial_; }

    // A job runs on the updater's thread, with its loop, after those queued
    // before it. `cancelled` runs instead, on that thread too, when uc_cancel
    // or the updater's end drops it before it starts.
    struct TJob {
        std::function<void(TUpdaterLoop& loop)> run;
        std::function<void()> cancelled;
    };
    void Queue(TJob job);
    // Runs `job` (or its `cancelled`) and waits for it: the _sync forms.
    // False, and nothing run, when called on the updater's own thread (from
    // one of its callbacks), where it would wait for itself.
    bool RunAndWait(TJob job);
    // Whether the caller is the updater's thread.
    bool OnOwnThread() const;

    // The running job's cancel, which it sets, on the updater's thread, while
    // it runs.
    void SetCancel(std::function<void()> cancel);
    // From any thread: the queued jobs end as cancelled, and the running
    // job's cancel runs on the updater's thread, unless the job was asked for
    // after this call (it started before the cancel reached the thread).
    void Cancel();

    // The host's log callback, for the jobs queued after it is set.
    void SetLogCallback(uc_log_callback line, void* userData);
    std::function<void(const std::string&)> LogCallback() const;

private:
    // A job and its number in the order the jobs were asked for.
    struct TQueued {
        std::uint64_t number = 0;
        TJob job;
    };

    void threadMain();
    // Posts to the loop while it stands: from the end of its Run on, nothing.
    void post(std::function<void()> work);
    void pump();
    // Gives the jobs a cancel dropped their end, on the updater's thread.
    void endDropped();

    TUpdaterConfig config_;
    std::uint64_t serial_;
    mutable std::mutex mutex_;
    std::condition_variable started_;
    TUpdaterLoop* loop_ = nullptr;
    std::string loopFailure_;
    std::deque<TQueued> queue_;
    std::uint64_t asked_ = 0; // the jobs queued so far
    bool running_ = false;
    std::uint64_t runningNumber_ = 0; // on the updater's thread: the running job's
    bool ending_ = false;
    std::function<void()> cancel_;
    // On the updater's thread: jobs a cancel dropped while a job ran before
    // them, which end when it has.
    std::deque<TQueued> dropped_;
    uc_log_callback logLine_ = nullptr;
    void* logUserData_ = nullptr;
    std::thread thread_;
};

// Sets the running job's cancel for as long as it lives.
class TRunningCancel {
public:
    TRunningCancel(TUpdater& updater, std::function<void()> cancel) : updater_(updater) {
        updater_.SetCancel(std::move(cancel));
    }
    ~TRunningCancel() { updater_.SetCancel(nullptr); }
    TRunningCancel(const TRunningCancel&) = delete;
    TRunningCancel& operator=(const TRunningCancel&) = delete;

private:
    TUpdater& updater_;
};

// The updater behind a handle the library made and has not destroyed;
// nullptr for any other pointer, NULL included.
TUpdater* UpdaterOf(uc_updater* handle);
