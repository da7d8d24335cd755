#pragma once

#include "address/WebAddress.h"
#include "check/HTTPEngine.h"
#include "check/HTTPError.h"
#include "check/TransferWait.h"

#include <chrono>
#include <functional>
#include <string>

// The HTTP client the update check uses: one blocking GET at a time, whose wait
// keeps the window's event loop running, with notifications as the transfer
// goes. It decides what each desktop's engine leaves to it: which addresses are
// fetched, which redirects are followed, the limits, and what is notified when.
class TNMHTTP : private THTTPEngine::TObserver {
public:
    TNMHTTP(THTTPEngine& engine, TTransferWait& wait);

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

    std::function<void()> OnHostResolved;
    std::function<void()> OnConnect;
    std::function<void()> OnConnectionFailed;
    std::function<void()> OnDisconnect;
    std::function<void(const std::string& status)> OnStatus;
    std::function<void(const std::string& url)> OnRedirect;

    // Fetches an http or https address, following redirects. Returns when the
    // transfer has ended; an HTTP error status is no failure. Raises EHTTPError
    // when no response could be read, the address is not usable, the body is
    // larger than kMaxBodySize, a time-out passes, or Abort() was called.
    void Get(const std::string& url);
    void Get(const TWebAddress& address);

    // Ends a running Get at once.
    void Abort();

    bool Busy() const { return running_; }

    // The bytes of the last response after its header, unconverted.
    const std::string& Body() const { return body_; }

private:
    // What one request of a GET has reported so far.
    struct Hop {
        bool numericHost = false;
        bool addressFound = false;
        bool connected = false;
        bool ended = false;
        THTTPResponse response;
    };

    // Runs one request; gives where a followed redirect points, empty otherwise.
    std::string fetch(const TWebAddress& address, std::chrono::milliseconds timeLeft);

    void AddressFound() override;
    void Connected() override;
    void Ended(THTTPResponse response) override;

    static void notify(const std::function<void()>& event);

    THTTPEngine& engine_;
    TTransferWait& wait_;
    bool running_ = false;
    bool aborted_ = false;
    Hop hop_;
    std::string body_;
};
