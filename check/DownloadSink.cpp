#include "check/DownloadSink.h"

TDownloadSink::TDownloadSink(TDownloadFile& file) : file_(file), thread_([this] { run(); }) {}

TDownloadSink::~TDownloadSink() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    writerWakes_.notify_one();
    thread_.join();
}

void TDownloadSink::Put(std::string_view bytes) {
    std::unique_lock lock(mutex_);
    handerWaits_ = true;
    handerWakes_.wait(lock, [this] { return unwritten_ < kMostWaiting || failure_; });
    handerWaits_ = false;
    if (failure_)
        throw EDownloadError(*failure_);
    waiting_.append(bytes);
    unwritten_ += bytes.size();
    const bool wake = writerWaits_;
    lock.unlock();
    if (wake)
        writerWakes_.notify_one();
}

std::string TDownloadSink::Finish() {
    std::unique_lock lock(mutex_);
    handerWaits_ = true;
    handerWakes_.wait(lock, [this] { return unwritten_ == 0 || failure_; });
    handerWaits_ = false;
    if (failure_)
        throw EDownloadError(*failure_);
    return hash_.HexDigest();
}

void TDownloadSink::run() {
    std::string writing;
    std::unique_lock lock(mutex_);
    while (true) {
        writerWaits_ = true;
        writerWakes_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
        writerWaits_ = false;
        if (stopping_)
            return;
        // The buffers change places, so that neither is made again.
        writing.clear();
        writing.swap(waiting_);
        lock.unlock();
        std::optional<std::string> failure;
        try {
            file_.Write(writing);
            hash_.Update(writing);
        } catch (const EDownloadError& error) {
            failure = error.what();
        }
        lock.lock();
        unwritten_ -= writing.size();
        if (failure && !failure_)
            failure_ = std::move(failure);
        if (handerWaits_)
            handerWakes_.notify_one();
    }
}
