#pragma once

// Why a transfer ended without a whole response. The HTTP engines report the
// kinds up to Other; the HTTP component (THTTPTransfer) decides the rest.
enum class THTTPFailure {
    None,           // a whole response, whatever its status
    NameNotFound,   // the host's name could not be looked up
    ConnectFailed,  // no connection to any of the host's addresses
    TlsFailed,      // TLS failed, or the server's certificate is not trusted for the host
    NotHttp,        // the answer is not an HTTP/1 response
    HeadTooLarge,   // the response's head is larger than THTTPEngine::kMaxHeadSize
    ConnectionLost, // the connection closed or broke before the whole response
    Other,          // the engine could not go on for a reason of its own
    BadAddress,     // not an http or https address with a host
    ConnectTimedOut,
    Stalled,  // less than one byte a second for the stall limit
    TimedOut, // the whole transfer took longer than its limit
    BodyTooLarge,
    RedirectRefused, // to an address that is not followed, or from https to http
    TooManyRedirects,
    Declined,  // whoever reads the response wanted no more of it
    Cancelled, // the transfer was cancelled
};

// The kind's name, as in the code: for reports and tests.
const char* FailureName(THTTPFailure failure);
