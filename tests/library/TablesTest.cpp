#include "tests/check/DownloadTable.h"
#include "tests/check/FailureReasons.h"
#include "tests/check/FailureTable.h"
#include "tests/check/HostileServers.h"
#include "tests/check/RowFolders.h"
#include "tests/library/Host.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <unistd.h>

// The tables every desktop's window and --check are held to, through the C
// interface of the shared library: the same log, and the status --check
// exits with.
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The status --check exits with for a row's log: by the suggestion it ends in.
int statusOf(const std::vector<std::string>& log) {
    if (log.back() == "Download New File")
        return UC_NEWER_VERSION;
    return log.back() == "No New Version" ? UC_NO_NEWER_VERSION : UC_FAILED;
}

// The library trusts the system's authorities, as the program does, and not
// the tests': a row whose server needs the tests' cannot pass as the table
// has it.
constexpr char kTrustedByTheTests[] = "the row's server is trusted through the tests' authority";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A folder of the test's own, removed with what it holds.
class Scratch {
public:
    Scratch() {
        std::string name = (fs::temp_directory_path() / "library-tables-XXXXXX").string();
        path_ = mkdtemp(name.data());
    }
    ~Scratch() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// A row of the failure or the hostile table, and how its address reaches the
// library: configured, as a host's built-in address, or typed, as a user
// types it into a host's field.
struct CheckRow {
    bool hostile;
    std::size_t index;
    bool typed;

    const CheckCase& Row() const { return (hostile ? HostileCases() : FailureCases()).at(index); }
};

class CheckTables : public testing::TestWithParam<CheckRow> {};

TEST_P(CheckTables, LogAndStatusAsTheTableSays) {
    const CheckRow& param = GetParam();
    const CheckCase& row = param.Row();
    const CheckScenario servers = row.servers();
    if (servers.tls && row.failure != THTTPFailure::TlsFailed)
        GTEST_SKIP() << kTrustedByTheTests;
    const std::vector<std::string> expected = LogOfCase(row, servers.address);

    // The limits the tables are written for (FailureTable.h, HostileServers.h).
    HostConfig host;
    host.infoUrl = param.typed ? "http://127.0.0.1:9/built-in.txt" : servers.address;
    host.stallTimeoutMs = 1000;
    if (param.hostile)
        host.checkTimeoutMs = 3000;
    Created created = Create(host.Config());
    // An address that is not a web address is a host's bad argument, and a
    // check of a user's field that failed.
    if (!param.typed && row.failure == THTTPFailure::BadAddress) {
        EXPECT_EQ(created.status, UC_BAD_ARGUMENT);
        EXPECT_EQ(created.updater, nullptr);
        return;
    }
    ASSERT_EQ(created.status, UC_OK);
    LogLines log;
    log.Attach(created.updater.get());
    uc_release* found = nullptr;
    const int status =
        param.typed ? uc_check_address_sync(created.updater.get(), servers.address.c_str(), &found)
                    : uc_check_sync(created.updater.get(), &found);
    const ReleaseHandle release(found);

    EXPECT_EQ(status, statusOf(expected)) << uc_status_text(status);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(log.Lines(), expected);
    EXPECT_EQ(LinesOf(release->log), expected);
    if (status == UC_FAILED)
        EXPECT_TRUE(SaysWhyTheRowFailed(row, {release->failure})) << release->failure;
    else
        EXPECT_STREQ(release->failure, "");
}

std::vector<CheckRow> checkRows() {
    std::vector<CheckRow> rows;
    for (const bool typed : {false, true}) {
        for (std::size_t i = 0; i < FailureCases().size(); ++i)
            rows.push_back({false, i, typed});
        for (std::size_t i = 0; i < HostileCases().size(); ++i)
            rows.push_back({true, i, typed});
    }
    return rows;
}

std::string checkRowName(const testing::TestParamInfo<CheckRow>& info) {
    return std::string(info.param.typed ? "typed_" : "configured_") +
           (info.param.hostile ? "hostile_" : "failure_") + NameOfCase(info.param.Row().name);
}

INSTANTIATE_TEST_SUITE_P(Library, CheckTables, testing::ValuesIn(checkRows()), checkRowName);

// The status uc_download_sync gives for what the row's download logs.
int downloadStatusOf(const DownloadCase& row) {
    const auto says = [&row](const std::string& line) {
        return std::ranges::count(row.log, line) > 0;
    };
    if (row.checkFails || says("Download Failed"))
        return UC_FAILED;
    if (says("Download Verified"))
        return UC_OK;
    if (says("Download Complete"))
        return UC_NOT_AUTHENTICATED;
    if (says("Download Cancelled"))
        return UC_CANCELLED;
    return UC_NOT_MATCHING;
}

// Why a download row cannot be run through the library, or nothing: what the
// window does (close, open, an edited field), or a disk's fault that only the
// desktop's own file can play.
std::string whyNotRun(const DownloadCase& row) {
    if (row.midway == DownloadCase::TMidway::CloseTheWindow || !row.editedField.empty())
        return "the row is the window's";
    if (row.fault != DownloadCase::TFault::None)
        return "the row's fault is played by the desktop's file, which a host does not reach";
    return {};
}

// Cancels a download once some of it has arrived.
class CancelHalfWay {
public:
    explicit CancelHalfWay(uc_updater* updater) : updater_(updater) {}

