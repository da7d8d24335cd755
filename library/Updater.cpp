#include "library/Updater.h"

#include <atomic>
#include <set>
#include <stdexcept>

namespace {

// The handles the library has made and not destroyed, so that a freed or
// made-up handle is refused rather than followed. It holds no updater's state.
std::mutex liveMutex;
std::set<const TUpdater*>& LiveUpdaters() {
    static std::set<const TUpdater*> live;
    return live;
}

std::atomic<std::uint64_t> lastSerial{0};

} // namespace

TUpdater::TUpdater(TUpdaterConfig config) : config_(std::move(config)), serial_(++lastSerial) {
    thread_ = std::thread([this] { threadMain(); });
    {
        std::unique_lock lock(mutex_);
        started_.wait(lock, [this] { return loop_ != nullptr || !loopFailure_.empty(); });
    }
    if (!loop_) {
        thread_.join();
        throw std::runtime_error("the updater's thread could not start its loop: " + loopFailure_);
    }
    const std::lock_guard live(liveMutex);
    LiveUpdaters().insert(this);
}

TUpdater::~TUpdater() {
    {
        const std::lock_guard live(liveMutex);
        LiveUpdaters().erase(this);
    }
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    // The running job ends first; then the pump, outside any job, gives the
    // dropped jobs their end and stops the loop.
    Cancel();
    post([this] { pump(); });
    thread_.join();
}

void TUpdater::threadMain() {
    std::unique_ptr<TUpdaterLoop> loop;
    try {
        loop = UpdaterDesktop::NewLoop();
    } catch (const std::exception& error) {
        const std::lock_guard lock(mutex_);
        loopFailure_ = error.what()[0] ? error.what() : "no reason given";
    }
    {
        const std::lock_guard lock(mutex_);
        loop_ = loop.get();
        if (!loop && loopFailure_.empty())
            loopFailure_ = "no reason given";
    }
    started_.notify_all();
    if (!loop)
        return;
    loop->Run();
    // No other thread posts to the loop from now on: it goes with the thread.
    const std::lock_guard lock(mutex_);
    loop_ = nullptr;
}

void TUpdater::post(std::function<void()> work) {
    const std::lock_guard lock(mutex_);
    if (loop_)
        loop_->Post(std::move(work));
}

bool TUpdater::OnOwnThread() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void TUpdater::Queue(TJob job) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back({++asked_, std::move(job)});
    }
    post([this] { pump(); });
}

// Runs the queued jobs one after another. A job waits for its transfers in
// the loop, where the pump may be posted again: that call leaves the queue to
// the one running.
void TUpdater::pump() {
    if (running_)
        return;
    running_ = true;
    for (;;) {
        TQueued next;
        {
            const std::lock_guard lock(mutex_);
            if (ending_ || queue_.empty())
                break;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        runningNumber_ = next.number;
        next.job.run(*loop_);
        runningNumber_ = 0;
        endDropped();
    }
    running_ = false;
    std::deque<TQueued> dropped;
    {
        const std::lock_guard lock(mutex_);
        if (!ending_)
            return;
        dropped.swap(queue_);
    }
    endDropped();
    for (TQueued& queued : dropped)
        queued.job.cancelled();
    loop_->Quit();
}

bool TUpdater::RunAndWait(TJob job) {
    if (OnOwnThread())
        return false;
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    const auto finish = [&] {
        const std::lock_guard lock(doneMutex);
        done = true;
        doneChanged.notify_all();
    };
    Queue({.run =
               [&](TUpdaterLoop& loop) {
                   job.run(loop);
                   finish();
               },
           .cancelled =
               [&] {
                   job.cancelled();
                   finish();
               }});
    std::unique_lock lock(doneMutex);
    doneChanged.wait(lock, [&] { return done; });
    return true;
}

void TUpdater::SetCancel(std::function<void()> cancel) {
    cancel_ = std::move(cancel);
}

void TUpdater::Cancel() {
    std::deque<TQueued> dropped;
    std::uint64_t askedBefore = 0;
    {
        const std::lock_guard lock(mutex_);
        askedBefore = asked_;
        if (!ending_)
            dropped.swap(queue_);
    }
    auto shared = std::make_shared<std::deque<TQueued>>(std::move(dropped));
    // A job asked for after this call may be running by the time this runs:
    // the pump takes the next job without going back to the loop.
    post([this, shared, askedBefore] {
        const bool endsTheRunning = runningNumber_ != 0 && runningNumber_ <= askedBefore;
        if (cancel_ && endsTheRunning)
            cancel_();
        // The jobs dropped end after the one that ran before them.
        for (TQueued& queued : *shared)
            dropped_.push_back(std::move(queued));
        if (!endsTheRunning)
            endDropped();
    });
}

void TUpdater::endDropped() {
    while (!dropped_.empty()) {
        TQueued queued = std::move(dropped_.front());
        dropped_.pop_front();
        queued.job.cancelled();
    }
}

void TUpdater::SetLogCallback(uc_log_callback line, void* userData) {
    const std::lock_guard lock(mutex_);
    logLine_ = line;
    logUserData_ = userData;
}

std::function<void(const std::string&)> TUpdater::LogCallback() const {
    const std::lock_guard lock(mutex_);
    if (!logLine_)
        return nullptr;
    return [line = logLine_, userData = logUserData_](const std::string& text) {
        line(userData, text.c_str());
    };
}

TUpdater* UpdaterOf(uc_updater* handle) {
    auto* updater = reinterpret_cast<TUpdater*>(handle);
    const std::lock_guard live(liveMutex);
    return LiveUpdaters().count(updater) ? updater : nullptr;
}
