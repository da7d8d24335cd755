/*
 * Drives one libcurl transfer from the Qt event loop, without a thread or a blocking wait. libcurl
 * says through onSocket and onTimer which sockets and what timeout it waits for; these become
 * socket notifiers and a single-shot timer. When one fires, act() lets libcurl work on and then
 * looks for the transfer's end. finish() reports that end through the callback given to start(),
 * while abort() drops the callback uncalled.
 */
#include "unix/net/CurlTransferRunner.h"

#include "check/HTTPError.h"
#include "unix/net/Curl.h"

#include <QSocketNotifier>
#include <memory>

// The notifiers of one socket, as libcurl keeps them for us (curl_multi_assign).
struct CurlTransferRunner::SocketWatch {
    std::unique_ptr<QSocketNotifier, void (*)(QSocketNotifier*)> read{nullptr, &retire};
    std::unique_ptr<QSocketNotifier, void (*)(QSocketNotifier*)> write{nullptr, &retire};

    // A notifier may be the one whose signal is being delivered, so it is
    // retired rather than deleted on the spot.
    static void retire(QSocketNotifier* notifier) {
        // Disabled at once, since the deletion waits for the event loop and libcurl may close the
        // socket before that.
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
};

namespace {

struct MultiCleanup {
    const CurlApi* curl;
    void operator()(CURLM* multi) const { curl->multi_cleanup(multi); }
};

} // namespace

CurlTransferRunner::CurlTransferRunner() {
    timer_.setSingleShot(true);
    // CURL_SOCKET_TIMEOUT tells libcurl that its time is up rather than that a socket is ready.
    connect(&timer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlTransferRunner::~CurlTransferRunner() {
    abort();
}

// Takes one transfer at a time, so none may be running. The easy handle stays the caller's and
// must outlive the transfer.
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
    // Adding the transfer makes libcurl ask for a timeout through onTimer; the work itself begins
    // when that timer fires, after start() has returned.
    if (const CURLMcode rc = curl.multi_add_handle(multi.get(), easy); rc != CURLM_OK)
        throw EHTTPError(THTTPFailure::Other,
                         std::string("libcurl could not start the transfer: ") +
                             curl.multi_strerror(rc));
    // Kept only now that nothing more can be refused: an exception above frees the multi handle
    // and leaves multi_ null.
    multi_ = multi.release();
    easy_ = easy;
    done_ = std::move(done);
}

void CurlTransferRunner::abort() {
    if (!multi_)
        return;
    timer_.stop();
    const CurlApi& curl = Curl();
    // Removing the transfer closes its sockets, which takes their notifiers.
    curl.multi_remove_handle(multi_, easy_);
    curl.multi_cleanup(multi_);
    // A null multi_ marks the runner as idle, and act(), resume() and a second abort() then do
    // nothing.
    multi_ = nullptr;
    easy_ = nullptr;
    done_ = nullptr;
}

void CurlTransferRunner::resume() {
    // Put off to the event loop because curl_easy_pause may hand over the held data before it
    // returns, which would re-enter the caller. The transfer may be aborted in the meantime, hence
    // the check of multi_.
    QTimer::singleShot(0, this, [this] {
        if (!multi_)
            return;
        if (const CURLcode rc = Curl().easy_pause(easy_, CURLPAUSE_CONT); rc != CURLE_OK)
            finish(rc, {});
    });
}

int CurlTransferRunner::onSocket(CURL*, curl_socket_t socket, int what, void* runner, void* watch) {
    auto* self = static_cast<CurlTransferRunner*>(runner);
    auto* socketWatch = static_cast<SocketWatch*>(watch);
    // libcurl is done with the socket; deleting its watch retires both notifiers.
    if (what == CURL_POLL_REMOVE) {
        delete socketWatch;
        return 0;
    }
    self->watch(socket, what, socketWatch);
    return 0;
}

int CurlTransferRunner::onTimer(CURLM*, long timeoutMs, void* runner) {
    auto* self = static_cast<CurlTransferRunner*>(runner);
    // A negative timeout means that libcurl wants no timer. Even 0 only arms it, so that libcurl
    // is not entered again from within its own callback.
    if (timeoutMs < 0)
        self->timer_.stop();
    else
        self->timer_.start(static_cast<int>(timeoutMs));
    return 0;
}

void CurlTransferRunner::watch(curl_socket_t socket, int what, SocketWatch* watch) {
    // Null on the first report of a socket; once assigned, the watch comes back with each later
    // report.
    if (!watch) {
        watch = new SocketWatch;
        if (const CURLMcode rc = Curl().multi_assign(multi_, socket, watch); rc != CURLM_OK) {
            delete watch;
            // Inside libcurl's call, the transfer cannot end yet: act() ends it.
            failure_ =
                std::string("libcurl could not follow a socket: ") + Curl().multi_strerror(rc);
            return;
        }
    }
    // Keeps the notifier of a direction while libcurl wants it, retires it otherwise.
    const auto follow = [this, socket](auto& notifier, bool wanted, QSocketNotifier::Type type,
                                       int events) {
        if (!wanted) {
            notifier.reset();
        } else if (!notifier) {
            // As a child of the runner, a retired notifier still waiting for its deletion goes
            // with the runner at the latest.
            notifier.reset(new QSocketNotifier(socket, type, this));
            connect(notifier.get(), &QSocketNotifier::activated, this,
                    [this, socket, events] { act(socket, events); });
        }
    };
    // For example, a change from CURL_POLL_INOUT to CURL_POLL_IN keeps the read notifier and
    // retires the write one.
    follow(watch->read, what == CURL_POLL_IN || what == CURL_POLL_INOUT, QSocketNotifier::Read,
           CURL_CSELECT_IN);
    follow(watch->write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT, QSocketNotifier::Write,
           CURL_CSELECT_OUT);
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
        if (message->msg == CURLMSG_DONE) {
            // The result is passed by value, as abort() inside finish() frees the message along
            // with the multi handle. For the same reason the loop must not go on.
            finish(message->data.result, {});
            return;
        }
    }
}

void CurlTransferRunner::finish(CURLcode result, const std::string& failure) {
    // Moved out first, because abort() empties done_.
    Done done = std::move(done_);
    abort();
    failure_.clear();
    // Comes last, when the runner is idle again, so the callback may start another transfer.
    done(result, failure);
}
