#include "check/Download.h"

#include "check/DownloadName.h"

namespace {

// How many numbered names are tried before a download gives up on the folder.
constexpr int kMostNumberedNames = 1000;

} // namespace

TDownload::TDownload(THTTPEngine& engine, TTimer& timer) : transfer_(engine, timer) {}

void TDownload::Start(const TWebAddress& address, const TReleaseFile& expected,
                      std::unique_ptr<TDownloadFile> file, const std::string& name,
                      const TimeOuts& timeOuts, TListener& listener) {
    listener_ = &listener;
    expected_ = expected;
    file_ = std::move(file);
    name_ = name;
    sink_ = std::make_unique<TDownloadSink>(*file_);
    received_ = 0;
    declined_.reset();
    path_.clear();
    why_.clear();
    THTTPTransfer::TLimits limits;
    limits.Connect = timeOuts.connect;
    limits.Stall = timeOuts.stall;
    // One byte more than the publisher's size is one too many.
    limits.MaxBodySize = expected.Size;
    transfer_.Start(address, limits, *this);
}

void TDownload::Cancel() {
    transfer_.Cancel();
}

bool TDownload::HeadArrived(const THTTPHead& head) {
    if (head.Status < 200 || head.Status > 299) {
        why_ = "the server answered with status " + std::to_string(head.Status);
        declined_ = TOutcome::Failed;
        return false;
    }
    if (head.DeclaredLength && *head.DeclaredLength != expected_.Size) {
        why_ = "the server declared " + std::to_string(*head.DeclaredLength) + " bytes, not " +
               std::to_string(expected_.Size);
        declined_ = TOutcome::NotVerified;
        return false;
    }
    return true;
}

bool TDownload::BodyArrived(std::string_view bytes) {
    try {
        sink_->Put(bytes);
    } catch (const EDownloadError& error) {
        why_ = error.what();
        declined_ = TOutcome::Failed;
        return false;
    }
    received_ += bytes.size();
    listener_->DownloadProgress(received_, expected_.Size);
    return true;
}

void TDownload::Redirected(const TWebAddress& to) {
    listener_->DownloadRedirected(to);
}

void TDownload::Ended(THTTPFailure failure, const std::string& why) {
    const TOutcome outcome = outcomeOf(failure, why);
    // Whatever was not kept goes with its temporary file.
    sink_.reset();
    file_.reset();
    listener_->DownloadEnded(outcome);
}

TDownload::TOutcome TDownload::outcomeOf(THTTPFailure failure, const std::string& why) {
    switch (failure) {
    case THTTPFailure::None:
        break;
    case THTTPFailure::Declined:
        return *declined_;
    case THTTPFailure::BodyTooLarge:
        why_ = why;
        return TOutcome::NotVerified;
    case THTTPFailure::Cancelled:
        return TOutcome::Cancelled;
    default:
        why_ = why;
        return TOutcome::Failed;
    }
    if (received_ != expected_.Size) {
        why_ = "the file has " + std::to_string(received_) + " bytes, not " +
               std::to_string(expected_.Size);
        return TOutcome::NotVerified;
    }
    std::string digest;
    try {
        digest = sink_->Finish();
    } catch (const EDownloadError& error) {
        why_ = error.what();
        return TOutcome::Failed;
    }
    if (digest != expected_.Sha256) {
        why_ = "the file's SHA-256 is " + digest + ", not " + expected_.Sha256;
        return TOutcome::NotVerified;
    }
    return keep();
}

// Under the file's name, or the first numbered one no file has: an existing
// file is never overwritten.
TDownload::TOutcome TDownload::keep() {
    try {
        for (int n = 0; n <= kMostNumberedNames; ++n) {
            if (file_->Keep(n == 0 ? name_ : NumberedFileName(name_, n))) {
                path_ = file_->Path();
                return TOutcome::Verified;
            }
        }
        why_ = "the folder has a file of each name from " + name_ + " to " +
               NumberedFileName(name_, kMostNumberedNames);
    } catch (const EDownloadError& error) {
        why_ = error.what();
    }
    return TOutcome::Failed;
}
