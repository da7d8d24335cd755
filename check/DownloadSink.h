#pragma once

#include "check/DownloadFile.h"
#include "trust/Sha256.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// Writes a download's bytes to its file and hashes them on a thread of its
// own, so that hashing overlaps the transfer and the window's thread only
// hands the bytes over. At most kMostWaiting bytes wait their turn; more make
// the handing thread wait until there is room, so memory stays flat whatever
// the file's size. The bytes handed over while a write runs are gathered and
// written together, and a side is woken only when it waits: a fast transfer
// hands over many small pieces, and a wake-up for each would cost more than
// writing them.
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
    std::condition_variable writerWakes_;
    std::condition_variable handerWakes_;
    std::string waiting_;       // handed over, not yet taken by the writer
    std::size_t unwritten_ = 0; // waiting, or being written
    bool writerWaits_ = false;
    bool handerWaits_ = false;
    bool stopping_ = false;
    std::optional<std::string> failure_;
    std::thread thread_;
};
