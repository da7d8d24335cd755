#pragma once

#include "check/HTTPFailure.h"

#include <stdexcept>
#include <string>

// Raised by TNMHTTP::Get when no response could be read, and by an engine
// that cannot start a request; says what kind of failure it was and why.
class EHTTPError : public std::runtime_error {
public:
    EHTTPError(THTTPFailure kind, const std::string& why) : std::runtime_error(why), Kind(kind) {}

    THTTPFailure Kind;
};
