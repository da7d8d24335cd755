#include "check/DownloadSink.h"

#include "check/DownloadFolder.h"
#include "trust/Sha256.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// The sinks' threads that are running, in the whole program.
struct Threads {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

// Never destroyed: a thread may still end while the program ends.
Threads& threads() {
    static Threads* const all = new Threads;
    return *all;
}

// Counts a sink's thread as running from before it starts until it is done
// with its file, or until it could not start.
class RunningThread {
public:
    RunningThread() {
        const std::lock_guard lock(threads().mutex);
        ++threads().running;
    }
    RunningThread(RunningThread&& other) noexcept
        : counted_(std::exchange(other.counted_, false)) {}
    RunningThread(const RunningThread&) = delete;
    RunningThread& operator=(const RunningThread&) = delete;
    ~RunningThread() {
        if (!counted_)
            return;
        const std::lock_guard lock(threads().mutex);
        --threads().running;
        threads().ended.notify_all();
    }

private:
    bool counted_ = true;
};

} // namespace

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
    // The thread's work is done once its callable, which holds the count,
    // has gone with the file.
    std::thread([running = RunningThread(), shared = shared_, file = std::move(file), name,
                 expected]() mutable {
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

bool TDownloadSink::WaitForThreads(std::chrono::milliseconds most) {
    Threads& all = threads();
    std::unique_lock lock(all.mutex);
    return all.ended.wait_for(lock, most, [&all] { return all.running == 0; });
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

namespace {

// A step of the hash, whose failure (a libcrypto set up without SHA-256) is
// said as the hash's, not as the disk's.
template <typename Step> auto hashing(Step step) {
    try {
        return step();
    } catch (const std::runtime_error& error) {
        throw EDownloadError(TFileFailure::HashFailed, error.what());
    }
}

} // namespace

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
    std::optional<TSha256> hash;
    hashing([&hash] { hash.emplace(); });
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
        hashing([&] { hash->Update(writing); });
        const std::lock_guard lock(shared.mutex);
        ++shared.state.DiskSteps;
        shared.unwritten -= writing.size();
        if (!shared.state.Room && shared.unwritten <= kMostWaiting / 2) {
            shared.state.Room = true;
            shared.tell();
        }
    }
    file.Close();
    const std::string digest = hashing([&hash] { return hash->HexDigest(); });
    {
        const std::lock_guard lock(shared.mutex);
        ++shared.state.DiskSteps;
        shared.state.Digest = digest;
        if (!shared.wake || digest != expected.Sha256)
            return;
    }
    KeepUnderFreeName(file, name);
    const bool stillAtPath = file.StillAtPath();
    const std::lock_guard lock(shared.mutex);
    shared.state.Path = file.Path();
    shared.state.StillAtPath = stillAtPath;
}
