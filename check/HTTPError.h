#pragma once

#include <stdexcept>

// Raised by TNMHTTP::Get when no response could be read.
class EHTTPError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
