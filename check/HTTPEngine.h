#pragma once

#include "check/HTTPFailure.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One request, as the HTTP component asks it of the desktop's HTTP stack: a GET
// of the address over HTTP/1.0 on a connection of its own, closed when the
// request ends; no redirect followed, no cookie kept, nothing cached. A user
// name and password in the address go as Basic authentication; https is
// verified against the system's trust store, host name included; the
// desktop's proxy settings apply.
struct THTTPRequest {
    std::string URL; // an http or https address, in TWebAddress's spelling
    std::string UserAgent;
};

// The status line and headers of a response, once all of them are in.
struct THTTPHead {
    long Status = 0;
    // The Location header as the server sent it, its bytes untouched; empty
    // when there is none. The component resolves it.
    std::string Location;
    // The Content-Length header, unless the body comes in chunks.
    std::optional<std::uint64_t> DeclaredLength;
    // The head's bytes, status line and line ends included.
    std::size_t Size = 0;
};

// The desktop's HTTP stack, one request at a time. It reports on the thread
// that started the request, from the window's event loop, and never from
// within Start or Cancel.
//
// What an engine keeps, the same on every desktop:
// - a head larger than kMaxHeadSize, however it is split into lines, ends the
//   request with HeadTooLarge;
// - an answer that is not HTTP/1 (HTTP/0.9 included) ends it with NotHttp;
// - the body is reported as it arrives, unchunked; Ended(None) means the body
//   is whole: as long as its declared length or, without one, ended by the
//   server's close;
// - no request is ended for taking too long: every time limit is the
//   component's (THTTPTransfer), which cancels the request;
// - while the body is held (Hold), no BodyArrived comes: the engine keeps what
//   arrives, reads no further ahead than a buffer of its own, and reports the
//   body again, from the event loop, after Resume. A request whose whole body
//   was reported may end while held.
class THTTPEngine {
public:
    // Windows' WinHTTP's own limit for a response's head.
    static constexpr std::size_t kMaxHeadSize = 64 * 1024;

    class TObserver {
    public:
        // The engine has an address to connect to (the name, if any, was looked
        // up); once per address it tries.
        virtual void AddressFound() = 0;
        // The connection stands, TLS included, and the request goes out.
        virtual void Connected() = 0;
        // The head of the response (after any 1xx). False ends the request at
        // once, and the observer hears no more of it.
        virtual bool HeadArrived(const THTTPHead& head) = 0;
        // The next bytes of the body. False ends the request at once, and the
        // observer hears no more of it.
        virtual bool BodyArrived(std::string_view bytes) = 0;
        // The last report of a request: the body is whole (None), or why not,
        // with the engine's own words.
        virtual void Ended(THTTPFailure failure, const std::string& why) = 0;

    protected:
        ~TObserver() = default;
    };

    virtual ~THTTPEngine() = default;

    // Starts the request and returns. Raises EHTTPError when it cannot start.
    virtual void Start(const THTTPRequest& request, TObserver& observer) = 0;
    // Ends a running request at once; its observer hears no more of it.
    virtual void Cancel() = 0;
    // Holds the running request's body, and takes it again; both return at
    // once, and neither reports from within.
    virtual void Hold() = 0;
    virtual void Resume() = 0;
};
