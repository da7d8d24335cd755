#pragma once

#include <stdexcept>

// Raised when a text cannot be converted to a number, a version or a date.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
