#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <curl/curl.h>
#include <map>
#include <optional>

class QEventLoop;

// Runs one libcurl transfer at a time inside the Qt event loop, as curl's own
// event-loop examples do: libcurl says which sockets to watch (one
// QSocketNotifier each way) and when to call back (one single-shot QTimer);
// nothing polls.
class CurlTransferRunner : public QObject {
public:
    CurlTransferRunner();
    ~CurlTransferRunner() override;

    // Runs the transfer to its end while the event loop keeps running. Gives
    // libcurl's result, or nothing when the transfer was aborted or the
    // application is quitting.
    std::optional<CURLcode> run(CURL* easy);

    // Ends a running transfer at once; run() then gives nothing.
    void abort();

    bool running() const { return loop_ != nullptr; }

private:
    struct SocketWatch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* runner, void*);
    static int onTimer(CURLM* multi, long timeoutMs, void* runner);

    void watch(curl_socket_t socket, int what);
    // Keeps one notifier of a socket when libcurl wants it, retires it otherwise.
    void follow(QSocketNotifier*& notifier, bool wanted, curl_socket_t socket,
                QSocketNotifier::Type type, int events);
    void unwatch(curl_socket_t socket);
    void act(curl_socket_t socket, int events);

    CURLM* multi_ = nullptr; // made by the first run, once libcurl is loaded
    QTimer timer_;
    QEventLoop* loop_ = nullptr;
    std::optional<CURLcode> result_;
    std::map<curl_socket_t, SocketWatch> watches_;
};
