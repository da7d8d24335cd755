#pragma once

#include "address/WebAddress.h"
#include "check/HTTPEngine.h"
#include "check/Timer.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One GET of an address, its redirects followed, held to the limits that
// decide how long the program waits and how much it takes, the same on every
// desktop. It runs in the window's event loop, through the desktop's engine
// and timer, and tells its listener as it goes; nothing waits.
//
// The limits and how they are measured:
// - connect: from the start of each request until its connection stands
//   (name lookup, TCP and TLS), at most Connect: ConnectTimedOut;
// - stall: from the moment a connection stands, in periods of Stall; a period
//   in which fewer bytes of the response arrive than it has seconds (a head
//   counts once it is whole) ends the transfer: Stalled. Less than one byte a
//   second ends it; one byte a second does not. While the listener holds the
//   body (Hold), the stall limit does not count: a new period starts when it
//   resumes;
// - total: the whole transfer, redirects included, at most Total: TimedOut.
//   A transfer without one (a download) has no end but the others;
// - body: a body longer than MaxBodySize, declared or received: BodyTooLarge;
// - redirects (301, 302, 303, 307, 308): at most kMaxRedirects are followed,
//   each to the address its Location resolves to as browsers resolve it, only
//   to http or https and never from https to http: TooManyRedirects,
//   RedirectRefused. The body of a redirect is not read.
class THTTPTransfer : private THTTPEngine::TObserver {
public:
    static constexpr int kMaxRedirects = 5;
    // The connect and stall limits every transfer of the program has, unless
    // a test shortens them.
    static constexpr std::chrono::milliseconds kConnectLimit{15'000};
    static constexpr std::chrono::milliseconds kStallPeriod{30'000};

    struct TLimits {
        std::chrono::milliseconds Connect = kConnectLimit;
        std::chrono::milliseconds Stall = kStallPeriod;
        std::optional<std::chrono::milliseconds> Total;
        std::uint64_t MaxBodySize = 0;
    };

    // What the transfer tells as it goes. Its calls come from the event loop;
    // none of them may cancel the transfer (BodyArrived and HeadArrived decline
    // instead).
    class TListener {
    public:
        // Once for each request to a named host, when its name was looked up.
        virtual void HostResolved() {}
        virtual void Connected() {}
        // A request found an address to connect to but no connection.
        virtual void ConnectionFailed() {}
        // The head of the final response; false declines the rest (Declined).
        virtual bool HeadArrived(const THTTPHead&) { return true; }
        // The next bytes of the final response's body; false declines the rest.
        virtual bool BodyArrived(std::string_view bytes) = 0;
        // The final response is whole; before its request's Disconnected.
        virtual void Completed(long /*status*/) {}
        // Each request's end, whatever ended it.
        virtual void Disconnected() {}
        virtual void Redirected(const TWebAddress& /*to*/) {}
        // The transfer's end: None when the final response is whole, or why not.
        virtual void Ended(THTTPFailure failure, const std::string& why) = 0;

    protected:
        ~TListener() = default;
    };

    THTTPTransfer(THTTPEngine& engine, TTimer& timer);
    ~THTTPTransfer();
    THTTPTransfer(const THTTPTransfer&) = delete;
    THTTPTransfer& operator=(const THTTPTransfer&) = delete;

    // Starts the transfer and returns; the listener hears of it only after.
    void Start(const TWebAddress& address, const TLimits& limits, TListener& listener);
    // Ends a running transfer at once: before this returns, its listener hears
    // Disconnected, when a request was under way, and Ended(Cancelled).
    void Cancel();
    // The listener takes no more of the body until Resume: the engine keeps
    // what arrives meanwhile, and reads no further ahead than its buffer.
    void Hold();
    void Resume();
    bool Running() const { return listener_ != nullptr; }

private:
    // What one request has reported so far.
    struct Request {
        bool started = false; // the engine took it
        bool numericHost = false;
        bool addressFound = false;
        bool connected = false;
        bool ended = false;
        long status = 0;
        std::string location;
        std::optional<std::uint64_t> declaredLength;
        std::uint64_t received = 0;
        THTTPFailure failure = THTTPFailure::None;
        std::string why;
    };

    void startRequest();
    void watchTheClock();
    void timeIsUp();
    // The request has ended: what follows runs from the event loop.
    void requestEnded(THTTPFailure failure, std::string why);
    void stopRequest(THTTPFailure failure, std::string why);
    void afterRequest();
    void end(THTTPFailure failure, const std::string& why);
    bool isRedirect() const;

    void AddressFound() override;
    void Connected() override;
    bool HeadArrived(const THTTPHead& head) override;
    bool BodyArrived(std::string_view bytes) override;
    void Ended(THTTPFailure failure, const std::string& why) override;

    THTTPEngine& engine_;
    TTimer& timer_;
    TListener* listener_ = nullptr;
    TLimits limits_;
    TWebAddress address_;
    int redirects_ = 0;
    Request request_;
    std::chrono::steady_clock::time_point connectDeadline_;
    std::optional<std::chrono::steady_clock::time_point> totalDeadline_;
    // The stall limit's current period, from the connection on.
    std::chrono::steady_clock::time_point periodEnd_;
    std::uint64_t periodBytes_ = 0;
    bool held_ = false;
};
