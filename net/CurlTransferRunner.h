#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <curl/curl.h>
#include <optional>
#include <string>

class QEventLoop;

// Runs one libcurl transfer at a time inside the Qt event loop, as curl's own
// event-loop examples do: libcurl says which sockets to watch (one
// QSocketNotifier each way, kept with the socket by curl_multi_assign) and when
// to call back (one single-shot QTimer); nothing polls. Each transfer has a
// multi handle of its own, so no connection, name lookup or TLS session
// outlives it.
class CurlTransferRunner : public QObject {
public:
    CurlTransferRunner();
    ~CurlTransferRunner() override;

    // Runs the transfer to its end while the event loop keeps running. Gives
    // libcurl's result, or nothing when the transfer was aborted or the
    // application is quitting. Raises EHTTPError when libcurl cannot run it.
    std::optional<CURLcode> run(CURL* easy);

    // Ends a running transfer at once; run() then gives nothing.
    void abort();

    bool running() const { return loop_ != nullptr; }

private:
    struct SocketWatch;

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* runner, void* watch);
    static int onTimer(CURLM* multi, long timeoutMs, void* runner);

    void watch(curl_socket_t socket, int what, SocketWatch* watch);
    void act(curl_socket_t socket, int events);
    void fail(const char* what, CURLMcode code);

    CURLM* multi_ = nullptr; // only while a transfer runs
    QTimer timer_;
    QEventLoop* loop_ = nullptr;
    std::optional<CURLcode> result_;
    std::string failure_; // why libcurl could not go on with the transfer
};
