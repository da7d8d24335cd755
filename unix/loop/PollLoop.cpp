#include "unix/loop/PollLoop.h"

#include "unix/loop/PollTimer.h"
#include "unix/loop/PollWake.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

struct PollLoop::Watched {
    int socket;
    short events;
    std::function<void()> ready;
    bool following = true;
};

class PollLoop::Watching : public SocketWatch {
public:
    explicit Watching(std::shared_ptr<Watched> watched) : watched_(std::move(watched)) {}
    ~Watching() override { watched_->following = false; }

private:
    std::shared_ptr<Watched> watched_;
};

namespace {

// What ppoll reports of a socket that is ready for what its watch asked:
// an end or an error is news for a reader and a writer alike.
constexpr short kReadReady = POLLIN | POLLHUP | POLLERR;
constexpr short kWriteReady = POLLOUT | POLLHUP | POLLERR;

} // namespace

PollLoop::PollLoop() : event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (event_ < 0)
        throw std::system_error(errno, std::generic_category(), "no eventfd for the loop");
}

PollLoop::~PollLoop() {
    ::close(event_);
}

void PollLoop::Run() {
    while (!quit_)
        runOnce();
}

void PollLoop::RunUntil(const bool& stop) {
    while (!stop && !quit_)
        runOnce();
}

void PollLoop::Quit() {
    quit_ = true;
    signal();
}

void PollLoop::Post(std::function<void()> work) {
    {
        const std::lock_guard lock(postedLock_);
        posted_.push_back(std::move(work));
    }
    signal();
}

std::unique_ptr<SocketWatch> PollLoop::Watch(int socket, Direction direction,
                                             std::function<void()> ready) {
    auto watched = std::make_shared<Watched>(Watched{
        socket, direction == Direction::Read ? short{POLLIN} : short{POLLOUT}, std::move(ready)});
    watched_.push_back(watched);
    return std::make_unique<Watching>(std::move(watched));
}

std::unique_ptr<TTimer> PollLoop::NewTimer() {
    return std::make_unique<PollTimer>(*this);
}

std::unique_ptr<TWake> PollLoop::NewWake(std::function<void()> woken) {
    return std::make_unique<PollWake>(*this, std::move(woken));
}

void PollLoop::runOnce() {
    std::erase_if(watched_, [](const auto& watched) { return !watched->following; });
    // This wait's own list: a report may run a nested wait, which polls anew.
    const std::vector<std::shared_ptr<Watched>> polled = watched_;
    std::vector<pollfd> sockets{{event_, POLLIN, 0}};
    for (const auto& watched : polled)
        sockets.push_back({watched->socket, watched->events, 0});

    timespec timeout{};
    const timespec* limit = &timeout;
    if (!posted()) {
        if (timers_.empty()) {
            limit = nullptr;
        } else {
            const auto left =
                std::max(timers_.begin()->first.first - Clock::now(), Clock::duration::zero());
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            timeout.tv_sec = static_cast<std::time_t>(seconds.count());
            timeout.tv_nsec = static_cast<long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count());
        }
    }
    if (::ppoll(sockets.data(), sockets.size(), limit, nullptr) < 0) {
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "the loop cannot wait");
        return;
    }
    if (sockets[0].revents) {
        std::uint64_t count = 0;
        // Nonblocking: a read that finds nothing has nothing to reset.
        (void)!::read(event_, &count, sizeof count);
    }
    for (std::size_t i = 0; i < polled.size() && !quit_; ++i) {
        Watched& watched = *polled[i];
        const short revents = sockets[i + 1].revents;
        if (!watched.following || !revents)
            continue;
        // A socket closed while watched would be reported at every wait.
        if (revents & POLLNVAL)
            watched.following = false;
        else if (revents & (watched.events == POLLIN ? kReadReady : kWriteReady))
            watched.ready();
    }
    fireTimers();
    runPosted();
}

void PollLoop::fireTimers() {
    // Only timers due now and started before: one started at zero from a
    // timer's own call fires at the next wait, not within this one.
    const Clock::time_point now = Clock::now();
    const std::uint64_t startedBefore = started_;
    for (bool fired = true; fired && !quit_;) {
        fired = false;
        for (auto it = timers_.begin(); it != timers_.end() && it->first.first <= now; ++it) {
            if (it->first.second >= startedBefore)
                continue;
            PollTimer& timer = *it->second;
            disarm(timer);
            // The call may start the timer again, with a call of its own.
            const std::function<void()> expired = std::move(timer.expired_);
            timer.expired_ = nullptr;
            expired();
            fired = true;
            break;
        }
    }
}

void PollLoop::runPosted() {
    // Only the work posted before: work that posts work lets the sockets in.
    std::size_t count = 0;
    {
        const std::lock_guard lock(postedLock_);
        count = posted_.size();
    }
    for (; count > 0 && !quit_; --count) {
        std::function<void()> work = takePosted();
        if (!work)
            return; // a nested wait ran it
        work();
    }
}

std::function<void()> PollLoop::takePosted() {
    const std::lock_guard lock(postedLock_);
    if (posted_.empty())
        return nullptr;
    std::function<void()> work = std::move(posted_.front());
    posted_.pop_front();
    return work;
}

bool PollLoop::posted() {
    const std::lock_guard lock(postedLock_);
    return !posted_.empty();
}

void PollLoop::signal() {
    const std::uint64_t one = 1;
    // Only a counter at its maximum refuses, and that one wakes the loop already.
    (void)!::write(event_, &one, sizeof one);
}

void PollLoop::arm(PollTimer& timer, Clock::time_point deadline) {
    timer.key_ = std::pair{deadline, started_++};
    timers_.emplace(*timer.key_, &timer);
}

void PollLoop::disarm(PollTimer& timer) {
    timers_.erase(*timer.key_);
    timer.key_.reset();
}
