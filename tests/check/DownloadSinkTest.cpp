#include "check/DownloadSink.h"

#include "FakeFile.h"
#include "trust/Sha256.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono;

// Counts the sink's wake-ups, which come from its thread.
class CountingWake : public TWake {
public:
    void Wake() override {
        const std::lock_guard lock(mutex_);
        ++count_;
        woken_.notify_all();
    }
    int Count() {
        const std::lock_guard lock(mutex_);
        return count_;
    }
    // Waits, from wake-up to wake-up, until the sink's state is `done`, for
    // at most five seconds; false when it is not.
    template <typename Done> bool WaitFor(const TDownloadSink& sink, Done done) {
        const auto deadline = steady_clock::now() + seconds(5);
        std::unique_lock lock(mutex_);
        while (true) {
            const int seen = count_;
            lock.unlock();
            if (done(sink.State()))
                return true;
            lock.lock();
            if (!woken_.wait_until(lock, deadline, [&] { return count_ != seen; }))
                return false;
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    int count_ = 0;
};

std::string piece(std::size_t number, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((number * 7 + i) & 0xFF);
    return bytes;
}

std::string sha256(const std::string& bytes) {
    TSha256 hash;
    hash.Update(bytes);
    return hash.HexDigest();
}

struct Download {
    explicit Download(const std::string& expected, std::uint64_t size = 0)
        : sink(std::make_unique<FakeFile>(disk), "setup.exe", {sha256(expected), size}, wake) {}

    std::shared_ptr<FakeDisk> disk = std::make_shared<FakeDisk>();
    CountingWake wake;
    TDownloadSink sink;
};

const auto ready = [](const TDownloadSink::TState& state) { return state.Ready; };
const auto room = [](const TDownloadSink::TState& state) { return state.Room; };
const auto ended = [](const TDownloadSink::TState& state) { return state.Ended; };

TEST(DownloadSink, WritesHashesAndKeepsEveryPieceInOrderAndHoldsAtMostItsLimit) {
    std::string handed;
    for (std::size_t number = 0; number < 100; ++number)
        handed += piece(number, number % 2 ? 8 * 1024 : 512 * 1024);
    Download download(handed);
    ASSERT_TRUE(download.wake.WaitFor(download.sink, ready));
    // Far more than the sink may hold, in pieces of the sizes engines hand
    // over, each handed over once the sink has room.
    for (std::size_t at = 0, number = 0; at < handed.size(); ++number) {
        const std::size_t size = number % 2 ? 8 * 1024 : 512 * 1024;
        ASSERT_TRUE(download.wake.WaitFor(download.sink, room));
        download.sink.Put(std::string_view(handed).substr(at, size));
        at += size;
    }
    download.sink.Finish();
    ASSERT_TRUE(download.wake.WaitFor(download.sink, ended));
    const TDownloadSink::TState state = download.sink.State();
    EXPECT_FALSE(state.Failure);
    EXPECT_EQ(state.Digest, sha256(handed));
    EXPECT_EQ(state.Path, "folder/setup.exe");
    EXPECT_TRUE(download.disk->written == handed);
    EXPECT_TRUE(download.disk->closed);
    for (const std::size_t size : download.disk->writes)
        EXPECT_LT(size, TDownloadSink::kMostWaiting + 512 * 1024);
}

// While a write runs, what is handed over waits, up to the limit, and is
// written in one piece; room comes back once it is.
TEST(DownloadSink, GathersWhatWaitsAndSaysWhenItHoldsAllItMay) {
    constexpr std::size_t kPiece = 512 * 1024;
    Download download("");
    download.disk->firstWriteHangs = true;
    ASSERT_TRUE(download.wake.WaitFor(download.sink, ready));
    EXPECT_TRUE(download.sink.Put(piece(0, 1024)));
    ASSERT_TRUE(download.disk->WaitFor([&] { return download.disk->writeHangs; }));
    std::vector<bool> puts;
    for (std::size_t number = 1; number <= 4; ++number)
        puts.push_back(download.sink.Put(piece(number, kPiece)));
    // 1 KiB and four pieces of 512 KiB are more than 2 MiB; three are not.
    EXPECT_EQ(puts, (std::vector<bool>{true, true, true, false}));
    EXPECT_FALSE(download.sink.State().Room);
    download.disk->Release();
    ASSERT_TRUE(download.wake.WaitFor(download.sink, room));
    EXPECT_EQ(download.disk->writes, (std::vector<std::size_t>{1024, 4 * kPiece}));
}

TEST(DownloadSink, AFailedWriteReachesTheHandingSideOnceTheFileIsGone) {
    Download download("");
    download.disk->fullAfter = 1024 * 1024;
    ASSERT_TRUE(download.wake.WaitFor(download.sink, ready));
    bool raised = false;
    for (std::size_t number = 0; number < 100 && !raised; ++number) {
        try {
            ASSERT_TRUE(download.wake.WaitFor(
                download.sink, [](const auto& state) { return state.Room || state.Failure; }));
            download.sink.Put(piece(number, 256 * 1024));
        } catch (const EDownloadError& error) {
            raised = true;
            EXPECT_EQ(error.Kind, TFileFailure::DiskFull);
        }
    }
    EXPECT_TRUE(raised);
    const TDownloadSink::TState state = download.sink.State();
    EXPECT_TRUE(state.Ended);
    ASSERT_TRUE(state.Failure);
    EXPECT_EQ(state.Failure->Kind, TFileFailure::DiskFull);
    EXPECT_TRUE(download.disk->gone);
}

TEST(DownloadSink, KeepsNoFileWhoseHashIsNotTheOneExpected) {
    Download download("other bytes");
    ASSERT_TRUE(download.wake.WaitFor(download.sink, ready));
    download.sink.Put("these bytes");
    download.sink.Finish();
    ASSERT_TRUE(download.wake.WaitFor(download.sink, ended));
    const TDownloadSink::TState state = download.sink.State();
    EXPECT_FALSE(state.Failure);
    EXPECT_EQ(state.Digest, sha256("these bytes"));
    EXPECT_EQ(state.Path, "");
    EXPECT_EQ(download.disk->kept, std::vector<std::string>{});
    EXPECT_TRUE(download.disk->gone);
}

// Asked once the file is kept, so that the window opens only what the path
// still reaches.
TEST(DownloadSink, SaysWhetherThePathStillNamesTheKeptFile) {
    for (const bool replaced : {false, true}) {
        Download download("these bytes");
        ASSERT_TRUE(download.wake.WaitFor(download.sink, ready));
        {
            const std::lock_guard lock(download.disk->mutex);
            download.disk->keptFileReplaced = replaced;
        }
        download.sink.Put("these bytes");
        download.sink.Finish();
        ASSERT_TRUE(download.wake.WaitFor(download.sink, ended));
        const TDownloadSink::TState state = download.sink.State();
        EXPECT_EQ(state.Path, "folder/setup.exe");
        EXPECT_EQ(state.StillAtPath, !replaced) << replaced;
    }
}

TEST(DownloadSink, RefusesAFileLargerThanTheDiskHasRoomForBeforeItIsMade) {
    auto disk = std::make_shared<FakeDisk>();
    // Before the sink's thread starts, which asks for the room first of all.
    disk->freeSpace = 1000;
    CountingWake wake;
    TDownloadSink sink(std::make_unique<FakeFile>(disk), "setup.exe", {sha256(""), 1001}, wake);
    ASSERT_TRUE(wake.WaitFor(sink, ended));
    const TDownloadSink::TState state = sink.State();
    EXPECT_FALSE(state.Ready);
    ASSERT_TRUE(state.Failure);
    EXPECT_EQ(state.Failure->Kind, TFileFailure::NotEnoughSpace);
    EXPECT_EQ(disk->created, std::vector<std::string>{});
}

// The sink goes at once while its write hangs, and its thread, which tells
// no one any more, drops the file when the write returns.
TEST(DownloadSink, GoesAtOnceWhileAWriteHangs) {
    auto disk = std::make_shared<FakeDisk>();
    disk->firstWriteHangs = true;
    CountingWake wake;
    auto sink = std::make_unique<TDownloadSink>(std::make_unique<FakeFile>(disk), "setup.exe",
                                                TReleaseFile{sha256("bytes"), 5}, wake);
    ASSERT_TRUE(wake.WaitFor(*sink, ready));
    sink->Put("bytes");
    sink->Finish();
    ASSERT_TRUE(disk->WaitFor([&] { return disk->writeHangs; }));
    // The write hangs until this test lets it go, after the sink has gone: a
    // sink that waited for it would never go.
    sink.reset();
    EXPECT_TRUE(disk->writeHangs);
    const int wakes = wake.Count();
    EXPECT_FALSE(disk->gone);
    disk->Release();
    EXPECT_TRUE(disk->WaitFor([&] { return disk->gone; }));
    EXPECT_EQ(disk->kept, std::vector<std::string>{});
    EXPECT_EQ(wake.Count(), wakes);
}

// A program that ends, its window closed during a download, waits for the
// threads of the sinks it let go until their disks let them drop their files,
// and no longer than it says.
TEST(DownloadSink, AProgramThatEndsWaitsForTheFilesOfGoneSinksToGo) {
    // The threads of other tests in this process end first.
    ASSERT_TRUE(TDownloadSink::WaitForThreads(seconds(15)));
    auto disk = std::make_shared<FakeDisk>();
    disk->firstWriteHangs = true;
    CountingWake wake;
    auto sink = std::make_unique<TDownloadSink>(std::make_unique<FakeFile>(disk), "setup.exe",
                                                TReleaseFile{sha256("bytes"), 5}, wake);
    ASSERT_TRUE(wake.WaitFor(*sink, ready));
    sink->Put("bytes");
    ASSERT_TRUE(disk->WaitFor([&] { return disk->writeHangs; }));
    sink.reset();
    const auto start = steady_clock::now();
    EXPECT_FALSE(TDownloadSink::WaitForThreads(milliseconds(200)));
    EXPECT_GE(steady_clock::now() - start, milliseconds(200));
    EXPECT_FALSE(disk->gone);
    std::thread release([&disk] {
        std::this_thread::sleep_for(milliseconds(100));
        disk->Release();
    });
    EXPECT_TRUE(TDownloadSink::WaitForThreads(seconds(5)));
    EXPECT_TRUE(disk->gone);
    release.join();
}

} // namespace
