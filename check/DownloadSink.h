#pragma once

#include "check/DownloadFile.h"
#include "trust/Sha256.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// Writes a download's bytes to its file and hashes them on a thread of its
// own, so that hashing overlaps the transfer and the window's thread only
// hands the bytes over. At most kMostWaiting bytes wait their turn; more make
// the handing thread wait until there is room, so memory stays flat whatever
// the file's size.
class TDownloadSink {
public:
    static constexpr std::size_t kMostWaiting = 2 << 20;

    explicit TDownloadSink(TDownloadFile& file);
    // Ends the thread at once; bytes still waiting are dropped.
    ~TDownloadSink();
    TDownloadSink(const TDownloadSink&) = delete;
    TDownloadSink& operator=(const TDownloadSink&) = delete;

    // Hands the bytes over. Raises EDownloadError when a write has failed.
    void Put(std::string_view bytes);
    // Waits until every byte handed over is written and hashed, and gives the
    // SHA-256 of them all. Raises EDownloadError when a write has failed.
    std::string Finish();

private:
    void run();

    TDownloadFile& file_;
    TSha256 hash_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    std::size_t waitingBytes_ = 0;
    bool busy_ = false; // a piece is being written
    bool stopping_ = false;
    std::optional<std::string> failure_;
    std::thread thread_;
};
