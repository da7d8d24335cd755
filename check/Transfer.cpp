/*
 * Runs one GET as a chain of requests, driven by the engine's reports and a single timer. That
 * timer serves two ends: watchTheClock arms it for the nearest limit, and requestEnded arms it at
 * zero to carry the request's end to afterRequest. There the transfer either follows a redirect
 * with a fresh request_ or finishes through end. A non-null listener_ is what marks the transfer
 * as running.
 */
#include "check/Transfer.h"

#include "address/AddressError.h"
#include "check/BuildSettings.h"
#include "check/HTTPError.h"

#include <algorithm>

using namespace std::chrono;

namespace {

// Whole seconds read as seconds, anything else as milliseconds: 15000 gives "15 s", 1500 gives
// "1500 ms".
std::string said(milliseconds time) {
    return time.count() % 1000 == 0 ? std::to_string(time.count() / 1000) + " s"
                                    : std::to_string(time.count()) + " ms";
}

} // namespace

THTTPTransfer::THTTPTransfer(THTTPEngine& engine, TTimer& timer) : engine_(engine), timer_(timer) {}

THTTPTransfer::~THTTPTransfer() {
    // A transfer destroyed while running is dropped silently, without Ended. The timer must stop
    // because its callback holds this.
    if (listener_) {
        engine_.Cancel();
        timer_.Stop();
    }
}

void THTTPTransfer::Start(const TWebAddress& address, const TLimits& limits, TListener& listener) {
    listener_ = &listener;
    limits_ = limits;
    address_ = address;
    redirects_ = 0;
    totalDeadline_.reset();
    if (limits.Total)
        totalDeadline_ = steady_clock::now() + *limits.Total;
    startRequest();
}

void THTTPTransfer::Cancel() {
    if (!listener_)
        return;
    engine_.Cancel();
    timer_.Stop();
    // False when the engine refused the request: its listener never had a connection to lose.
    // Stopping the timer above also drops an afterRequest still pending, so Disconnected comes
    // once.
    if (request_.started)
        listener_->Disconnected();
    end(THTTPFailure::Cancelled, "the transfer was cancelled");
}

void THTTPTransfer::Hold() {
    if (!listener_ || held_ || request_.ended)
        return;
    // The timer is left as it was: if it fires for the old period, timeIsUp skips the stall test
    // and arms it again without that limit. The total limit goes on counting.
    held_ = true;
    engine_.Hold();
}

void THTTPTransfer::Resume() {
    if (!listener_ || !held_)
        return;
    // If the request ended while held, the timer is already set for afterRequest; watchTheClock
    // would replace it and the end would be lost.
    held_ = false;
    // Its end is on its way: the timer carries it.
    if (request_.ended)
        return;
    periodEnd_ = steady_clock::now() + limits_.Stall;
    periodBytes_ = 0;
    engine_.Resume();
    watchTheClock();
}

void THTTPTransfer::startRequest() {
    // Each request starts with clean state and its own connect deadline, while totalDeadline_ and
    // redirects_ run on across redirects.
    request_ = Request{};
    held_ = false;
    request_.numericHost = address_.NumericHost();
    connectDeadline_ = steady_clock::now() + limits_.Connect;
    try {
        // Every request the program makes names the program and its version.
        engine_.Start({address_.Text(), std::string("UpdateChecker/") + BuildSettings::kVersion},
                      *this);
    } catch (const EHTTPError& error) {
        // Even a refusal goes through the timer, so Start returns before the listener hears of it.
        requestEnded(error.Kind, error.what());
        return;
    }
    request_.started = true;
    watchTheClock();
}

// Wakes at the next moment a limit may end the transfer.
void THTTPTransfer::watchTheClock() {
    std::optional<steady_clock::time_point> next = totalDeadline_;
    const auto sooner = [&next](steady_clock::time_point time) {
        next = next ? std::min(*next, time) : time;
    };
    if (!request_.connected)
        sooner(connectDeadline_);
    else if (!held_)
        sooner(periodEnd_);
    if (!next)
        return timer_.Stop();
    // The cast cuts off part of a millisecond, so one is added to avoid waking before the
    // deadline: 2.7 ms left gives 2 + 1 = 3. A deadline already past gives the minimum of 1.
    const auto wait = duration_cast<milliseconds>(*next - steady_clock::now()) + milliseconds(1);
    timer_.Start(std::max(wait, milliseconds(1)), [this] { timeIsUp(); });
}

void THTTPTransfer::timeIsUp() {
    const auto now = steady_clock::now();
    if (totalDeadline_ && now >= *totalDeadline_)
        return stopRequest(THTTPFailure::TimedOut,
                           "the transfer took longer than " + said(*limits_.Total));
    if (!request_.connected && now >= connectDeadline_)
        return stopRequest(THTTPFailure::ConnectTimedOut,
                           "no connection within " + said(limits_.Connect));
    if (request_.connected && !held_ && now >= periodEnd_) {
        // The bytes a period must bring, one for each whole second: with a Stall of 30 s, 29 bytes
        // end the transfer and 30 do not. The floor of 1 keeps a Stall under a second from
        // accepting an empty period.
        const auto periodSeconds = static_cast<std::uint64_t>(
            std::max<std::int64_t>(1, duration_cast<std::chrono::seconds>(limits_.Stall).count()));
        if (periodBytes_ < periodSeconds)
            return stopRequest(THTTPFailure::Stalled,
                               "less than one byte a second for " + said(limits_.Stall));
        periodBytes_ = 0;
        periodEnd_ = now + limits_.Stall;
    }
    watchTheClock();
}

