#pragma once

#include <stdexcept>

// Raised, saying why in one line, when the tool refuses what it was asked or
// cannot do it.
class ERefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
