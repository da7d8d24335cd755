#include "publish/ReleaseDownload.h"

#include "check/DownloadName.h"
#include "check/DownloadSink.h"

#include <optional>

namespace {

// A downloaded file that goes nowhere: the download's thread hashes what
// arrives, and the file drops it. Kept, it names what it would have been.
class UnkeptFile : public TDownloadFile {
public:
    void OpenFolder() override {}
    std::optional<std::uint64_t> FreeSpace() override { return std::nullopt; }
    bool Create(const std::string&) override { return true; }
    void Write(std::string_view) override {}
    void Close() override {}
    bool Keep(const std::string& name) override {
        name_ = name;
        return true;
    }
    std::string Path() const override { return name_; }
    // Nothing is opened: there is no path to hold.
    bool StillAtPath() const override { return true; }

private:
    std::string name_;
};

class Listener : public TDownload::TListener {
public:
    explicit Listener(TTransferWait& wait) : wait_(wait) {}

    void DownloadRedirected(const TWebAddress& to) override {
        log.push_back("Redirected to " + to.Shown());
    }
    void DownloadProgress(std::uint64_t, std::uint64_t) override {}
    void DownloadEnded(TDownload::TOutcome ending) override {
        outcome = ending;
        ended = true;
        wait_.StopWaiting();
    }

    std::vector<std::string> log;
    TDownload::TOutcome outcome = TDownload::TOutcome::Failed;
    bool ended = false;

private:
    TTransferWait& wait_;
};

} // namespace

TReleaseDownload DownloadRelease(const TWebAddress& address, const TReleaseFile& expected,
                                 THTTPEngine& engine, TTimer& timer, TTimer& diskTimer,
                                 const TWakeMaker& newWake, TTransferWait& wait) {
    Listener listener(wait);
    TReleaseDownload result;
    std::optional<TDownloadFailure> failure;
    {
        TDownload download(engine, timer, diskTimer, newWake);
        download.Start(address, expected, std::make_unique<UnkeptFile>(),
                       SafeFileName(address.FileName()), {}, listener);
        while (!listener.ended) {
            wait.WaitForTransfer();
            // The wait also ends when the application quits.
            if (!listener.ended)
                download.Cancel();
        }
        result = {listener.outcome, std::move(listener.log), download.Why()};
        failure = download.Failure();
    }
    // The download's thread may still be on its way out; the tool ends soon
    // after this returns, and must not end under it.
    TDownloadSink::WaitForThreads(TDownloadSink::kEndWait);
    switch (listener.outcome) {
    case TDownload::TOutcome::Verified:
        result.Log.push_back("Download Verified");
        result.Why.clear();
        break;
    case TDownload::TOutcome::NotVerified:
        result.Log.push_back("Download Not Verified");
        break;
    case TDownload::TOutcome::Cancelled:
        result.Log.push_back("Download Cancelled");
        break;
    case TDownload::TOutcome::Failed:
        result.Log.push_back("Download Failed");
        if (failure)
            result.Log.push_back(ReasonLine(*failure));
        break;
    }
    return result;
}