    int Run(const uc_release* release, const std::string& folder, StringHandle& kept) {
        if (uc_download_async(updater_, release, folder.c_str(), &CancelHalfWay::progress,
                              &CancelHalfWay::done, this) != UC_OK)
            return -1;
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return arrived_ || ended_; });
        lock.unlock();
        uc_cancel(updater_);
        lock.lock();
        changed_.wait(lock, [this] { return ended_; });
        kept.reset(kept_);
        return status_;
    }

private:
    static void UC_CALL progress(void* self, unsigned long long received, unsigned long long) {
        auto& cancel = *static_cast<CancelHalfWay*>(self);
        std::lock_guard lock(cancel.mutex_);
        cancel.arrived_ = received > 0;
        cancel.changed_.notify_all();
    }
    static void UC_CALL done(void* self, int status, char* kept) {
        auto& cancel = *static_cast<CancelHalfWay*>(self);
        std::lock_guard lock(cancel.mutex_);
        cancel.status_ = status;
        cancel.kept_ = kept;
        cancel.ended_ = true;
        cancel.changed_.notify_all();
    }

    uc_updater* const updater_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool ended_ = false;
    int status_ = -1;
    char* kept_ = nullptr;
};

class DownloadTable : public testing::TestWithParam<std::size_t> {};

TEST_P(DownloadTable, StatusLogAndFolderAsTheTableSays) {
    const DownloadCase& row = DownloadCases().at(GetParam());
    if (const std::string why = whyNotRun(row); !why.empty())
        GTEST_SKIP() << why;
    const Scratch scratch;
    RowFolders folders(
        row, scratch.Path(),
        {[](const fs::path& link, const std::string& target) { fs::create_symlink(target, link); },
         [](const fs::path& link) { fs::remove(link); },
         [](const fs::path& from, const fs::path& to) { fs::rename(from, to); }});
    if (row.folder == DownloadCase::TFolder::ReadOnly &&
        access(folders.Downloads().c_str(), W_OK) == 0)
        GTEST_SKIP() << "this user writes in a read-only folder";
    const CheckScenario servers = row.servers();
    if (servers.tls)
        GTEST_SKIP() << kTrustedByTheTests;

    HostConfig host;
    host.infoUrl = servers.address;
    host.stallTimeoutMs = static_cast<unsigned>(kDownloadStall.count());
    if (row.publicKey)
        host.publicKeys = row.publicKey();
    Created created = Create(host.Config());
    ASSERT_EQ(created.status, UC_OK);
    uc_release* found = nullptr;
    const int checked = uc_check_sync(created.updater.get(), &found);
    const ReleaseHandle release(found);
    ASSERT_EQ(checked, row.checkFails ? UC_FAILED : UC_NEWER_VERSION) << uc_status_text(checked);
    ASSERT_NE(release, nullptr);

    LogLines log;
    log.Attach(created.updater.get());
    const std::string downloads = folders.Downloads().string();
    StringHandle kept;
    int status = -1;
    if (row.midway == DownloadCase::TMidway::Cancel) {
        status = CancelHalfWay(created.updater.get()).Run(release.get(), downloads, kept);
    } else {
        char* path = nullptr;
        status = uc_download_sync(created.updater.get(), release.get(), downloads.c_str(), &path);
        kept.reset(path);
    }

    EXPECT_EQ(status, downloadStatusOf(row)) << uc_status_text(status);
    if (status == UC_OK || status == UC_NOT_AUTHENTICATED) {
        const std::string verified = (folders.Downloads() / row.verified).string();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept.get(), verified);
        EXPECT_TRUE(readFile(verified) == row.release());
    } else {
        EXPECT_EQ(kept, nullptr);
    }
    // The check that failed gave nothing to download: the window's lines for
    // its empty field are the window's.
    if (!row.checkFails) {
        std::vector<std::string> expected;
        for (std::string line :
             LogOfCase({row.name, {}, row.log, THTTPFailure::None}, servers.address)) {
            if (const auto at = line.find("{file}"); at != std::string::npos)
                line.replace(at, 6, kept ? kept.get() : "");
            expected.push_back(line);
        }
        expected.erase(expected.begin()); // "Begin Update ...", the check's
        EXPECT_EQ(log.Lines(), expected);
    }
    for (const std::string& line : log.Lines())
        EXPECT_TRUE(row.secret.empty() || line.find(row.secret) == std::string::npos) << line;

    // What the download leaves goes once its file's thread may remove it, as
    // in the window's table.
    const auto gone = std::chrono::steady_clock::now() + kDownloadEndsWithin;
    while (folders.Files() != row.kept && std::chrono::steady_clock::now() < gone)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(folders.Files(), row.kept);
    EXPECT_EQ(folders.Changed(), std::string());
    for (const DownloadCase::TLink& link : row.links)
        EXPECT_TRUE(fs::is_symlink(folders.Downloads() / link.name));
}

std::vector<std::size_t> downloadRows() {
    std::vector<std::size_t> rows(DownloadCases().size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Library, DownloadTable, testing::ValuesIn(downloadRows()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return NameOfCase(DownloadCases().at(info.param).name);
                         });

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const HostEnvironment environment;
    return RUN_ALL_TESTS();
}
