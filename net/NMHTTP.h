#pragma once

#include "net/CurlTransferRunner.h"
#include "net/HTTPError.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <string>

// The HTTP client the update check uses: one blocking GET at a time, whose wait
// keeps the window's event loop running, with notifications as the transfer goes.
// libcurl does all the protocol work.
class TNMHTTP : public QObject {
    Q_OBJECT

public:
    explicit TNMHTTP(QObject* parent = nullptr);

    // The response is only ever kept in memory; true is refused by Get.
    bool InputFileMode = false;
    bool OutputFileMode = false;
    // At 2 and above, OnStatus reports a completed transaction.
    int ReportLevel = 0;

    struct TimeOuts {
        std::chrono::milliseconds connect{15'000};
        // Less than one byte a second for this long ends the GET.
        std::chrono::milliseconds stall{30'000};
        // The whole GET, redirects included, so that a trickle ends too.
        std::chrono::milliseconds total{60'000};
    };
    TimeOuts TimeOut;

    // Certificates of the authorities https servers are checked against, as a
    // PEM file; empty for the system's trust store.
    std::string CAFile;

    static constexpr std::size_t kMaxBodySize = 1 << 20;
    static constexpr int kMaxRedirects = 5;

    // Fetches an http or https address, following redirects. Returns when the
    // transfer has ended; an HTTP error status is no failure. Raises EHTTPError
    // when no response could be read, the address is not usable, the body is
    // larger than kMaxBodySize, a time-out passes, or Abort() was called.
    void Get(const std::string& url);

    // Ends a running Get at once.
    void Abort();

    bool Busy() const { return runner_.running(); }

    // The bytes of the last response after its header, unconverted.
    const std::string& Body() const { return body_; }

signals:
    void OnHostResolved();
    void OnConnect();
    void OnConnectionFailed();
    void OnDisconnect();
    void OnStatus(const QString& status);
    void OnRedirect(const QString& url);

private:
    struct Hop;
    Hop fetch(const std::string& url, bool numericHost, std::chrono::milliseconds timeLeft);

    CurlTransferRunner runner_;
    std::string body_;
};
