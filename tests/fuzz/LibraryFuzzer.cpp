// The library's C interface, as a hostile host and a hostile server drive it:
// uc_create with the input's configuration, and uc_check_sync of the file the
// input serves. The library's core is the real one; its desktop is this
// file's, whose engine answers every request at once with the input's body,
// from the updater's own loop, so that an input costs no socket and no wait.
// What comes back keeps to the header's word.
#include "convert/Utf8.h"
#include "library/UpdaterDesktop.h"
#include "library/updatechecker.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The body the engines serve, for the input being run: one input runs at a
// time, and its updater is destroyed before the next.
std::string servedBody;

// Work for the loop's thread, in the order posted.
class Queue {
public:
    void Post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
        posted_.notify_one();
    }
    // Runs the next work, waiting for one; false once `stop` says so.
    bool RunNext(const std::function<bool()>& stop) {
        std::unique_lock lock(mutex_);
        posted_.wait(lock, [&] { return stop() || !work_.empty(); });
        if (stop())
            return false;
        std::function<void()> work = std::move(work_.front());
        work_.pop_front();
        lock.unlock();
        work();
        return true;
    }
    void Notify() {
        std::lock_guard lock(mutex_);
        posted_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> work_;
};

// Answers with the served body whole, from the loop, never from Start.
class ServingEngine : public THTTPEngine {
public:
    explicit ServingEngine(Queue& queue) : queue_(queue) {}
    ~ServingEngine() override { *alive_ = false; }

    void Start(const THTTPRequest&, TObserver& observer) override {
        const auto serial = ++serial_;
        queue_.Post([this, alive = alive_, serial, &observer] {
            if (!*alive || serial != serial_)
                return;
            observer.AddressFound();
            observer.Connected();
            THTTPHead head;
            head.Status = 200;
            head.DeclaredLength = servedBody.size();
            head.Size = 40;
            if (!observer.HeadArrived(head) || serial != serial_ ||
                !observer.BodyArrived(servedBody) || serial != serial_)
                return;
            observer.Ended(THTTPFailure::None, {});
        });
    }
    void Cancel() override { ++serial_; }
    void Hold() override {}
    void Resume() override {}

private:
    Queue& queue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    unsigned serial_ = 0;
};

// A timer of the loop: at zero, soon; otherwise never, as every served
// transfer ends before any limit.
class LoopTimer : public TTimer {
public:
    explicit LoopTimer(Queue& queue) : queue_(queue) {}
    ~LoopTimer() override { *alive_ = false; }
    void Start(std::chrono::milliseconds after, std::function<void()> expired) override {
        const auto serial = ++serial_;
        if (after.count() == 0)
            queue_.Post([this, alive = alive_, serial, expired = std::move(expired)] {
                if (*alive && serial == serial_)
                    expired();
            });
    }
    void Stop() override { ++serial_; }

private:
    Queue& queue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    unsigned serial_ = 0;
};

class LoopWake : public TWake {
public:
    LoopWake(Queue& queue, std::function<void()> woken)
        : queue_(queue), woken_(std::make_shared<std::function<void()>>(std::move(woken))) {}
    void Wake() override {
        queue_.Post([woken = std::weak_ptr(woken_)] {
            if (const auto alive = woken.lock())
                (*alive)();
        });
    }

private:
    Queue& queue_;
    std::shared_ptr<std::function<void()>> woken_;
};

class FuzzLoop : public TUpdaterLoop, public TTransferWait {
public:
    void Run() override {
        while (queue_.RunNext([this] { return quit_.load(); })) {
        }
    }
    void Quit() override {
        quit_ = true;
        queue_.Notify();
    }
    void Post(std::function<void()> work) override { queue_.Post(std::move(work)); }

    TTransferWait& TransferWait() override { return *this; }
    void WaitForTransfer() override {
        waiting_ = true;
        while (waiting_ && queue_.RunNext([this] { return quit_.load(); })) {
        }
    }
    void StopWaiting() override { waiting_ = false; }

