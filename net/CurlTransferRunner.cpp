/*
 * Drives a libcurl multi handle from Qt events while run() waits in a nested event loop. libcurl's
 * socket and timer callbacks only adjust notifiers and the timer; when one of those fires, act()
 * hands the event to libcurl and, once the transfer is reported done, stores its result and quits
 * the loop. loop_ is set just while run() waits, and both abort() and act() do nothing without it.
 */
#include "net/CurlTransferRunner.h"

#include "net/Curl.h"

#include <QEventLoop>
#include <QSocketNotifier>

namespace {

// A notifier may be the one whose signal is being delivered, so it is retired
// rather than deleted on the spot.
void retire(QSocketNotifier*& notifier) {
    if (notifier) {
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }
}

} // namespace

CurlTransferRunner::CurlTransferRunner() {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlTransferRunner::~CurlTransferRunner() {
    if (multi_)
        Curl().multi_cleanup(multi_);
}

std::optional<CURLcode> CurlTransferRunner::run(CURL* easy) {
    if (!multi_) {
        multi_ = Curl().multi_init();
        Curl().multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlTransferRunner::onSocket);
        Curl().multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        Curl().multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlTransferRunner::onTimer);
        Curl().multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    }
    // An aborted loop leaves this empty, so an earlier transfer's result must not linger.
    result_.reset();
    QEventLoop loop;
    loop_ = &loop;
    Curl().multi_add_handle(multi_, easy);
    // Also ends when the application quits, which ends every running loop.
    loop.exec();
    loop_ = nullptr;
    // Removing the handle may still call onSocket and onTimer, so the timer and any watches left
    // are cleared only afterwards.
    Curl().multi_remove_handle(multi_, easy);
    timer_.stop();
    // unwatch() erases the entry it is given, which moves begin() on and ends the loop.
    while (!watches_.empty())
        unwatch(watches_.begin()->first);
    return result_;
}

void CurlTransferRunner::abort() {
    if (loop_)
        loop_->quit();
}

int CurlTransferRunner::onSocket(CURL*, curl_socket_t socket, int what, void* runner, void*) {
    auto* self = static_cast<CurlTransferRunner*>(runner);
    if (what == CURL_POLL_REMOVE)
        self->unwatch(socket);
    else
        self->watch(socket, what);
    return 0;
}

int CurlTransferRunner::onTimer(CURLM*, long timeoutMs, void* runner) {
    auto* self = static_cast<CurlTransferRunner*>(runner);
    // libcurl passes -1 to drop its timer. A timeout of 0 still goes through the timer, because
    // libcurl must not be called back from within its own callback.
    if (timeoutMs < 0)
        self->timer_.stop();
    else
        self->timer_.start(static_cast<int>(timeoutMs));
    return 0;
}

void CurlTransferRunner::watch(curl_socket_t socket, int what) {
    SocketWatch& watch = watches_[socket];
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    follow(watch.read, wantRead, socket, QSocketNotifier::Read, CURL_CSELECT_IN);
    follow(watch.write, wantWrite, socket, QSocketNotifier::Write, CURL_CSELECT_OUT);
}

void CurlTransferRunner::follow(QSocketNotifier*& notifier, bool wanted, curl_socket_t socket,
                                QSocketNotifier::Type type, int events) {
    if (!wanted) {
        retire(notifier);
    } else if (!notifier) {
        // A notifier already there is kept, so a repeated request does not double the events.
        notifier = new QSocketNotifier(socket, type, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, socket, events] { act(socket, events); });
    }
}

void CurlTransferRunner::unwatch(curl_socket_t socket) {
    const auto found = watches_.find(socket);
    if (found == watches_.end())
        return;
    retire(found->second.read);
    retire(found->second.write);
    watches_.erase(found);
}

void CurlTransferRunner::act(curl_socket_t socket, int events) {
    if (!loop_)
        return;
    int stillRunning = 0;
    Curl().multi_socket_action(multi_, socket, events, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = Curl().multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            // The message is libcurl's and does not outlive the handle's removal, so the code is
            // copied out here.
            result_ = message->data.result;
            loop_->quit();
        }
    }
}
