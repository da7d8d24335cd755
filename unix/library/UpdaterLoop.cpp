#include "library/UpdaterDesktop.h"
#include "unix/loop/PollLoop.h"
#include "unix/loop/PollWait.h"
#include "unix/net/CurlEngine.h"

namespace {

// The updater's thread on Linux: the poll loop, and libcurl's engine on it,
// trusting the system's store as the program does.
class PollUpdaterLoop : public TUpdaterLoop {
public:
    void Run() override { loop_.Run(); }
    void Quit() override { loop_.Quit(); }
    void Post(std::function<void()> work) override { loop_.Post(std::move(work)); }

    TTransferWait& TransferWait() override { return wait_; }
    TEngineMaker EngineMaker() override {
        return [this] { return std::make_unique<CurlEngine>(loop_); };
    }
    TTimerMaker TimerMaker() override {
        return [this] { return loop_.NewTimer(); };
    }
    TWakeMaker WakeMaker() override {
        return [this](std::function<void()> woken) { return loop_.NewWake(std::move(woken)); };
    }

private:
    PollLoop loop_;
    PollWait wait_{loop_};
};

} // namespace

std::unique_ptr<TUpdaterLoop> UpdaterDesktop::NewLoop() {
    return std::make_unique<PollUpdaterLoop>();
}
