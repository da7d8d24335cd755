/*
 * Downloads one release in the updater's loop and reports how it ended. The download tells its
 * view of its progress and its end; the view passes the progress to the host, keeps the end, and
 * stops the loop's wait, so that code written for callbacks serves a caller that wants a plain
 * result. A release without a usable address or without its hash and size is refused before
 * anything is transferred, and exceptions become failed results.
 */
#include "library/LibraryDownload.h"

#include "address/WebAddress.h"
#include "check/DownloadName.h"
#include "check/UpdateCheck.h"
#include "check/UpdateDownload.h"
#include "library/LibraryParts.h"

#include <optional>

namespace {

// The download's view for a host: the folder it names, the progress given
// on, and the end kept; nothing is shown or opened.
class TLibraryDownloadView : public TDownloadView {
public:
    TLibraryDownloadView(const TLibraryDownloadRequest& request, const TLibraryProgress& progress,
                         TTransferWait& wait)
        : request_(request), progress_(progress), wait_(wait) {}

    std::string DownloadFieldText() const override { return request_.Release.URL; }
    void OpenAddress(const std::string&) override {}
    std::unique_ptr<TDownloadFile> NewDownloadFile(const TWebAddress& source) override {
        return UpdaterDesktop::NewDownloadFile(request_.Folder, source);
    }
    void ShowDownloadProgress(const std::string&, const std::string&, int) override {}
    void HideDownloadProgress() override {}
    void DownloadProgressed(std::uint64_t received, std::uint64_t total) override {
        if (progress_)
            progress_(received, total);
    }
    void OpenFile(const std::string&) override {}
    // The end is stored before the wait is stopped, since WaitForEnd reads it as soon as the wait
    // returns. The wait is the loop's own, so it is stopped only while this view is waiting in it.
    void DownloadEnded(TDownloadEnd end, const std::string& keptPath) override {
        end_ = end;
        keptPath_ = keptPath;
        if (waiting_)
            wait_.StopWaiting();
    }

    // Waits in the loop for the download's end, unless it has ended already.
    TDownloadEnd WaitForEnd() {
        // The download may end within Start, before anyone waits. Waiting then would have no later
        // end to stop it, so an end already kept is returned at once.
        if (!end_) {
            waiting_ = true;
            wait_.WaitForTransfer();
            waiting_ = false;
        }
        // A wait that returns with no end kept counts as cancelled.
        return end_.value_or(TDownloadEnd::Cancelled);
    }
    const std::string& KeptPath() const { return keptPath_; }

private:
    // References, not copies: the request and the progress callback must outlive the view. They
    // do, as the call that was given them returns only after the view is gone.
    const TLibraryDownloadRequest& request_;
    const TLibraryProgress& progress_;
    TTransferWait& wait_;
    std::optional<TDownloadEnd> end_;
    std::string keptPath_;
    bool waiting_ = false;
};

// Only a file that was authenticated gives UC_OK. One that matches its hash but lacks that
// authority has a status of its own, and Moved counts as a failure.
int StatusOf(TDownloadEnd end) {
    switch (end) {
    case TDownloadEnd::Authenticated:
        return UC_OK;
    case TDownloadEnd::NotAuthenticated:
        return UC_NOT_AUTHENTICATED;
    case TDownloadEnd::NotVerified:
        return UC_NOT_MATCHING;
    case TDownloadEnd::Cancelled:
        return UC_CANCELLED;
    case TDownloadEnd::Moved:
    case TDownloadEnd::Failed:
        break;
    }
    return UC_FAILED;
}

TLibraryDownloadResult Download(TUpdater& updater, TUpdaterLoop& loop,
                                const TLibraryDownloadRequest& request,
                                const TLibraryProgress& progress) {
    TLibraryParts parts(updater);
    TLibraryDownloadResult result;
    const std::optional<TWebAddress> address = DownloadAddress(request.Release.URL);
    // The hash and size are needed as much as the address, as the download is started with them.
    // The result returned here keeps its default status, UC_FAILED.
    if (!address || !request.Release.File) {
        parts.Log("Download Not Started");
        parts.Log(!address ? "Reason: the release's address is not a web address to download"
                           : "Reason: the update-information file gives no SHA-256 and size "
                             "of the release");
        result.Log = parts.Lines();
        return result;
    }
    // The order of these three matters: the download refers to the view, and the cancel callback
    // to the download, and locals are destroyed in reverse, so each goes before what it refers to.
    TLibraryDownloadView view(request, progress, loop.TransferWait());
    TUpdateDownload download(parts, view, loop.EngineMaker(), loop.TimerMaker(), loop.WakeMaker());
    const TRunningCancel cancel(updater, [&] { download.Cancel(); });
    THTTPTransfer::TLimits limits;
    updater.Config().ApplyLimits(limits, false);
    // The file name comes from the address and passes through SafeFileName first, because the text
    // is the server's side's choice. The authority that vouched for the hash decides, with the
    // address, the reason for not opening the file.
    download.Start(*address, *request.Release.File, SafeFileName(address->FileName()),
                   WhyNotOpened(request.Authority, *address), limits);
    const TDownloadEnd end = view.WaitForEnd();
    result.Status = StatusOf(end);
    // A file that was not authenticated is still kept, so the host gets its path along with the
    // status; for the other ends the path stays empty.
    if (result.Status == UC_OK || result.Status == UC_NOT_AUTHENTICATED)
        result.KeptPath = view.KeptPath();
    result.Log = parts.Lines();
    result.Failure = parts.Failure();
    return result;
}

} // namespace

TLibraryDownloadResult RunLibraryDownload(TUpdater& updater, TUpdaterLoop& loop,
                                          const TLibraryDownloadRequest& request,
                                          const TLibraryProgress& progress) {
    try {
        return Download(updater, loop, request, progress);
    } catch (const std::exception& error) {
        TLibraryDownloadResult failed;
        failed.Failure = std::string("The download failed: ") + error.what();
        return failed;
    } catch (...) {
        TLibraryDownloadResult failed;
        failed.Failure = "The download failed: an error of no known kind";
        return failed;
    }
}
