#pragma once

#include "address/WebAddress.h"
#include "check/HTTPError.h"
#include "check/Transfer.h"
#include "check/TransferWait.h"

#include <chrono>
#include <functional>
#include <string>

// The HTTP client the update check uses: one blocking GET at a time, whose wait
// keeps the window's event loop running, with notifications as the transfer
// goes. The transfer itself, its redirects and its limits are THTTPTransfer's.
class TNMHTTP : private THTTPTransfer::TListener {
public:
    TNMHTTP(THTTPEngine& engine, TTimer& timer, TTransferWait& wait);

    // The response is only ever kept in memory; true is refused by Get.
    bool InputFileMode = false;
    bool OutputFileMode = false;
    // At 2 and above, OnStatus reports a completed transaction.
    int ReportLevel = 0;

    static constexpr std::size_t kMaxBodySize = 1 << 20;

    // Less than one byte a second for the stall period ends the GET, and so
    // does the whole GET, redirects included, taking longer than its total,
    // so that a trickle ends too.
    THTTPTransfer::TLimits TimeOut{.Total = std::chrono::milliseconds{60'000},
                                   .MaxBodySize = kMaxBodySize};

    std::function<void()> OnHostResolved;
    std::function<void()> OnConnect;
    std::function<void()> OnConnectionFailed;
    std::function<void()> OnDisconnect;
    std::function<void(const std::string& status)> OnStatus;
    std::function<void(const std::string& url)> OnRedirect;

    // Fetches an http or https address, following redirects. Returns when the
    // transfer has ended; an HTTP error status is no failure. Raises EHTTPError
    // when no response could be read, the address is not usable, the body is
    // larger than kMaxBodySize, a time limit passes, or Abort() was called.
    void Get(const std::string& url);

    // Ends a running Get at once.
    void Abort();

    bool Busy() const { return transfer_.Running(); }

    // The bytes of the last response after its header, unconverted.
    const std::string& Body() const { return body_; }
    // The address the last Get fetched, as it was read.
    const TWebAddress& Address() const { return address_; }
    // Why the last Get raised; None when it returned.
    THTTPFailure Failure() const { return failure_; }
    // The status of the last Get's final response; 0 when it had none.
    long Status() const { return status_; }

private:
    void HostResolved() override;
    void Connected() override;
    void ConnectionFailed() override;
    bool BodyArrived(std::string_view bytes) override;
    void Completed(long status) override;
    void Disconnected() override;
    void Redirected(const TWebAddress& to) override;
    void Ended(THTTPFailure failure, const std::string& why) override;

    static void notify(const std::function<void()>& event);

    THTTPTransfer transfer_;
    TTransferWait& wait_;
    bool ended_ = false;
    THTTPFailure failure_ = THTTPFailure::None;
    std::string why_;
    std::string body_;
    long status_ = 0;
    TWebAddress address_;
};
