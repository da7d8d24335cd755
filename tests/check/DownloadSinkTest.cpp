#include "check/DownloadSink.h"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// A file that writes slowly, keeps what it is given and can be made to fail.
class SlowFile : public TDownloadFile {
public:
    void Write(std::string_view bytes) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::lock_guard lock(mutex);
        if (failAfter && written.size() >= *failAfter)
            throw EDownloadError("the disk is full");
        written.append(bytes);
        largestWrite = std::max(largestWrite, bytes.size());
    }
    bool Keep(const std::string&) override { return true; }
    std::string Path() const override { return {}; }

    std::mutex mutex;
    std::string written;
    std::size_t largestWrite = 0;
    std::optional<std::size_t> failAfter;
};

std::string piece(std::size_t number, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((number * 7 + i) & 0xFF);
    return bytes;
}

TEST(DownloadSink, WritesAndHashesEveryPieceInOrderWhileHoldingAtMostItsLimit) {
    SlowFile file;
    TDownloadSink sink(file);
    std::string handed;
    TSha256 expected;
    // Far more than the sink may hold, in pieces of the sizes engines hand over.
    for (std::size_t number = 0; number < 200; ++number) {
        const std::string bytes = piece(number, number % 2 ? 8 * 1024 : 512 * 1024);
        sink.Put(bytes);
        handed += bytes;
        expected.Update(bytes);
    }
    EXPECT_EQ(sink.Finish(), expected.HexDigest());
    EXPECT_TRUE(file.written == handed);
    // A write takes what waited, and what waits never passes the limit by
    // more than the last piece handed over.
    EXPECT_LE(file.largestWrite, TDownloadSink::kMostWaiting + 512 * 1024);
    EXPECT_GT(file.largestWrite, 512u * 1024) << "pieces that waited are written together";
}

TEST(DownloadSink, AFailedWriteReachesTheHandingSideAndNothingWaitsForever) {
    SlowFile file;
    file.failAfter = 1024 * 1024;
    TDownloadSink sink(file);
    bool raised = false;
    try {
        for (std::size_t number = 0; number < 100; ++number)
            sink.Put(piece(number, 256 * 1024));
        sink.Finish();
    } catch (const EDownloadError& error) {
        raised = true;
        EXPECT_STREQ(error.what(), "the disk is full");
    }
    EXPECT_TRUE(raised);
}

} // namespace
