/*
 * Drives a transfer through libcurl's multi-socket interface. start() registers two callbacks:
 * onSocket() turns libcurl's wishes into watches and onTimer() into a timer. Both lead back to
 * act(), which passes the event to libcurl and then looks for the end of the transfer. finish()
 * takes the transfer apart before it calls the owner, while abort() does so silently. A multi_
 * that is not null marks a running transfer.
 */
#include "unix/net/CurlTransferRunner.h"

#include "check/HTTPError.h"
#include "unix/net/Curl.h"

#include <memory>

// The watches of one socket, as libcurl keeps them for us (curl_multi_assign).
struct CurlTransferRunner::SocketWatches {
    // Null while libcurl does not wait for this direction.
    std::unique_ptr<SocketWatch> read;
    std::unique_ptr<SocketWatch> write;
};

namespace {

// Frees the multi handle when start() throws before multi_ has taken it over.
struct MultiCleanup {
    const CurlApi* curl;
    void operator()(CURLM* multi) const { curl->multi_cleanup(multi); }
};

} // namespace

CurlTransferRunner::CurlTransferRunner(SocketLoop& loop)
    : loop_(loop), timer_(loop.NewTimer()), resumer_(loop.NewTimer()) {}

CurlTransferRunner::~CurlTransferRunner() {
    abort();
}

void CurlTransferRunner::start(CURL* easy, Done done) {
    const CurlApi& curl = Curl();
    std::unique_ptr<CURLM, MultiCleanup> multi(curl.multi_init(), MultiCleanup{&curl});
    if (!multi)
        throw EHTTPError(THTTPFailure::Other, "libcurl could not make a multi handle");
    for (const CURLMcode rc :
         {SetOption<CURLMOPT_SOCKETFUNCTION>(curl, multi.get(), &CurlTransferRunner::onSocket),
          SetOption<CURLMOPT_SOCKETDATA>(curl, multi.get(), static_cast<void*>(this)),
          SetOption<CURLMOPT_TIMERFUNCTION>(curl, multi.get(), &CurlTransferRunner::onTimer),
          SetOption<CURLMOPT_TIMERDATA>(curl, multi.get(), static_cast<void*>(this))})
        if (rc != CURLM_OK)
            throw EHTTPError(THTTPFailure::Other,
                             std::string("libcurl refused a setting: ") + curl.multi_strerror(rc));
    // Adding the transfer makes libcurl ask for a time-out through onTimer(), so its first step
    // comes from the loop, by way of act().
    if (const CURLMcode rc = curl.multi_add_handle(multi.get(), easy); rc != CURLM_OK)
        throw EHTTPError(THTTPFailure::Other,
                         std::string("libcurl could not start the transfer: ") +
                             curl.multi_strerror(rc));
    multi_ = multi.release();
    easy_ = easy;
    done_ = std::move(done);
}

void CurlTransferRunner::abort() {
    // Nothing runs, as when the destructor follows a finished transfer.
    if (!multi_)
        return;
    timer_->Stop();
    resumer_->Stop();
    const CurlApi& curl = Curl();
    // Removing the transfer closes its sockets, which takes their watches.
    curl.multi_remove_handle(multi_, easy_);
    // The easy handle is only removed, not freed: it stays the caller's.
    curl.multi_cleanup(multi_);
    multi_ = nullptr;
    easy_ = nullptr;
    done_ = nullptr;
}

void CurlTransferRunner::resume() {
    resumer_->Start(std::chrono::milliseconds(0), [this] {
        if (!multi_)
            return;
        if (const CURLcode rc = Curl().easy_pause(easy_, CURLPAUSE_CONT); rc != CURLE_OK)
            finish(rc, {});
    });
}

int CurlTransferRunner::onSocket(CURL*, curl_socket_t socket, int what, void* runner, void* watch) {
    auto* self = static_cast<CurlTransferRunner*>(runner);
    auto* watches = static_cast<SocketWatches*>(watch);
    if (what == CURL_POLL_REMOVE) {
        // Ends both watches, perhaps from within the report of one of them, which SocketWatch
        // allows.
        delete watches;
        return 0;
    }
    self->watch(socket, what, watches);
    return 0;
}

int CurlTransferRunner::onTimer(CURLM*, long timeoutMs, void* runner) {
    auto* self = static_cast<CurlTransferRunner*>(runner);
    // libcurl passes -1 to drop the timer. A time-out of 0 still goes through the loop, since
    // calling act() here would enter libcurl from its own callback.
    if (timeoutMs < 0)
        self->timer_->Stop();
    else
        self->timer_->Start(std::chrono::milliseconds(timeoutMs),
                            [self] { self->act(CURL_SOCKET_TIMEOUT, 0); });
    return 0;
}

void CurlTransferRunner::watch(curl_socket_t socket, int what, SocketWatches* watches) {
    // Null at the socket's first report; multi_assign makes libcurl pass the pair back with the
    // later ones.
    if (!watches) {
        watches = new SocketWatches;
        if (const CURLMcode rc = Curl().multi_assign(multi_, socket, watches); rc != CURLM_OK) {
            delete watches;
            // Inside libcurl's call, the transfer cannot end yet: act() ends it.
            failure_ =
                std::string("libcurl could not follow a socket: ") + Curl().multi_strerror(rc);
            return;
        }
    }
    // Keeps the watch of a direction while libcurl wants it, ends it otherwise.
    const auto follow = [this, socket](std::unique_ptr<SocketWatch>& watch, bool wanted,
                                       SocketLoop::Direction direction, int events) {
        if (!wanted)
            watch.reset();
        else if (!watch)
            watch = loop_.Watch(socket, direction, [this, socket, events] { act(socket, events); });
    };
    // When CURL_POLL_IN changes to CURL_POLL_INOUT, the read watch stays and a write watch joins
    // it; a change to CURL_POLL_OUT then ends the read watch.
    follow(watches->read, what == CURL_POLL_IN || what == CURL_POLL_INOUT,
           SocketLoop::Direction::Read, CURL_CSELECT_IN);
    follow(watches->write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT,
           SocketLoop::Direction::Write, CURL_CSELECT_OUT);
}

void CurlTransferRunner::act(curl_socket_t socket, int events) {
    if (!multi_)
        return;
    const CurlApi& curl = Curl();
    int stillRunning = 0;
    if (const CURLMcode rc = curl.multi_socket_action(multi_, socket, events, &stillRunning);
        rc != CURLM_OK) {
        finish(CURLE_FAILED_INIT, std::string("libcurl could not go on with the transfer: ") +
                                      curl.multi_strerror(rc));
        return;
    }
    if (!failure_.empty()) {
        finish(CURLE_FAILED_INIT, failure_);
        return;
    }
    int queued = 0;
    while (CURLMsg* message = curl.multi_info_read(multi_, &queued)) {
        // finish() frees the multi handle and the message with it, so the loop must not read on
        // afterwards. The result is passed by value.
        if (message->msg == CURLMSG_DONE) {
            finish(message->data.result, {});
            return;
        }
    }
}

void CurlTransferRunner::finish(CURLcode result, const std::string& failure) {
    // Taken out first, because abort() clears done_. The call comes last, with multi_ already
    // null, so it may free the easy handle or start another transfer.
    Done done = std::move(done_);
    abort();
    failure_.clear();
    done(result, failure);
}
