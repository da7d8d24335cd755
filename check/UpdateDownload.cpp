/*
 * Runs the download the window shows. Start takes a file from the view and hands it to the
 * TDownload inside TRunner, which reports back through the listener methods. Progress passes
 * through received_ and total_ to the view, spaced out by a timer, and the outcome becomes log
 * lines and one closing call to the view. Once closing_ is set, the listener methods leave both
 * log and view alone.
 */
#include "check/UpdateDownload.h"

#include "check/ByteCount.h"

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kProgressPeriod{100};

// How far the download is, in thousandths: a file of no bytes is whole.
int Thousandths(std::uint64_t received, std::uint64_t total) {
    // Multiplied before it is divided, since whole-number division would otherwise give 0 until
    // the last byte: 512 of 2048 bytes is 512000 / 2048 = 250.
    return total == 0 ? 1000 : static_cast<int>(received * 1000 / total);
}

} // namespace

struct TUpdateDownload::TRunner {
    explicit TRunner(const TEngineMaker& newEngine, const TTimerMaker& newTimer,
                     const TWakeMaker& newWake)
        : engine(newEngine()), timer(newTimer()), diskTimer(newTimer()), progressTimer(newTimer()),
          download(*engine, *timer, *diskTimer, newWake) {}

    // Before the download, which uses them until it is gone.
    std::unique_ptr<THTTPEngine> engine;
    std::unique_ptr<TTimer> timer;
    std::unique_ptr<TTimer> diskTimer;
    // Not handed to the download: showLatestProgress starts it to space out the drawings, and
    // DownloadEnded stops it.
    std::unique_ptr<TTimer> progressTimer;
    TDownload download;
};

TUpdateDownload::TUpdateDownload(TCheckLog& log, TDownloadView& view, TEngineMaker newEngine,
                                 TTimerMaker newTimer, TWakeMaker newWake)
    : log_(log), view_(view), newEngine_(std::move(newEngine)), newTimer_(std::move(newTimer)),
      newWake_(std::move(newWake)) {}

TUpdateDownload::~TUpdateDownload() = default;

void TUpdateDownload::Start(const TWebAddress& address, const TReleaseFile& expected,
                            const std::string& name, std::optional<std::string> whyNotOpened,
                            const THTTPTransfer::TLimits& limits) {
    line("Begin Download ...");
    whyNotOpened_ = std::move(whyNotOpened);
    name_ = name;
    std::unique_ptr<TDownloadFile> file;
    try {
        // Asked for before anything else is made, so a missing folder ends the attempt with no
        // engine or timer started. A null file is thrown into the same handler as the view's own
        // EDownloadError.
        file = view_.NewDownloadFile(address);
        if (!file)
            throw EDownloadError(TFileFailure::FolderMissing,
                                 "the desktop names no downloads folder");
    } catch (const EDownloadError& error) {
        log_.ReportFailure(std::string("The download failed: ") + error.what());
        line("Download Failed");
        line(ReasonLine(error.Kind));
        view_.DownloadEnded(TDownloadEnd::Failed, {});
        return;
    }
    // Kept after the download ends, so a later Start uses the same engine and timers again.
    if (!runner_)
        runner_ = std::make_unique<TRunner>(newEngine_, newTimer_, newWake_);
    // Reset so that the first drawing shows nothing received of the expected size, not the figures
    // of the download before. The drawing needs runner_, whose progress timer it starts.
    received_ = 0;
    total_ = expected.Size;
    showLatestProgress();
    runner_->download.Start(address, expected, std::move(file), name_, limits, *this);
}

void TUpdateDownload::Cancel() {
    if (runner_)
        runner_->download.Cancel();
}

bool TUpdateDownload::Running() const {
    return runner_ && runner_->download.Running();
}

void TUpdateDownload::Close() {
    // Set before the cancel, so that an outcome reported during it already finds the log and view
    // closed.
    closing_ = true;
    Cancel();
}

void TUpdateDownload::line(const std::string& text) {
    if (!closing_)
        log_.Log(text);
}

void TUpdateDownload::DownloadRedirected(const TWebAddress& to) {
    line("Redirected to " + to.Shown());
}

void TUpdateDownload::DownloadProgress(std::uint64_t received, std::uint64_t total) {
    if (closing_)
        return;
    // Stored even while drawing is held, so the drawing that follows shows the latest figures.
    // With a drawing at 0 ms and pieces at 30 and 60 ms, the next drawing comes at 100 ms and
    // shows the piece of 60 ms.
    received_ = received;
    total_ = total;
    if (progressHeld_)
        progressWaiting_ = true;
    else
        showLatestProgress();
}

// The window is drawn at most ten times a second, not at each piece: drawing
// it so often would cost a fast download more time than its transfer. What
// came meanwhile is shown when the period ends, so that a download that
// pauses shows all it has.
void TUpdateDownload::showLatestProgress() {
    view_.ShowDownloadProgress(name_, ProgressText(received_, total_),
                               Thousandths(received_, total_));
    view_.DownloadProgressed(received_, total_);
    progressHeld_ = true;
    progressWaiting_ = false;
    runner_->progressTimer->Start(kProgressPeriod, [this] {
        // With nothing waiting, the period ends without a drawing, and the next piece is drawn at
        // once.
        progressHeld_ = false;
        if (progressWaiting_ && !closing_)
            showLatestProgress();
    });
}

void TUpdateDownload::DownloadEnded(TDownload::TOutcome outcome) {
    // Stopped first, or a waiting drawing could bring the progress back after it was hidden. The
    // stopped timer no longer clears progressHeld_, so that is done here.
    runner_->progressTimer->Stop();
    progressHeld_ = false;
    if (closing_)
        return;
    view_.HideDownloadProgress();
    const TDownload& download = runner_->download;
    switch (outcome) {
    case TDownload::TOutcome::Verified:
        // The path would show, and open, whatever took the file's place.
        if (!download.StillAtPath()) {
            log_.ReportFailure("The download was not opened: " + download.Path() +
                               " is no longer the file downloaded");
            line("Download Complete");
            line("Not Opened: the downloads folder changed during the download");
            return view_.DownloadEnded(TDownloadEnd::Moved, {});
        }
        if (whyNotOpened_) {
            line("Download Complete");
            line("File:" + download.Path());
            line(*whyNotOpened_);
            return view_.DownloadEnded(TDownloadEnd::NotAuthenticated, download.Path());
        }
        line("Download Verified");
        line("File:" + download.Path());
        // Reached only when the file is still at its path and Start was given no reason against
        // opening it.
        view_.OpenFile(download.Path());
        return view_.DownloadEnded(TDownloadEnd::Authenticated, download.Path());
    case TDownload::TOutcome::NotVerified:
        log_.ReportFailure("The download was not verified: " + download.Why());
        line("Download Not Verified");
        return view_.DownloadEnded(TDownloadEnd::NotVerified, {});
    case TDownload::TOutcome::Cancelled:
        line("Download Cancelled");
        return view_.DownloadEnded(TDownloadEnd::Cancelled, {});
    case TDownload::TOutcome::Failed:
        log_.ReportFailure("The download failed: " + download.Why());
        line("Download Failed");
        // The failure is read without a test, so a Failed outcome has to carry one.
        line(ReasonLine(*download.Failure()));
        return view_.DownloadEnded(TDownloadEnd::Failed, {});
    }
}
