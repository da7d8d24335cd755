#pragma once

#include <stdexcept>

// Raised, saying why, for arguments a program of the project does not take:
// the program's own and the publisher's tool's.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
