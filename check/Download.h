#pragma once

#include "check/DownloadFile.h"
#include "check/DownloadSink.h"
#include "check/Transfer.h"
#include "version/UpdateInfo.h"

#include <cstdint>
#include <memory>
#include <string>

// The release's file, downloaded by the program itself and believed only when
// its size and its SHA-256 are the ones the update-information file gave. It
// runs beside the window, through an engine and a timer of its own, with the
// transfer's connect and stall limits and redirect rules but no limit on the
// whole: a long download takes its time. The bytes are hashed as they arrive
// and written to a temporary file (TDownloadSink, beside the window's thread),
// which is kept under the file's name only when both match, and removed
// otherwise.
class TDownload : private THTTPTransfer::TListener {
public:
    enum class TOutcome {
        Verified,    // kept, under Path()
        NotVerified, // the size or the hash is not the publisher's
        Cancelled,
        Failed, // the transfer or the file failed: Why() says how
    };

    class TListener {
    public:
        virtual void DownloadRedirected(const TWebAddress& to) = 0;
        virtual void DownloadProgress(std::uint64_t received, std::uint64_t total) = 0;
        virtual void DownloadEnded(TOutcome outcome) = 0;

    protected:
        ~TListener() = default;
    };

    struct TimeOuts {
        std::chrono::milliseconds connect = THTTPTransfer::kConnectLimit;
        // Less than one byte a second for this long ends the download.
        std::chrono::milliseconds stall = THTTPTransfer::kStallPeriod;
    };

    TDownload(THTTPEngine& engine, TTimer& timer);

    // Starts the download of `address`, which the release file `expected`
    // describes, into `file`, to be kept as `name` (or its numbered names).
    // The listener hears of it from the event loop.
    void Start(const TWebAddress& address, const TReleaseFile& expected,
               std::unique_ptr<TDownloadFile> file, const std::string& name,
               const TimeOuts& timeOuts, TListener& listener);
    // Ends a running download at once; the listener hears DownloadEnded(Cancelled).
    void Cancel();
    bool Running() const { return transfer_.Running(); }

    // Where the verified file was kept.
    const std::string& Path() const { return path_; }
    // Why the download failed or was not believed.
    const std::string& Why() const { return why_; }

private:
    bool HeadArrived(const THTTPHead& head) override;
    bool BodyArrived(std::string_view bytes) override;
    void Redirected(const TWebAddress& to) override;
    void Ended(THTTPFailure failure, const std::string& why) override;

    TOutcome outcomeOf(THTTPFailure failure, const std::string& why);
    TOutcome keep();

    THTTPTransfer transfer_;
    TListener* listener_ = nullptr;
    TReleaseFile expected_;
    std::unique_ptr<TDownloadFile> file_;
    std::string name_;
    // Before the file goes, the sink that writes it goes.
    std::unique_ptr<TDownloadSink> sink_;
    std::uint64_t received_ = 0;
    // Set when the download itself declines the response.
    std::optional<TOutcome> declined_;
    std::string path_;
    std::string why_;
};
