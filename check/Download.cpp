/*
 * Drives one download as a sequence of steps: the sink makes the file, the transfer feeds it, and
 * the sink then closes and keeps it if the hash matches. Transfer callbacks and sink wakes both
 * move the shared flags started_, held_ and finishing_, which also decide when the disk timer
 * runs. Every finish goes through end(), which drops the sink and tells the listener.
 */
#include "check/Download.h"

#include <utility>

TDownload::TDownload(THTTPEngine& engine, TTimer& timer, TTimer& diskTimer, TWakeMaker newWake)
    : transfer_(engine, timer), diskTimer_(diskTimer), newWake_(std::move(newWake)) {}

void TDownload::Start(const TWebAddress& address, const TReleaseFile& expected,
                      std::unique_ptr<TDownloadFile> file, const std::string& name,
                      const THTTPTransfer::TLimits& limits, TListener& listener) {
    // An earlier sink has to go before its wake is replaced below.
    sink_.reset();
    listener_ = &listener;
    address_ = address;
    expected_ = expected;
    limits_ = limits;
    // No limit on the whole: a long download takes its time. One byte more
    // than the publisher's size is one too many.
    limits_.Total.reset();
    limits_.MaxBodySize = expected.Size;
    started_ = false;
    held_ = false;
    finishing_ = false;
    received_ = 0;
    decided_.reset();
    failure_.reset();
    path_.clear();
    stillAtPath_ = false;
    why_.clear();
    wake_ = newWake_([this] { sinkWoke(); });
    sink_ = std::make_unique<TDownloadSink>(std::move(file), name, expected, *wake_);
    watchTheDisk();
}

void TDownload::Cancel() {
    if (!sink_)
        return;
    // A running transfer's end ends the download.
    if (transfer_.Running())
        transfer_.Cancel();
    else
        end(TOutcome::Cancelled);
}

// A refusal leaves its outcome in decided_, which Ended reports instead of the transfer's own
// reason.
bool TDownload::HeadArrived(const THTTPHead& head) {
    if (head.Status < 200 || head.Status > 299) {
        why_ = "the server answered with status " + std::to_string(head.Status);
        failure_ = THTTPStatus{head.Status};
        decided_ = TOutcome::Failed;
        return false;
    }
    // With 1000 bytes expected, a declared 900 is refused before any body is written; an
    // undeclared length passes and is counted in Ended.
    if (head.DeclaredLength && *head.DeclaredLength != expected_.Size) {
        why_ = "the server declared " + std::to_string(*head.DeclaredLength) + " bytes, not " +
               std::to_string(expected_.Size);
        decided_ = TOutcome::NotVerified;
        return false;
    }
    return true;
}

bool TDownload::BodyArrived(std::string_view bytes) {
    bool room = true;
    try {
        room = sink_->Put(bytes);
    } catch (const EDownloadError& error) {
        why_ = error.what();
        failure_ = error.Kind;
        decided_ = TOutcome::Failed;
        return false;
    }
    // Bytes count even when Put reports no room: that answer only asks for a pause, which sinkWoke
    // lifts.
    received_ += bytes.size();
    if (!room && !held_) {
        held_ = true;
        transfer_.Hold();
        watchTheDisk();
    }
    listener_->DownloadProgress(received_, expected_.Size);
    return true;
}

void TDownload::Redirected(const TWebAddress& to) {
    listener_->DownloadRedirected(to);
}

void TDownload::Ended(THTTPFailure failure, const std::string& why) {
    held_ = false;
    // Comes first, or a transfer cancelled by fail() would be reported as the user's cancellation.
    if (decided_)
        return end(*decided_);
    switch (failure) {
    case THTTPFailure::None:
        break;
    case THTTPFailure::BodyTooLarge:
        why_ = why;
        return end(TOutcome::NotVerified);
    case THTTPFailure::Cancelled:
        return end(TOutcome::Cancelled);
    default:
        why_ = why;
        failure_ = failure;
        return end(TOutcome::Failed);
    }
    // Catches a short body, such as 900 bytes of 1000, before the sink is asked to finish.
    if (received_ != expected_.Size) {
        why_ = "the file has " + std::to_string(received_) + " bytes, not " +
               std::to_string(expected_.Size);
        return end(TOutcome::NotVerified);
    }
    finishing_ = true;
    sink_->Finish();
    watchTheDisk();
}

void TDownload::sinkWoke() {
    if (!sink_)
        return;
    const TDownloadSink::TState state = sink_->State();
    if (state.Failure)
        return fail(*state.Failure);
    if (!started_ && state.Ready) {
        started_ = true;
        transfer_.Start(address_, limits_, *this);
    }
    if (held_ && state.Room) {
        held_ = false;
        transfer_.Resume();
    }
    if (finishing_ && state.Ended) {
        // An empty path from an ended sink means the hash did not match, so nothing was kept.
        if (state.Path.empty()) {
            why_ = "the file's SHA-256 is " + state.Digest + ", not " + expected_.Sha256;
            return end(TOutcome::NotVerified);
        }
        path_ = state.Path;
        stillAtPath_ = state.StillAtPath;
        return end(TOutcome::Verified);
    }
    watchTheDisk();
}

void TDownload::fail(const EDownloadError& error) {
    why_ = error.what();
    failure_ = error.Kind;
    // Set before the cancel, since Ended reads it.
    decided_ = TOutcome::Failed;
    if (transfer_.Running())
        transfer_.Cancel();
    else
        end(TOutcome::Failed);
}

// The disk's limit runs while the download waits on the disk.
void TDownload::watchTheDisk() {
    if (!sink_ || (started_ && !held_ && !finishing_)) {
        if (std::exchange(diskWatched_, false))
            diskTimer_.Stop();
        return;
    }
    // A period already running is left alone, so repeated wakes cannot keep postponing its end.
    if (std::exchange(diskWatched_, true))
        return;
    diskSteps_ = sink_->State().DiskSteps;
    diskTimer_.Start(limits_.Stall, [this] { diskTimeIsUp(); });
}

void TDownload::diskTimeIsUp() {
    diskWatched_ = false;
    // A count of 7 at both ends of the period means an idle disk and a failure; 8 at the end
    // starts a new period.
    if (sink_->State().DiskSteps == diskSteps_)
        return fail(EDownloadError(TFileFailure::DiskTooSlow,
                                   "the disk did nothing for " +
                                       std::to_string(limits_.Stall.count()) + " ms"));
    watchTheDisk();
}

void TDownload::end(TOutcome outcome) {
    if (std::exchange(diskWatched_, false))
        diskTimer_.Stop();
    // The sink's thread removes the file, unless it was kept, as soon as the
    // disk lets it.
    sink_.reset();
    held_ = false;
    finishing_ = false;
    // Told last, when Running() is already false and the results are set.
    listener_->DownloadEnded(outcome);
}
