#include "tests/library/Host.h"
#include "tests/support/ScriptedServer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The threading model the header states, as a host sees it: each updater's
// own thread, updaters side by side for two programs, and the ends that
// uc_cancel and uc_destroy give what runs.
using namespace std::chrono_literals;

namespace {

// Something that happens once, which another thread waits for; a wait gives
// up after a while, so that a test that is wrong fails rather than hangs.
class Event {
public:
    void Set() {
        std::lock_guard lock(mutex_);
        set_ = true;
        changed_.notify_all();
    }
    bool Wait(std::chrono::seconds limit = 20s) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return set_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

// Reads the request, says so, and never answers: the check waits until it is
// cancelled.
ScriptedServer::Script heardAndHeld(Event& heard) {
    return [&heard](ScriptedServer::Socket socket, ScriptedServer& server) {
        ScriptedServer::readRequest(socket);
        heard.Set();
        server.waitForStop(30s);
    };
}

// What one check's callback reported, and on which thread.
struct Reported {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> statuses;
    std::vector<std::string> versions;
    std::thread::id thread;

    static void UC_CALL Checked(void* self, int status, uc_release* release) {
        auto& reported = *static_cast<Reported*>(self);
        std::lock_guard lock(reported.mutex);
        reported.statuses.push_back(status);
        reported.versions.emplace_back(release ? release->version : "(none)");
        reported.thread = std::this_thread::get_id();
        uc_release_free(release);
        reported.changed.notify_all();
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return statuses.size() >= count; });
    }
};

// Two programs' servers, each of which answers only once both requests have
// come: the two checks run at once, or neither is answered in time.
TEST(Threads, UpdatersForTwoProgramsWorkSideBySide) {
    std::mutex mutex;
    std::condition_variable arrived;
    int requests = 0;
    bool answeredAlone = false;
    const auto answerOnceBothCame = [&](std::string body) {
        return [&, body](ScriptedServer::Socket socket, ScriptedServer&) {
            ScriptedServer::readRequest(socket);
            {
                std::unique_lock lock(mutex);
                ++requests;
                arrived.notify_all();
                answeredAlone =
                    answeredAlone || !arrived.wait_for(lock, 10s, [&] { return requests >= 2; });
            }
            ScriptedServer::send(socket, ScriptedServer::response("200 OK", body));
        };
    };
    ScriptedServer acmeServer(answerOnceBothCame(
        "[acme]<ver>2.0.0.0</ver><date>2026-01-01</date><url>http://e/acme</url>[/acme]"));
    ScriptedServer toolServer(answerOnceBothCame(
        "[tool]<ver>1.0.0.0</ver><date>2026-01-01</date><url>http://e/tool</url>[/tool]"));
    HostConfig acme;
    acme.programName = "Acme Widget";
    acme.section = "acme";
    acme.infoUrl = acmeServer.url();
    HostConfig tool;
    tool.programName = "Other Tool";
    tool.section = "tool";
    tool.infoUrl = toolServer.url();
    Created acmeUpdater = Create(acme.Config());
    Created toolUpdater = Create(tool.Config());
    ASSERT_EQ(acmeUpdater.status, UC_OK);
    ASSERT_EQ(toolUpdater.status, UC_OK);
    LogLines acmeLog, toolLog;
    acmeLog.Attach(acmeUpdater.updater.get());
    toolLog.Attach(toolUpdater.updater.get());

    Reported acmeReported, toolReported;
    ASSERT_EQ(uc_check_async(acmeUpdater.updater.get(), &Reported::Checked, &acmeReported), UC_OK);
    ASSERT_EQ(uc_check_async(toolUpdater.updater.get(), &Reported::Checked, &toolReported), UC_OK);
    ASSERT_TRUE(acmeReported.WaitFor(1));
    ASSERT_TRUE(toolReported.WaitFor(1));

    EXPECT_FALSE(answeredAlone) << "one check waited for the other";
    EXPECT_EQ(acmeReported.statuses, std::vector<int>{UC_NEWER_VERSION});
    EXPECT_EQ(acmeReported.versions, std::vector<std::string>{"2.0.0.0"});
    EXPECT_EQ(toolReported.statuses, std::vector<int>{UC_NO_NEWER_VERSION});
    EXPECT_EQ(toolReported.versions, std::vector<std::string>{"1.0.0.0"});
    // Each callback on its own updater's thread, neither on the caller's.
    EXPECT_NE(acmeReported.thread, std::this_thread::get_id());
    EXPECT_NE(toolReported.thread, std::this_thread::get_id());
    EXPECT_NE(acmeReported.thread, toolReported.thread);
    // Each log its own.
    const auto says = [](const LogLines& log, const std::string& line) {
        return std::ranges::count(log.Lines(), line) == 1;
    };
    EXPECT_TRUE(says(acmeLog, "URL:http://e/acme") && !says(acmeLog, "URL:http://e/tool"));
    EXPECT_TRUE(says(toolLog, "URL:http://e/tool") && !says(toolLog, "URL:http://e/acme"));

    // Each program's settings its own.
    ASSERT_EQ(uc_skip_version(acmeUpdater.updater.get(), "2.0.0.0"), UC_OK);
    char* skipped = nullptr;
    ASSERT_EQ(uc_skipped_version(toolUpdater.updater.get(), &skipped), UC_OK);
    EXPECT_STREQ(skipped, "");
    uc_string_free(skipped);
    ASSERT_EQ(uc_skipped_version(acmeUpdater.updater.get(), &skipped), UC_OK);
    EXPECT_STREQ(skipped, "2.0.0.0");
    uc_string_free(skipped);
}