    TEngineMaker EngineMaker() override {
        return [this] { return std::make_unique<ServingEngine>(queue_); };
    }
    TTimerMaker TimerMaker() override {
        return [this] { return std::make_unique<LoopTimer>(queue_); };
    }
    TWakeMaker WakeMaker() override {
        return [this](std::function<void()> woken) {
            return std::make_unique<LoopWake>(queue_, std::move(woken));
        };
    }

private:
    Queue queue_;
    std::atomic<bool> quit_ = false;
    bool waiting_ = false;
};

class NoRecord : public TAcceptedSignatures {
public:
    std::optional<std::int64_t> NewestSignature(const std::string&) const override { return {}; }
    void AcceptSignature(const std::string&, std::int64_t) override {}
};

bool isUtf8(const char* text) {
    return text && DecodeUtf8(text).has_value();
}

bool isHash(const char* text) {
    const std::string_view hash = text;
    return hash.empty() ||
           (hash.size() == 64 && hash.find_first_not_of("0123456789abcdef") == hash.npos);
}

} // namespace

namespace UpdaterDesktop {

std::unique_ptr<TUpdaterLoop> NewLoop() {
    return std::make_unique<FuzzLoop>();
}

TDateSettings UserDateSettings() {
    return {*TShortDateFormat::FromPattern("dd/MM/yyyy"), 2026};
}

std::unique_ptr<TAcceptedSignatures> NewSignatureRecord(const std::string&) {
    return std::make_unique<NoRecord>();
}

std::unique_ptr<TDownloadFile> NewDownloadFile(const std::string&, const TWebAddress&) {
    return nullptr;
}

} // namespace UpdaterDesktop

// The input: its first byte chooses the struct's size (the header's, 0, one
// field short, or a later host's) and the oldest signature believed, then the program's name,
// section, version, address and keys, each ended by a NUL byte, and the rest is the body every
// request is answered with. A field the input does not reach is NULL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (fields.size() < 5) {
        const std::size_t end = input.find('\0', at);
        if (end == input.npos)
            break;
        fields.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    servedBody = fields.size() == 5 ? std::string(input.substr(at)) : std::string();
    const auto field = [&](std::size_t i) {
        return i < fields.size() ? fields[i].c_str() : nullptr;
    };

    struct {
        uc_config config;
        const char* later;
    } host{{sizeof(uc_config), field(0), field(1), field(2), field(3), field(4),
            // 0 to 63000 days, beyond the limit of 36500 at times.
            static_cast<unsigned>(data[0] / 4) * 1000, 0, 0, 0},
           "\xFF"};
    const std::size_t sizes[] = {sizeof(uc_config), 0, offsetof(uc_config, public_keys),
                                 sizeof host};
    host.config.size = sizes[data[0] % 4];

    uc_updater* updater = reinterpret_cast<uc_updater*>(&host);
    const int created = uc_create(&host.config, &updater);
    if (created != UC_OK) {
        if (created != UC_BAD_ARGUMENT || updater != nullptr)
            std::abort();
        return 0;
    }
    // What a bad argument is, the library refused.
    if (host.config.size < sizeof(uc_config) || fields.size() < 4)
        std::abort();

    uc_release* release = nullptr;
    const int status = uc_check_sync(updater, &release);
    if (status != UC_NO_NEWER_VERSION && status != UC_NEWER_VERSION && status != UC_FAILED)
        std::abort();
    if (!release || release->size < sizeof(uc_release))
        std::abort();
    for (const char* text : {release->version, release->date, release->url, release->notes,
                             release->log, release->failure})
        if (!isUtf8(text))
            std::abort();
    if (!isHash(release->sha256) || (status == UC_NEWER_VERSION && *release->version == '\0'))
        std::abort();
    // Only a configured key signs; a failure, and only a failure, says why, in
    // one line.
    if ((release->signature_verified && (fields.size() < 5 || fields[4].empty())) ||
        (status == UC_FAILED) == (*release->failure == '\0') || std::strchr(release->failure, '\n'))
        std::abort();
    uc_release_free(release);
    uc_destroy(updater);
    return 0;
}
