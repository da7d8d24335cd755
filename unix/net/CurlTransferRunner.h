#pragma once

#include "unix/net/SocketLoop.h"

#include <curl/curl.h>
#include <functional>
#include <memory>
#include <string>

// Runs one libcurl transfer at a time inside an event loop, as curl's own
// event-loop examples do: libcurl says which sockets to watch (a watch each
// way, kept with the socket by curl_multi_assign) and when to call back (one
// single-shot timer); nothing polls. Each transfer has a multi handle of its
// own, so no connection, name lookup or TLS session outlives it.
class CurlTransferRunner {
public:
    // libcurl's result, or why libcurl could not go on with the transfer.
    using Done = std::function<void(CURLcode result, const std::string& failure)>;

    explicit CurlTransferRunner(SocketLoop& loop);
    ~CurlTransferRunner();
    CurlTransferRunner(const CurlTransferRunner&) = delete;
    CurlTransferRunner& operator=(const CurlTransferRunner&) = delete;

    // Starts the transfer and returns; `done` hears of its end, from the event
    // loop, once the transfer is no longer libcurl's. Raises EHTTPError when
    // libcurl cannot start it.
    void start(CURL* easy, Done done);

    // Ends a running transfer at once; `done` hears nothing of it.
    void abort();

    // Lets a transfer whose body a callback paused go on, from the event loop:
    // libcurl hands what it kept to the callback from within its own call.
    void resume();

    bool running() const { return multi_ != nullptr; }

private:
    struct SocketWatches;

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* runner, void* watch);
    static int onTimer(CURLM* multi, long timeoutMs, void* runner);

    void watch(curl_socket_t socket, int what, SocketWatches* watches);
    void act(curl_socket_t socket, int events);
    void finish(CURLcode result, const std::string& failure);

    SocketLoop& loop_;
    CURLM* multi_ = nullptr; // only while a transfer runs
    CURL* easy_ = nullptr;
    std::unique_ptr<TTimer> timer_;   // libcurl's
    std::unique_ptr<TTimer> resumer_; // Resume's, which runs from the loop
    Done done_;
    std::string failure_; // why libcurl could not go on with the transfer
};
