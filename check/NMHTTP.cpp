#include "check/NMHTTP.h"

#include "address/AddressError.h"

using namespace std::chrono;

namespace {

bool isFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

TWebAddress parsed(const std::string& url) {
    try {
        return ParseWebAddress(url);
    } catch (const EAddressError& error) {
        throw EHTTPError(error.what());
    }
}

TWebAddress redirected(const TWebAddress& from, const std::string& location) {
    try {
        return ResolveWebAddress(from, location);
    } catch (const EAddressError& error) {
        throw EHTTPError(error.what());
    }
}

} // namespace

TNMHTTP::TNMHTTP(THTTPEngine& engine, TTransferWait& wait) : engine_(engine), wait_(wait) {}

void TNMHTTP::Get(const std::string& url) {
    Get(parsed(url));
}

void TNMHTTP::Get(const TWebAddress& address) {
    if (Busy())
        throw EHTTPError("a GET is already running");
    if (InputFileMode || OutputFileMode)
        throw EHTTPError("only in-memory transfers are supported");
    body_.clear();

    const auto deadline = steady_clock::now() + TimeOut.total;
    TWebAddress current = address;
    for (int redirects = 0;; ++redirects) {
        const auto timeLeft = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (timeLeft <= milliseconds::zero())
            throw EHTTPError("the transfer took too long");
        const std::string redirect = fetch(current, timeLeft);
        if (redirect.empty())
            return;
        if (redirects == kMaxRedirects)
            throw EHTTPError("too many redirects");
        const TWebAddress next = redirected(current, redirect);
        if (current.Secure() && !next.Secure())
            throw EHTTPError("refused a redirect from https to http");
        if (OnRedirect)
            OnRedirect(next.Text());
        current = next;
    }
}

void TNMHTTP::Abort() {
    if (!running_)
        return;
    aborted_ = true;
    engine_.Cancel();
    wait_.StopWaiting();
}

std::string TNMHTTP::fetch(const TWebAddress& address, milliseconds timeLeft) {
    body_.clear();
    hop_ = Hop{};
    hop_.numericHost = address.NumericHost();
    aborted_ = false;
    running_ = true;
    try {
        engine_.Start({address.Text(), "UpdateChecker/" UPDATE_CHECKER_VERSION, TimeOut.connect,
                       TimeOut.stall, timeLeft, kMaxBodySize, CAFile},
                      *this);
    } catch (...) {
        running_ = false;
        throw;
    }
    if (!hop_.ended && !aborted_)
        wait_.WaitForTransfer();
    running_ = false;
    // The wait also ends when the application quits.
    if (!hop_.ended && !aborted_) {
        engine_.Cancel();
        aborted_ = true;
    }

    THTTPResponse& response = hop_.response;
    body_ = std::move(response.Body);
    const bool completed = !aborted_ && response.End == THTTPResponse::TEnd::Completed;
    const bool redirected = completed && isFollowedRedirect(response.Status);
    if (!aborted_ && !completed && hop_.addressFound && !hop_.connected)
        notify(OnConnectionFailed);
    if (completed && !redirected && ReportLevel >= 2 && response.Status < 299 && OnStatus)
        OnStatus("Transaction Completed");
    notify(OnDisconnect);

    if (aborted_)
        throw EHTTPError("the transfer was aborted");
    if (response.End == THTTPResponse::TEnd::TooLarge)
        throw EHTTPError("the response is larger than an update-information file can be");
    if (!completed)
        throw EHTTPError(response.Failure);
    return redirected ? response.Location : std::string();
}

void TNMHTTP::AddressFound() {
    if (!hop_.numericHost && !hop_.addressFound)
        notify(OnHostResolved);
    hop_.addressFound = true;
}

void TNMHTTP::Connected() {
    hop_.connected = true;
    notify(OnConnect);
}

void TNMHTTP::Ended(THTTPResponse response) {
    hop_.response = std::move(response);
    hop_.ended = true;
    wait_.StopWaiting();
}

void TNMHTTP::notify(const std::function<void()>& event) {
    if (event)
        event();
}