void THTTPTransfer::stopRequest(THTTPFailure failure, std::string why) {
    // After Cancel the engine reports nothing more, so the end has to be recorded here.
    engine_.Cancel();
    requestEnded(failure, std::move(why));
}

void THTTPTransfer::requestEnded(THTTPFailure failure, std::string why) {
    // Arming the timer below replaces any limit being watched, so no time limit can overwrite this
    // failure before afterRequest reads it.
    request_.ended = true;
    request_.failure = failure;
    request_.why = std::move(why);
    // Never from within the engine's report: the next request may need it.
    timer_.Start(milliseconds(0), [this] { afterRequest(); });
}

bool THTTPTransfer::isRedirect() const {
    const long status = request_.status;
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void THTTPTransfer::afterRequest() {
    const THTTPFailure failure = request_.failure;
    const bool completed = failure == THTTPFailure::None;
    const bool redirected = completed && isRedirect();
    // A failed name lookup has no address, so it skips this report and shows only in the final
    // failure.
    if (!completed && request_.addressFound && !request_.connected)
        listener_->ConnectionFailed();
    if (completed && !redirected)
        listener_->Completed(request_.status);
    if (request_.started)
        listener_->Disconnected();
    if (!redirected)
        return end(failure, request_.why);

    // redirects_ counts those already followed: 0 to 4 let another through, and the sixth redirect
    // response finds 5 and ends the transfer.
    if (redirects_ == kMaxRedirects)
        return end(THTTPFailure::TooManyRedirects,
                   "more than " + std::to_string(kMaxRedirects) + " redirects");
    TWebAddress next;
    try {
        // A relative Location resolves against the address of the request just ended, not the one
        // the transfer began with.
        next = ResolveWebAddress(address_, request_.location);
    } catch (const EAddressError& error) {
        return end(THTTPFailure::RedirectRefused, std::string("a redirect: ") + error.what());
    }
    if (address_.Secure() && !next.Secure())
        return end(THTTPFailure::RedirectRefused, "a redirect from https to http");
    ++redirects_;
    address_ = next;
    listener_->Redirected(address_);
    startRequest();
}

void THTTPTransfer::end(THTTPFailure failure, const std::string& why) {
    timer_.Stop();
    TListener* listener = listener_;
    // Cleared before the call, so Running() is already false when the listener hears Ended.
    listener_ = nullptr;
    listener->Ended(failure, why);
}

void THTTPTransfer::AddressFound() {
    // The engine reports once per address it tries; the flag keeps this to one HostResolved per
    // request, and a numeric host had no name to look up.
    if (!request_.numericHost && !request_.addressFound)
        listener_->HostResolved();
    request_.addressFound = true;
}

void THTTPTransfer::Connected() {
    request_.connected = true;
    // The stall limit takes over from the connect limit here, so the time spent on lookup and TLS
    // does not count towards it.
    periodEnd_ = steady_clock::now() + limits_.Stall;
    periodBytes_ = 0;
    listener_->Connected();
    watchTheClock();
}

bool THTTPTransfer::HeadArrived(const THTTPHead& head) {
    periodBytes_ += head.Size;
    request_.status = head.Status;
    if (isRedirect()) {
        request_.location = head.Location;
        // Returning false silences the engine, so each refusal in this method and in BodyArrived
        // must call requestEnded first. A redirect is recorded as None, a success, and
        // afterRequest tells it apart by its status.
        requestEnded(THTTPFailure::None, {});
        return false;
    }
    request_.declaredLength = head.DeclaredLength;
    // A declared length over the limit ends the request before any body is taken; a length equal
    // to the limit passes.
    if (head.DeclaredLength && *head.DeclaredLength > limits_.MaxBodySize) {
        requestEnded(THTTPFailure::BodyTooLarge,
                     "the server declared a body of " + std::to_string(*head.DeclaredLength) +
                         " bytes, more than " + std::to_string(limits_.MaxBodySize));
        return false;
    }
    if (!listener_->HeadArrived(head)) {
        requestEnded(THTTPFailure::Declined, "the response was declined");
        return false;
    }
    return true;
}

bool THTTPTransfer::BodyArrived(std::string_view bytes) {
    periodBytes_ += bytes.size();
    request_.received += bytes.size();
    // Tested before the listener is called: the piece that crosses the limit is dropped whole.
    // This also covers bodies with no declared length.
    if (request_.received > limits_.MaxBodySize) {
        requestEnded(THTTPFailure::BodyTooLarge,
                     "the body is larger than " + std::to_string(limits_.MaxBodySize) + " bytes");
        return false;
    }
    if (!listener_->BodyArrived(bytes)) {
        requestEnded(THTTPFailure::Declined, "the response was declined");
        return false;
    }
    return true;
}

void THTTPTransfer::Ended(THTTPFailure failure, const std::string& why) {
    // A second check on the engine's None: 400 bytes received of 1000 declared becomes
    // ConnectionLost.
    if (failure == THTTPFailure::None && request_.declaredLength &&
        request_.received != *request_.declaredLength)
        return requestEnded(THTTPFailure::ConnectionLost,
                            "the connection closed after " + std::to_string(request_.received) +
                                " of " + std::to_string(*request_.declaredLength) + " bytes");
    requestEnded(failure, why);
}
