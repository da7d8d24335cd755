#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// One request of a GET, as the HTTP component asks it of the desktop's HTTP
// stack: HTTP/1.0, one connection that ends with the request, no redirect
// followed (the component decides on those).
struct THTTPRequest {
    std::string URL; // an http or https address, in TWebAddress's spelling
    std::string UserAgent;
    std::chrono::milliseconds ConnectTimeOut;
    // Less than one byte a second for this long ends the request.
    std::chrono::milliseconds StallTimeOut;
    // What is left of the whole GET's time.
    std::chrono::milliseconds TimeLeft;
    // A body larger than this, declared or received, ends the request.
    std::size_t MaxBodySize;
    // Certificates of the authorities https servers are checked against, as a
    // PEM file; empty for the system's trust store. Only engines that read
    // PEM files take one; the others refuse the request.
    std::string CAFile;
};

// How a request ended.
struct THTTPResponse {
    enum class TEnd {
        Completed, // a whole response, whatever its status
        Failed,    // no whole response: Failure says why
        TooLarge,  // the body passed MaxBodySize
    };
    TEnd End = TEnd::Failed;
    long Status = 0;
    std::string
        Location;     // the Location header, when there is one; the component decides on redirects
    std::string Body; // what arrived of the body
    std::string Failure;
};

// The desktop's HTTP stack, one request at a time. It reports on the thread
// that started the request, from the window's event loop (TTransferWait).
class THTTPEngine {
public:
    class TObserver {
    public:
        // The engine has an address to connect to (the name, if any, was looked
        // up); once per address it tries.
        virtual void AddressFound() = 0;
        // The connection stands, TLS included, and the request goes out.
        virtual void Connected() = 0;
        // The last report of a request.
        virtual void Ended(THTTPResponse response) = 0;

    protected:
        ~TObserver() = default;
    };

    virtual ~THTTPEngine() = default;

    // Starts the request and returns. Raises EHTTPError when it cannot start.
    virtual void Start(const THTTPRequest& request, TObserver& observer) = 0;
    // Ends a running request at once; its observer hears no more of it.
    virtual void Cancel() = 0;
};
