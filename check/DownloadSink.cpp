#include "check/DownloadSink.h"

TDownloadSink::TDownloadSink(TDownloadFile& file) : file_(file), thread_([this] { run(); }) {}

TDownloadSink::~TDownloadSink() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void TDownloadSink::Put(std::string_view bytes) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waitingBytes_ < kMostWaiting || failure_; });
    if (failure_)
        throw EDownloadError(*failure_);
    waiting_.emplace_back(bytes);
    waitingBytes_ += bytes.size();
    lock.unlock();
    changed_.notify_all();
}

std::string TDownloadSink::Finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (waiting_.empty() && !busy_) || failure_; });
    if (failure_)
        throw EDownloadError(*failure_);
    return hash_.HexDigest();
}

void TDownloadSink::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
        if (stopping_)
            return;
        const std::string piece = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        lock.unlock();
        std::optional<std::string> failure;
        try {
            file_.Write(piece);
            hash_.Update(piece);
        } catch (const EDownloadError& error) {
            failure = error.what();
        }
        lock.lock();
        busy_ = false;
        waitingBytes_ -= piece.size();
        if (failure && !failure_)
            failure_ = std::move(failure);
        changed_.notify_all();
    }
}
