/*
 * Maps each THTTPFailure kind to a fixed string with the enumerator's own spelling, through one
 * switch.
 */
#include "check/HTTPFailure.h"

const char* FailureName(THTTPFailure failure) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added.
    switch (failure) {
    case THTTPFailure::None:
        return "None";
    case THTTPFailure::NameNotFound:
        return "NameNotFound";
    case THTTPFailure::ConnectFailed:
        return "ConnectFailed";
    case THTTPFailure::TlsFailed:
        return "TlsFailed";
    case THTTPFailure::NotHttp:
        return "NotHttp";
    case THTTPFailure::HeadTooLarge:
        return "HeadTooLarge";
    case THTTPFailure::ConnectionLost:
        return "ConnectionLost";
    case THTTPFailure::Other:
        return "Other";
    case THTTPFailure::BadAddress:
        return "BadAddress";
    case THTTPFailure::ConnectTimedOut:
        return "ConnectTimedOut";
    case THTTPFailure::Stalled:
        return "Stalled";
    case THTTPFailure::TimedOut:
        return "TimedOut";
    case THTTPFailure::BodyTooLarge:
        return "BodyTooLarge";
    case THTTPFailure::RedirectRefused:
        return "RedirectRefused";
    case THTTPFailure::TooManyRedirects:
        return "TooManyRedirects";
    case THTTPFailure::Declined:
        return "Declined";
    case THTTPFailure::Cancelled:
        return "Cancelled";
    }
    // Reached only by a value that is no enumerator, such as one cast from an integer; the caller
    // still gets a string, never null.
    return "Other";
}
