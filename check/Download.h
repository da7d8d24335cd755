#pragma once

#include "check/DownloadFailure.h"
#include "check/DownloadFile.h"
#include "check/DownloadSink.h"
#include "check/Transfer.h"
#include "check/Wake.h"
#include "version/UpdateInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The release's file, downloaded by the program itself and believed only when
// its size and its SHA-256 are the ones the update-information file gave. It
// runs beside the window, through an engine and timers of its own, with the
// transfer's connect and stall limits and redirect rules but no limit on the
// whole: a long download takes its time. Its file is made, written, hashed
// and kept on a thread of its own (TDownloadSink), and the transfer starts
// only once the file is made. When the disk falls behind, the transfer holds
// until the disk has caught up, and its stall limit stops counting: the
// server is not to blame. The disk has a limit of its own instead: while the
// download waits on it (for the file to be made, for room, or for the file to
// be closed and kept), a stall period in which the disk does nothing at all
// ends the download. Nothing the download does waits on the disk.
class TDownload : private THTTPTransfer::TListener {
public:
    enum class TOutcome {
        Verified,    // kept, under Path()
        NotVerified, // the size or the hash is not the publisher's
        Cancelled,
        Failed, // the transfer or the file failed: Failure() says how
    };

    class TListener {
    public:
        virtual void DownloadRedirected(const TWebAddress& to) = 0;
        virtual void DownloadProgress(std::uint64_t received, std::uint64_t total) = 0;
        virtual void DownloadEnded(TOutcome outcome) = 0;

    protected:
        ~TListener() = default;
    };

    TDownload(THTTPEngine& engine, TTimer& timer, TTimer& diskTimer, TWakeMaker newWake);

    // Starts the download of `address`, which the release file `expected`
    // describes, into `file`, to be kept as `name` (or its numbered names).
    // The listener hears of it from the event loop.
    void Start(const TWebAddress& address, const TReleaseFile& expected,
               std::unique_ptr<TDownloadFile> file, const std::string& name,
               const THTTPTransfer::TLimits& limits, TListener& listener);
    // Ends a running download at once, even while its disk is stuck; the
    // listener hears DownloadEnded(Cancelled) before this returns.
    void Cancel();
    bool Running() const { return sink_ != nullptr; }

    // Where the verified file was kept.
    const std::string& Path() const { return path_; }
    // Whether Path() still named the verified file once it was kept: a
    // folder renamed or a link re-pointed during the download may have given
    // its name to another file.
    bool StillAtPath() const { return stillAtPath_; }
    // Why the download failed or was not believed, in the system's words.
    const std::string& Why() const { return why_; }
    // Why the download failed, for the user.
    const std::optional<TDownloadFailure>& Failure() const { return failure_; }

private:
    bool HeadArrived(const THTTPHead& head) override;
    bool BodyArrived(std::string_view bytes) override;
    void Redirected(const TWebAddress& to) override;
    void Ended(THTTPFailure failure, const std::string& why) override;

    // The sink's thread has news.
    void sinkWoke();
    void fail(const EDownloadError& error);
    void watchTheDisk();
    void diskTimeIsUp();
    void end(TOutcome outcome);

    THTTPTransfer transfer_;
    TTimer& diskTimer_;
    TWakeMaker newWake_;
    TListener* listener_ = nullptr;
    TWebAddress address_;
    TReleaseFile expected_;
    THTTPTransfer::TLimits limits_;
    // Each download has a wake of its own, which goes after its sink.
    std::unique_ptr<TWake> wake_;
    std::unique_ptr<TDownloadSink> sink_;
    bool started_ = false;   // the file is made, and the transfer has started
    bool held_ = false;      // the transfer holds until the sink has room
    bool finishing_ = false; // the body is whole: the sink closes and keeps the file
    bool diskWatched_ = false;
    std::uint64_t diskSteps_ = 0;
    std::uint64_t received_ = 0;
    // Set when the download itself ends the transfer.
    std::optional<TOutcome> decided_;
    std::optional<TDownloadFailure> failure_;
    std::string path_;
    bool stillAtPath_ = false;
    std::string why_;
};
