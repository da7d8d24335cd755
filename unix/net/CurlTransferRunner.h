#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <curl/curl.h>
#include <functional>
#include <string>

// Runs one libcurl transfer at a time inside the Qt event loop, as curl's own
// event-loop examples do: libcurl says which sockets to watch (one
// QSocketNotifier each way, kept with the socket by curl_multi_assign) and when
// to call back (one single-shot QTimer); nothing polls. Each transfer has a
// multi handle of its own, so no connection, name lookup or TLS session
// outlives it.
class CurlTransferRunner : public QObject {
public:
    // libcurl's result, or why libcurl could not go on with the transfer.
    using Done = std::function<void(CURLcode result, const std::string& failure)>;

    CurlTransferRunner();
    ~CurlTransferRunner() override;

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
    struct SocketWatch;

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* runner, void* watch);
    static int onTimer(CURLM* multi, long timeoutMs, void* runner);

    void watch(curl_socket_t socket, int what, SocketWatch* watch);
    void act(curl_socket_t socket, int events);
    void finish(CURLcode result, const std::string& failure);

    CURLM* multi_ = nullptr; // only while a transfer runs
    CURL* easy_ = nullptr;
    QTimer timer_;
    Done done_;
    std::string failure_; // why libcurl could not go on with the transfer
};
