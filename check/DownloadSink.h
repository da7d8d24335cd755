#pragma once

#include "check/DownloadFile.h"
#include "check/Wake.h"
#include "version/UpdateInfo.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The file side of a download, on a thread of its own, so that the window's
// thread never waits on the disk, however slow or stuck it is. The thread
// makes the temporary file (DownloadFolder.h), writes and hashes the bytes
// handed over, and at the end closes the file and keeps it under its name
// when its SHA-256 is the one expected. The window's thread hands the bytes
// over, and reads how it goes (State) when the wake comes: once the file is
// made, once there is room again after Put said there was none, and at the
// end, whatever ended it.
//
// Memory stays flat whatever the file's size: once kMostWaiting bytes wait
// their turn, Put says so, and the giver keeps the rest (the transfer holds)
// until the wake says that half of them are written. The bytes handed over
// while a write runs are gathered and written together, and the writer is
// woken only when it waits: a fast transfer hands over many small pieces, and
// a wake-up for each would cost more than writing them.
//
// The sink never waits for its thread: when it goes, its thread drops what
// waits and, once the disk lets it return, removes the file and ends.
class TDownloadSink {
public:
    static constexpr std::size_t kMostWaiting = 2 << 20;

    struct TState {
        bool Ready = false; // the file is made: its bytes may come
        bool Room = true;   // Put may hand more over
        bool Ended = false; // the thread is done: failed, or finished after Finish
        std::optional<EDownloadError> Failure;
        // After Finish, the SHA-256 of every byte, and where the file was
        // kept: nowhere (empty) when the SHA-256 is not the one expected.
        std::string Digest;
        std::string Path;
        // Whether Path still named the kept file once it was kept
        // (TDownloadFile::StillAtPath).
        bool StillAtPath = false;
        // How many steps the disk has taken: it stands still while the disk
        // does nothing. The temporary file is gone before Ended is set.
        std::uint64_t DiskSteps = 0;
    };

    // Starts the thread, which makes the file for `name`. The wake must
    // outlive the sink.
    TDownloadSink(std::unique_ptr<TDownloadFile> file, const std::string& name,
                  const TReleaseFile& expected, TWake& wake);
    ~TDownloadSink();
    TDownloadSink(const TDownloadSink&) = delete;
    TDownloadSink& operator=(const TDownloadSink&) = delete;

    // For a program about to end: waits, at most `most`, until the threads
    // of the sinks that have gone have dropped their files and ended, so that
    // a window closed during a download on a slow disk leaves no temporary
    // file behind. False when a disk still holds one of them.
    static bool WaitForThreads(std::chrono::milliseconds most);
    // How long a program that ends waits so.
    static constexpr std::chrono::seconds kEndWait{5};

    // Hands the bytes over, never waiting: false when as much waits as may.
    // Raises EDownloadError once the file has failed.
    bool Put(std::string_view bytes);
    // No more bytes come: the thread writes the rest, closes the file and
    // keeps it if its SHA-256 is the one expected.
    void Finish();
    TState State() const;

private:
    struct Shared;

    static void run(Shared& shared, TDownloadFile& file, const std::string& name,
                    const TReleaseFile& expected);

    std::shared_ptr<Shared> shared_;
};
