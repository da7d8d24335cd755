/*
 * Turns the event-driven THTTPTransfer into a call that blocks. Get starts the transfer and runs
 * the event loop until Ended has stored the result and stopped the wait. Meanwhile the other
 * listener calls fill body_ and status_ or go on to whichever callbacks are set, so those
 * callbacks run inside Get.
 */
#include "check/NMHTTP.h"

#include "address/AddressError.h"

TNMHTTP::TNMHTTP(THTTPEngine& engine, TTimer& timer, TTransferWait& wait)
    : transfer_(engine, timer), wait_(wait) {}

void TNMHTTP::Get(const std::string& url) {
    if (Busy())
        throw EHTTPError(THTTPFailure::Other, "a GET is already running");
    if (InputFileMode || OutputFileMode)
        throw EHTTPError(THTTPFailure::Other, "only in-memory transfers are supported");
    body_.clear();
    why_.clear();
    status_ = 0;
    try {
        // If this throws, address_ keeps the previous Get's address, though body_ and status_ are
        // already cleared.
        address_ = ParseWebAddress(url);
    } catch (const EAddressError& error) {
        failure_ = THTTPFailure::BadAddress;
        throw EHTTPError(failure_, error.what());
    }
    failure_ = THTTPFailure::None;
    ended_ = false;
    transfer_.Start(address_, TimeOut, *this);
    // Cancel delivers Ended before it returns, so the loop ends even when the application quits.
    while (!ended_) {
        wait_.WaitForTransfer();
        // The wait also ends when the application quits.
        if (!ended_)
            transfer_.Cancel();
    }
    if (failure_ != THTTPFailure::None)
        throw EHTTPError(failure_, why_);
}

void TNMHTTP::Abort() {
    transfer_.Cancel();
}

void TNMHTTP::HostResolved() {
    notify(OnHostResolved);
}

void TNMHTTP::Connected() {
    notify(OnConnect);
}

void TNMHTTP::ConnectionFailed() {
    notify(OnConnectionFailed);
}

bool TNMHTTP::BodyArrived(std::string_view bytes) {
    body_.append(bytes);
    return true;
}

void TNMHTTP::Completed(long status) {
    status_ = status;
    // A 404 still sets status_ and lets Get return, but gives no status line.
    if (ReportLevel >= 2 && status < 299 && OnStatus)
        OnStatus("Transaction Completed");
}

void TNMHTTP::Disconnected() {
    notify(OnDisconnect);
}

void TNMHTTP::Redirected(const TWebAddress& to) {
    if (OnRedirect)
        OnRedirect(to.Shown());
}

void TNMHTTP::Ended(THTTPFailure failure, const std::string& why) {
    failure_ = failure;
    why_ = why;
    // Set before the wait stops: Get cancels a transfer whose wait returns with ended_ still
    // false.
    ended_ = true;
    wait_.StopWaiting();
}

void TNMHTTP::notify(const std::function<void()>& event) {
    if (event)
        event();
}
