#pragma once

#include <stdexcept>

// Raised, saying why, for text that is not an address the program fetches or
// opens.
class EAddressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