// uc_destroy ends the running check and drops the queued one: each has its
// callback, UC_CANCELLED, before uc_destroy returns, and none comes after.
TEST(Threads, DestroyEndsWhatRunsAndWhatIsQueuedBeforeItReturns) {
    Event heard;
    ScriptedServer server(heardAndHeld(heard));
    HostConfig host;
    host.infoUrl = server.url();
    Created created = Create(host.Config());
    ASSERT_EQ(created.status, UC_OK);
    Reported reported;
    ASSERT_EQ(uc_check_async(created.updater.get(), &Reported::Checked, &reported), UC_OK);
    ASSERT_EQ(uc_check_async(created.updater.get(), &Reported::Checked, &reported), UC_OK);
    ASSERT_TRUE(heard.Wait());

    created.updater.reset();
    std::lock_guard lock(reported.mutex);
    EXPECT_EQ(reported.statuses, (std::vector<int>{UC_CANCELLED, UC_CANCELLED}));
    EXPECT_EQ(reported.versions, (std::vector<std::string>{"(none)", "(none)"}));
}

// uc_cancel, from another thread than the one waiting in uc_check_sync.
TEST(Threads, CancelEndsACheckThatAnotherThreadWaitsFor) {
    Event heard;
    ScriptedServer server(heardAndHeld(heard));
    HostConfig host;
    host.infoUrl = server.url();
    Created created = Create(host.Config());
    ASSERT_EQ(created.status, UC_OK);
    int status = -1;
    uc_release* release = reinterpret_cast<uc_release*>(&status);
    std::thread waiting([&] { status = uc_check_sync(created.updater.get(), &release); });
    const bool wasHeard = heard.Wait();
    uc_cancel(created.updater.get());
    waiting.join();
    ASSERT_TRUE(wasHeard);
    EXPECT_EQ(status, UC_CANCELLED);
    EXPECT_EQ(release, nullptr);
}

// Within a callback, the _sync forms would wait for themselves, and
// uc_destroy for its own end: they return at once, UC_BUSY and nothing.
TEST(Threads, CallsFromWithinACallbackReturnAtOnce) {
    RefusedPort refused;
    HostConfig host;
    host.infoUrl = "http://127.0.0.1:" + std::to_string(refused.port()) + "/update.txt";
    Created created = Create(host.Config());
    ASSERT_EQ(created.status, UC_OK);
    struct Within {
        uc_updater* updater;
        Event done;
        int check = -1;
        int download = -1;
    } within{created.updater.get(), {}};
    ASSERT_EQ(uc_check_async(
                  created.updater.get(),
                  [](void* data, int, uc_release* release) {
                      auto& within = *static_cast<Within*>(data);
                      uc_release* again = nullptr;
                      within.check = uc_check_sync(within.updater, &again);
                      char* kept = nullptr;
                      within.download = uc_download_sync(within.updater, release, "/tmp", &kept);
                      uc_destroy(within.updater);
                      uc_release_free(again);
                      uc_string_free(kept);
                      uc_release_free(release);
                      within.done.Set();
                  },
                  &within),
              UC_OK);
    ASSERT_TRUE(within.done.Wait());
    EXPECT_EQ(within.check, UC_BUSY);
    EXPECT_EQ(within.download, UC_BUSY);
    // The updater is still the host's, to use and destroy.
    EXPECT_EQ(uc_skip_version(created.updater.get(), "2.0.0.0"), UC_OK);
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const HostEnvironment environment;
    return RUN_ALL_TESTS();
}
