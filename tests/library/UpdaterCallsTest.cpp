// What a host's calls from within the updater's own callbacks do, through
// updatechecker.h alone, against servers on loopback.
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"
#include "updatechecker.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct UpdaterFree {
    void operator()(uc_updater* updater) const { uc_destroy(updater); }
};
using Updater = std::unique_ptr<uc_updater, UpdaterFree>;

const std::string kNewerFile = "[update]\n"
                               "<ver>9.2.0.1</ver>\n"
                               "<date>2026-03-15</date>\n"
                               "<url>http://127.0.0.1/acme-9.2.0.1.tar.gz</url>\n"
                               "[/update]\n";

Updater create(const std::string& infoUrl) {
    // The checks reach the loopback server directly.
    static const ProxyFreeEnvironment environment;
    uc_config config{};
    config.size = sizeof config;
    config.program_name = "updater-calls-test";
    config.section = "update";
    config.version = "1.0.0.0";
    config.info_url = infoUrl.c_str();
    uc_updater* updater = nullptr;
    EXPECT_EQ(uc_create(&config, &updater), UC_OK);
    return Updater(updater);
}

// The statuses of the checks' callbacks, in the order they came, which the
// test waits for.
class Statuses {
public:
    void Add(int status) {
        const std::lock_guard lock(mutex_);
        statuses_.push_back(status);
        changed_.notify_all();
    }
    std::vector<int> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return statuses_.size() >= count; });
        return statuses_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> statuses_;
};

struct Host {
    uc_updater* updater = nullptr;
    Statuses statuses;
};

void UC_CALL counted(void* host, int status, uc_release* release) {
    uc_release_free(release);
    static_cast<Host*>(host)->statuses.Add(status);
}

// Cancels from within the check's end, then asks for another check.
void UC_CALL cancelThenCheck(void* data, int status, uc_release* release) {
    auto& host = *static_cast<Host*>(data);
    uc_release_free(release);
    uc_cancel(host.updater);
    EXPECT_EQ(uc_check_async(host.updater, &counted, &host), UC_OK);
    host.statuses.Add(status);
}

TEST(UpdaterCalls, ACheckAskedForAfterACancelRuns) {
    ScriptedServer server(scripts::answer("200 OK", kNewerFile));
    const Updater updater = create(server.url());
    Host host;
    host.updater = updater.get();
    ASSERT_EQ(uc_check_async(updater.get(), &cancelThenCheck, &host), UC_OK);
    // The first check ended before the cancel; the second was asked for after it.
    EXPECT_EQ(host.statuses.WaitFor(2), (std::vector<int>{UC_NEWER_VERSION, UC_NEWER_VERSION}));
}

// The first job's end, and the second's, told apart.
void UC_CALL firstEnded(void* host, int status, uc_release* release) {
    uc_release_free(release);
    static_cast<Host*>(host)->statuses.Add(100 + status);
}

void UC_CALL secondEnded(void* host, int status, uc_release* release) {
    uc_release_free(release);
    static_cast<Host*>(host)->statuses.Add(200 + status);
}

// A cancel ends the running job and drops the queued one: the host hears of
// their ends in the order it asked for the jobs.
TEST(UpdaterCalls, ACancelEndsTheJobsInTheOrderTheyWereAskedFor) {
    ScriptedServer server(scripts::neverAnswer());
    const Updater updater = create(server.url());
    Host host;
    ASSERT_EQ(uc_check_async(updater.get(), &firstEnded, &host), UC_OK);
    ASSERT_EQ(uc_check_async(updater.get(), &secondEnded, &host), UC_OK);
    // The first check waits for its answer once the server has its request.
    for (int i = 0; i < 1000 && server.connections() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.connections(), 1);
    uc_cancel(updater.get());
    EXPECT_EQ(host.statuses.WaitFor(2), (std::vector<int>{100 + UC_CANCELLED, 200 + UC_CANCELLED}));
}

} // namespace
