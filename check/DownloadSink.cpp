#include "check/DownloadSink.h"

#include "check/DownloadFolder.h"
#include "trust/Sha256.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// What the sink and its thread share; the thread keeps it as long as it runs.
struct TDownloadSink::Shared {
    mutable std::mutex mutex;
    std::condition_variable writerWakes;
    TWake* wake;               // null once the sink has gone
    std::string waiting;       // handed over, not yet taken by the writer
    std::size_t unwritten = 0; // waiting, or being written
    bool writerWaits = false;
    bool finishing = false;
    TState state;

    explicit Shared(TWake& wake) : wake(&wake) {}

    // Under the lock: the window's thread hears of it, while the sink is there.
    void tell() const {
        if (wake)
            wake->Wake();
    }
};

TDownloadSink::TDownloadSink(std::unique_ptr<TDownloadFile> file, const std::string& name,
                             const TReleaseFile& expected, TWake& wake)
    : shared_(std::make_shared<Shared>(wake)) {
    std::thread([shared = shared_, file = std::move(file), name, expected]() mutable {
        std::optional<EDownloadError> failure;
        try {
            run(*shared, *file, name, expected);
        } catch (const EDownloadError& error) {
            failure = error;
        } catch (const std::exception& error) {
            failure = EDownloadError(TFileFailure::WriteFailed, error.what());
        }
        // Removed, unless kept, before anyone hears of the end.
        file.reset();
        const std::lock_guard lock(shared->mutex);
        ++shared->state.DiskSteps;
        shared->state.Ended = true;
        shared->state.Failure = std::move(failure);
        shared->tell();
    }).detach();
}

TDownloadSink::~TDownloadSink() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->wake = nullptr;
        std::string().swap(shared_->waiting);
    }
    shared_->writerWakes.notify_one();
}

bool TDownloadSink::Put(std::string_view bytes) {
    std::unique_lock lock(shared_->mutex);
    if (shared_->state.Failure)
        throw *shared_->state.Failure;
    shared_->waiting.append(bytes);
    shared_->unwritten += bytes.size();
    shared_->state.Room = shared_->unwritten < kMostWaiting;
    const bool room = shared_->state.Room;
    const bool wake = shared_->writerWaits;
    lock.unlock();
    if (wake)
        shared_->writerWakes.notify_one();
    return room;
}

void TDownloadSink::Finish() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->finishing = true;
    }
    shared_->writerWakes.notify_one();
}

TDownloadSink::TState TDownloadSink::State() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

// The thread's work, until the file is kept, refused or dropped.
void TDownloadSink::run(Shared& shared, TDownloadFile& file, const std::string& name,
                        const TReleaseFile& expected) {
    MakeTemporaryFile(file, name, expected.Size);
    {
        const std::lock_guard lock(shared.mutex);
        ++shared.state.DiskSteps;
        shared.state.Ready = true;
        shared.tell();
    }
    TSha256 hash;
    std::string writing;
    while (true) {
        {
            std::unique_lock lock(shared.mutex);
            shared.writerWaits = true;
            shared.writerWakes.wait(lock, [&shared] {
                return !shared.waiting.empty() || shared.finishing || !shared.wake;
            });
            shared.writerWaits = false;
            if (!shared.wake)
                return;
            if (shared.waiting.empty())
                break;
            // The buffers change places, so that neither is made again.
            writing.clear();
            writing.swap(shared.waiting);
        }
        file.Write(writing);
        hash.Update(writing);
        const std::lock_guard lock(shared.mutex);
        ++shared.state.DiskSteps;
        shared.unwritten -= writing.size();
        if (!shared.state.Room && shared.unwritten <= kMostWaiting / 2) {
            shared.state.Room = true;
            shared.tell();
        }
    }
    file.Close();
    const std::string digest = hash.HexDigest();
    {
        const std::lock_guard lock(shared.mutex);
        ++shared.state.DiskSteps;
        shared.state.Digest = digest;
        if (!shared.wake || digest != expected.Sha256)
            return;
    }
    KeepUnderFreeName(file, name);
    const std::lock_guard lock(shared.mutex);
    shared.state.Path = file.Path();
}
