#pragma once

#include "convert/ShortDate.h"

// The user's short date format, in which the update-information file's dates
// are read and every date is shown.
class TDateSource {
public:
    virtual TDateSettings DateSettings() const = 0;

protected:
    ~TDateSource() = default;
};
